#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** An entity whose behavior a custom entity script gives; any positive size. */
class CustomEntity : public EntityModel {
public:
  CustomEntity(MapModel& map, const EntityIndex& index);

  /** Any size whose sides are both above 0. */
  bool is_size_valid(const QSize& size) const override;
  /** "tiled" tiles its sprite over its size. */
  void notify_field_changed(const QString& key, const QVariant& value) override;
};

}  // namespace VelmoraEditor
