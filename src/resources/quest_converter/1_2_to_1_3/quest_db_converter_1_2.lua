-- Resource list from format 1.2 to 1.3: declares the sprites and the sound
-- that switches of format 1.3 name.

local tools = require("converter_tools")

local converter = {}

local type_names = { "map", "tileset", "music", "sprite", "sound", "item", "enemy", "language", "entity" }

-- Returns the elements by type name, as read before the additions.
function converter.convert(quest_path)
  local resources, declared = tools.read_resource_list(quest_path, type_names)
  tools.append_resources(quest_path, declared, {
    { "sprite", "entities/switch", "Switch" },
    { "sprite", "entities/solid_switch", "Solid switch" },
    { "sound", "switch", "switch" },
  })
  return resources
end

return converter
