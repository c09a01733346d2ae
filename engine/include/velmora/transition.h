#pragma once

#include "velmora/enum_info.h"

namespace Velmora {

/** How the screen goes from one map to another. */
struct Transition {
  enum class Style { IMMEDIATE, FADE, SCROLLING };
};

template <>
struct EnumInfoTraits<Transition::Style> {
  static const std::string pretty_name;
  static const EnumInfo<Transition::Style>::names_type& names();
};

}  // namespace Velmora
