-- Resource list from format 1.3 to 1.4: declares the crystal block sprite and
-- the fonts, which are resources from format 1.4 on.

local tools = require("converter_tools")

local converter = {}

local type_names = { "map", "tileset", "music", "sprite", "sound", "item", "enemy", "language", "entity", "font" }

-- Returns the elements by type name, as read before the additions.
function converter.convert(quest_path, font_ids)
  local resources, declared = tools.read_resource_list(quest_path, type_names)
  local additions = {
    { "sprite", "entities/crystal_block", "Crystal block" },
  }
  for _, font_id in ipairs(font_ids) do
    additions[#additions + 1] = { "font", font_id, font_id }
  end
  tools.append_resources(quest_path, declared, additions)
  return resources
end

return converter
