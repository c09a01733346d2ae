-- Step 1.6 to 2.0: only the format of the quest properties changes.

local tools = require("converter_tools")
local quest_properties_converter = require("1_6_to_2_0/quest_properties_converter_1_6")

local converter = {}

function converter.convert(quest_path)
  tools.write_line("Updating your quest " .. quest_path .. " from Velmora 1.6 to Velmora 2.0.")
  tools.write_line("It is recommended to backup your quest files before.")

  tools.write_line("  Converting the quest properties file...")
  quest_properties_converter.convert(quest_path)

  tools.write_line("Update successful!")
end

return converter
