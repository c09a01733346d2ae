#include "velmora/lua_writer.h"
#include "lua_keywords.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace Velmora {

namespace {

/** Whether a byte is written escaped in a quoted string. */
bool needs_escape(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == '"' || c == '\\';
}

/** What each byte can be in a Lua name: 1 its first byte or any other, 2 any other but the first, 0 none. */
struct NameBytes {
  unsigned char of[256];
  constexpr NameBytes() : of() {
    for (int c = 'a'; c <= 'z'; ++c) {
      of[c] = 1;
      of[c - 'a' + 'A'] = 1;
    }
    of[static_cast<unsigned char>('_')] = 1;
    for (int c = '0'; c <= '9'; ++c) {
      of[c] = 2;
    }
  }
};
constexpr NameBytes name_bytes;

void append_integer(std::string& output, long long value) {
  char text[24];
  const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value);
  output.append(text, static_cast<size_t>(result.ptr - text));
}

constexpr size_t piece_size = 64 * 1024;
// Names written in a line put together at once; longer ones are written part by part.
constexpr size_t max_line_name_size = 64;

}  // namespace

LuaWriter::LuaWriter(std::string& output) :
  LuaWriter(output, nullptr) {
}

LuaWriter::LuaWriter(std::string& output, std::function<void(std::string&)> flush) :
  output(output),
  flush(std::move(flush)),
  piece(new char[piece_size]),
  next(piece.get()),
  piece_end(piece.get() + piece_size) {
}

LuaWriter::~LuaWriter() {
  try {
    hand_over();
  } catch (...) {
    // Only a writer left by an exception, or one whose caller skipped finish(), gets here.
  }
}

void LuaWriter::finish() {
  hand_over();
}

void LuaWriter::hand_over() {
  output.append(piece.get(), static_cast<size_t>(next - piece.get()));
  next = piece.get();
}

bool LuaWriter::make_room(size_t size) {
  hand_over();
  return piece_size >= size;
}

void LuaWriter::put(std::string_view text) {
  if (reserve(text.size())) {
    std::memcpy(next, text.data(), text.size());
    next += text.size();
  } else {
    output.append(text.data(), text.size());
  }
}

void LuaWriter::begin_entry(std::string_view kind) {
  if (kind.size() <= max_line_name_size && reserve(kind.size() + 2)) {
    std::memcpy(next, kind.data(), kind.size());
    next[kind.size()] = '{';
    next[kind.size() + 1] = '\n';
    next += kind.size() + 2;
    return;
  }
  put(kind);
  put("{\n");
}

void LuaWriter::end_entry() {
  put("}\n\n");
  // Small enough to stay in the processor's caches, big enough for few writes.
  constexpr size_t flush_size = 256 * 1024;
  if (flush && output.size() + static_cast<size_t>(next - piece.get()) >= flush_size) {
    hand_over();
    flush(output);
  }
}

void LuaWriter::begin_field(std::string_view name) {
  put("  ");
  if (is_identifier(name)) {
    put(name);
  } else {
    std::string key = "[";
    append_quoted(key, name);
    key += ']';
    put(key);
  }
  put(" = ");
}

bool LuaWriter::begin_line(std::string_view name, size_t value_size) {
  if (name.size() > max_line_name_size || !is_identifier(name) || !reserve(name.size() + value_size + 7)) {
    return false;
  }
  next[0] = ' ';
  next[1] = ' ';
  std::memcpy(next + 2, name.data(), name.size());
  std::memcpy(next + 2 + name.size(), " = ", 3);
  next += name.size() + 5;
  return true;
}

inline void LuaWriter::end_line() {
  next[0] = ',';
  next[1] = '\n';
  next += 2;
}

inline bool LuaWriter::begin_line(const Key& key, size_t value_size) {
  const std::string_view start = key.line_start();
  if (start.size() <= Key::short_size) {
    if (!reserve(Key::short_size + value_size + 2)) {
      return false;
    }
    std::memcpy(next, key.short_text, Key::short_size);  // A size known here: no call.
  } else {
    if (!reserve(start.size() + value_size + 2)) {
      return false;
    }
    std::memcpy(next, start.data(), start.size());
  }
  next += start.size();
  return true;
}

