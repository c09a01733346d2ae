-- Lua script of enemy $enemy_id.
-- It runs each time an enemy of this model is created.
--
-- This file is yours: change it, add the events your enemy needs and drop the
-- ones it does not. Every type, event and method of the engine is described
-- in the Velmora Lua API documentation: https://doc.velmora.org

local enemy = ...
local game = enemy:get_game()
local map = enemy:get_map()
local hero = map:get_hero()
local sprite
local movement

-- Called when the enemy is created: its sprite, life and damage.
function enemy:on_created()

  sprite = enemy:create_sprite("enemies/" .. enemy:get_breed())
  enemy:set_life(1)
  enemy:set_damage(1)
end

-- Called when the enemy has to (re)start moving: after its creation,
-- after being hurt, after being immobilized...
function enemy:on_restarted()

  movement = velmora.movement.create("target")
  movement:set_target(hero)
  movement:set_speed(48)
  movement:start(enemy)
end
