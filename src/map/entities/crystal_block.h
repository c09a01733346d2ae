#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A block that the crystals raise and lower. */
class CrystalBlock : public EntityModel {
public:
  CrystalBlock(MapModel& map, const EntityIndex& index);

  /** Lowered (subtype "0"): traversable, orange; raised: an obstacle, blue. */
  void update_subtype();

  void notify_field_changed(const QString& key, const QVariant& value) override;
};

}  // namespace VelmoraEditor
