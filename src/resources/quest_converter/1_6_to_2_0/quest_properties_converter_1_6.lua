-- Quest properties from format 1.6 to 2.0.

local tools = require("converter_tools")

local converter = {}

function converter.convert(quest_path)
  -- The title is optional: a quest without one keeps none.
  tools.convert_quest_properties(quest_path, "1.6", "2.0", tools.described_quest_property_names)
end

return converter
