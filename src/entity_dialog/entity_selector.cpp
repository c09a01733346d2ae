/*
 * Fills a combo box from one map of the quest. set_map_id() and the setters only store the quest,
 * the map, the special entries and an optional entity-type filter; build() applies them by
 * clearing the list and refilling it. Special entries come first, in the order they were added,
 * followed by the named entities in the map's iteration order. Each entity has its name as both
 * its text and its Qt::UserRole data, so get_selected_name() and set_selected_name() work on
 * names, not display text.
 */
#include "entity_dialog/entity_selector.h"
#include "core/editor_exception.h"
#include "core/quest.h"
#include "map/map_model.h"

#include <QDebug>

namespace VelmoraEditor {

EntitySelector::EntitySelector(QWidget* parent) :
  QComboBox(parent) {
}

QString EntitySelector::get_map_id() const {
  return map_id;
}

void EntitySelector::set_map_id(Quest& quest, const QString& map_id) {
  this->quest = &quest;
  this->map_id = map_id;
}

bool EntitySelector::is_filtered_by_entity_type() const {
  return filtered_by_entity_type;
}

void EntitySelector::set_filtered_by_entity_type(bool filtered) {
  filtered_by_entity_type = filtered;
}

EntityType EntitySelector::get_entity_type_filter() const {
  return entity_type_filter;
}

void EntitySelector::set_entity_type_filter(EntityType type) {
  entity_type_filter = type;
}

void EntitySelector::add_special_value(const QString& name, const QString& text) {
  special_values.append({ name, text });
}

QString EntitySelector::get_selected_name() const {
  return currentData(Qt::UserRole).toString();
}

void EntitySelector::set_selected_name(const QString& name) {
  const int index = findData(name, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index != -1) {
    setCurrentIndex(index);
  }
}

void EntitySelector::build() {
  clear();
  // Without a quest or a map id, the list stays empty after clear().
  if (quest == nullptr || map_id.isEmpty()) {
    return;
  }

  // The map is read before any item is added: a map that cannot be read lists nothing.
  try {
    const MapModel map(*quest, map_id);
    for (const std::pair<QString, QString>& special_value : special_values) {
      addItem(special_value.second, special_value.first);
    }
    const QMap<QString, EntityIndex> named_entities = map.get_named_entities();
    for (auto it = named_entities.cbegin(); it != named_entities.cend(); ++it) {
      if (filtered_by_entity_type && map.get_entity_type(it.value()) != entity_type_filter) {
        continue;
      }
      addItem(it.key(), it.key());
    }
  } catch (const EditorException& ex) {
    // The owner shows the empty list; the map editor reports unreadable maps itself.
    qDebug() << "No entities listed for map" << map_id << ":" << ex.get_message();
  } catch (const std::exception& ex) {
    qWarning() << "No entities listed for map" << map_id << ":" << ex.what();
  }
}

}  // namespace VelmoraEditor
