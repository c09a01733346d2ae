-- Step 1.1 to 1.2: new map entities replace shop items and conveyor belts,
-- destructibles and teletransporters lose their numeric subtypes, strings
-- files get the syntax of entries, and the sound "running_obstacle" appears.

local tools = require("converter_tools")
local quest_properties_converter = require("1_1_to_1_2/quest_properties_converter_1_1")
local quest_db_converter = require("1_1_to_1_2/quest_db_converter_1_1")
local map_converter = require("1_1_to_1_2/map_converter_1_1")
local strings_converter = require("1_1_to_1_2/strings_converter_1_1")
local sound_converter = require("1_1_to_1_2/sound_converter_1_1")

local converter = {}

function converter.convert(quest_path)
  tools.write_line("Updating your quest " .. quest_path .. " from Velmora 1.1 to Velmora 1.2.")
  tools.write_line("It is recommended to backup your quest files before.")

  tools.write_line("  Converting the quest properties file...")
  quest_properties_converter.convert(quest_path)

  tools.write_line("  Reading the list of resources...")
  local resources = quest_db_converter.convert(quest_path)

  tools.write_line("  Converting maps...")
  tools.convert_elements(resources.map, "Map", function(id)
    map_converter.convert(quest_path, id)
  end)
  tools.write_line("  All maps were converted.")

  tools.write_line("  Converting strings...")
  tools.convert_elements(resources.language, "Language", function(id)
    strings_converter.convert(quest_path, id)
  end)
  tools.write_line("  All strings files were converted.")

  tools.write_line("  Converting sounds...")
  sound_converter.convert(quest_path)

  tools.write_line("Update successful!")
end

return converter
