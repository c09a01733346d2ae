/*
 * Builds contour tiles around a set of entities in a fixed order of steps, all driven by
 * generate_border_tiles(). Pattern sizes come first, because the grown bounding box depends on
 * them. The occupied grid and the cell conversions depend on that box. The border map, keyed by
 * cell number, is filled from 2 x 2 windows along each rectangle's edge. compute_tiles() then
 * empties it into tiles: merged side runs first, then one tile per corner. The resulting tiles get
 * consecutive indexes on the first entity's layer and one shared group.
 */
#include "map/auto_tiler.h"
#include "core/editor_exception.h"
#include "core/quest.h"
#include "models/tileset_model.h"

#include <algorithm>
#include <cmath>

namespace VelmoraEditor {

using Velmora::BorderKind;

namespace {

// Side of a grid cell in map pixels; every tile position is a whole number of cells from the
// bounding box's top-left.
constexpr int cell_size = 8;

// Index into the four cells of a window: TL is the window's own cell, TR is to its right, BL is
// below it, and BR is diagonally below-right.
enum Corner { TL, TR, BL, BR };

/** One kind written into one cell of a 2 x 2 window. */
struct Mark {
  Corner corner;
  int kind;
  bool if_free;  ///< Only when the cell has no border yet.
};

/**
 * What each mask of occupied cells (8 top-left, 4 top-right, 2 bottom-left,
 * 1 bottom-right) writes, for inner and for outer contours, in this order.
 * Corners replace what a cell had, sides only fill free cells.
 */
const std::vector<Mark> inner_marks[16] = {
  {},
  { { BR, 5, false } },
  { { BL, 4, false } },
  { { BL, 1, true }, { BR, 1, true } },
  { { TR, 6, false } },
  { { TR, 2, true }, { BR, 2, true } },
  { { TR, 6, false }, { BL, 4, false } },
  { { BR, 9, false } },
  { { TL, 7, false } },
  { { TL, 7, false }, { BR, 5, false } },
  { { TL, 0, true }, { BL, 0, true } },
  { { BL, 8, false } },
  { { TL, 3, true }, { TR, 3, true } },
  { { TR, 10, false } },
  { { TL, 11, false } },
  {},
};

// Indexed by the same mask as inner_marks. For example, mask 3 (only the two bottom cells
// occupied) writes kind 1 into the two free top cells here, but into the two occupied bottom cells
// for an inner contour.
const std::vector<Mark> outer_marks[16] = {
  {},
  { { TL, 5, false }, { TR, 1, true }, { BL, 2, true } },
  { { TR, 4, false }, { TL, 1, true }, { BR, 0, true } },
  { { TL, 1, true }, { TR, 1, true } },
  { { BL, 6, false }, { TL, 2, true }, { BR, 3, true } },
  { { TL, 2, true }, { BL, 2, true } },
  { { TL, 9, false }, { BR, 11, false } },
  { { TL, 9, false } },
  { { BR, 7, false }, { TR, 0, true }, { BL, 3, true } },
  { { TR, 8, false }, { BL, 10, false } },
  { { TR, 0, true }, { BR, 0, true } },
  { { TR, 8, false } },
  { { BL, 3, true }, { BR, 3, true } },
  { { BL, 10, false } },
  { { BR, 11, false } },
  {},
};

// These predicates depend on the order of the BorderKind enumerators: the sides form one range,
// and the convex corners and then the concave corners follow it.
bool is_side_border(BorderKind kind) {
  return kind >= BorderKind::RIGHT && kind <= BorderKind::BOTTOM;
}

bool is_corner_border(BorderKind kind) {
  return kind >= BorderKind::TOP_RIGHT_CONVEX;
}

bool is_convex_corner_border(BorderKind kind) {
  return kind >= BorderKind::TOP_RIGHT_CONVEX && kind <= BorderKind::BOTTOM_RIGHT_CONVEX;
}

bool is_concave_corner_border(BorderKind kind) {
  return kind >= BorderKind::TOP_RIGHT_CONCAVE;
}

bool is_horizontal_side(BorderKind kind) {
  return kind == BorderKind::TOP || kind == BorderKind::BOTTOM;
}

// Compares the kind's integer value, so corner kinds can be listed by number, as in the mark
// tables.
bool is_one_of(BorderKind kind, std::initializer_list<int> kinds) {
  return std::find(kinds.begin(), kinds.end(), static_cast<int>(kind)) != kinds.end();
}

}  // namespace

AutoTiler::AutoTiler(MapModel& map, const QString& tileset_id, const QString& border_set_id,
                     const EntityIndexes& entity_indexes) :
  map(map),
  tileset_id(tileset_id),
  border_set_id(border_set_id),
  entity_indexes(entity_indexes) {
  // The boxes are taken once here, so the result reflects the entities as they were at
  // construction.
  for (const EntityIndex& index : entity_indexes) {
    entity_rectangles.append(map.get_entity_bounding_box(index));
  }
}

AddableEntities AutoTiler::generate_border_tiles() {
  AddableEntities result;
  // Drops any tiles left over from an earlier call.
  tiles.clear();
  if (entity_indexes.isEmpty()) {
    return result;
  }
  tileset = get_tileset();
  if (tileset == nullptr) {
    return result;
  }
  // This check comes before anything is computed, so a bad contour throws with no partial result.
  if (!tileset->border_set_patterns_exist(border_set_id)) {
    throw EditorException(
        tr("Cannot generate tiles: some patterns of the contour '%1' are missing.\nPlease fix it in the tileset.")
            .arg(border_set_id));
  }
  inner = tileset->is_border_set_inner(border_set_id);

  compute_pattern_sizes();
  // A missing pattern has the invalid size (-1, -1); if every kind is missing, no tile can be
  // made.
  const bool any_pattern = std::any_of(pattern_sizes.begin(), pattern_sizes.end(),
                                       [](const QSize& size) { return size.isValid(); });
  if (!any_pattern) {
    return result;
  }
  compute_bounding_box();
  compute_occupied_squares();
  compute_borders();
  compute_tiles();

  if (tiles.empty()) {
    return result;
  }
  // Example: if the layer already holds 5 tiles, the new tiles get orders 5, 6, 7 and so on, after
  // the existing ones.
  const int layer = entity_indexes.first().layer;
  int order = map.get_num_tiles(layer);
  const int group = map.generate_group_id();
  for (EntityModelPtr& tile : tiles) {
    tile->set_group(group);
    result.emplace_back(std::move(tile), EntityIndex(layer, order));
    ++order;
  }
  // The entries were moved into result, so only empty pointers remain to clear.
  tiles.clear();
  return result;
}

// ---------------------------------------------------------------- Cells

TilesetModel* AutoTiler::get_tileset() const {
  // An empty tileset id falls back to the map's own tileset.
  const QString id = tileset_id.isEmpty() ? map.get_tileset_id() : tileset_id;
  if (id.isEmpty()) {
    return nullptr;
  }
  return map.get_quest().get_tileset(id);
}

int AutoTiler::get_num_cells() const {
  return grid_size.width() * grid_size.height();
}

bool AutoTiler::is_in_grid(const Cell& cell) const {
  return cell.column >= 0 && cell.row >= 0 && cell.column < grid_size.width() && cell.row < grid_size.height();
}

int AutoTiler::to_cell_number(const Cell& cell) const {
  // Row-major: in a grid 10 cells wide, cell (3, 2) is number 23.
  return is_in_grid(cell) ? cell.row * grid_size.width() + cell.column : -1;
}

AutoTiler::Cell AutoTiler::to_cell(const QPoint& xy) const {
  // Example: a point 17 pixels right of the box's left edge falls in column 2.
  return { (xy.x() - bounding_box.left()) / cell_size, (xy.y() - bounding_box.top()) / cell_size };
}

QPoint AutoTiler::to_map_xy(const Cell& cell) const {
  return { bounding_box.left() + cell_size * cell.column, bounding_box.top() + cell_size * cell.row };
}

bool AutoTiler::is_cell_occupied(const Cell& cell) const {
  const int number = to_cell_number(cell);
  // Cells outside the grid count as free.
  return number != -1 && occupied[static_cast<size_t>(number)];
}

int AutoTiler::get_four_cells_mask(const Cell& cell) const {
  // Example: a window where only the two bottom cells are occupied gives 2 + 1 = 3.
  return (is_cell_occupied(cell) ? 8 : 0) + (is_cell_occupied({ cell.column + 1, cell.row }) ? 4 : 0) +
      (is_cell_occupied({ cell.column, cell.row + 1 }) ? 2 : 0) +
      (is_cell_occupied({ cell.column + 1, cell.row + 1 }) ? 1 : 0);
}

bool AutoTiler::has_border(int cell_number) const {
  const auto it = borders.find(cell_number);
  // A cell whose run was consumed holds NONE and counts as having no border.
  return it != borders.end() && it->second != BorderKind::NONE;
}

BorderKind AutoTiler::get_which_border(const Cell& cell) const {
  const auto it = borders.find(to_cell_number(cell));
  return it != borders.end() ? it->second : BorderKind::NONE;
}

void AutoTiler::set_which_border(const Cell& cell, BorderKind kind) {
  const int number = to_cell_number(cell);
  if (number != -1) {
    borders[number] = kind;
  }
}

QSize AutoTiler::get_pattern_size(BorderKind kind) const {
  const int i = static_cast<int>(kind);
  // The index is the kind's value, as filled by compute_pattern_sizes(); any other value gives an
  // invalid size.
  return i >= 0 && i < pattern_sizes.size() ? pattern_sizes[i] : QSize(-1, -1);
}

QSize AutoTiler::get_pattern_cells(BorderKind kind) const {
  const QSize size = get_pattern_size(kind);
  // An invalid size clamps to 0, and partial cells are dropped: a 20 x 8 pattern gives 2 x 1
  // cells.
  return { std::max(size.width(), 0) / cell_size, std::max(size.height(), 0) / cell_size };
}

bool AutoTiler::has_pattern(BorderKind kind) const {
  // Asks the tileset directly, whereas get_pattern_size() uses the sizes cached for this
  // computation.
  return tileset->has_border_set_pattern(border_set_id, kind);
}

// ---------------------------------------------------------------- Steps

void AutoTiler::compute_pattern_sizes() {
  pattern_sizes.clear();
  // The position in pattern_sizes is the BorderKind value, which get_pattern_size() relies on.
  for (int i = 0; i < Velmora::border_kind_count; ++i) {
    const QString pattern_id = tileset->get_border_set_pattern(border_set_id, static_cast<BorderKind>(i));
    const int index = tileset->id_to_index(pattern_id);
    pattern_sizes.append(index != -1 ? tileset->get_pattern_frame(index).size() : QSize(-1, -1));
  }
}

void AutoTiler::compute_bounding_box() {
  bounding_box = QRect();
  for (const QRect& rectangle : entity_rectangles) {
    bounding_box = bounding_box.united(rectangle);
  }
  int width = -1;
  int height = -1;
  for (const QSize& size : pattern_sizes) {
    width = std::max(width, size.width());
    height = std::max(height, size.height());
  }
  // The box grows by the largest pattern width and height on every side, so that outer contours
  // and shifted patterns stay inside the grid. Example: a 32 x 16 union with a largest pattern of
  // 16 x 16 becomes 64 x 48, a grid of 8 x 6 cells.
  bounding_box.adjust(-width, -height, width, height);
  grid_size = QSize(static_cast<int>(std::lround(bounding_box.width() / double(cell_size))),
                    static_cast<int>(std::lround(bounding_box.height() / double(cell_size))));
}

void AutoTiler::compute_occupied_squares() {
  // An unset grid (-1 x -1) gives an empty vector rather than a negative size.
  occupied.assign(static_cast<size_t>(std::max(get_num_cells(), 0)), false);
  for (const QRect& rectangle : entity_rectangles) {
    // Samples one point per cell, with right() and bottom() inclusive, so each covered cell is
    // marked.
    for (int y = rectangle.top(); y <= rectangle.bottom(); y += cell_size) {
      for (int x = rectangle.left(); x <= rectangle.right(); x += cell_size) {
        const int number = to_cell_number(to_cell(QPoint(x, y)));
        if (number != -1) {
          occupied[static_cast<size_t>(number)] = true;
        }
      }
    }
  }
}

void AutoTiler::compute_borders() {
  borders.clear();
  for (const QRect& rectangle : entity_rectangles) {
    const Cell first = to_cell(rectangle.topLeft());
    // The rectangle's extent in whole cells, used as the length of each leg of the walk.
    const int n = rectangle.width() / cell_size;
    const int m = rectangle.height() / cell_size;
    // The windows that straddle the rectangle's edge, clockwise from the top-left one.
    Cell cursor = { first.column - 1, first.row - 1 };
    const struct {
      int steps;
      int dx;
      int dy;
    } legs[] = { { n, 1, 0 }, { m, 0, 1 }, { n, -1, 0 }, { m, 0, -1 } };
    // The four legs visit 2 (n + m) windows; a 16 x 16 rectangle visits 8.
    for (const auto& leg : legs) {
      for (int i = 0; i < leg.steps; ++i) {
        detect_border_info(cursor);
        cursor.column += leg.dx;
        cursor.row += leg.dy;
      }
    }
  }
}

void AutoTiler::detect_border_info(const Cell& cell) {
  const Cell cells[] = { cell, { cell.column + 1, cell.row }, { cell.column, cell.row + 1 },
                         { cell.column + 1, cell.row + 1 } };
  // The contour's table is chosen, then the window's occupancy mask picks the marks.
  const std::vector<Mark>& marks = (inner ? inner_marks : outer_marks)[get_four_cells_mask(cell)];
  for (const Mark& mark : marks) {
    const Cell& target = cells[mark.corner];
    // A corner always overwrites, and a side only fills a free cell, so a side never replaces a
    // corner that was already written.
    if (!mark.if_free || get_which_border(target) == BorderKind::NONE) {
      set_which_border(target, static_cast<BorderKind>(mark.kind));
    }
  }
}

void AutoTiler::compute_tiles() {
  // Sides first, merged into runs; then one tile per corner. The entries
  // change as runs consume them, so each is read when it is reached.
  std::vector<int> cells;
  // std::map yields cell numbers in ascending, row-major order, so each run is reached first at
  // its leftmost or topmost cell.
  for (const auto& entry : borders) {
    cells.push_back(entry.first);
  }
  for (const int cell : cells) {
    if (is_side_border(borders[cell])) {
      compute_side_tile(cell);
    }
  }
  for (const int cell : cells) {
    if (has_border(cell)) {
      compute_corner_tile(cell);
    }
  }
  // The border map is emptied once every tile is made.
  borders.clear();
}

void AutoTiler::compute_side_tile(int cell_number) {
  const int width = grid_size.width();
  // Turns the cell number back into a column and row with the grid width.
  const Cell first = { cell_number % width, cell_number / width };
  const BorderKind kind = borders[cell_number];
  // The first cell is consumed before the pattern check, so a side kind without a pattern makes no
  // tile and is not seen again by the corner pass.
  borders[cell_number] = BorderKind::NONE;
  if (!has_pattern(kind)) {
    return;
  }
  const bool horizontal = is_horizontal_side(kind);
  const Cell step = horizontal ? Cell{ 1, 0 } : Cell{ 0, 1 };

  // The run: the following cells of the same side, consumed.
  int length = 1;
  Cell next = { first.column + step.column, first.row + step.row };
  while (is_in_grid(next) && get_which_border(next) == kind) {
    // Consumed cells are set to NONE, so the corner pass skips them.
    set_which_border(next, BorderKind::NONE);
    ++length;
    next = { next.column + step.column, next.row + step.row };
  }
  // The cells just before and just after the run are where its end corners lie.
  const BorderKind before = get_which_border({ first.column - step.column, first.row - step.row });
  const BorderKind after = is_in_grid(next) ? get_which_border(next) : BorderKind::NONE;

  const QSize side_cells = get_pattern_cells(kind);
  if (side_cells.isEmpty()) {
    // A pattern smaller than a cell: no tile.
    return;
  }
  // The shifted sides end on the run's cells: their start moves up or left.
  Cell start = first;
  // Example: an inner BOTTOM side whose pattern is 2 cells high starts one row above the run.
  const bool shifted = inner ? (kind == BorderKind::BOTTOM || kind == BorderKind::RIGHT) :
                               (kind == BorderKind::TOP || kind == BorderKind::LEFT);
  if (shifted) {
    if (horizontal) {
      start.row -= side_cells.height() - 1;
    } else {
      start.column -= side_cells.width() - 1;
    }
  }

  // A corner at either end takes the cells its pattern covers along the run;
  // a corner without pattern (0 cells) leaves its cell to the run.
  const auto shortens = [this](BorderKind corner) {
    return inner ? is_convex_corner_border(corner) : is_concave_corner_border(corner);
  };
  const auto cells_along = [this, horizontal](BorderKind corner) {
    const QSize cells = get_pattern_cells(corner);
    return horizontal ? cells.width() : cells.height();
  };
  // Example: a corner whose pattern spans 2 cells along the run takes 1 cell, so the start moves
  // forward 1 cell and the length drops by 1.
  if (shortens(before)) {
    const int taken = cells_along(before) - 1;
    start = { start.column + step.column * taken, start.row + step.row * taken };
    length -= taken;
  }
  if (shortens(after)) {
    length -= cells_along(after) - 1;
  }
  if (length <= 0) {
    return;
  }

  // Whole patterns: the run grows at its end, or at its start after a concave corner.
  const int pattern_length = horizontal ? side_cells.width() : side_cells.height();
  // The length rounds up to a multiple of the pattern: a length of 5 with a pattern 2 cells long
  // becomes 6.
  if (length % pattern_length != 0) {
    const int added = pattern_length - length % pattern_length;
    length += added;
    if (is_concave_corner_border(before)) {
      start = { start.column - step.column * added, start.row - step.row * added };
    }
  }
  make_tile(kind, start, length);
}

void AutoTiler::compute_corner_tile(int cell_number) {
  const BorderKind kind = borders[cell_number];
  if (!is_corner_border(kind) || !has_pattern(kind)) {
    return;
  }
  const QSize cells = get_pattern_cells(kind);
  if (cells.isEmpty()) {
    return;
  }
  // A corner pattern reaches into the area for an inner contour, away from it for an outer one.
  const bool left = inner ? is_one_of(kind, { 4, 7, 8, 11 }) : is_one_of(kind, { 5, 6, 9, 10 });
  const bool up = inner ? is_one_of(kind, { 6, 7, 10, 11 }) : is_one_of(kind, { 4, 5, 8, 9 });
  const int width = grid_size.width();
  Cell start = { cell_number % width, cell_number / width };
  if (left) {
    start.column -= cells.width() - 1;
  }
  if (up) {
    start.row -= cells.height() - 1;
  }
  // The cell count is unused for a corner, whose size comes from its frame.
  make_tile(kind, start, 1);
}

void AutoTiler::make_tile(BorderKind kind, const Cell& cell, int num_cells) {
  if (kind == BorderKind::NONE) {
    return;
  }
  const QString pattern_id = tileset->get_border_set_pattern(border_set_id, kind);
  const int index = tileset->id_to_index(pattern_id);
  if (index == -1) {
    return;
  }
  const QSize frame = tileset->get_pattern_frame(index).size();
  EntityModelPtr tile = EntityModel::create(map, EntityType::TILE);
  tile->set_field("pattern", pattern_id);
  tile->set_xy(to_map_xy(cell));
  // A corner keeps its frame size; a side spans its cells along the run and keeps the frame's
  // thickness across it. Example: a TOP run of 6 cells with a 16-pixel-high frame gives 48 x 16.
  if (is_corner_border(kind)) {
    tile->set_size(frame);
  } else if (is_horizontal_side(kind)) {
    tile->set_size(QSize(num_cells * cell_size, frame.height()));
  } else {
    tile->set_size(QSize(frame.width(), num_cells * cell_size));
  }
  tile->set_layer(entity_indexes.first().layer);
  // The tileset field is set only when a tileset was named, so the other tiles use the map's
  // tileset.
  if (!tileset_id.isEmpty()) {
    tile->set_field("tileset", tileset_id);
  }
  tiles.push_back(std::move(tile));
}

}  // namespace VelmoraEditor
