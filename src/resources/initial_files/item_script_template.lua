-- Lua script of item $item_id.
-- It runs once, when a game starts.
--
-- This file is yours: change it, add the events your item needs and drop the
-- ones it does not. Every type, event and method of the engine is described
-- in the Velmora Lua API documentation: https://doc.velmora.org

local item = ...
local game = item:get_game()

-- Called when the game starts: decide here whether the item is saved,
-- whether it has an amount and whether it can be assigned to a command.
function item:on_started()

end

-- Called when the hero uses the item. Call item:set_finished() once the
-- use is over, to give the control of the hero back to the player.
function item:on_using()

  item:set_finished()
end

-- Called when a pickable treasure of this item appears on a map:
-- give it a movement of its own here if needed.
function item:on_pickable_created(pickable)

end
