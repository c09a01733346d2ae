#pragma once

#include <string>

namespace Velmora {

/** Checks on the UTF-8 text that data files hold. */
namespace Utf8 {

/** Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF). */
bool is_valid(const std::string& text);

}  // namespace Utf8
}  // namespace Velmora
