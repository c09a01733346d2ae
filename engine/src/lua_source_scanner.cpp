/*
 * Splits Lua source into tokens the same way LuaJIT's lexer does, reporting each token's start,
 * size, line and kind. The constructor skips a byte order mark and a first line starting with '#'.
 * Each next() call first skips blanks, newlines and comments, then picks a helper by the token's
 * first byte. All helpers advance the shared cursor i. They expect i to sit on the token's opening
 * byte, and they count lines only through skip_newline, so newlines inside comments, long strings
 * and escapes still move line forward. Any construct LuaJIT would refuse becomes an ERROR token.
 */
#include "lua_source_scanner.h"

#include <cstdint>
#include <cstring>

namespace Velmora {

namespace {

// Digits count too, so next() excludes a digit as a name's first byte.
bool is_ident_char(unsigned char c) {
  // LuaJIT takes every byte from 0x80 on as a letter.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || is_digit(c) || c >= 0x80;
}

bool is_hex_digit(unsigned char c) {
  // OR-ing 0x20 folds ASCII upper case to lower, e.g. 'D' (0x44) becomes 'd' (0x64), so a single
  // range check covers both cases.
  return is_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

bool is_newline(unsigned char c) {
  return c == '\n' || c == '\r';
}

// Only the \z escape uses this wider set.
bool is_space(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

LuaSourceScanner::Token error_token() {
  LuaSourceScanner::Token token;
  token.kind = LuaSourceScanner::Kind::ERROR;
  return token;
}

}  // namespace

LuaSourceScanner::LuaSourceScanner(std::string_view source) :
  source(source),
  n(source.size()) {
  // LuaJIT skips a byte order mark, then a first line starting with '#'.
  if (n >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
    i = 3;
  }
  // The newline is left in place, so next() counts it and the following line is numbered 2.
  if (i < n && at(i) == '#') {
    while (i < n && !is_newline(at(i))) {
      ++i;
    }
  }
}

LuaSourceScanner::Token LuaSourceScanner::next() {
  while (i < n) {
    const unsigned char c = at(i);
    if (is_newline(c)) {
      skip_newline();
    } else if (c == ' ' || c == '\t' || c == '\v' || c == '\f') {
      ++i;
    } else if (c == '-' && i + 1 < n && at(i + 1) == '-') {
      i += 2;
      int level = -1;
      if (i < n && at(i) == '[' && (level = long_bracket_level()) >= 0) {
        if (!skip_long_bracket(level)) {
          return error_token();
        }
      } else {
        // Stops before the newline so skip_newline counts it.
        while (i < n && !is_newline(at(i))) {
          ++i;
        }
      }
    } else {
      break;
    }
  }

  Token token;
  token.start = i;
  token.line = line;
  // END has start n and size 0.
  if (i >= n) {
    token.kind = Kind::END;
    return token;
  }
  const unsigned char c = at(i);
  if (is_ident_char(c) && !is_digit(c)) {
    while (i < n && is_ident_char(at(i))) {
      ++i;
    }
    token.kind = Kind::NAME;
  } else if (is_digit(c)) {
    skip_number();
    token.kind = Kind::NUMBER;
  } else if (c == '"' || c == '\'') {
    if (!skip_short_string(c)) {
      return error_token();
    }
    token.kind = Kind::STRING;
  } else if (c == '[') {
    const int level = long_bracket_level();
    if (level >= 0) {
      if (!skip_long_bracket(level)) {
        return error_token();
      }
      token.kind = Kind::STRING;
    } else if (i + 1 < n && at(i + 1) == '=') {
      return error_token();  // "[=" without a second bracket.
    } else {
      ++i;
      token.kind = Kind::SYMBOL;
    }
  } else if (c == '.') {
    // ".." and "..." are symbols, while ".5" is a number.
    ++i;
    if (i < n && at(i) == '.') {
      ++i;
      if (i < n && at(i) == '.') {
        ++i;
      }
      token.kind = Kind::SYMBOL;
    } else if (i < n && is_digit(at(i))) {
      skip_number();
      token.kind = Kind::NUMBER;
    } else {
      token.kind = Kind::SYMBOL;
    }
  } else {
    ++i;
    // Two-character operators: "==", "<=", ">=", "~=", "::".
    if (i < n && (((c == '=' || c == '<' || c == '>' || c == '~') && at(i) == '=') ||
                  (c == ':' && at(i) == ':'))) {
      ++i;
    }
    token.kind = Kind::SYMBOL;
  }
  // For strings the size includes the quotes or brackets.
  token.size = i - token.start;
  return token;
}

// "\r\n" or "\n\r" is one line, but "\n\n" is two, because the second byte must differ from the
// first.
void LuaSourceScanner::skip_newline() {
  const unsigned char first = at(i);
  ++i;
  if (i < n && is_newline(at(i)) && at(i) != first) {
    ++i;
  }
  ++line;
}

// Compares against whatever bracket sits at i, so the same code reads openings and closings: "[["
// gives 0, "]==]" gives 2, "[==x" gives -1.
int LuaSourceScanner::long_bracket_level() const {
  const unsigned char bracket = at(i);
  size_t j = i + 1;
  int level = 0;
  while (j < n && at(j) == '=') {
    ++level;
    ++j;
  }
  return (j < n && at(j) == bracket) ? level : -1;
}

bool LuaSourceScanner::skip_long_bracket(int level) {
  // The opening bracket is level + 2 bytes, e.g. 4 for "[==[".
  i += static_cast<size_t>(level) + 2;
  while (i < n) {
    const unsigned char c = at(i);
    // A closing bracket of another level, such as "]=]" inside a level 2 string, is just content.
    if (c == ']' && long_bracket_level() == level) {
      i += static_cast<size_t>(level) + 2;
      return true;
    }
    if (is_newline(c)) {
      skip_newline();
    } else {
      ++i;
    }
  }
  return false;
}

// LuaJIT takes letters, digits, dots, and a sign after the exponent letter
// ('e', or 'p' after "0x"), and only then checks the whole.
void LuaSourceScanner::skip_number() {
  // In "0x1p-3" the sign follows 'p' and stays in the number; in "0x1e-3" the number stops at '-',
  // since 'e' is no exponent in hex.
  unsigned char previous = at(i);
  const unsigned char exponent =
      (previous == '0' && i + 1 < n && (at(i + 1) | 0x20) == 'x') ? 'p' : 'e';
  ++i;
  while (i < n) {
    const unsigned char c = at(i);
    // "3abc" and "1.2.3" run on as one number; LuaJIT judges the whole text.
    if (!is_ident_char(c) && c != '.' &&
        !((c == '-' || c == '+') && (previous | 0x20) == exponent)) {
      break;
    }
    previous = c;
    ++i;
  }
}

bool LuaSourceScanner::skip_short_string(unsigned char delimiter) {
  ++i;
  while (i < n) {
    const unsigned char c = at(i);
    if (c == delimiter) {
      ++i;
      return true;
    }
    // An unescaped newline ends a quoted string as an error.
    if (is_newline(c)) {
      return false;
    }
    ++i;
    // i is already past the backslash, so skip_escape sees the byte after it.
    if (c == '\\' && !skip_escape()) {
      return false;
    }
  }
  return false;
}

bool LuaSourceScanner::skip_escape() {
  if (i >= n) {
    return false;
  }
  const unsigned char c = at(i);
  if (is_newline(c)) {
    skip_newline();
    return true;
  }
  // strchr would also find the terminating zero.
  if (c != 0 && std::strchr("abfnrtv\\\"'", c) != nullptr) {
    ++i;
    return true;
  }
  // \z swallows every following blank, newlines included.
  if (c == 'z') {
    ++i;
    while (i < n && is_space(at(i))) {
      if (is_newline(at(i))) {
        skip_newline();
      } else {
        ++i;
      }
    }
    return true;
  }
  if (c == 'x') {
    // Exactly two hex digits are needed.
    if (i + 2 >= n || !is_hex_digit(at(i + 1)) || !is_hex_digit(at(i + 2))) {
      return false;
    }
    i += 3;
    return true;
  }
  if (c == 'u') {
    ++i;
    if (i >= n || at(i) != '{') {
      return false;
    }
    ++i;
    uint32_t code_point = 0;
    size_t digits = 0;
    while (i < n && is_hex_digit(at(i))) {
      const unsigned char d = at(i);
      code_point = code_point * 16 + (is_digit(d) ? d - '0' : (d | 0x20) - 'a' + 10);
      if (code_point > 0x10FFFF) {
        return false;
      }
      ++digits;
      ++i;
    }
    if (digits == 0 || i >= n || at(i) != '}') {
      return false;
    }
    ++i;
    return true;
  }
  if (is_digit(c)) {
    int value = 0;
    // At most three digits are read: "\2555" is 255 followed by a plain '5', while "\256" fails.
    for (int k = 0; k < 3 && i < n && is_digit(at(i)); ++k) {
      value = value * 10 + (at(i) - '0');
      ++i;
    }
    return value <= 255;
  }
  return false;
}

}  // namespace Velmora
