-- Step 1.5 to 1.6: blocks say how many moves they allow in a new field.

local tools = require("converter_tools")
local quest_properties_converter = require("1_5_to_1_6/quest_properties_converter_1_5")
local quest_db_converter = require("1_5_to_1_6/quest_db_converter_1_5")
local map_converter = require("1_5_to_1_6/map_converter_1_5")

local converter = {}

function converter.convert(quest_path)
  tools.run_step(quest_path, "1.5", "1.6", function()
    tools.write_line("  Converting the quest properties file...")
    quest_properties_converter.convert(quest_path)

    tools.write_line("  Reading the resource list file...")
    local resources = quest_db_converter.convert(quest_path)

    tools.convert_all_elements(resources.map, "Map", "maps", function(id)
      map_converter.convert(quest_path, id)
    end)
  end)
end

return converter
