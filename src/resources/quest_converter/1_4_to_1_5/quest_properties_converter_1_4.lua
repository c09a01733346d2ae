-- Quest properties from format 1.4 to 1.5: the title bar becomes the title,
-- and the quest gets its descriptive properties.

local tools = require("converter_tools")

local converter = {}

local function set_title(properties)
  properties.title = properties.title_bar or properties.title or "Untitled quest"
end

function converter.convert(quest_path)
  tools.convert_quest_properties(quest_path, "1.4", "1.5", tools.described_quest_property_names,
      set_title)
end

return converter
