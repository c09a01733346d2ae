-- Maps from format 1.5 to 1.6: "maximum_moves" becomes "max_moves", where
-- no value means unlimited.

local tools = require("converter_tools")

local converter = {}

local function convert_entry(_, lines)
  local result = {}
  for _, line in ipairs(lines) do
    local moves = line:match("^  maximum_moves = ([0-2]),%s*$")
    if moves == "0" or moves == "1" then
      result[#result + 1] = "  max_moves = " .. moves .. ","
    elseif moves ~= "2" then
      result[#result + 1] = line
    end
  end
  return result
end

function converter.convert(quest_path, map_id)
  tools.check_element_id("map", map_id)
  local path = quest_path .. "/data/maps/" .. map_id .. ".dat"
  local file, message = io.open(path, "rb")
  if file == nil then
    -- This step leaves a map that it cannot read as it is.
    tools.write_line("Cannot open old map file for reading: " .. message)
    return
  end
  file:close()
  tools.convert_map_file(quest_path, map_id, convert_entry)
end

return converter
