-- Quest properties from format 1.0 to 1.1.

local tools = require("converter_tools")

local converter = {}

function converter.convert(quest_path)
  local properties = tools.read_quest_properties(quest_path, "1.0")
  tools.write_quest_properties(quest_path, "1.1", properties, {
    "write_dir",
    "title_bar",
  }, {
    "-- This is a quest properties file for Velmora 1.1.",
    "-- This file was converted from Velmora 1.0 using the script",
    "-- tools/data_files_conversion/1.0_to_1.1/quest_properties_converter.lua.",
  })
end

return converter
