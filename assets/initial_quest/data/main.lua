-- The quest's main script: runs once when the quest starts.
-- The world begins on the map "first_map", where the hero appears at the
-- destination "start" and the guide waits by the path.

function velmora.main:on_started()
  print("Welcome to the Velmora sample quest.")
  print("Savegames go to the folder '" .. velmora.main.get_quest_write_dir() .. "'.")
end

function velmora.main:on_finished()
  print("Goodbye.")
end
