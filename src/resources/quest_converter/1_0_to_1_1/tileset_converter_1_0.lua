-- Tilesets from format 1.0 to 1.1: the water grounds of walls are named after
-- the wall first ("water_top_right" becomes "wall_top_right_water").

local tools = require("converter_tools")

local converter = {}

function converter.convert(quest_path, tileset_id)
  tools.check_element_id("tileset", tileset_id)
  local path = quest_path .. "/data/tilesets/" .. tileset_id .. ".dat"
  local text = tools.read_file(path, "Cannot open old tileset file for reading: ")
  local new_text = text:gsub("water_([a-z_]+)", "wall_%1_water")
  tools.write_file(path, new_text, "Cannot open new tileset file for writing: ")
end

return converter
