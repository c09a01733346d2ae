-- Step 1.4 to 1.5: the quest properties describe the quest, maps choose their
-- layers, enemies lose their rank and custom entities get a size.

local tools = require("converter_tools")
local quest_properties_converter = require("1_4_to_1_5/quest_properties_converter_1_4")
local quest_db_converter = require("1_4_to_1_5/quest_db_converter_1_4")
local map_converter = require("1_4_to_1_5/map_converter_1_4")

local converter = {}

function converter.convert(quest_path)
  tools.run_step(quest_path, "1.4", "1.5", function()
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
