/*
 * A tile takes its base size, size rule, preferred layer and traversability from a pattern of its
 * own tileset or the map's, and draws that pattern's picture over its size. Pattern and tileset
 * changes and whole-field reloads all go through update_pattern, which looks the pattern up
 * directly or, while a PatternCache lives, once per tileset and pattern key shared by the tiles.
 * The picture loads at the first draw and is dropped each time the pattern is taken again;
 * tileset_failed keeps draws from retrying a tileset that would not open.
 */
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

// These field keys are shared by the accessors, the change handler and create_from_tile.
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
  // A named tileset comes from the quest; an empty field falls back to the map's tileset.
  if (!tileset_id.isEmpty()) {
    return get_quest().get_tileset(tileset_id);
  }
  return get_map_tileset();
}

TilesetModel* Tile::find_tileset() const {
  // Cleared on each attempt, so a tileset that opens now undoes an earlier failure.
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
  // Reached by ALL and by any value the switch does not name.
  return ResizeMode::FREE;
}

}  // namespace

/** What a tile takes from its pattern. */
struct Tile::PatternFacts {
  bool tileset_failed = false;
  bool found = false;
  QSize base_size;
  ResizeMode resize_mode = ResizeMode::FREE;
  int default_layer = 0;
  bool traversable = true;
};

Tile::PatternCache* Tile::PatternCache::current = nullptr;

// Each cache remembers the one it hides and gives it back when it dies, so caches must end in the
// reverse order of their making.
Tile::PatternCache::PatternCache() : previous(current) {
  current = this;
}

Tile::PatternCache::~PatternCache() {
  current = previous;
}

Tile::PatternFacts Tile::look_up_pattern() const {
  PatternFacts facts;
  const TilesetModel* tileset = find_tileset();
  // Copied into the facts so that tiles served from a cache entry learn of the failure too.
  facts.tileset_failed = tileset_failed;
  const int pattern = tileset != nullptr ? tileset->id_to_index(get_pattern_id()) : -1;
  if (pattern != -1) {
    facts.found = true;
    facts.base_size = tileset->get_pattern_frame(pattern).size();
    facts.resize_mode = resize_mode_of(tileset->get_pattern_repeat_mode(pattern));
    facts.default_layer = tileset->get_pattern_default_layer(pattern);
    facts.traversable = EnumTraits<Velmora::Ground>::is_traversable(tileset->get_pattern_ground(pattern));
  }
  return facts;
}

void Tile::apply(const PatternFacts& facts) {
  tileset_failed = facts.tileset_failed;
  // A pattern that was not found leaves the former base size, size rule, layer and traversability
  // in place.
  if (facts.found) {
    set_base_size(facts.base_size);
    set_resize_mode(facts.resize_mode);
    set_preferred_layer(facts.default_layer);
    set_traversable(facts.traversable);
  }
}

void Tile::update_pattern() {
  // Dropped so that the next draw loads the picture of the new pattern.
  pattern_image = QPixmap();
  PatternCache* cache = PatternCache::current;
  if (cache == nullptr) {
    apply(look_up_pattern());
    return;
  }
  // Keyed by the fields as the record holds them: the tile's own tileset
  // (empty: the map's) and its pattern.
  const Velmora::EntityData& data = get_entity();
  const Velmora::EntityTypeFields& fields = data.get_type_fields();
  const Velmora::EntityField* tileset_field = fields.find("tileset", 7);
  const Velmora::EntityField* pattern_field = fields.find("pattern", 7);
  // A tile with tileset "a" and pattern "12" keys as "a\n12", and one on the map's tileset as
  // "\n12".
  std::string key;
  if (tileset_field != nullptr) {
    key = data.get_string(*tileset_field);
  }
  key += '\n';
  if (pattern_field != nullptr) {
    key += data.get_string(*pattern_field);
  }
  // operator[] makes an empty entry on a key's first use; the first tile fills it and later tiles
  // share it.
  std::unique_ptr<PatternFacts>& facts = cache->facts[key];
  if (facts == nullptr) {
    facts = std::make_unique<PatternFacts>(look_up_pattern());
  }
  apply(*facts);
}

ResizeMode Tile::get_pattern_resize_mode() const {
  const TilesetModel* tileset = nullptr;
  // Unlike find_tileset, an error here is neither logged nor stored in tileset_failed.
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
  // Loaded only once: a held picture, or a tileset known to have failed, skips the lookup.
  if (pattern_image.isNull() && !tileset_failed) {
    const TilesetModel* tileset = find_tileset();
    if (tileset != nullptr) {
      const int pattern = tileset->id_to_index(get_pattern_id());
      // The only false case: the tileset is there but lacks the pattern.
      if (pattern == -1) {
        return false;
      }
      const QPixmap image = tileset->get_pattern_image(pattern);
      if (!image.isNull()) {
        // Scaled to the frame's width with its aspect kept and no smoothing.
        pattern_image = image.scaledToWidth(tileset->get_pattern_frame(pattern).width(), Qt::FastTransformation);
      }
    }
  }
  return true;
}

void Tile::draw(QPainter& painter) const {
  // With no such pattern in the tileset, the base drawing stands in.
  if (!take_pattern_image()) {
    EntityModel::draw(painter);
    return;
  }
  if (pattern_image.isNull()) {
    // No tileset, one that cannot be read, or one without its tiles image: a
    // tile that drew nothing could still be selected and moved unseen.
    EntityDrawing::draw_tiled_picture(painter, EntityDrawing::get_missing_tile_mark(), get_size());
    return;
  }
  // A tile of exactly the pattern's size draws it once; any other size tiles it over width and
  // height.
  if (pattern_image.size() == get_size()) {
    painter.drawPixmap(0, 0, pattern_image);
    return;
  }
  EntityDrawing::draw_tiled(painter, pattern_image, get_width(), get_height());
}

const QPixmap* Tile::get_plain_picture() const {
  // Null unless a picture is loaded and matches the tile's size exactly: a 32 x 16 tile over a 16
  // x 16 pattern gets null.
  if (!take_pattern_image() || tileset_failed || pattern_image.isNull() || pattern_image.size() != get_size()) {
    return nullptr;
  }
  return &pattern_image;
}

void Tile::notify_tileset_changed(const QString& tileset_id) {
  EntityModel::notify_tileset_changed(tileset_id);
  // The pattern facts and picture are taken again from the tileset as it now stands.
  update_pattern();
}

void Tile::notify_field_changed(const QString& key, const QVariant& value) {
  EntityModel::notify_field_changed(key, value);
  // Only these two fields change what the pattern gives; other fields need no lookup.
  if (key == pattern_key || key == tileset_key) {
    update_pattern();
  }
}

void Tile::notify_all_fields_changed() {
  update_pattern();
}

}  // namespace VelmoraEditor
