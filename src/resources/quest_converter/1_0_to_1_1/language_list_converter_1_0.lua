-- Reads the language list of format 1.0, which later formats keep in the
-- resource list, and deletes it.

local tools = require("converter_tools")

local converter = {}

-- Returns the languages in file order, each { code = ..., name = ... }.
function converter.convert(quest_path)
  local path = quest_path .. "/data/languages/languages.dat"
  local languages = {}
  tools.run_data_file(path, {
    language = function(properties)
      if type(properties) ~= "table" then
        error("Bad language entry: a table is expected", 2)
      end
      local code = tools.to_text(properties.code)
      if code == nil then
        error("Missing code field", 0)
      end
      local name = tools.to_text(properties.name)
      if name == nil then
        error("Missing name field", 0)
      end
      languages[#languages + 1] = { code = code, name = name }
    end
  })

  local success, message = os.remove(path)
  if not success then
    error("Could not delete the obsolete language list file: " .. message, 0)
  end
  return languages
end

return converter
