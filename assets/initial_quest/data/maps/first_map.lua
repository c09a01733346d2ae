-- Lua script of map first_map.
-- This script is executed every time the hero enters this map.

local map = ...
local game = map:get_game()

-- Event called at initialization time, as soon as this map is loaded.
function map:on_started()

end
