-- Maps from format 1.1 to 1.2: shop items become shop treasures, conveyor
-- belts become streams, destructibles get the properties of their old
-- subtype and teletransporters name their transition.

local tools = require("converter_tools")

local converter = {}

local destructible_subtypes = {
  pot = {
    '  sprite = "entities/pot",',
    '  destruction_sound = "stone",',
    '  damage_on_enemies = 2,',
  },
  bush = {
    '  sprite = "entities/bush",',
    '  destruction_sound = "bush",',
    '  weight = 1,',
    '  can_be_cut = true,',
  },
  white_stone = {
    '  sprite = "entities/stone_small_white",',
    '  destruction_sound = "stone",',
    '  weight = 1,',
    '  damage_on_enemies = 2,',
  },
  black_stone = {
    '  sprite = "entities/stone_small_black",',
    '  destruction_sound = "stone",',
    '  weight = 2,',
    '  damage_on_enemies = 4,',
  },
  grass = {
    '  sprite = "entities/grass",',
    '  destruction_sound = "bush",',
    '  weight = -1,',
    '  can_be_cut = true,',
    '  ground = "grass",',
  },
  bomb_flower = {
    '  sprite = "entities/bomb_flower",',
    '  destruction_sound = "bush",',
    '  weight = 1,',
    '  can_be_cut = true,',
    '  can_explode = true,',
    '  can_regenerate = true,',
  },
}

local transitions = {
  ["0"] = "immediate",
  ["1"] = "fade",
  ["2"] = "scrolling",
}

local function convert_entry(name, lines)
  local result = {}
  for i, line in ipairs(lines) do
    if i == 1 and name == "shop_item" then
      result[#result + 1] = "shop_treasure{"
    elseif i == 1 and name == "conveyor_belt" then
      result[#result + 1] = "stream{"
      result[#result + 1] = '  sprite = "entities/conveyor_belt",'
      result[#result + 1] = "  allow_movement = false,"
      result[#result + 1] = "  allow_attack = false,"
      result[#result + 1] = "  allow_item = false,"
    else
      local replacement
      if name == "destructible" then
        local subtype = line:match('^  subtype = "([%w_]+)",%s*$')
        replacement = subtype and destructible_subtypes[subtype]
      elseif name == "teletransporter" then
        local transition = line:match("^  transition = ([0-9]),%s*$")
        replacement = transition and transitions[transition] and
            { '  transition = "' .. transitions[transition] .. '",' }
      end
      for _, new_line in ipairs(replacement or { line }) do
        result[#result + 1] = new_line
      end
    end
  end
  return result
end

function converter.convert(quest_path, map_id)
  tools.convert_map_file(quest_path, map_id, convert_entry)
end

return converter
