#pragma once

#include <QGraphicsItem>
#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <list>
#include <vector>

namespace VelmoraEditor {

class EntityItem;
class TileChunkCache;

/**
 * \brief One square of a layer's static tiles: it draws every static tile of
 * the layer that meets its square, in the layer's order, clipped to the
 * square.
 *
 * The entity items of the tiles whose top-left corner lies in the square are
 * its children; its bounding rectangle covers them all, so that repaints and
 * hit tests skip a whole square that lies outside the area they look at.
 *
 * Views draw it from a picture kept in the shared cache at the view's scale
 * (at most 1: zooming in scales the picture up, as tiles scale up anyway);
 * painting without a widget (an export) draws the tiles themselves.
 */
class TileChunkItem : public QGraphicsItem {
public:
  enum { Type = QGraphicsItem::UserType + 3 };

  TileChunkItem(const QRect& square, TileChunkCache& cache, QGraphicsItem* parent);
  ~TileChunkItem() override;

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
  int type() const override;

  QRect get_square() const;
  /** Grows the bounding rectangle to hold a child's box. */
  void cover(const QRect& box);

  void add_tile(EntityItem& item);
  void remove_tile(EntityItem& item);
  bool is_empty() const;
  /** Forgets the cached picture and repaints. */
  void invalidate();
  /** Forgets the cached picture only (the cache makes room). */
  void drop_picture();
  std::int64_t get_picture_bytes() const;

  /** Draws the visible tiles that meet the square, in the layer's order, clipped to it. */
  void draw_tiles(QPainter& painter, const QRectF& exposed) const;

private:
  void sort_tiles() const;

  QRect square;
  QRectF bounds;
  TileChunkCache& cache;
  mutable std::vector<EntityItem*> tiles;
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
 * \brief The tile chunks of one layer: the squares, children of the layer's
 * parent item, made when a tile first meets them.
 *
 * The entity item of a static tile registers here with its box; every change
 * of the box, of the visibility or of the drawing repaints the squares that
 * the old and the new box meet.
 */
class TileChunks {
public:
  /** The side of a square, in map pixels. */
  static constexpr int square_size = 256;

  TileChunks(QGraphicsItem& layer_item, TileChunkCache& cache);
  TileChunks(const TileChunks&) = delete;
  TileChunks& operator=(const TileChunks&) = delete;

  /** Makes the chunks draw a static tile: the item becomes the child of the chunk of its top-left corner. */
  void add(EntityItem& item);
  /** The chunks stop drawing the tile (the item keeps its parent and its pointer to them). */
  void remove(EntityItem& item);
  /** The tile's box changed: it is registered again. */
  void update(EntityItem& item);
  /** Repaints the squares that a scene rectangle meets. */
  void invalidate(const QRect& box);
  void invalidate_all();

  /** Set while the layer's items are being deleted together: items leave without a word. */
  bool is_dying() const;
  void set_dying();

  /** The chunks in ascending order of rows, then columns. */
  QList<TileChunkItem*> get_chunks() const;

private:
  QRect squares_of(const QRect& box) const;
  TileChunkItem& chunk_at(const QPoint& square);

  QGraphicsItem& layer_item;
  TileChunkCache& cache;
  QHash<QPoint, TileChunkItem*> chunks;
  bool dying = false;
};

}  // namespace VelmoraEditor
