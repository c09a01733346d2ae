-- Lua script of map first_map.
-- It runs each time the hero arrives on this map.

local map = ...
local game = map:get_game()

-- Called when the map is loaded, before it is shown.
function map:on_started()

end
