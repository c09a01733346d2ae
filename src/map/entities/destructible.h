#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** Something the hero can lift, cut or blow up: a pot, a bush, a stone. */
class Destructible : public EntityModel {
public:
  Destructible(MapModel& map, const EntityIndex& index);

  /** Traversable exactly when its ground is. */
  void update_ground();

  void notify_field_changed(const QString& key, const QVariant& value) override;
};

}  // namespace VelmoraEditor
