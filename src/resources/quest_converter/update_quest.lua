-- Upgrades the data files of a quest to the latest format, one format step
-- after another. The argument is the quest's root folder.
--
-- Every step converts the files in place: whoever runs this keeps a copy of
-- the data folder to restore when a step fails.

local tools = require("converter_tools")

local formats = { "1.0", "1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "2.0" }
local latest_format = formats[#formats]

local quest_path = ...
if quest_path == nil then
  error("Usage: lua update_quest.lua path/to/your_quest", 0)
end

-- The format of the quest: the first two numbers of its version ("1.6.4" gives "1.6").
local function get_quest_format()
  local chunk = tools.load_data_file(quest_path .. "/data/quest.dat")
  if chunk == nil then
    error("No quest was found in '" .. quest_path .. "'", 0)
  end
  local version
  tools.run_data_file(chunk, {
    quest = function(properties)
      if type(properties) == "table" then
        version = tools.to_text(properties.velmora_version)
      end
    end
  })
  local format = version and version:match("^([0-9]+%.[0-9]+)%.?")
  if format == nil then
    error("Failed to determine the format of this quest", 0)
  end
  return format
end

local function update()
  local format = get_quest_format()
  tools.write_line("Format of the quest: " .. format)
  tools.write_line("Latest Velmora format: " .. latest_format)

  if format == latest_format then
    tools.write_line("This quest is already up-to-date.")
    return
  end

  -- The steps from the quest's format on; none for a format not in the list.
  local current = format
  local started = false
  for _, next_format in ipairs(formats) do
    if started then
      tools.write_line("====== Step " .. current .. " to " .. next_format .. " ======")
      local module_name = "converter_" .. (current:gsub("%.", "_")) .. "_to_" ..
          (next_format:gsub("%.", "_"))
      local converter = require(module_name)
      converter.convert(quest_path)
      tools.write_line("====== Step done ======")
      tools.write_line("")
      current = next_format
    elseif next_format == format then
      started = true
    end
  end
  tools.write_line("All updates were successful!")
end

local success, message = pcall(update)
if not success then
  message = tostring(message)
  tools.write_line(message)
  error(message, 0)
end
