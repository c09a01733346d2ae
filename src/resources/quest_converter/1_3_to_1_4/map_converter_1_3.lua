-- Maps from format 1.3 to 1.4: shop treasures name the font of their dialog,
-- the default font of the old font list.

local tools = require("converter_tools")

local converter = {}

function converter.convert(quest_path, map_id, default_font_id)
  if default_font_id == nil then
    return
  end
  local font_line = "  font = " .. tools.quote(default_font_id) .. ","
  tools.convert_map_file(quest_path, map_id, function(name, lines)
    if name ~= "shop_treasure" then
      return lines
    end
    local result = { lines[1], font_line }
    for i = 2, #lines do
      result[#result + 1] = lines[i]
    end
    return result
  end)
end

return converter
