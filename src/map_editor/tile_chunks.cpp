/*
 * Splits one layer's static tiles into fixed squares of the scene, so that each square is a
 * graphics item that paints only the tiles meeting it. TileChunks maps square coordinates to
 * TileChunkItem children of the layer item. It creates an item the first time a tile's box meets
 * its square, and it sends adds, removals, lookups and repaints to the squares a box covers. Each
 * item keeps its tiles in layer index order and, in a view, paints from a pixmap rendered at the
 * view's scale. The shared TileChunkCache keeps those pixmaps under a byte budget and drops the
 * least recently drawn first.
 */
#include "map_editor/tile_chunks.h"

#include "core/rectangle.h"
#include "map/entities/entity_model.h"
#include "map_editor/map_scene.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace VelmoraEditor {

namespace {

// Rounds toward minus infinity, unlike built-in division, so squares left of or above the origin
// get negative coordinates. With a divisor of 256, -1 gives -1, -256 gives -1, -257 gives -2 and
// 255 gives 0.
int floor_div(int value, int divisor) {
  return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

bool index_less(const EntityModel* a, const EntityModel* b) {
  return a->get_index() < b->get_index();
}

}  // namespace

QRect get_scene_box(const EntityModel& entity) {
  // Held within the whole numbers of 32 bits: a box that goes beyond is too
  // big for the chunks anyway.
  const QPoint top_left = entity.get_top_left();
  const QPoint margin = MapScene::get_margin_top_left();
  // The position and margin are summed in 64 bits, so a tile far out cannot overflow int before
  // the box is clamped.
  return Rectangle::clamped(qint64(top_left.x()) + margin.x(), qint64(top_left.y()) + margin.y(),
                            entity.get_width(), entity.get_height());
}

bool ShownTiles::shows(const EntityModel& tile) const {
  return tile.is_traversable() ? traversable : obstacles;
}

void draw_tile(QPainter& painter, const EntityModel& tile, const QRect& box) {
  try {
    if (const QPixmap* picture = tile.get_plain_picture()) {
      painter.drawPixmap(box.topLeft(), *picture);
      return;
    }
    // Otherwise the tile draws itself at its own origin, so the painter is moved to the box's
    // corner and moved back afterwards.
    painter.translate(box.topLeft());
    tile.draw(painter);
    painter.translate(-box.topLeft());
  } catch (const std::exception& error) {
    qWarning("Cannot draw a tile: %s", error.what());
  }
}

// ---------------------------------------------------------------- TileChunkItem

TileChunkItem::TileChunkItem(const QRect& square, TileChunks& chunks, TileChunkCache& cache,
                             QGraphicsItem* parent) :
  QGraphicsItem(parent),
  square(square),
  chunks(chunks),
  cache(cache) {
  setFlags(QGraphicsItem::ItemUsesExtendedStyleOption);
  // Under the layer's other entities, which all come after its static tiles.
  setZValue(-1);
}

// Takes the item out of the cache's list, so the cache holds no pointer to a destroyed chunk.
TileChunkItem::~TileChunkItem() {
  cache.forget(*this);
}

QRectF TileChunkItem::boundingRect() const {
  return QRectF(square);
}

int TileChunkItem::type() const {
  return Type;
}

QRect TileChunkItem::get_square() const {
  return square;
}

void TileChunkItem::add_tile(EntityModel& tile, bool repaint) {
  // The list stays marked sorted only while each new tile has a greater index than the last.
  // Adding indexes 3, 7 and 9 keeps it sorted; a following 5, or a repeated 9, defers a full sort
  // to the next get_tiles call.
  if (tiles_sorted && !tiles.empty() && !index_less(tiles.back(), &tile)) {
    tiles_sorted = false;
  }
  tiles.push_back(&tile);
  if (repaint) {
    invalidate();
  }
}

void TileChunkItem::clear_tiles() {
  tiles.clear();
  tiles_sorted = true;
}

void TileChunkItem::remove_tile(EntityModel& tile) {
  const auto it = std::find(tiles.begin(), tiles.end(), &tile);
  if (it != tiles.end()) {
    tiles.erase(it);
  }
  invalidate();
}

/** The layer's order: tiles added in order stay sorted, others are sorted once when asked for. */
const std::vector<EntityModel*>& TileChunkItem::get_tiles() const {
  // The list and the flag are mutable, so this const getter can sort lazily, once per batch of
  // out-of-order adds.
  if (!tiles_sorted) {
    std::sort(tiles.begin(), tiles.end(), index_less);
    tiles_sorted = true;
  }
  return tiles;
}

void TileChunkItem::invalidate() {
  drop_picture();
  update(QRectF(square));
}

void TileChunkItem::drop_picture() {
  if (!picture.isNull()) {
    // forget subtracts the size of the picture still held, so it must run before the pixmap is
    // cleared; in the other order it would subtract zero and leave the used byte count too high.
    cache.forget(*this);
    picture = QPixmap();
  }
}

std::int64_t TileChunkItem::get_picture_bytes() const {
  // Counts four bytes per pixel: a full-scale picture is 256 × 256 × 4 = 262,144 bytes, and one at
  // half scale is 128 × 128 × 4 = 65,536.
  return static_cast<std::int64_t>(picture.width()) * picture.height() * 4;
}

void TileChunkItem::draw_tiles(QPainter& painter, const QRectF& exposed) const {
  const ShownTiles shown = chunks.get_shown_tiles();
  if (!shown.any()) {
    return;
  }
  painter.save();
  // Tiles larger than the square are cut at its edge, and each neighbour draws its own part, so a
  // tile spanning squares is painted once without overlap.
  painter.setClipRect(QRectF(square), Qt::IntersectClip);
  for (const EntityModel* tile : get_tiles()) {
    const QRect box = get_scene_box(*tile);
    if (exposed.intersects(QRectF(box)) && shown.shows(*tile)) {
      draw_tile(painter, *tile, box);
    }
  }
  painter.restore();
}

void TileChunkItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
  const QRectF exposed = option->exposedRect & QRectF(square);
  if (exposed.isEmpty() || tiles.empty()) {
    return;
  }
  const QTransform& transform = painter->worldTransform();
  // Accepts only translation plus an equal positive scale on both axes. Rotation, shear, flips or
  // uneven scale draw the tiles directly instead.
  const bool plain_scale = transform.type() <= QTransform::TxScale && transform.m11() > 0.0 &&
                           transform.m11() == transform.m22();
  if (widget == nullptr || !plain_scale) {
    // An export or an unusual view: the tiles themselves.
    draw_tiles(*painter, exposed);
    return;
  }

