-- Maps from format 1.4 to 1.5: maps get their lowest and highest layer,
-- enemies lose their rank and custom entities get a size (16 x 16 unless
-- they have one).

local tools = require("converter_tools")

local converter = {}

-- Whether a map already has its layers (a min_layer line).
local function has_layers(lines)
  for _, line in ipairs(lines) do
    if line:match("^  min_layer = ") then
      return true
    end
  end
  return false
end

local function convert_properties(lines)
  local result = {}
  local inserted = false
  for i, line in ipairs(lines) do
    -- Before the tileset line, else at the end of the entry.
    if not inserted and (tools.field_name(line) == "tileset" or i == #lines) then
      result[#result + 1] = "  min_layer = 0,"
      result[#result + 1] = "  max_layer = 2,"
      inserted = true
    end
    result[#result + 1] = line
  end
  return result
end

local function convert_enemy(lines)
  local result = {}
  for _, line in ipairs(lines) do
    if not line:match("^  rank = [0-2],%s*$") then
      result[#result + 1] = line
    end
  end
  return result
end

local function convert_custom_entity(lines)
  local has_width, has_height = false, false
  for _, line in ipairs(lines) do
    local name = tools.field_name(line)
    has_width = has_width or name == "width"
    has_height = has_height or name == "height"
  end
  if has_width and has_height then
    return lines
  end

  local result = {}
  local inserted = false
  for i, line in ipairs(lines) do
    local name = tools.field_name(line)
    if not inserted then
      if not has_width and not has_height and (name == "direction" or i == #lines) then
        -- Both before the direction (or at the end of an entry without one).
        result[#result + 1] = "  width = 16,"
        result[#result + 1] = "  height = 16,"
        inserted = true
      elseif has_height and name == "height" then
        result[#result + 1] = "  width = 16,"
        inserted = true
      end
    end
    result[#result + 1] = line
    if not inserted and has_width and name == "width" then
      result[#result + 1] = "  height = 16,"
      inserted = true
    end
  end
  return result
end

function converter.convert(quest_path, map_id)
  local add_layers = false
  tools.convert_map_file(quest_path, map_id, function(name, lines)
    if name == "properties" and add_layers then
      return convert_properties(lines)
    elseif name == "enemy" then
      return convert_enemy(lines)
    elseif name == "custom_entity" then
      return convert_custom_entity(lines)
    end
    return lines
  end, function(lines)
    add_layers = not has_layers(lines)
  end)
end

return converter
