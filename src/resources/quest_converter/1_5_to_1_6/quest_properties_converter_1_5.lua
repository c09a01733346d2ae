-- Quest properties from format 1.5 to 1.6.

local tools = require("converter_tools")

local converter = {}

function converter.convert(quest_path)
  local properties = tools.read_quest_properties(quest_path, "1.5")
  if properties.title == nil then
    error("Missing title field in the quest properties", 0)
  end
  tools.write_quest_properties(quest_path, "1.6", properties, {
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
