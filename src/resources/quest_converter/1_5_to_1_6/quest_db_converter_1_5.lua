-- Resource list of format 1.5, read only. Its entries of file information
-- are not needed here.

local tools = require("converter_tools")

local converter = {}

local type_names = {
  "map", "tileset", "music", "sprite", "sound", "item", "enemy", "language", "entity", "font", "shader"
}

-- Returns the elements by type name.
function converter.convert(quest_path)
  return (tools.read_resource_list(quest_path, type_names, true))
end

return converter
