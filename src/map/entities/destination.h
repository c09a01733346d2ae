#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A place where the hero arrives on the map. */
class Destination : public EntityModel {
public:
  Destination(MapModel& map, const EntityIndex& index);

  /**
   * \brief Whether renaming this destination also rewrites the
   * teletransporters of the quest that lead to it.
   *
   * Kept by the model only, never stored; true in every new model.
   */
  bool get_update_teletransporters() const;
  void set_update_teletransporters(bool update);

  void set_initial_values() override;

private:
  bool update_teletransporters = true;
};

}  // namespace VelmoraEditor
