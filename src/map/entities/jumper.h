#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/**
 * \brief A ledge the hero jumps from, in one of 8 directions.
 *
 * Its size rule follows its direction: a strip across the jump for the
 * straight directions, a square for the diagonal ones, drawn as a band
 * along the square's diagonal.
 */
class Jumper : public EntityModel {
public:
  Jumper(MapModel& map, const EntityIndex& index);

  bool is_jump_horizontal() const;
  bool is_jump_vertical() const;
  bool is_jump_diagonal() const;
  /** Sets the size rule from the direction. */
  void update_resize_mode();

  /** 32 x 32 for a diagonal jump, a strip 8 pixels thick for a straight one. */
  QSize get_valid_size() const override;
  void draw(QPainter& painter) const override;
  void notify_field_changed(const QString& key, const QVariant& value) override;
};

}  // namespace VelmoraEditor
