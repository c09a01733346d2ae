#pragma once

#include "core/editor_exception.h"

#include <velmora/enum_info.h>

#include <QList>
#include <QString>

namespace VelmoraEditor {

/**
 * \brief The names of an engine enumeration in data files, for the EnumTraits
 * specialisations.
 *
 * The engine stops on a value or name outside its table; here such a value
 * or name (read from a file, typed by the user) is an EditorException that
 * the caller shows, never the engine's fatal error.
 */
namespace EnumNames {

/** \throws EditorException for a value outside the engine's table. */
template <typename E>
QString lua_name(E value) {
  const auto& names = Velmora::EnumInfoTraits<E>::names();
  const auto it = names.find(value);
  if (it == names.end()) {
    throw EditorException(QString("Invalid %1 number: %2")
                              .arg(QString::fromStdString(Velmora::EnumInfoTraits<E>::pretty_name))
                              .arg(static_cast<int>(value)));
  }
  return QString::fromStdString(it->second);
}

/** The value of a name, compared exactly. \throws EditorException for a name outside the table. */
template <typename E>
E by_lua_name(const QString& name) {
  E value;
  if (!Velmora::try_name_to_enum(name.toStdString(), value)) {
    throw EditorException(QString("Invalid %1 name: '%2'")
                              .arg(QString::fromStdString(Velmora::EnumInfoTraits<E>::pretty_name), name));
  }
  return value;
}

/** The engine's values, in the order of its table. */
template <typename E>
QList<E> values() {
  QList<E> result;
  for (const auto& kvp : Velmora::EnumInfoTraits<E>::names()) {
    result.append(kvp.first);
  }
  return result;
}

}  // namespace EnumNames

}  // namespace VelmoraEditor
