-- Maps from format 1.2 to 1.3: the numeric subtype of a switch becomes its
-- subtype name, sprite and sound.

local tools = require("converter_tools")

local converter = {}

local switch_subtypes = {
  ["0"] = {
    '  subtype = "walkable",',
    '  sound = "switch",',
  },
  ["1"] = {
    '  subtype = "walkable",',
    '  sprite = "entities/switch",',
    '  sound = "switch",',
  },
  ["2"] = {
    '  subtype = "arrow_target",',
    '  sound = "switch",',
  },
  ["3"] = {
    '  subtype = "solid",',
    '  sprite = "entities/solid_switch",',
    '  sound = "switch",',
  },
}

local function convert_entry(name, lines)
  if name ~= "switch" then
    return lines
  end
  local result = {}
  for _, line in ipairs(lines) do
    -- The subtype is a number, written with or without quotes.
    local subtype = line:match('^  subtype = "?([0-9])"?,%s*$')
    for _, new_line in ipairs(subtype and switch_subtypes[subtype] or { line }) do
      result[#result + 1] = new_line
    end
  end
  return result
end

function converter.convert(quest_path, map_id)
  tools.convert_map_file(quest_path, map_id, convert_entry)
end

return converter
