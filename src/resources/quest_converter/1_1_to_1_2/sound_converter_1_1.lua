-- Sounds from format 1.1 to 1.2: the engine of format 1.2 plays the sound
-- "running_obstacle", which starts as a copy of the explosion.

local tools = require("converter_tools")

local converter = {}

function converter.convert(quest_path)
  local sounds_path = quest_path .. "/data/sounds/"
  local new_path = sounds_path .. "running_obstacle.ogg"
  local old_path = sounds_path .. "explosion.ogg"
  if tools.file_exists(new_path) or not tools.file_exists(old_path) then
    return
  end
  local data = tools.read_file(old_path, "Cannot open sound file for reading: ")
  tools.write_file(new_path, data, "Cannot open sound file for writing: ")
end

return converter
