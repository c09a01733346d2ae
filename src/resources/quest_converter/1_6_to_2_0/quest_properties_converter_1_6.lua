-- Quest properties from format 1.6 to 2.0.

local tools = require("converter_tools")

local converter = {}

function converter.convert(quest_path)
  tools.convert_quest_properties(quest_path, "1.6", "2.0", tools.described_quest_property_names,
      tools.check_quest_title)
end

return converter
