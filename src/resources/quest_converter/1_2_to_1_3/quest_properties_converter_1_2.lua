-- Quest properties from format 1.2 to 1.3.

local tools = require("converter_tools")

local converter = {}

function converter.convert(quest_path)
  tools.convert_quest_properties(quest_path, "1.2", "1.3", tools.sized_quest_property_names)
end

return converter
