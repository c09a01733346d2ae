#pragma once

#include <string>

namespace Velmora {

class LuaTable;

/** Checks shared by the dialogs and the strings of a language. */
namespace LanguageText {

/** Whether a dialog id or string key can be stored: not empty, not starting or ending with ".", UTF-8. */
bool is_valid_key(const std::string& key);

/** Whether a text can be stored: UTF-8. */
bool is_valid_text(const std::string& text);

/** Reads the key or id field of an entry; fails when it is missing or cannot be stored. */
std::string read_key(const LuaTable& table, const char* field);

/** Reads a text field; fails when it is present but not UTF-8 text. */
std::string read_text(const LuaTable& table, const char* field, bool required);

}  // namespace LanguageText
}  // namespace Velmora
