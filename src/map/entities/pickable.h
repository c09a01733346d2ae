#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A treasure lying on the ground, drawn from the item sprite. */
class Pickable : public EntityModel {
public:
  Pickable(MapModel& map, const EntityIndex& index);

  /** Draws the treasure's item: its animation in the item sprite, the variant's direction. */
  void update_treasure();

  void notify_field_changed(const QString& key, const QVariant& value) override;
};

}  // namespace VelmoraEditor
