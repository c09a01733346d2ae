#include "map/entities/tile.h"
#include "core/editor_exception.h"
#include "core/quest.h"
#include "map/map_model.h"
#include "models/tile_pattern_enum_traits.h"
#include "models/tileset_model.h"

#include <QDebug>
#include <QPainter>
#include <QSet>

namespace VelmoraEditor {

namespace {

const QString pattern_key = "pattern";
const QString tileset_key = "tileset";

}  // namespace

Tile::Tile(MapModel& map, const EntityIndex& index) :
  Tile(map, index, EntityType::TILE) {
}

Tile::Tile(MapModel& map, const EntityIndex& index, EntityType type) :
  EntityModel(map, index, type) {
  set_has_preferred_layer(true);
  set_resizable(true);
}

QString Tile::get_pattern_id() const {
  return get_field(pattern_key).toString();
}

void Tile::set_pattern_id(const QString& pattern_id) {
  set_field(pattern_key, pattern_id);
}

TilesetModel* Tile::get_tileset() const {
  const QString tileset_id = get_field(tileset_key).toString();
  if (!tileset_id.isEmpty()) {
    return get_quest().get_tileset(tileset_id);
  }
  return get_map_tileset();
}

TilesetModel* Tile::find_tileset() const {
  tileset_failed = false;
  try {
    return get_tileset();
  } catch (const EditorException& error) {
    tileset_failed = true;
    // Every tile of a tileset that cannot be opened gets here: say it once.
    static QSet<QString> logged_errors;
    if (!logged_errors.contains(error.get_message())) {
      logged_errors.insert(error.get_message());
      qWarning().noquote() << error.get_message();
    }
    return nullptr;
  }
}

namespace {

/** The size rule of a pattern's repeat mode. */
ResizeMode resize_mode_of(Velmora::PatternRepeatMode repeat_mode) {
  switch (repeat_mode) {
    case Velmora::PatternRepeatMode::HORIZONTAL: return ResizeMode::HORIZONTAL;
    case Velmora::PatternRepeatMode::VERTICAL: return ResizeMode::VERTICAL;
    case Velmora::PatternRepeatMode::NONE: return ResizeMode::FIXED;
    case Velmora::PatternRepeatMode::ALL: break;
  }
  return ResizeMode::FREE;
}

}  // namespace

void Tile::update_pattern() {
  // Every tile of a map passes here when the map loads: one look-up of the
  // tileset and of the pattern.
  const TilesetModel* tileset = find_tileset();
  const int pattern = tileset != nullptr ? tileset->id_to_index(get_pattern_id()) : -1;
  if (pattern != -1) {
    set_base_size(tileset->get_pattern_frame(pattern).size());
    set_resize_mode(resize_mode_of(tileset->get_pattern_repeat_mode(pattern)));
    set_preferred_layer(tileset->get_pattern_default_layer(pattern));
    set_traversable(EnumTraits<Velmora::Ground>::is_traversable(tileset->get_pattern_ground(pattern)));
  }
  pattern_image = QPixmap();
}

ResizeMode Tile::get_pattern_resize_mode() const {
  const TilesetModel* tileset = nullptr;
  try {
    tileset = get_tileset();
  } catch (const EditorException&) {
  }
  const int pattern = tileset != nullptr ? tileset->id_to_index(get_pattern_id()) : -1;
  return pattern != -1 ? resize_mode_of(tileset->get_pattern_repeat_mode(pattern)) : ResizeMode::FREE;
}

EntityModelPtr Tile::create_from_tile(MapModel& map, const EntityIndex& index, EntityType type) {
  EntityModelPtr tile = EntityModel::create(map, type);
  tile->set_field(pattern_key, map.get_entity_field(index, pattern_key));
  tile->set_field(tileset_key, map.get_entity_field(index, tileset_key));
  tile->set_xy(map.get_entity_xy(index));
  tile->set_size(map.get_entity_size(index));
  return tile;
}

EntityModelPtr Tile::create_from_dynamic_tile(MapModel& map, const EntityIndex& index) {
  return create_from_tile(map, index, EntityType::TILE);
}

bool Tile::take_pattern_image() const {
  if (pattern_image.isNull() && !tileset_failed) {
    const TilesetModel* tileset = find_tileset();
    if (tileset != nullptr) {
      const int pattern = tileset->id_to_index(get_pattern_id());
      if (pattern == -1) {
        return false;
      }
      pattern_image = tileset->get_pattern_image(pattern).scaledToWidth(
          tileset->get_pattern_frame(pattern).width(), Qt::FastTransformation);
    }
  }
  return true;
}

void Tile::draw(QPainter& painter) const {
  if (!take_pattern_image()) {
    EntityModel::draw(painter);
    return;
  }
  if (tileset_failed) {
    EntityDrawing::draw_tiled_picture(painter, EntityDrawing::get_missing_tile_mark(), get_size());
    return;
  }
  if (!pattern_image.isNull() && pattern_image.size() == get_size()) {
    painter.drawPixmap(0, 0, pattern_image);
    return;
  }
  painter.drawTiledPixmap(QRect(QPoint(0, 0), get_size()), pattern_image);
}

const QPixmap* Tile::get_plain_picture() const {
  if (!take_pattern_image() || tileset_failed || pattern_image.isNull() || pattern_image.size() != get_size()) {
    return nullptr;
  }
  return &pattern_image;
}

void Tile::notify_tileset_changed(const QString& tileset_id) {
  EntityModel::notify_tileset_changed(tileset_id);
  update_pattern();
}

void Tile::notify_field_changed(const QString& key, const QVariant& value) {
  EntityModel::notify_field_changed(key, value);
  if (!notifying_all_fields && (key == pattern_key || key == tileset_key)) {
    update_pattern();
  }
}

void Tile::notify_all_fields_changed() {
  notifying_all_fields = true;
  try {
    EntityModel::notify_all_fields_changed();
  } catch (...) {
    notifying_all_fields = false;
    throw;
  }
  notifying_all_fields = false;
  update_pattern();
}

}  // namespace VelmoraEditor
