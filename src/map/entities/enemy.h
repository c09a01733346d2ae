#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A foe, drawn from the sprite of its breed. */
class Enemy : public EntityModel {
public:
  Enemy(MapModel& map, const EntityIndex& index);

  /** Draws the breed's sprite "enemies/<breed>", animation "stopped". */
  void update_breed();

  void notify_field_changed(const QString& key, const QVariant& value) override;
};

}  // namespace VelmoraEditor
