#include "velmora/lua_writer.h"

#include <charconv>
#include <cmath>

namespace Velmora {

namespace {

bool is_lua_keyword(std::string_view name) {
  if (name.size() < 2 || name.size() > 8) {
    return false;
  }
  switch (name[0]) {
    case 'a': return name == "and";
    case 'b': return name == "break";
    case 'd': return name == "do";
    case 'e': return name == "else" || name == "elseif" || name == "end";
    case 'f': return name == "false" || name == "for" || name == "function";
    case 'g': return name == "goto";
    case 'i': return name == "if" || name == "in";
    case 'l': return name == "local";
    case 'n': return name == "nil" || name == "not";
    case 'o': return name == "or";
    case 'r': return name == "repeat" || name == "return";
    case 't': return name == "then" || name == "true";
    case 'u': return name == "until";
    case 'w': return name == "while";
    default: return false;
  }
}

/** Whether a byte is written escaped in a quoted string. */
bool needs_escape(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == '"' || c == '\\';
}

void append_integer(std::string& output, long long value) {
  char text[24];
  const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value);
  output.append(text, static_cast<size_t>(result.ptr - text));
}

}  // namespace

LuaWriter::LuaWriter(std::string& output) :
  output(output) {
}

LuaWriter::LuaWriter(std::string& output, std::function<void(std::string&)> flush) :
  output(output),
  flush(std::move(flush)) {
}

void LuaWriter::begin_entry(std::string_view kind) {
  output += kind;
  output += "{\n";
}

void LuaWriter::end_entry() {
  output += "}\n\n";
  // Small enough to stay in the processor's caches, big enough for few writes.
  constexpr size_t flush_size = 256 * 1024;
  if (flush && output.size() >= flush_size) {
    flush(output);
  }
}

void LuaWriter::begin_field(std::string_view name) {
  output += "  ";
  if (is_identifier(name)) {
    output += name;
  } else {
    output += '[';
    append_quoted(output, name);
    output += ']';
  }
  output += " = ";
}

void LuaWriter::write_raw_field(std::string_view name, std::string_view lua_value) {
  begin_field(name);
  output += lua_value;
  output += ",\n";
}

void LuaWriter::write_string(std::string_view name, std::string_view value) {
  begin_field(name);
  append_quoted(output, value);
  output += ",\n";
}

void LuaWriter::write_int(std::string_view name, long long value) {
  begin_field(name);
  append_integer(output, value);
  output += ",\n";
}

void LuaWriter::write_number(std::string_view name, double value) {
  begin_field(name);
  append_number(output, value);
  output += ",\n";
}

void LuaWriter::write_bool(std::string_view name, bool value) {
  begin_field(name);
  output += value ? "true,\n" : "false,\n";
}

void LuaWriter::write_string_list(std::string_view name, const std::vector<std::string>& values) {
  begin_field(name);
  output += '{';
  for (size_t i = 0; i < values.size(); ++i) {
    output += i == 0 ? " " : ", ";
    append_quoted(output, values[i]);
  }
  output += values.empty() ? "},\n" : " },\n";
}

void LuaWriter::write_text(std::string_view name, const std::string& value) {
  write_raw_field(name, quote_text(value));
}

void LuaWriter::write_raw(std::string_view text) {
  output += text;
}

void LuaWriter::append_quoted(std::string& output, std::string_view text) {
  output += '"';
  size_t run = 0;  // Start of the bytes written as they are.
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!needs_escape(c)) {
      continue;
    }
    output.append(text.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': output += "\\\""; break;
      case '\\': output += "\\\\"; break;
      case '\n': output += "\\n"; break;
      case '\r': output += "\\r"; break;
      case '\t': output += "\\t"; break;
      default: {
        // Three digits, so that a following digit cannot join the escape.
        const char escape[4] = { '\\', static_cast<char>('0' + c / 100), static_cast<char>('0' + c / 10 % 10),
                                 static_cast<char>('0' + c % 10) };
        output.append(escape, sizeof(escape));
        break;
      }
    }
  }
  output.append(text.data() + run, text.size() - run);
  output += '"';
}

std::string LuaWriter::quote(const std::string& text) {
  std::string result;
  result.reserve(text.size() + 2);
  append_quoted(result, text);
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

void LuaWriter::append_number(std::string& output, double value) {
  if (std::isnan(value)) {
    output += "(0/0)";
  } else if (std::isinf(value)) {
    output += value > 0 ? "math.huge" : "-math.huge";
  } else if (value == std::floor(value) && std::fabs(value) < 1e15) {
    append_integer(output, static_cast<long long>(value));
  } else {
    // to_chars ignores the C locale, which may use a comma as decimal point.
    char text[64];
    const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value);
    output.append(text, static_cast<size_t>(result.ptr - text));
  }
}

std::string LuaWriter::number_to_string(double value) {
  std::string result;
  append_number(result, value);
  return result;
}

bool LuaWriter::is_identifier(std::string_view name) {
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
  return !is_lua_keyword(name);
}

std::string LuaWriter::key(const std::string& name) {
  if (is_identifier(name)) {
    return name;
  }
  return "[" + quote(name) + "]";
}

}  // namespace Velmora
