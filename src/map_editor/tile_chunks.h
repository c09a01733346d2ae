#pragma once

#include <QGraphicsItem>
#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>
#include <list>
#include <utility>
#include <vector>

class QPainter;

namespace VelmoraEditor {

class EntityModel;
class TileChunkCache;
class TileChunks;

/** Which static tiles of a layer the view settings show: by kind, traversable or obstacle. */
struct ShownTiles {
  bool traversable = true;
  bool obstacles = true;

  bool any() const { return traversable || obstacles; }
  bool shows(const EntityModel& tile) const;
};

/**
 * \brief One square of a layer's static tiles: it draws every visible static
 * tile of the layer that meets its square, in the layer's order, clipped to
 * the square.
 *
 * Views draw it from a picture kept in the shared cache at the view's scale
 * (at most 1: zooming in scales the picture up, as tiles scale up anyway);
 * painting without a widget (an export) draws the tiles themselves.
 */
class TileChunkItem : public QGraphicsItem {
public:
  enum { Type = QGraphicsItem::UserType + 3 };

  TileChunkItem(const QRect& square, TileChunks& chunks, TileChunkCache& cache, QGraphicsItem* parent);
  ~TileChunkItem() override;

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
  int type() const override;

  QRect get_square() const;

  /** Adds a tile after the others; repaints unless the caller repaints the chunk once for many. */
  void add_tile(EntityModel& tile, bool repaint = true);
  void remove_tile(EntityModel& tile);
  /** Forgets every tile, without repainting. */
  void clear_tiles();
  /** The tiles that meet the square, in the layer's order. */
  const std::vector<EntityModel*>& get_tiles() const;
  /** Forgets the cached picture and repaints. */
  void invalidate();
  /** Forgets the cached picture only (the cache makes room). */
  void drop_picture();
  std::int64_t get_picture_bytes() const;

  /** Draws the visible tiles that meet the square and the exposed rectangle, in the layer's order, clipped to the square. */
  void draw_tiles(QPainter& painter, const QRectF& exposed) const;

private:
  QRect square;
  TileChunks& chunks;
  TileChunkCache& cache;
  mutable std::vector<EntityModel*> tiles;
  mutable bool tiles_sorted = true;
  QPixmap picture;
  qreal picture_scale = 0.0;
  std::list<TileChunkItem*>::iterator lru_position;
  bool in_cache = false;

  friend class TileChunkCache;
};

/** The pictures of the tile chunks of a scene, within a memory budget; the least recently drawn go first. */
class TileChunkCache {
public:
  explicit TileChunkCache(std::int64_t budget_bytes);
  TileChunkCache(const TileChunkCache&) = delete;
  TileChunkCache& operator=(const TileChunkCache&) = delete;

  /** A chunk has drawn from its picture: it becomes the most recent, and older pictures go while over budget. */
  void touch(TileChunkItem& chunk);
  void forget(TileChunkItem& chunk);
  std::int64_t get_used_bytes() const;

private:
  std::list<TileChunkItem*> lru;
  std::int64_t budget_bytes;
  std::int64_t used_bytes = 0;
};

/**
 * \brief The static tiles of one layer, by square: the chunks, children of
 * the layer's parent item, made when a tile first meets them.
 *
 * A tile is known by its box in scene coordinates; every change of the box,
 * of what shows or of how the tile looks repaints the squares that the old
 * and the new box meet.
 */
class TileChunks {
public:
  /** The side of a square, in map pixels. */
  static constexpr int square_size = 256;

  /**
   * The most squares one tile may meet (a square of 16,000 pixels a side):
   * a bigger tile is drawn by an item of its own instead.
   */
  static constexpr qint64 max_squares_per_tile = 4096;

  /** How many squares a box meets, at most. */
  static qint64 count_squares(const QRect& box);
  /**
   * Whether a tile of that box belongs to the chunks: not too big, nor near
   * the limits of the whole numbers of 32 bits.
   */
  static bool fits(const QRect& box);

  /** Tells which static tiles of the layer the view settings show. */
  using VisibilityRule = std::function<ShownTiles()>;

  TileChunks(QGraphicsItem& layer_item, TileChunkCache& cache, const VisibilityRule& visibility_rule);
  TileChunks(const TileChunks&) = delete;
  TileChunks& operator=(const TileChunks&) = delete;

  /** Adds a tile after the tiles of the squares it meets. */
  void add(EntityModel& tile, const QRect& box, bool repaint = true);
  void remove(EntityModel& tile, const QRect& box);
  /**
   * \brief Forgets every tile and takes these instead, in the layer's order,
   * each with its box; repaints every square once.
   */
  void rebuild(const std::vector<std::pair<EntityModel*, QRect>>& tiles);
  /** The visible tiles whose box meets a scene rectangle, each once, in the layer's order. */
  std::vector<EntityModel*> get_tiles_in(const QRectF& rect) const;
  /** Repaints the squares that a scene rectangle meets. */
  void invalidate(const QRect& box);
  void invalidate_all();
  ShownTiles get_shown_tiles() const;
  /** The squares of every chunk made so far: every tile lies inside. */
  QRect get_bounds() const;

  /** The chunks in ascending order of rows, then columns. */
  QList<TileChunkItem*> get_chunks() const;

private:
  QRect squares_of(const QRect& box) const;
  TileChunkItem& chunk_at(const QPoint& square);
  /** Calls a function with every existing chunk that a box meets. */
  void for_each_chunk(const QRect& box, const std::function<void(TileChunkItem&)>& function) const;

  QGraphicsItem& layer_item;
  TileChunkCache& cache;
  VisibilityRule visibility_rule;
  QHash<QPoint, TileChunkItem*> chunks;
  QRect bounds;
};

/** The scene box of an entity: its bounding box moved by the scene margin, held within int's range. */
QRect get_scene_box(const EntityModel& entity);

/**
 * \brief Draws a visible static tile at its box (the painter's origin at the
 * scene's): one copy of its pattern's picture when that is all it is, else
 * as the tile draws itself. Never throws.
 */
void draw_tile(QPainter& painter, const EntityModel& tile, const QRect& box);

}  // namespace VelmoraEditor
