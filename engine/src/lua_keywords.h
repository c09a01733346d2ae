// The reserved words of Lua, which can be no name: the writer quotes a key
// that is one, and the literal reader hands a file that uses one to LuaJIT.
#pragma once

#include <cstring>
#include <string_view>

namespace Velmora {

namespace LuaKeywords {

/** Whether the name is that word: compared with a size known at compile time, without a call. */
template <size_t size>
bool is_word(std::string_view name, const char (&word)[size]) {
  return name.size() == size - 1 && std::memcmp(name.data(), word, size - 1) == 0;
}

}  // namespace LuaKeywords

/** Whether the name is a reserved word of Lua. */
inline bool is_lua_keyword(std::string_view name) {
  using LuaKeywords::is_word;
  if (name.size() < 2 || name.size() > 8) {
    return false;
  }
  switch (name[0]) {
    case 'a': return is_word(name, "and");
    case 'b': return is_word(name, "break");
    case 'd': return is_word(name, "do");
    case 'e': return is_word(name, "else") || is_word(name, "elseif") || is_word(name, "end");
    case 'f': return is_word(name, "false") || is_word(name, "for") || is_word(name, "function");
    case 'g': return is_word(name, "goto");
    case 'i': return is_word(name, "if") || is_word(name, "in");
    case 'l': return is_word(name, "local");
    case 'n': return is_word(name, "nil") || is_word(name, "not");
    case 'o': return is_word(name, "or");
    case 'r': return is_word(name, "repeat") || is_word(name, "return");
    case 't': return is_word(name, "then") || is_word(name, "true");
    case 'u': return is_word(name, "until");
    case 'w': return is_word(name, "while");
    default: return false;
  }
}

}  // namespace Velmora
