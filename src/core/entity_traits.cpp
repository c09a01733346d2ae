/*
 * Supplies the editor's per-entity-type data: display names and show/hide key sequences from two
 * tables indexed by the type's numeric value, icons from resource files named after the engine's
 * name for the type, and the value list and map-file rule from elsewhere. Both tables hold
 * untranslated source strings, marked only for extraction, and are translated with the
 * "QApplication" context on each call, so the current language applies.
 */
#include "core/entity_traits.h"
#include "core/enum_names.h"

#include <velmora/enum_info.h>

#include <QCoreApplication>
#include <QFile>

#include <cstddef>

namespace VelmoraEditor {

namespace {

// Indexed by the entity type's value.
const char* const friendly_names[] = {
    QT_TRANSLATE_NOOP("QApplication", "Tile"),
    QT_TRANSLATE_NOOP("QApplication", "Destination"),
    QT_TRANSLATE_NOOP("QApplication", "Teletransporter"),
    QT_TRANSLATE_NOOP("QApplication", "Pickable treasure"),
    QT_TRANSLATE_NOOP("QApplication", "Destructible object"),
    QT_TRANSLATE_NOOP("QApplication", "Chest"),
    QT_TRANSLATE_NOOP("QApplication", "Jumper"),
    QT_TRANSLATE_NOOP("QApplication", "Enemy"),
    QT_TRANSLATE_NOOP("QApplication", "NPC"),
    QT_TRANSLATE_NOOP("QApplication", "Block"),
    QT_TRANSLATE_NOOP("QApplication", "Dynamic tile"),
    QT_TRANSLATE_NOOP("QApplication", "Switch"),
    QT_TRANSLATE_NOOP("QApplication", "Wall"),
    QT_TRANSLATE_NOOP("QApplication", "Sensor"),
    QT_TRANSLATE_NOOP("QApplication", "Crystal"),
    QT_TRANSLATE_NOOP("QApplication", "Crystal block"),
    QT_TRANSLATE_NOOP("QApplication", "Shop treasure"),
    QT_TRANSLATE_NOOP("QApplication", "Stream"),
    QT_TRANSLATE_NOOP("QApplication", "Door"),
    QT_TRANSLATE_NOOP("QApplication", "Stairs"),
    QT_TRANSLATE_NOOP("QApplication", "Separator"),
    QT_TRANSLATE_NOOP("QApplication", "Custom entity"),
    QT_TRANSLATE_NOOP("QApplication", "Camera"),
    QT_TRANSLATE_NOOP("QApplication", "Hero"),
    QT_TRANSLATE_NOOP("QApplication", "Carried object"),
    QT_TRANSLATE_NOOP("QApplication", "Boomerang"),
    QT_TRANSLATE_NOOP("QApplication", "Explosion"),
    QT_TRANSLATE_NOOP("QApplication", "Arrow"),
    QT_TRANSLATE_NOOP("QApplication", "Bomb"),
    QT_TRANSLATE_NOOP("QApplication", "Fire"),
    QT_TRANSLATE_NOOP("QApplication", "Hookshot"),
};

// Indexed by the entity type's value; only the types a map file can hold have one.
const char* const show_hide_shortcuts[] = {
    QT_TRANSLATE_NOOP("QApplication", "Ctrl+E,Ctrl+1"), QT_TRANSLATE_NOOP("QApplication", "Ctrl+E,Ctrl+I"),
    QT_TRANSLATE_NOOP("QApplication", "Ctrl+E,Ctrl+T"), QT_TRANSLATE_NOOP("QApplication", "Ctrl+E,Ctrl+P"),
    QT_TRANSLATE_NOOP("QApplication", "Ctrl+E,Ctrl+D"), QT_TRANSLATE_NOOP("QApplication", "Ctrl+E,Ctrl+C"),
    QT_TRANSLATE_NOOP("QApplication", "Ctrl+E,Ctrl+J"), QT_TRANSLATE_NOOP("QApplication", "Ctrl+E,Ctrl+E"),
    QT_TRANSLATE_NOOP("QApplication", "Ctrl+E,Ctrl+N"), QT_TRANSLATE_NOOP("QApplication", "Ctrl+E,Ctrl+B"),
    QT_TRANSLATE_NOOP("QApplication", "Ctrl+E,Ctrl+2"), QT_TRANSLATE_NOOP("QApplication", "Ctrl+E,Ctrl+H"),
    QT_TRANSLATE_NOOP("QApplication", "Ctrl+E,Ctrl+W"), QT_TRANSLATE_NOOP("QApplication", "Ctrl+E,Ctrl+S"),
    QT_TRANSLATE_NOOP("QApplication", "Ctrl+E,Ctrl+L"), QT_TRANSLATE_NOOP("QApplication", "Ctrl+E,Ctrl+K"),
    QT_TRANSLATE_NOOP("QApplication", "Ctrl+E,Ctrl+U"), QT_TRANSLATE_NOOP("QApplication", "Ctrl+E,Ctrl+M"),
    QT_TRANSLATE_NOOP("QApplication", "Ctrl+E,Ctrl+O"), QT_TRANSLATE_NOOP("QApplication", "Ctrl+E,Ctrl+R"),
    QT_TRANSLATE_NOOP("QApplication", "Ctrl+E,Ctrl+A"), QT_TRANSLATE_NOOP("QApplication", "Ctrl+E,Ctrl+Y"),
};

/** The text of a table indexed by entity type value, or nullptr outside it. */
template <std::size_t N>
const char* table_text(const char* const (&table)[N], EntityType value) {
  // Negative values and values past the end both give nullptr: 25 falls inside the 31 friendly
  // names but past the 22 shortcuts, so that type has a name and no shortcut.
  const int index = static_cast<int>(value);
  if (index < 0 || static_cast<std::size_t>(index) >= N) {
    return nullptr;
  }
  return table[index];
}

}  // namespace

QList<EntityType> EnumTraits<EntityType>::get_values() {
  return EnumNames::values<EntityType>();
}

QString EnumTraits<EntityType>::get_friendly_name(EntityType value) {
  const char* name = table_text(friendly_names, value);
  // An empty QString, rather than a translation, for values outside the table.
  return name == nullptr ? QString() : QCoreApplication::translate("QApplication", name);
}

QIcon EnumTraits<EntityType>::get_icon(EntityType value) {
  // Asked for a value that the engine does not know (a bad cast, a newer
  // file), the editor shows no picture rather than stopping.
  if (!Velmora::is_valid_enum_value(value)) {
    return QIcon();
  }
  // The path is ":/images/entity_" plus the engine name plus ".png"; the validity check comes
  // first because get_lua_name treats an unknown value as an engine error.
  const QString path = ":/images/entity_" + get_lua_name(value) + ".png";
  // A type whose picture is absent from the resources gets an empty icon, as an unknown value
  // does.
  if (!QFile::exists(path)) {
    return QIcon();
  }
  return QIcon(path);
}

QString EnumTraits<EntityType>::get_lua_name(EntityType value) {
  // The engine's std::string name is converted from UTF-8.
  return QString::fromStdString(Velmora::enum_to_name(value));
}

bool EnumTraits<EntityType>::can_be_stored_in_map_file(EntityType value) {
  // Answered by the engine's type information, not by the length of the shortcut table.
  return Velmora::EntityTypeInfo::can_be_stored_in_map_file(value);
}

QString EnumTraits<EntityType>::get_show_hide_shortcut(EntityType value) {
  const char* shortcut = table_text(show_hide_shortcuts, value);
  // The shortcut text goes through translation, so a language can supply its own key sequence; the
  // caller gets text, not a QKeySequence.
  return shortcut == nullptr ? QString() : QCoreApplication::translate("QApplication", shortcut);
}

}  // namespace VelmoraEditor
