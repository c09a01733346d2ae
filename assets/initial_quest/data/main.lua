-- The quest's main script: runs once when the quest starts.

function velmora.main:on_started()
  print("Welcome to the Velmora sample quest.")
end

function velmora.main:on_finished()
  print("Goodbye.")
end
