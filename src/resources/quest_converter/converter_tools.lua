-- Helpers shared by the quest converters: progress lines, whole-file reading
-- and writing, Lua string literals, and the running of old data files.
--
-- Old data files are Lua code written by whoever made the quest. They run in
-- an environment that holds nothing but the functions that collect their
-- entries: no os, io, require, load or anything else of the standard
-- libraries. Precompiled chunks are refused, since their code cannot be
-- checked.

local tools = {}

-- Writes one progress line and flushes it, so that it shows even if the
-- conversion fails right after.
function tools.write_line(text)
  io.write(text, "\n")
  io.flush()
end

local escapes = {
  ['"'] = '\\"',
  ["\\"] = "\\\\",
  ["\n"] = "\\n",
  ["\r"] = "\\r",
  ["\t"] = "\\t",
}

-- The text as a double-quoted Lua string literal that reads back as the same
-- bytes, escaped the way the engine writes its own data files.
function tools.quote(text)
  local escaped = text:gsub('[%c"\\]', function(c)
    return escapes[c] or string.format("\\%03d", c:byte())
  end)
  return '"' .. escaped .. '"'
end

-- The text as a long-bracket literal opened on one line and starting on the
-- next, or nil when the text cannot be written that way (a carriage return
-- would be read back as a line feed).
function tools.long_string(text)
  if text:find("\r", 1, true) then
    return nil
  end
  -- Enough "=" that the closing bracket cannot occur inside the text.
  local level = 0
  local text_and_end = text .. "]"
  while text_and_end:find("]" .. string.rep("=", level) .. "]", 1, true) do
    level = level + 1
  end
  local equals = string.rep("=", level)
  return "[" .. equals .. "[\n" .. text .. "]" .. equals .. "]"
end

-- The text of a value read from an old data file, or nil when it is neither
-- a string, a number nor a boolean.
function tools.to_text(value)
  local value_type = type(value)
  if value_type == "string" then
    return value
  elseif value_type == "number" or value_type == "boolean" then
    return tostring(value)
  end
  return nil
end

