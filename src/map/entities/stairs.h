#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** Stairs inside a map or to another floor. */
class Stairs : public EntityModel {
public:
  Stairs(MapModel& map, const EntityIndex& index);

  /** The picture of the subtype: one column per subtype, one row per direction. */
  void update_drawing_info();

  void notify_field_changed(const QString& key, const QVariant& value) override;
};

}  // namespace VelmoraEditor
