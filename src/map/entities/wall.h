#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** An invisible obstacle for some kinds of entities. */
class Wall : public EntityModel {
public:
  Wall(MapModel& map, const EntityIndex& index);

  /** Traversable in the view's filters exactly when it does not stop the hero. */
  void notify_field_changed(const QString& key, const QVariant& value) override;
  /** A new wall stops everything. */
  void set_initial_values() override;
};

}  // namespace VelmoraEditor