  // Capped at 1, so zooming in stretches the full-size picture rather than rendering a larger one.
  const qreal scale = std::min<qreal>(1.0, transform.m11());
  if (picture.isNull() || picture_scale != scale) {
    drop_picture();
    // At scale 0.3, the side is ceil(256 × 0.3) = ceil(76.8) = 77 pixels; rounding up makes the
    // picture cover the whole scaled square.
    const int side = static_cast<int>(std::ceil(TileChunks::square_size * scale));
    picture = QPixmap(side, side);
    picture.fill(Qt::transparent);
    QPainter picture_painter(&picture);
    picture_painter.scale(scale, scale);
    picture_painter.translate(-square.topLeft());
    draw_tiles(picture_painter, QRectF(square));
    picture_scale = scale;
  }
  // Marks this chunk as most recently drawn; this may evict other chunks' pictures, never this
  // one's.
  cache.touch(*this);
  if (scale < 1.0) {
    // The picture has the size it shows at: copied pixel for pixel.
    const QPointF device_top_left = transform.map(QPointF(square.topLeft()));
    painter->save();
    painter->resetTransform();
    painter->drawPixmap(QPoint(qRound(device_top_left.x()), qRound(device_top_left.y())), picture);
    painter->restore();
    return;
  }
  painter->drawPixmap(QRectF(square), picture, QRectF(picture.rect()));
}

