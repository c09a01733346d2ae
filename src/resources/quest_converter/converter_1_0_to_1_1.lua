-- Step 1.0 to 1.1: the language list moves into the resource list, which gets
-- the syntax of entries; tileset grounds and sprites get their new names and
-- syntax.

local tools = require("converter_tools")
local language_list_converter = require("1_0_to_1_1/language_list_converter_1_0")
local quest_properties_converter = require("1_0_to_1_1/quest_properties_converter_1_0")
local quest_db_converter = require("1_0_to_1_1/quest_db_converter_1_0")
local tileset_converter = require("1_0_to_1_1/tileset_converter_1_0")
local sprite_converter = require("1_0_to_1_1/sprite_converter_1_0")

local converter = {}

function converter.convert(quest_path)
  tools.run_step(quest_path, "1.0", "1.1", function()
    tools.write_line("  Removing the obsolete language list file...")
    local languages = language_list_converter.convert(quest_path)

    tools.write_line("  Converting the quest properties file...")
    quest_properties_converter.convert(quest_path)

    tools.write_line("  Converting the resource list file...")
    local resources = quest_db_converter.convert(quest_path, languages)

    tools.convert_all_elements(resources.tileset, "Tileset", "tilesets", function(id)
      tileset_converter.convert(quest_path, id)
    end)

    tools.convert_all_elements(resources.sprite, "Sprite", "sprites", function(id)
      sprite_converter.convert(quest_path, id)
    end)
  end)
end

return converter
