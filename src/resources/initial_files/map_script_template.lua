-- Lua script of map $map_id.
-- It runs each time the hero arrives on this map.
--
-- This file is yours: change it, add the events your map needs and drop the
-- ones it does not. Every type, event and method of the engine is described
-- in the Velmora Lua API documentation: https://doc.velmora.org

local map = ...
local game = map:get_game()

-- Called when the map is loaded, before it is shown:
-- set up the movements and sprites of its entities here.
function map:on_started()

end

-- Called when the opening transition of the map has ended
-- and the player controls the hero.
function map:on_opening_transition_finished()

end
