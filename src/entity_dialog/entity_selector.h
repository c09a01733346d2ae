#pragma once

#include "core/entity_traits.h"

#include <QComboBox>
#include <QList>
#include <QPointer>
#include <QString>

#include <utility>

namespace VelmoraEditor {

class Quest;

/**
 * \brief A combo box of the named entities of one map of the quest, after
 * the special entries that its owner adds, optionally only those of one type.
 *
 * build() reads the map's saved data file through a temporary map model: the
 * list shows what is on disk, not unsaved edits. A map that cannot be read
 * gives an empty list, without a message. Each item's Qt::UserRole data is
 * the special entry's name or the entity's name.
 */
class EntitySelector : public QComboBox {
  Q_OBJECT

public:
  explicit EntitySelector(QWidget* parent = nullptr);

  QString get_map_id() const;
  /** Stores the quest and the map; the list changes at the next build(). */
  void set_map_id(Quest& quest, const QString& map_id);
  bool is_filtered_by_entity_type() const;
  void set_filtered_by_entity_type(bool filtered);
  EntityType get_entity_type_filter() const;
  void set_entity_type_filter(EntityType type);
  /** Appends a special entry, shown first from the next build() on. */
  void add_special_value(const QString& name, const QString& text);

  /** The current item's name; empty when the list is empty. */
  QString get_selected_name() const;
  /** Makes current the first item of that exact name; an unknown name changes nothing. */
  void set_selected_name(const QString& name);

public slots:
  void build();

private:
  QPointer<Quest> quest;
  QString map_id;
  QList<std::pair<QString, QString>> special_values;
  bool filtered_by_entity_type = false;
  EntityType entity_type_filter = EntityType::TILE;
};

}  // namespace VelmoraEditor
