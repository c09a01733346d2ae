-- Resource list from format 1.1 to 1.2: declares the sound of running into an
-- obstacle, which the engine of format 1.2 plays.

local tools = require("converter_tools")

local converter = {}

local type_names = { "map", "tileset", "music", "sprite", "sound", "item", "enemy", "language" }

-- Returns the elements by type name, as read before the additions.
function converter.convert(quest_path)
  local resources, declared = tools.read_resource_list(quest_path, type_names)
  tools.append_resources(quest_path, declared, {
    { "sound", "running_obstacle", "running_obstacle" },
  })
  return resources
end

return converter