-- Whether a version such as "1.6.2" is of a format such as "1.6".
function tools.has_format(version, format)
  return version == format or version:sub(1, #format + 1) == format .. "."
end

-- Whether an element id or a relative file name stays inside its folder.
function tools.is_safe_relative_path(path)
  if path == "" or path:find("\\", 1, true) or path:find("%z") or path:sub(1, 1) == "/" then
    return false
  end
  for component in (path .. "/"):gmatch("([^/]*)/") do
    if component == ".." then
      return false
    end
  end
  return true
end

-- Refuses an element id that would lead out of the quest's data folder.
function tools.check_element_id(kind, id)
  if not tools.is_safe_relative_path(id) then
    error("Invalid " .. kind .. " id '" .. id .. "'", 0)
  end
end

function tools.file_exists(path)
  local file = io.open(path, "rb")
  if file == nil then
    return false
  end
  file:close()
  return true
end

-- The whole content of a file; a failure raises the prefix followed by the
-- system's message.
function tools.read_file(path, error_prefix)
  local file, message = io.open(path, "rb")
  if file == nil then
    error(error_prefix .. message, 0)
  end
  local text = file:read("*a")
  file:close()
  if text == nil then
    error(error_prefix .. path, 0)
  end
  return text
end

-- Replaces the content of a file; a failure raises the prefix followed by the
-- system's message.
function tools.write_file(path, text, error_prefix)
  local file, message = io.open(path, "wb")
  if file == nil then
    error(error_prefix .. message, 0)
  end
  local written, write_message = file:write(text)
  local closed, close_message = file:close()
  if not written then
    error(error_prefix .. write_message, 0)
  end
  if not closed then
    error(error_prefix .. close_message, 0)
  end
end

-- The lines of a text, without their line endings.
function tools.split_lines(text)
  local lines = {}
  for line in (text .. "\n"):gmatch("([^\n]*)\n") do
    lines[#lines + 1] = (line:gsub("\r$", ""))
  end
  -- A final line feed ends the last line: it starts no empty line.
  if text:sub(-1) == "\n" then
    lines[#lines] = nil
  end
  return lines
end

function tools.join_lines(lines)
  if #lines == 0 then
    return ""
  end
  return table.concat(lines, "\n") .. "\n"
end

-- Loads an old data file as a Lua chunk without running it.
-- Returns the chunk, or nil and an error message.
function tools.load_data_file(path)
  local file, message = io.open(path, "rb")
  if file == nil then
    return nil, message
  end
  local code = file:read("*a")
  file:close()
  if code == nil then
    return nil, "Cannot read " .. path
  end
  if code:sub(1, 1) == "\27" then
    return nil, path .. ": precompiled data files are not accepted"
  end
  return loadstring(code, "@" .. path)
end

-- Runs an old data file, loaded or by path, in an environment that holds only
-- the given functions.
function tools.run_data_file(path_or_chunk, functions)
  local chunk = path_or_chunk
  if type(chunk) == "string" then
    local message
    chunk, message = tools.load_data_file(path_or_chunk)
    if chunk == nil then
      error(message, 0)
    end
  end
  local environment = {}
  for name, collect in pairs(functions) do
    environment[name] = collect
  end
  setfenv(chunk, environment)
  chunk()
end

-- Runs one format step between the progress lines that open and close it.
function tools.run_step(quest_path, old_format, new_format, convert)
  tools.write_line("Updating your quest " .. quest_path .. " from Velmora " .. old_format ..
      " to Velmora " .. new_format .. ".")
  tools.write_line("It is recommended to backup your quest files before.")
  convert()
  tools.write_line("Update successful!")
end

-- Reads the table of an entry of a data file; errors point to the data file.
local function check_entry(kind, properties)
  if type(properties) ~= "table" then
    error("Bad " .. kind .. " entry: a table is expected", 3)
  end
end

-- Reads the quest properties of a step's old format: the values by name, as
-- the file gives them. Fails when the quest is of another format.
function tools.read_quest_properties(quest_path, old_format)
  local path = quest_path .. "/data/quest.dat"
  local properties
  tools.run_data_file(path, {
    quest = function(entry)
      check_entry("quest", entry)
      local version = tools.to_text(entry.velmora_version)
      if version == nil or not tools.has_format(version, old_format) then
        error("This is not a Velmora " .. old_format ..
            " quest: the detected version is " .. tostring(version), 0)
      end
      properties = {}
      for name, value in pairs(entry) do
        if type(name) == "string" then
          properties[name] = value
        end
      end
    end
  })
  if properties == nil then
    error("No quest properties in '" .. path .. "'", 0)
  end
  return properties
end

-- The quest properties of formats 1.2 to 1.4, in the order they are written.
tools.sized_quest_property_names = {
  "write_dir",
  "title_bar",
  "normal_quest_size",
  "min_quest_size",
  "max_quest_size",
}

-- The quest properties of the formats from 1.5 on, which describe the quest,
-- in the order they are written.
tools.described_quest_property_names = {
  "write_dir",
  "title",
  "short_description",
  "long_description",
  "author",
  "quest_version",
  "release_date",
  "website",
  "normal_quest_size",
  "min_quest_size",
  "max_quest_size",
}

-- Writes the quest properties file of a new format: the version, then the
-- named properties that are present, in that order.
function tools.write_quest_properties(quest_path, new_format, properties, names, header_lines)
  local lines = {}
  for _, line in ipairs(header_lines or {}) do
    lines[#lines + 1] = line
  end
  lines[#lines + 1] = "quest{"
  lines[#lines + 1] = "  velmora_version = " .. tools.quote(new_format) .. ","
  for _, name in ipairs(names) do
    if properties[name] ~= nil then
      local value = tools.to_text(properties[name])
      if value == nil then
        error("Bad value of the quest property '" .. name .. "'", 0)
      end
      local literal = tools.quote(value)
      if name == "long_description" then
        literal = tools.long_string(value) or literal
      end
      lines[#lines + 1] = "  " .. name .. " = " .. literal .. ","
    end
  end
  lines[#lines + 1] = "}"
  lines[#lines + 1] = ""
  local path = quest_path .. "/data/quest.dat"
  tools.write_file(path, tools.join_lines(lines), "Cannot write quest properties file: ")
end

-- Rewrites the quest properties file for one step: the properties of the old
-- format, checked or completed by prepare when it is given, written in the
-- new format.
function tools.convert_quest_properties(quest_path, old_format, new_format, names, prepare)
  local properties = tools.read_quest_properties(quest_path, old_format)
  if prepare ~= nil then
    prepare(properties)
  end
  tools.write_quest_properties(quest_path, new_format, properties, names)
end

-- Adds an element to those read from a resource list, unless one of that
-- type and id is already declared.
function tools.add_element(resources, declared, type_name, id, description)
  if not declared[type_name][id] then
    declared[type_name][id] = true
    local elements = resources[type_name]
    elements[#elements + 1] = { id = id, description = description }
  end
end

-- Reads the resource list of a format that declares its elements as entries.
-- Returns the elements by type name, each a list of { id, description } in
-- file order, and the declared ids by type name. An element declared twice
-- counts once.
function tools.read_resource_list(quest_path, type_names, ignore_file_entries)
  local resources = {}
  local declared = {}
  local functions = {}
  for _, type_name in ipairs(type_names) do
    resources[type_name] = {}
    declared[type_name] = {}
    functions[type_name] = function(entry)
      check_entry(type_name, entry)
      local id = tools.to_text(entry.id)
      if id == nil then
        error("Missing id in a " .. type_name .. " entry", 2)
      end
      local description = ""
      if entry.description ~= nil then
        description = tools.to_text(entry.description)
        if description == nil then
          error("Bad description of " .. type_name .. " '" .. id .. "'", 2)
        end
      end
      tools.add_element(resources, declared, type_name, id, description)
    end
  end
  if ignore_file_entries then
    functions.file = function() end
  end
  tools.run_data_file(quest_path .. "/data/project_db.dat", functions)
  return resources, declared
end

-- One element of the resource list in the syntax of the formats from 1.1 on.
function tools.resource_line(type_name, id, description)
  return type_name .. "{ id = " .. tools.quote(id) .. ", description = " ..
      tools.quote(description) .. " }"
end

-- Appends elements ({ type, id, description } each) to the resource list,
-- skipping those already declared; records them as declared.
function tools.append_resources(quest_path, declared, elements)
  local lines = {}
  for _, element in ipairs(elements) do
    local type_name, id, description = element[1], element[2], element[3]
    if not declared[type_name][id] then
      declared[type_name][id] = true
      lines[#lines + 1] = tools.resource_line(type_name, id, description)
    end
  end
  if #lines == 0 then
    return
  end
  local file, message = io.open(quest_path .. "/data/project_db.dat", "ab")
  if file == nil then
    error("Cannot open quest resource list file for writing: " .. message, 0)
  end
  local written, write_message = file:write(tools.join_lines(lines))
  local closed, close_message = file:close()
  if not written or not closed then
    error("Cannot open quest resource list file for writing: " ..
        (write_message or close_message), 0)
  end
end

-- Converts every element of one type, a line each, between a line that
-- announces them and one that says they were all converted.
function tools.convert_all_elements(elements, kind, plural, convert, converted_plural)
  tools.write_line("  Converting " .. plural .. "...")
  for _, element in ipairs(elements) do
    tools.write_line("    " .. kind .. " " .. element.id .. " (" .. element.description .. ")")
    convert(element.id)
  end
  tools.write_line("  All " .. (converted_plural or plural) .. " were converted.")
end

-- Map files: each entry starts with "name{" alone on its line and ends with
-- "}" in column 0. Calls transform(entry_name, entry_lines) for each entry
-- and puts the lines it returns in its place; other lines stay.
function tools.transform_entries(lines, transform)
  local result = {}
  local entry_name, entry_lines = nil, nil
  for _, line in ipairs(lines) do
    if entry_name == nil then
      local name = line:match("^([%a_][%w_]*)%s*{%s*$")
      if name ~= nil then
        entry_name, entry_lines = name, { line }
      else
        result[#result + 1] = line
      end
    else
      entry_lines[#entry_lines + 1] = line
      if line:match("^}") then
        for _, new_line in ipairs(transform(entry_name, entry_lines)) do
          result[#result + 1] = new_line
        end
        entry_name, entry_lines = nil, nil
      end
    end
  end
  -- An entry left open is not touched.
  for _, line in ipairs(entry_lines or {}) do
    result[#result + 1] = line
  end
  return result
end

-- Rewrites the data file of a map through tools.transform_entries.
function tools.convert_map_file(quest_path, map_id, transform, prepare)
  tools.check_element_id("map", map_id)
  local path = quest_path .. "/data/maps/" .. map_id .. ".dat"
  local text = tools.read_file(path, "Cannot open old map file for reading: ")
  local lines = tools.split_lines(text)
  if prepare ~= nil then
    prepare(lines)
  end
  local new_text = tools.join_lines(tools.transform_entries(lines, transform))
  tools.write_file(path, new_text, "Cannot open new map file for writing: ")
end

-- The name of a field line of an entry ("  name = value,"), or nil.
function tools.field_name(line)
  return line:match("^  ([%a_][%w_]*)%s*=")
end

return tools
