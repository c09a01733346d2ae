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
  tools.run_step(quest_path, "1.1", "1.2", function()
    tools.write_line("  Converting the quest properties file...")
    quest_properties_converter.convert(quest_path)

    tools.write_line("  Reading the list of resources...")
    local resources = quest_db_converter.convert(quest_path)

    tools.convert_all_elements(resources.map, "Map", "maps", function(id)
      map_converter.convert(quest_path, id)
    end)

    tools.convert_all_elements(resources.language, "Language", "strings", function(id)
      strings_converter.convert(quest_path, id)
    end, "strings files")

    tools.write_line("  Converting sounds...")
    sound_converter.convert(quest_path)
  end)
end

return converter
