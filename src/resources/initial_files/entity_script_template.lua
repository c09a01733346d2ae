-- Lua script of custom entity $entity_id.
-- It runs each time a custom entity of this model is created.
--
-- This file is yours: change it, add the events your entity needs and drop the
-- ones it does not. Every type, event and method of the engine is described
-- in the Velmora Lua API documentation: https://doc.velmora.org

local entity = ...
local game = entity:get_game()
local map = entity:get_map()

-- Called when the custom entity is created: set its sprite, its size and
-- what it can cross or be crossed by here.
function entity:on_created()

end
