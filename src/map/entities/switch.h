#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A switch on the ground or on a wall. */
class Switch : public EntityModel {
public:
  Switch(MapModel& map, const EntityIndex& index);

  /** An obstacle exactly when the subtype is "solid". */
  void update_subtype();

  void notify_field_changed(const QString& key, const QVariant& value) override;
};

}  // namespace VelmoraEditor
