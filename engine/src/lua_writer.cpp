#include "velmora/lua_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace Velmora {

namespace {

const char* const lua_keywords[] = {
  "and", "break", "do", "else", "elseif", "end", "false", "for", "function", "goto", "if",
  "in", "local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while",
};

}  // namespace

LuaWriter::LuaWriter(std::string& output) :
  output(output) {
}

void LuaWriter::begin_entry(const std::string& kind) {
  output += kind;
  output += "{\n";
}

void LuaWriter::end_entry() {
  output += "}\n\n";
}

void LuaWriter::write_raw_field(const std::string& name, const std::string& lua_value) {
  output += "  ";
  output += key(name);
  output += " = ";
  output += lua_value;
  output += ",\n";
}

void LuaWriter::write_string(const std::string& name, const std::string& value) {
  write_raw_field(name, quote(value));
}

void LuaWriter::write_int(const std::string& name, long long value) {
  write_raw_field(name, std::to_string(value));
}

void LuaWriter::write_number(const std::string& name, double value) {
  write_raw_field(name, number_to_string(value));
}

void LuaWriter::write_bool(const std::string& name, bool value) {
  write_raw_field(name, value ? "true" : "false");
}

void LuaWriter::write_string_list(const std::string& name, const std::vector<std::string>& values) {
  std::string list = "{";
  for (size_t i = 0; i < values.size(); ++i) {
    list += i == 0 ? " " : ", ";
    list += quote(values[i]);
  }
  list += values.empty() ? "}" : " }";
  write_raw_field(name, list);
}

void LuaWriter::write_text(const std::string& name, const std::string& value) {
  write_raw_field(name, quote_text(value));
}

void LuaWriter::write_raw(const std::string& text) {
  output += text;
}

std::string LuaWriter::quote(const std::string& text) {
  std::string result;
  result.reserve(text.size() + 2);
  result += '"';
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': result += "\\\""; break;
      case '\\': result += "\\\\"; break;
      case '\n': result += "\\n"; break;
      case '\r': result += "\\r"; break;
      case '\t': result += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          // Three digits, so that a following digit cannot join the escape.
          char escape[5];
          std::snprintf(escape, sizeof(escape), "\\%03u", static_cast<unsigned>(c));
          result += escape;
        } else {
          result += static_cast<char>(c);
        }
        break;
    }
  }
  result += '"';
  return result;
}

std::string LuaWriter::quote_text(const std::string& text) {
  bool several_lines = false;
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      several_lines = true;
    } else if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
      // A long string turns "\r" into a line feed, and shows other control bytes raw.
      return quote(text);
    }
  }
  if (!several_lines) {
    return quote(text);
  }
  // The first level whose brackets the text does not hold, not even where its
  // end meets the closing one ("a]" followed by "]]" would close early). An
  // opening bracket of the same level is avoided too: some Lua versions refuse
  // it nested.
  std::string equals;
  while (true) {
    const std::string closing = "]" + equals + "]";
    const std::string closing_start = "]" + equals;
    const bool ends_with_start = text.size() >= closing_start.size() &&
        text.compare(text.size() - closing_start.size(), closing_start.size(), closing_start) == 0;
    if (text.find(closing) == std::string::npos && !ends_with_start &&
        text.find("[" + equals + "[") == std::string::npos) {
      // Lua skips a line feed right after the opening bracket: the text keeps its first byte.
      return "[" + equals + "[\n" + text + closing;
    }
    equals += '=';
  }
}

std::string LuaWriter::number_to_string(double value) {
  if (std::isnan(value)) {
    return "(0/0)";
  }
  if (std::isinf(value)) {
    return value > 0 ? "math.huge" : "-math.huge";
  }
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<long long>(value));
  }
  // to_chars ignores the C locale, which may use a comma as decimal point.
  char text[64];
  const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value);
  return std::string(text, result.ptr);
}

bool LuaWriter::is_identifier(const std::string& name) {
  if (name.empty()) {
    return false;
  }
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !(digit && i > 0)) {
      return false;
    }
  }
  for (const char* keyword : lua_keywords) {
    if (name == keyword) {
      return false;
    }
  }
  return true;
}

std::string LuaWriter::key(const std::string& name) {
  if (is_identifier(name)) {
    return name;
  }
  return "[" + quote(name) + "]";
}

}  // namespace Velmora
