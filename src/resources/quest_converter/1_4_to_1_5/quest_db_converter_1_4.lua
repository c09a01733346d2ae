-- Resource list of format 1.4, read only.

local tools = require("converter_tools")

local converter = {}

local type_names = { "map", "tileset", "music", "sprite", "sound", "item", "enemy", "language", "entity", "font" }

-- Returns the elements by type name.
function converter.convert(quest_path)
  return (tools.read_resource_list(quest_path, type_names))
end

return converter
