-- Resource list from format 1.0 (one tab-separated line per element) to the
-- syntax of entries of format 1.1.

local tools = require("converter_tools")

local converter = {}

-- Type digits of format 1.0, which are also the order of the new file.
local type_names = { "map", "tileset", "music", "sprite", "sound", "item", "enemy", "language" }

-- Sprites that quests of format 1.0 used without declaring them.
local known_sprites = {
  { "entities/block", "Block" },
  { "entities/chest", "Chest" },
  { "entities/conveyor_belt", "Conveyor belt" },
  { "entities/crystal", "Crystal" },
  { "entities/bomb", "Bomb" },
  { "entities/explosion", "Explosion" },
  { "entities/fire", "Fire" },
  { "entities/grass", "Grass" },
  { "entities/bush", "Bush" },
  { "entities/pot", "Pot" },
  { "entities/bomb_flower", "Bomb flower" },
  { "entities/arrow", "Arrow" },
  { "entities/hookshot", "Hookshot" },
  { "entities/items", "Items" },
  { "entities/shadow", "Shadow" },
  { "entities/star", "Star" },
  { "entities/stone_small_black", "Small black stone" },
  { "entities/stone_small_white", "Small white stone" },
  { "entities/switch", "Switch" },
  { "entities/solid_switch", "Solid switch" },
  { "hud/dialog_box_message_end", "Dialog end" },
  { "hud/gameover_fade", "HUD: Game-over fade" },
  { "hud/action_icon_flip", "HUD: Action icon" },
  { "hud/pause_icon_flip", "HUD: Pause icon" },
  { "hud/sword_icon_flip", "HUD: Sword icon" },
  { "hud/empty_heart", "HUD: Empty heart" },
  { "hud/magic_bar", "HUD: Magic bar" },
  { "menus/arrow", "Menu: Arrow" },
  { "menus/selection_menu_cursor", "Menu: Savegame cursor" },
  { "menus/pause_cursor", "Menu: Pause cursor" },
  { "menus/pause_save_dialog", "Menu: Pause save dialog" },
  { "menus/options_cursor", "Menu: Options cursor" },
  { "menus/hero_head", "Menu: Hero head" },
  { "menus/hero_point", "Menu: Hero point" },
  { "hero/tunic1", "Hero tunic 1" },
  { "hero/tunic2", "Hero tunic 2" },
  { "hero/tunic3", "Hero tunic 3" },
  { "hero/sword1", "Hero sword 1" },
  { "hero/sword2", "Hero sword 2" },
  { "hero/sword3", "Hero sword 3" },
  { "hero/sword4", "Hero sword 4" },
  { "hero/sword_stars1", "Hero sword stars 1" },
  { "hero/sword_stars2", "Hero sword stars 2" },
  { "hero/sword_stars3", "Hero sword stars 3" },
  { "hero/sword_stars4", "Hero sword stars 4" },
  { "hero/shield1", "Hero shield 1" },
  { "hero/shield2", "Hero shield 2" },
  { "hero/shield3", "Hero shield 3" },
  { "hero/ground1", "Grass under hero" },
  { "hero/ground2", "Shallow water under hero" },
  { "hero/trail", "Hero trail" },
  { "enemies/enemy_killed", "Enemy killed" },
  { "enemies/bramble_bat", "Enemy: Bramble bat" },
  { "enemies/cinder_wisp", "Enemy: Cinder wisp" },
  { "enemies/marsh_crawler", "Enemy: Marsh crawler" },
  { "enemies/glass_knight", "Enemy: Glass knight" },
  { "enemies/glass_knight_shield", "Enemy: Glass knight shield" },
  { "enemies/thorn_serpent_head", "Enemy: Thorn serpent head" },
  { "enemies/thorn_serpent_body", "Enemy: Thorn serpent body" },
  { "enemies/thorn_serpent_tail", "Enemy: Thorn serpent tail" },
  { "enemies/moth_queen", "Enemy: Moth queen" },
  { "enemies/moth_queen_wings", "Enemy: Moth queen wings" },
  { "enemies/river_spirit", "Enemy: River spirit" },
  { "enemies/river_spirit_bubble", "Enemy: River spirit bubble" },
  { "enemies/iron_warden", "Enemy: Iron warden" },
}

-- Reads the old file: the elements by type name, each a list of { id, description }.
local function read_old_resources(quest_path)
  local path = quest_path .. "/data/project_db.dat"
  local file, message = io.open(path, "rb")
  if file == nil then
    error("Cannot read project_db.dat file: " .. message, 0)
  end
  local text = file:read("*a")
  file:close()
  if text == nil then
    error("Cannot read project_db.dat file: " .. path, 0)
  end

  local resources = {}
  local declared = {}
  for _, type_name in ipairs(type_names) do
    resources[type_name] = {}
    declared[type_name] = {}
  end
  for line_number, line in ipairs(tools.split_lines(text)) do
    if line:match("%S") then
      local digit, id, description = line:match("^([0-9])\t([^\t]*)\t(.*)$")
      local type_name = digit and type_names[tonumber(digit) + 1]
      if type_name == nil then
        error("Line " .. line_number .. ": Wrong resource type", 0)
      end
      tools.add_element(resources, declared, type_name, id, description)
    end
  end
  return resources, declared
end

local function add_sprite_if_exists(quest_path, resources, declared, id, description)
  if not declared.sprite[id] and tools.file_exists(quest_path .. "/data/sprites/" .. id .. ".dat") then
    tools.add_element(resources, declared, "sprite", id, description)
  end
end

-- Rewrites the resource list; returns its elements by type name.
function converter.convert(quest_path, languages)
  local resources, declared = read_old_resources(quest_path)

  -- The languages come from the old language list only.
  resources.language = {}
  declared.language = {}
  for _, language in ipairs(languages) do
    tools.add_element(resources, declared, "language", language.code, language.name)
  end

  for _, sprite in ipairs(known_sprites) do
    add_sprite_if_exists(quest_path, resources, declared, sprite[1], sprite[2])
  end
  for _, enemy in ipairs(resources.enemy) do
    add_sprite_if_exists(quest_path, resources, declared,
        "enemies/" .. enemy.id, "Enemy: " .. enemy.description)
    add_sprite_if_exists(quest_path, resources, declared,
        "enemies/" .. enemy.id .. "_sword", "Enemy: " .. enemy.description .. " sword")
  end

  local lines = {}
  for _, type_name in ipairs(type_names) do
    for _, element in ipairs(resources[type_name]) do
      lines[#lines + 1] = tools.resource_line(type_name, element.id, element.description)
    end
    lines[#lines + 1] = ""
  end
  tools.write_file(quest_path .. "/data/project_db.dat", tools.join_lines(lines),
      "Cannot open quest resource list file for writing: ")
  return resources
end

return converter
