-- Step 1.2 to 1.3: switches name their subtype, sprite and sound.

local tools = require("converter_tools")
local quest_properties_converter = require("1_2_to_1_3/quest_properties_converter_1_2")
local quest_db_converter = require("1_2_to_1_3/quest_db_converter_1_2")
local map_converter = require("1_2_to_1_3/map_converter_1_2")

local converter = {}

function converter.convert(quest_path)
  tools.run_step(quest_path, "1.2", "1.3", function()
    tools.write_line("  Converting the quest properties file...")
    quest_properties_converter.convert(quest_path)

    tools.write_line("  Converting the list of resources...")
    local resources = quest_db_converter.convert(quest_path)

    tools.convert_all_elements(resources.map, "Map", "maps", function(id)
      map_converter.convert(quest_path, id)
    end)
  end)
end

return converter
