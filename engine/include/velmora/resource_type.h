#pragma once

#include "velmora/enum_info.h"

namespace Velmora {

/** Kinds of resource elements of a quest, in the order of the resource list. */
enum class ResourceType {
  MAP,
  TILESET,
  SPRITE,
  MUSIC,
  SOUND,
  ITEM,
  ENEMY,
  ENTITY,
  LANGUAGE,
  FONT,
  SHADER
};

template<>
struct EnumInfoTraits<ResourceType> {
  static const std::string pretty_name;
  static const EnumInfo<ResourceType>::names_type& names();
};

}  // namespace Velmora
