#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Velmora {

/**
 * \brief Whether a byte is a decimal digit, whatever the locale.
 */
inline bool is_digit(unsigned char c) {
  return c >= '0' && c <= '9';
}

/**
 * \brief Lua source as LuaJIT's lexer splits it into tokens, as far as
 * cutting a big data file needs: where each token starts, its line and its
 * kind.
 *
 * Follows the lexer byte for byte: the skipped first line starting with '#'
 * (after a UTF-8 byte order mark), names holding bytes from 0x80 on, numbers
 * that run on through letters, dots and exponent signs, escapes, long
 * brackets. What the lexer would refuse is an error token: the caller then
 * leaves the text to LuaJIT, which reports it.
 */
class LuaSourceScanner {
public:
  enum class Kind { END, NAME, STRING, NUMBER, SYMBOL, ERROR };

  struct Token {
    Kind kind = Kind::END;
    size_t start = 0;
    size_t size = 0;
    int line = 1;  // 1-based line of the token's first byte.
  };

  /** The text is followed by a zero byte, as a std::string's is. */
  explicit LuaSourceScanner(std::string_view source);

  /** The next token; END at the end of the text, ERROR where LuaJIT would fail. */
  Token next();

  std::string_view text(const Token& token) const {
    return std::string_view(source.data() + token.start, token.size);
  }

private:
  unsigned char at(size_t position) const {
    return static_cast<unsigned char>(source.data()[position]);
  }

  /** "\n", "\r", "\r\n" or "\n\r": one line. */
  void skip_newline();
  /** Level of the long bracket "[==[" or "]==]" at the position, or -1 when it is not one. */
  int long_bracket_level() const;
  /** Skips a long string or comment opened here; false when it is not closed. */
  bool skip_long_bracket(int level);
  /** Skips a number starting at the digit here. */
  void skip_number();
  /** Skips a quoted string opened here; false when LuaJIT would refuse it. */
  bool skip_short_string(unsigned char delimiter);
  /** Skips what follows a backslash in a quoted string; false for an invalid escape. */
  bool skip_escape();

  const std::string_view source;
  const size_t n;
  size_t i = 0;
  int line = 1;
};

}  // namespace Velmora
