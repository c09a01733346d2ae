-- Strings of a language from format 1.1 ("key value" lines) to the syntax of
-- entries of format 1.2.

local tools = require("converter_tools")

local converter = {}

function converter.convert(quest_path, language_id)
  tools.check_element_id("language", language_id)
  local path = quest_path .. "/data/languages/" .. language_id .. "/text/strings.dat"
  local text = tools.read_file(path,
      "Cannot read strings.dat file for language '" .. language_id .. "': ")

  local output = {}
  for line_number, line in ipairs(tools.split_lines(text)) do
    if line:match("%S") and not line:match("^%s*#") then
      local key, value = line:match("^%s*([^%s]+)[ \t]+(.*)$")
      if key == nil then
        error("Line " .. line_number .. ": Syntax error", 0)
      end
      output[#output + 1] = "text{ key = " .. tools.quote(key) .. ", value = " .. tools.quote(value) .. " }"
    end
  end
  output[#output + 1] = ""

  tools.write_file(path, tools.join_lines(output),
      "Cannot write strings.dat file for language '" .. language_id .. "': ")
end

return converter