// ---------------------------------------------------------------- TileChunkCache

TileChunkCache::TileChunkCache(std::int64_t budget_bytes) : budget_bytes(budget_bytes) {}

void TileChunkCache::touch(TileChunkItem& chunk) {
  if (chunk.in_cache) {
    lru.splice(lru.end(), lru, chunk.lru_position);
  } else {
    chunk.lru_position = lru.insert(lru.end(), &chunk);
    chunk.in_cache = true;
    used_bytes += chunk.get_picture_bytes();
  }
  // The chunk being drawn stays, even alone over the budget.
  while (used_bytes > budget_bytes && lru.front() != &chunk) {
    // drop_picture calls forget, which removes the front node and its bytes, so each pass shrinks
    // the list.
    lru.front()->drop_picture();
  }
}

void TileChunkCache::forget(TileChunkItem& chunk) {
  if (!chunk.in_cache) {
    return;
  }
  used_bytes -= chunk.get_picture_bytes();
  lru.erase(chunk.lru_position);
  chunk.in_cache = false;
}

std::int64_t TileChunkCache::get_used_bytes() const {
  return used_bytes;
}

// ---------------------------------------------------------------- TileChunks

TileChunks::TileChunks(QGraphicsItem& layer_item, TileChunkCache& cache, const VisibilityRule& visibility_rule) :
  layer_item(layer_item),
  cache(cache),
  visibility_rule(visibility_rule) {
}

