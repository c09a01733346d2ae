#pragma once

#include <QGraphicsItem>
#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>
#include <list>
#include <vector>

namespace VelmoraEditor {

class EntityModel;
class TileChunkCache;
class TileChunks;

/**
 * \brief One square of a layer's static tiles: it draws every visible static
 * tile of the layer that meets its square, in the layer's order, clipped to
 * the square.
 *
 * The entity items of static tiles (made only when needed, see MapScene)
 * whose top-left corner lies in the square are its children; its bounding
 * rectangle covers them all, so that repaints and hit tests skip a whole
 * square that lies outside the area they look at.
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
  /** Grows the bounding rectangle to hold a child's box. */
  void cover(const QRect& box);

  void add_tile(EntityModel& tile);
  void remove_tile(EntityModel& tile);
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
  QRectF bounds;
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

  /** The most squares one tile may meet: a bigger tile would need millions of chunks. */
  static constexpr qint64 max_squares_per_tile = 1 << 18;

  /** How many squares a box meets. */
  static qint64 count_squares(const QRect& box);

  /** Tells whether the view settings show a static tile. */
  using VisibilityTest = std::function<bool(const EntityModel&)>;

  TileChunks(QGraphicsItem& layer_item, TileChunkCache& cache, const VisibilityTest& is_visible);
  TileChunks(const TileChunks&) = delete;
  TileChunks& operator=(const TileChunks&) = delete;

  void add(EntityModel& tile, const QRect& box);
  void remove(EntityModel& tile, const QRect& box);
  /** The chunk of a box's top-left corner, the parent of the tile's item; it grows to cover the box. */
  TileChunkItem& get_owner(const QRect& box);
  /** The visible tiles whose box meets a scene rectangle, each once, in the layer's order. */
  std::vector<EntityModel*> get_tiles_in(const QRectF& rect) const;
  /** Repaints the squares that a scene rectangle meets. */
  void invalidate(const QRect& box);
  void invalidate_all();
  bool is_visible(const EntityModel& tile) const;

  /** The chunks in ascending order of rows, then columns. */
  QList<TileChunkItem*> get_chunks() const;

private:
  QRect squares_of(const QRect& box) const;
  TileChunkItem& chunk_at(const QPoint& square);
  /** Calls a function with every existing chunk that a box meets. */
  void for_each_chunk(const QRect& box, const std::function<void(TileChunkItem&)>& function) const;

  QGraphicsItem& layer_item;
  TileChunkCache& cache;
  VisibilityTest visibility_test;
  QHash<QPoint, TileChunkItem*> chunks;
};

/** The scene box of an entity: its bounding box moved by the scene margin. */
QRect get_scene_box(const EntityModel& entity);

}  // namespace VelmoraEditor
