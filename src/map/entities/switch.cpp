/*
 * A switch has three subtypes; whenever its subtype changes, it becomes an obstacle if the new one
 * is "solid" and traversable otherwise.
 */
#include "map/entities/switch.h"

namespace VelmoraEditor {

Switch::Switch(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::SWITCH) {
  set_existing_subtypes({
      { "walkable", tr("Walkable") },
      { "arrow_target", tr("Arrow target") },
      { "solid", tr("Solid") },
  });
}

void Switch::update_subtype() {
  // Any subtype but "solid", an unknown one included, counts as traversable.
  set_traversable(get_subtype() != "solid");
}

void Switch::notify_field_changed(const QString& key, const QVariant& value) {
  EntityModel::notify_field_changed(key, value);
  if (key == "subtype") {
    update_subtype();
  }
}

}  // namespace VelmoraEditor
