-- Quest properties from format 1.4 to 1.5: the title bar becomes the title,
-- and the quest gets its descriptive properties.

local tools = require("converter_tools")

local converter = {}

function converter.convert(quest_path)
  local properties = tools.read_quest_properties(quest_path, "1.4")
  properties.title = properties.title_bar or properties.title or "Untitled quest"
  tools.write_quest_properties(quest_path, "1.5", properties, {
    "write_dir",
    "title",
    "short_description",
    "long_description",
    "author",
    "quest_version",
    "release_date",
    "website",
    "normal_quest_size",
    "min_quest_size",
    "max_quest_size",
  })
end

return converter
