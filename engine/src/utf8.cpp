/*
 * Checks UTF-8 by decoding each multi-byte sequence. It rejects bad lead bytes, short or broken
 * tails, overlong forms, surrogates and values above U+10FFFF.
 */
#include "utf8.h"

namespace Velmora {
namespace Utf8 {

bool is_valid(const std::string& text) {
  size_t i = 0;
  const size_t size = text.size();
  while (i < size) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int length = 0;
    unsigned int code_point = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    // 0xC0 and 0xC1 are left out: they could only start overlong two-byte forms.
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      code_point = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      code_point = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      code_point = c & 0x07u;
    } else {
      return false;
    }
    if (i + static_cast<size_t>(length) > size) {
      return false;
    }
    for (int k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((next & 0xC0u) != 0x80u) {
        return false;
      }
      // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
      code_point = (code_point << 6) | (next & 0x3Fu);
    }
    // Longer forms need a range check after decoding: ED A0 80 decodes to 0xD800, a surrogate, and
    // is refused.
    if ((length == 3 && (code_point < 0x800 || (code_point >= 0xD800 && code_point <= 0xDFFF))) ||
        (length == 4 && (code_point < 0x10000 || code_point > 0x10FFFF))) {
      return false;
    }
    i += static_cast<size_t>(length);
  }
  return true;
}

}  // namespace Utf8
}  // namespace Velmora
