-- Step 1.6 to 2.0: only the format of the quest properties changes.

local tools = require("converter_tools")
local quest_properties_converter = require("1_6_to_2_0/quest_properties_converter_1_6")

local converter = {}

function converter.convert(quest_path)
  tools.run_step(quest_path, "1.6", "2.0", function()
    tools.write_line("  Converting the quest properties file...")
    quest_properties_converter.convert(quest_path)
  end)
end

return converter
