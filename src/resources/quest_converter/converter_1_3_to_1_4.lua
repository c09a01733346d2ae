-- Step 1.3 to 1.4: fonts become resources in their own folder, and shop
-- treasures name the font of their dialog.

local tools = require("converter_tools")
local quest_properties_converter = require("1_3_to_1_4/quest_properties_converter_1_3")
local font_list_converter = require("1_3_to_1_4/font_list_converter_1_3")
local quest_db_converter = require("1_3_to_1_4/quest_db_converter_1_3")
local map_converter = require("1_3_to_1_4/map_converter_1_3")

local converter = {}

function converter.convert(quest_path)
  tools.run_step(quest_path, "1.3", "1.4", function()
    tools.write_line("  Converting the quest properties file...")
    quest_properties_converter.convert(quest_path)

    tools.write_line("  Removing the obsolete font list file...")
    local fonts, default_font_id = font_list_converter.convert(quest_path)

    tools.write_line("  Converting the resource list file...")
    local resources = quest_db_converter.convert(quest_path, fonts)

    tools.convert_all_elements(resources.map, "Map", "maps", function(id)
      map_converter.convert(quest_path, id, default_font_id)
    end)
  end)
end

return converter
