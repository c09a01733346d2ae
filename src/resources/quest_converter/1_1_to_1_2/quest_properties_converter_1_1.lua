-- Quest properties from format 1.1 to 1.2.

local tools = require("converter_tools")

local converter = {}

function converter.convert(quest_path)
  tools.convert_quest_properties(quest_path, "1.1", "1.2", tools.sized_quest_property_names)
end

return converter
