-- Fonts from format 1.3 to 1.4: the font list "text/fonts.dat" disappears,
-- the folder "text" becomes "fonts" and each font file is named after its id
-- there ("fonts/<id>.<extension>"). A font's id is its file name without
-- folder and extension. The font files of the old list are named relative to
-- the data folder.

local tools = require("converter_tools")

local converter = {}

-- The folder part, the id and the extension of a file name.
local function split_file_name(file_name)
  local folder, name = file_name:match("^(.*/)([^/]*)$")
  if folder == nil then
    folder, name = "", file_name
  end
  local id, extension = name:match("^(.+)(%.[^.]*)$")
  if id == nil then
    id, extension = name, ""
  end
  return folder, id, extension
end

-- Returns the font ids, sorted, and the id of the default font (nil when none).
function converter.convert(quest_path)
  local data_path = quest_path .. "/data/"
  local list_path = data_path .. "text/fonts.dat"

  local fonts = {}        -- { id, file, extension } in file order
  local files_by_id = {}
  local default_font_id
  tools.run_data_file(list_path, {
    font = function(properties)
      if type(properties) ~= "table" then
        error("Bad font entry: a table is expected", 2)
      end
      local file = tools.to_text(properties.file)
      if file == nil then
        error("Missing file field", 0)
      end
      if not tools.is_safe_relative_path(file) then
        error("Invalid font file '" .. file .. "'", 0)
      end
      local _, id, extension = split_file_name(file)
      local known_file = files_by_id[id]
      if known_file ~= nil and known_file ~= file then
        error("Duplicate font '" .. id .. "'", 0)
      end
      if known_file == nil then
        files_by_id[id] = file
        fonts[#fonts + 1] = { id = id, file = file, extension = extension }
      end
      if properties.default == true then
        default_font_id = id
      end
    end
  })

  local success, message = os.remove(list_path)
  if not success then
    error("Could not delete the obsolete font list file: " .. message, 0)
  end

  success, message = os.rename(data_path .. "text", data_path .. "fonts")
  if not success then
    error("Could not rename the 'text' directory to 'fonts': " .. message, 0)
  end

  local ids = {}
  for _, font in ipairs(fonts) do
    -- Where the file is now that its folder was renamed.
    local file = font.file
    if file:sub(1, 5) == "text/" then
      file = "fonts/" .. file:sub(6)
    end
    local new_file = "fonts/" .. font.id .. font.extension
    if file ~= new_file then
      success, message = os.rename(data_path .. file, data_path .. new_file)
      if not success then
        error("Could not move the font file '" .. file .. "' to '" .. new_file .. "': " .. message, 0)
      end
    end
    ids[#ids + 1] = font.id
  end
  table.sort(ids)
  return ids, default_font_id
end

return converter
