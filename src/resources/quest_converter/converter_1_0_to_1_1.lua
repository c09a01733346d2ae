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
  tools.write_line("Updating your quest " .. quest_path .. " from Velmora 1.0 to Velmora 1.1.")
  tools.write_line("It is recommended to backup your quest files before.")

  tools.write_line("  Removing the obsolete language list file...")
  local languages = language_list_converter.convert(quest_path)

  tools.write_line("  Converting the quest properties file...")
  quest_properties_converter.convert(quest_path)

  tools.write_line("  Converting the resource list file...")
  local resources = quest_db_converter.convert(quest_path, languages)

  tools.write_line("  Converting tilesets...")
  tools.convert_elements(resources.tileset, "Tileset", function(id)
    tileset_converter.convert(quest_path, id)
  end)
  tools.write_line("  All tilesets were converted.")

  tools.write_line("  Converting sprites...")
  tools.convert_elements(resources.sprite, "Sprite", function(id)
    sprite_converter.convert(quest_path, id)
  end)
  tools.write_line("  All sprites were converted.")

  tools.write_line("Update successful!")
end

return converter