QRect TileChunks::squares_of(const QRect& box) const {
  const QPoint origin = MapScene::get_margin_top_left();
  const int left = floor_div(box.left() - origin.x(), square_size);
  const int top = floor_div(box.top() - origin.y(), square_size);
  if (box.isEmpty()) {
    return QRect(left, top, 1, 1);
  }
  // right and bottom are the last pixels inside the box. Measured from the origin, a box 512 wide
  // starting at 0 ends at 511 and covers squares 0 and 1; one 513 wide reaches square 2.
  const int right = floor_div(box.right() - origin.x(), square_size);
  const int bottom = floor_div(box.bottom() - origin.y(), square_size);
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

qint64 TileChunks::count_squares(const QRect& box) {
  if (box.isEmpty()) {
    return 1;
  }
  const QPoint origin = MapScene::get_margin_top_left();
  // Works from left and left + width in 64 bits, so boxes near int's limits cannot overflow. A
  // 300-pixel-wide box from 0 counts 300 / 256 + 2 = 3 columns, though it meets two.
  const auto squares = [](qint64 first, qint64 last) {
    return (last - first) / square_size + 2;  // Bound above: a square may be cut on both sides.
  };
  return squares(qint64(box.left()) - origin.x(), qint64(box.left()) + box.width() - origin.x()) *
         squares(qint64(box.top()) - origin.y(), qint64(box.top()) + box.height() - origin.y());
}

bool TileChunks::fits(const QRect& box) {
  // The squares a box meets lie within a square's side of it: they too must
  // hold in whole numbers of 32 bits.
  constexpr int limit = std::numeric_limits<int>::max() - 2 * square_size;
  return count_squares(box) <= max_squares_per_tile && box.left() > -limit && box.top() > -limit &&
         box.right() < limit && box.bottom() < limit;
}

TileChunkItem& TileChunks::chunk_at(const QPoint& square) {
  // operator[] inserts a null entry for a new square; the reference stores the new item there
  // without a second lookup.
  TileChunkItem*& chunk = chunks[square];
  if (chunk == nullptr) {
    const QPoint top_left = MapScene::get_margin_top_left() + square * square_size;
    chunk = new TileChunkItem(QRect(top_left, QSize(square_size, square_size)), *this, cache, &layer_item);
    bounds |= chunk->get_square();
  }
  return *chunk;
}

void TileChunks::add(EntityModel& tile, const QRect& box, bool repaint) {
  if (box.isEmpty()) {
    return;
  }
  const QRect squares = squares_of(box);
  for (int y = squares.top(); y <= squares.bottom(); ++y) {
    for (int x = squares.left(); x <= squares.right(); ++x) {
      chunk_at(QPoint(x, y)).add_tile(tile, repaint);
    }
  }
}

void TileChunks::rebuild(const std::vector<std::pair<EntityModel*, QRect>>& tiles) {
  // Existing chunks are emptied, not deleted. Tiles are added without repaints, and every chunk
  // repaints once at the end.
  for (TileChunkItem* chunk : std::as_const(chunks)) {
    chunk->clear_tiles();
  }
  for (const auto& [tile, box] : tiles) {
    add(*tile, box, false);
  }
  invalidate_all();
}

void TileChunks::for_each_chunk(const QRect& box, const std::function<void(TileChunkItem&)>& function) const {
  if (box.isEmpty()) {
    return;
  }
  const QRect squares = squares_of(box);
  // count_squares is an upper bound compared with the chunk count. A box 25,600 pixels a side
  // counts 102 × 102 = 10,404, so with 50 chunks only the 50 hash entries are checked.
  if (count_squares(box) > chunks.size()) {
    // A box wider than what holds tiles (a selection over a huge map): go
    // through the chunks that exist rather than through every square.
    for (auto it = chunks.cbegin(); it != chunks.cend(); ++it) {
      if (squares.contains(it.key())) {
        function(*it.value());
      }
    }
    return;
  }
  for (int y = squares.top(); y <= squares.bottom(); ++y) {
    for (int x = squares.left(); x <= squares.right(); ++x) {
      if (TileChunkItem* chunk = chunks.value(QPoint(x, y))) {
        function(*chunk);
      }
    }
  }
}

void TileChunks::remove(EntityModel& tile, const QRect& box) {
  // Only existing chunks are visited, so the box must be the one the tile was added with to reach
  // every chunk listing it.
  for_each_chunk(box, [&tile](TileChunkItem& chunk) { chunk.remove_tile(tile); });
}

std::vector<EntityModel*> TileChunks::get_tiles_in(const QRectF& rect) const {
  std::vector<EntityModel*> found;
  const ShownTiles shown = get_shown_tiles();
  if (!shown.any()) {
    return found;
  }
  for_each_chunk(rect.toAlignedRect(), [&rect, &found, &shown](TileChunkItem& chunk) {
    for (EntityModel* tile : chunk.get_tiles()) {
      if (rect.intersects(QRectF(get_scene_box(*tile))) && shown.shows(*tile)) {
        found.push_back(tile);
      }
    }
  });
  // A tile listed in several chunks is found once per chunk; the sort restores layer order across
  // chunks before unique drops repeats.
  std::sort(found.begin(), found.end(), index_less);
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

void TileChunks::invalidate(const QRect& box) {
  for_each_chunk(box, [](TileChunkItem& chunk) { chunk.invalidate(); });
}

void TileChunks::invalidate_all() {
  for (TileChunkItem* chunk : std::as_const(chunks)) {
    chunk->invalidate();
  }
}

QRect TileChunks::get_bounds() const {
  return bounds;
}

ShownTiles TileChunks::get_shown_tiles() const {
  return visibility_rule ? visibility_rule() : ShownTiles();
}

QList<TileChunkItem*> TileChunks::get_chunks() const {
  // QHash iteration order is unspecified, so the keys are sorted into a stable order.
  QList<QPoint> squares = chunks.keys();
  std::sort(squares.begin(), squares.end(), [](const QPoint& a, const QPoint& b) {
    return a.y() < b.y() || (a.y() == b.y() && a.x() < b.x());
  });
  QList<TileChunkItem*> result;
  for (const QPoint& square : squares) {
    result.append(chunks.value(square));
  }
  return result;
}

}  // namespace VelmoraEditor
