#pragma once

#include "velmora/debug.h"

#include <map>
#include <string>
#include <string_view>

namespace Velmora {

/**
 * \brief Name table of an enumeration stored in data files.
 *
 * Each enumeration E with names in data files specializes EnumInfoTraits<E> with:
 * - static const std::string pretty_name: its word in error messages;
 * - static const EnumInfo<E>::names_type& names(): each value with its name, by value.
 */
template<typename E>
struct EnumInfoTraits;

template<typename E>
struct EnumInfo {
  using names_type = std::map<E, std::string>;
};

/** The name of a value; an unknown value is a fatal error. */
template<typename E>
const std::string& enum_to_name(E value) {
  const auto& names = EnumInfoTraits<E>::names();
  const auto it = names.find(value);
  if (it == names.end()) {
    Debug::die("Invalid " + EnumInfoTraits<E>::pretty_name + " number: " +
               std::to_string(static_cast<long long>(value)));
  }
  return it->second;
}

/** The value of the first entry with this exact name, or false. */
template<typename E>
bool try_name_to_enum(std::string_view name, E& value) {
  for (const auto& kvp : EnumInfoTraits<E>::names()) {
    if (kvp.second == name) {
      value = kvp.first;
      return true;
    }
  }
  return false;
}

/** The value of a name; an unknown name is a fatal error. */
template<typename E>
E name_to_enum(const std::string& name) {
  E value;
  if (!try_name_to_enum(name, value)) {
    Debug::die("Invalid " + EnumInfoTraits<E>::pretty_name + " name: '" + name + "'");
  }
  return value;
}

/** Whether a value has an entry in its name table. */
template<typename E>
bool is_valid_enum_value(E value) {
  return EnumInfoTraits<E>::names().count(value) != 0;
}

}  // namespace Velmora
