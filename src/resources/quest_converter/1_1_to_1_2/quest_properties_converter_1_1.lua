-- Quest properties from format 1.1 to 1.2.

local tools = require("converter_tools")

local converter = {}

function converter.convert(quest_path)
  local properties = tools.read_quest_properties(quest_path, "1.1")
  tools.write_quest_properties(quest_path, "1.2", properties, {
    "write_dir",
    "title_bar",
    "normal_quest_size",
    "min_quest_size",
    "max_quest_size",
  })
end

return converter
