#pragma once

namespace VelmoraEditor {

/**
 * \brief The table of an enumeration shown to the user.
 *
 * Each enumeration that needs one specializes this template next to the
 * enumeration itself, with only the static operations it needs among:
 * - QList<E> get_values(): every value, in display order;
 * - QString get_friendly_name(E value): translated display name, empty for an
 *   unknown value;
 * - QIcon get_icon(E value): icon of the value, empty where there is none;
 * - QString get_lua_name(E value): the value's name in data files;
 * - E get_by_lua_name(const QString& name): the value of a data-file name.
 *
 * The general template is left undefined so that using an enumeration without
 * a table fails at compile time.
 */
template <typename E>
class EnumTraits;

}  // namespace VelmoraEditor
