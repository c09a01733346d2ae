#pragma once

#include "map/entities/entity_model.h"

#include <QPixmap>

#include <memory>
#include <string>
#include <unordered_map>

namespace VelmoraEditor {

/**
 * \brief A static tile: a pattern of a tileset, repeated over its size.
 *
 * Its base size, size rule, preferred layer and traversability come from its
 * pattern. The pattern comes from the tile's own "tileset" when it names one,
 * else from the map's tileset.
 */
class Tile : public EntityModel {
public:
  class PatternCache;

  Tile(MapModel& map, const EntityIndex& index);

  QString get_pattern_id() const;
  void set_pattern_id(const QString& pattern_id);
  /**
   * \brief The tileset of the tile's pattern: the quest's shared model of
   * its "tileset" field, or the map's tileset model when the field is empty
   * (null when the map has none).
   * \throws EditorException when the tileset of the field cannot be opened.
   */
  TilesetModel* get_tileset() const;
  /**
   * \brief Takes the base size, size rule, preferred layer and
   * traversability from the pattern (from a PatternCache while one lives).
   */
  void update_pattern();
  /** The size rule of the pattern's repeat mode; FREE without a known pattern. */
  ResizeMode get_pattern_resize_mode() const;

  /** A new static tile off the map with the pattern, tileset, position and size of a dynamic tile. */
  static EntityModelPtr create_from_dynamic_tile(MapModel& map, const EntityIndex& index);

  /**
   * \brief Tiles the pattern's picture over the tile.
   *
   * A pattern its tileset lacks draws the tile's icon. A tile without a
   * tileset, or whose tileset cannot be opened (the error is logged once) or
   * has no tiles image, draws the missing-tile mark.
   */
  void draw(QPainter& painter) const override;
  /** The pattern's picture when the tile has exactly its size. */
  const QPixmap* get_plain_picture() const override;
  void notify_tileset_changed(const QString& tileset_id) override;
  void notify_field_changed(const QString& key, const QVariant& value) override;

protected:
  /**
   * Takes the pattern, once for all fields: a tile follows no field but its
   * pattern and its tileset, both read by update_pattern().
   */
  void notify_all_fields_changed() override;

  /** For the dynamic tile, which shares the tile's behaviour. */
  Tile(MapModel& map, const EntityIndex& index, EntityType type);

  /** A new tile of a type off the map, with the pattern, tileset, position and size of the tile at index. */
  static EntityModelPtr create_from_tile(MapModel& map, const EntityIndex& index, EntityType type);

private:
  struct PatternFacts;

  /** What the pattern gives the tile, looked up in its tileset. */
  PatternFacts look_up_pattern() const;
  void apply(const PatternFacts& facts);
  /** The tileset, or null, logging (once) a tileset that cannot be opened. */
  TilesetModel* find_tileset() const;
  /**
   * Takes the pattern's picture once; false when the tile has none to draw
   * (a pattern its tileset lacks: it then draws its icon).
   */
  bool take_pattern_image() const;

  mutable QPixmap pattern_image;
  mutable bool tileset_failed = false;
};

/**
 * \brief While it lives, the tiles that take their pattern share what they
 * learn of each pattern of each tileset: a map that loads, or that follows a
 * change of its tileset, looks each pattern up once rather than once per
 * tile.
 *
 * Nothing may change a tileset while it lives (the map model makes one for
 * the length of one such pass); one lives at a time.
 */
class Tile::PatternCache {
public:
  PatternCache();
  ~PatternCache();
  PatternCache(const PatternCache&) = delete;
  PatternCache& operator=(const PatternCache&) = delete;

private:
  friend class Tile;

  static PatternCache* current;
  PatternCache* previous;
  std::unordered_map<std::string, std::unique_ptr<PatternFacts>> facts;
};

}  // namespace VelmoraEditor
