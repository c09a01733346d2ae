/*
 * Checks keys and texts read from Lua tables before they are stored. read_key reports an empty
 * key, then non-UTF-8 text, then a leading or trailing dot, each with its own message. Each
 * failure goes through table.error, which throws.
 */
#include "language_text.h"
#include "utf8.h"
#include "velmora/lua_importer.h"

namespace Velmora {
namespace LanguageText {

bool is_valid_key(const std::string& key) {
  // Emptiness is tested first so front() and back() are never called on an empty key. For example,
  // ".a" and "a." fail while "a.b" passes.
  return !key.empty() && key.front() != '.' && key.back() != '.' && Utf8::is_valid(key);
}

bool is_valid_text(const std::string& text) {
  return Utf8::is_valid(text);
}

std::string read_key(const LuaTable& table, const char* field) {
  std::string key = table.get_string(field);
  if (key.empty()) {
    table.error("Empty " + std::string(field) + " in " + table.get_context());
  }
  if (!Utf8::is_valid(key)) {
    table.error("Invalid " + std::string(field) + " in " + table.get_context() + " (UTF-8 text expected)");
  }
  // Since each earlier failure throws, only the dot rule can fail here.
  if (!is_valid_key(key)) {
    table.error("Invalid " + std::string(field) + " '" + key + "' in " + table.get_context() +
                " (it cannot start or end with '.')");
  }
  return key;
}

std::string read_text(const LuaTable& table, const char* field, bool required) {
  // An optional missing field gives an empty string, which passes the UTF-8 check.
  std::string text = required ? table.get_string(field) : table.opt_string(field, std::string());
  if (!Utf8::is_valid(text)) {
    table.error("Bad field '" + std::string(field) + "' in " + table.get_context() +
                " (UTF-8 text expected)");
  }
  return text;
}

}  // namespace LanguageText
}  // namespace Velmora