inline bool LuaWriter::end_string_line(std::string_view value) {
  char* const line = next;
  *next++ = '"';
  for (const char c : value) {
    if (needs_escape(static_cast<unsigned char>(c))) {
      next = line;
      return false;
    }
    *next++ = c;
  }
  *next++ = '"';
  end_line();
  return true;
}

LuaWriter::Key::Key(std::string_view name) :
  text("  ") {
  if (is_identifier(name)) {
    text += name;
  } else {
    text += '[';
    append_quoted(text, name);
    text += ']';
  }
  text += " = ";
  if (text.size() <= short_size) {
    std::memcpy(short_text, text.data(), text.size());
  }
}

void LuaWriter::write_string(const Key& key, std::string_view value) {
  if (value.size() <= piece_size / 2 && begin_line(key, value.size() + 2)) {
    if (end_string_line(value)) {
      return;
    }
  } else {
    put(key.line_start());
  }
  // Long, or holding bytes to escape: after the line start, as below.
  std::string quoted;
  append_quoted(quoted, value);
  put(quoted);
  put(",\n");
}

void LuaWriter::write_int(const Key& key, long long value) {
  constexpr size_t max_digits = 20;
  if (begin_line(key, max_digits)) {
    if (value >= 0 && value < 10000) {
      // Most numbers of a map: a position or size of a few digits.
      const unsigned number = static_cast<unsigned>(value);
      const int digits = number < 10 ? 1 : number < 100 ? 2 : number < 1000 ? 3 : 4;
      unsigned rest = number;
      for (int i = digits - 1; i >= 0; --i) {
        next[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
      }
      next += digits;
    } else {
      next = std::to_chars(next, next + max_digits, value).ptr;
    }
    end_line();
    return;
  }
  put(key.line_start());
  char text[max_digits];
  const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value);
  put(std::string_view(text, static_cast<size_t>(result.ptr - text)));
  put(",\n");
}

void LuaWriter::write_bool(const Key& key, bool value) {
  put(key.line_start());
  put(value ? "true,\n" : "false,\n");
}

void LuaWriter::write_raw_field(std::string_view name, std::string_view lua_value) {
  begin_field(name);
  put(lua_value);
  put(",\n");
}

void LuaWriter::write_string(std::string_view name, std::string_view value) {
  if (value.size() <= piece_size / 2 && begin_line(name, value.size() + 2)) {
    if (end_string_line(value)) {
      return;
    }
    // Rare: escaped as below, after the line start written.
  } else {
    begin_field(name);
  }
  std::string quoted;
  append_quoted(quoted, value);
  put(quoted);
  put(",\n");
}

void LuaWriter::write_int(std::string_view name, long long value) {
  constexpr size_t max_digits = 20;
  if (begin_line(name, max_digits)) {
    next = std::to_chars(next, next + max_digits, value).ptr;
    end_line();
    return;
  }
  begin_field(name);
  char text[max_digits];
  const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value);
  put(std::string_view(text, static_cast<size_t>(result.ptr - text)));
  put(",\n");
}

void LuaWriter::write_number(std::string_view name, double value) {
  begin_field(name);
  std::string text;
  append_number(text, value);
  put(text);
  put(",\n");
}

void LuaWriter::write_bool(std::string_view name, bool value) {
  begin_field(name);
  put(value ? "true,\n" : "false,\n");
}

void LuaWriter::write_string_list(std::string_view name, const std::vector<std::string>& values) {
  begin_field(name);
  std::string list = "{";
  for (size_t i = 0; i < values.size(); ++i) {
    list += i == 0 ? " " : ", ";
    append_quoted(list, values[i]);
  }
  list += values.empty() ? "},\n" : " },\n";
  put(list);
}

void LuaWriter::write_text(std::string_view name, const std::string& value) {
  write_raw_field(name, quote_text(value));
}

void LuaWriter::write_raw(std::string_view text) {
  put(text);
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
  if (name.empty() || name_bytes.of[static_cast<unsigned char>(name[0])] != 1) {
    return false;
  }
  for (size_t i = 1; i < name.size(); ++i) {
    if (name_bytes.of[static_cast<unsigned char>(name[i])] == 0) {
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
