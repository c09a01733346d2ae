-- Sprites from format 1.0 (blank-separated lines of numbers) to the syntax of
-- entries of format 1.1.
--
-- Old syntax: an animation line "name src_image num_directions frame_delay
-- frame_to_loop_on", then one line per direction "x y frame_width
-- frame_height origin_x origin_y num_frames num_columns". Empty lines are
-- skipped.

local tools = require("converter_tools")

local converter = {}

local function parse_fields(line)
  local fields = {}
  for field in line:gmatch("%S+") do
    fields[#fields + 1] = field
  end
  return fields
end

-- The whole number of a field, or nil.
local function to_integer(field)
  local number = tonumber(field)
  if number == nil or number ~= math.floor(number) or math.abs(number) >= 2^53 then
    return nil
  end
  return number
end

local function to_integers(fields, first, last)
  local numbers = {}
  for i = first, last do
    numbers[#numbers + 1] = to_integer(fields[i])
    if numbers[#numbers] == nil then
      return nil
    end
  end
  return numbers
end

local function format_integer(number)
  return string.format("%d", number)
end

local function direction_line(direction)
  local x, y, frame_width, frame_height, origin_x, origin_y, num_frames, num_columns =
      unpack(direction)
  local line = "    { x = " .. format_integer(x) ..
      ", y = " .. format_integer(y) ..
      ", frame_width = " .. format_integer(frame_width) ..
      ", frame_height = " .. format_integer(frame_height)
  if origin_x ~= 0 then
    line = line .. ", origin_x = " .. format_integer(origin_x)
  end
  if origin_y ~= 0 then
    line = line .. ", origin_y = " .. format_integer(origin_y)
  end
  if num_frames ~= 1 then
    line = line .. ", num_frames = " .. format_integer(num_frames)
  end
  if num_columns ~= num_frames then
    line = line .. ", num_columns = " .. format_integer(num_columns)
  end
  return line .. " },"
end

function converter.convert(quest_path, sprite_id)
  tools.check_element_id("sprite", sprite_id)
  local path = quest_path .. "/data/sprites/" .. sprite_id .. ".dat"
  local text = tools.read_file(path, "Cannot open old sprite file for reading: ")

  -- The non-empty lines with their numbers.
  local lines = {}
  for line_number, line in ipairs(tools.split_lines(text)) do
    if line:match("%S") then
      lines[#lines + 1] = { number = line_number, text = line }
    end
  end

  local output = {}
  local i = 1
  while i <= #lines do
    local line = lines[i]
    local fields = parse_fields(line.text)
    local numbers = #fields == 5 and to_integers(fields, 3, 5)
    if not numbers or numbers[1] < 0 then
      error(path .. ": line " .. line.number .. ": Invalid animation declaration", 0)
    end
    local name, src_image = fields[1], fields[2]
    local num_directions, frame_delay, frame_to_loop_on = numbers[1], numbers[2], numbers[3]
    i = i + 1

    output[#output + 1] = "animation{"
    output[#output + 1] = "  name = " .. tools.quote(name) .. ","
    output[#output + 1] = "  src_image = " .. tools.quote(src_image) .. ","
    if frame_delay ~= 0 then
      output[#output + 1] = "  frame_delay = " .. format_integer(frame_delay) .. ","
    end
    if frame_to_loop_on ~= -1 then
      output[#output + 1] = "  frame_to_loop_on = " .. format_integer(frame_to_loop_on) .. ","
    end
    output[#output + 1] = "  directions = {"
    local last_line_number = line.number
    for _ = 1, num_directions do
      local direction_text = lines[i]
      local direction = direction_text and parse_fields(direction_text.text)
      local values = direction and #direction == 8 and to_integers(direction, 1, 8)
      if not values then
        -- A missing line is reported as the one after the last line read.
        local line_number = direction_text and direction_text.number or (last_line_number + 1)
        error(path .. ": line " .. line_number .. ": Invalid direction definition", 0)
      end
      output[#output + 1] = direction_line(values)
      last_line_number = direction_text.number
      i = i + 1
    end
    output[#output + 1] = "  },"
    output[#output + 1] = "}"
    output[#output + 1] = ""
  end

  tools.write_file(path, tools.join_lines(output), "Cannot open new sprite file for writing: ")
end

return converter
