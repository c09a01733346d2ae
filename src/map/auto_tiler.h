#pragma once

#include "map/entity_index.h"
#include "map/map_model.h"

#include <velmora/border_kind.h>

#include <QCoreApplication>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <deque>
#include <map>
#include <vector>

namespace VelmoraEditor {

class TilesetModel;

/**
 * \brief Computes the contour tiles that outline a group of map entities with
 * one contour (border set) of a tileset.
 *
 * The union of the entities' bounding boxes, grown by the largest pattern of
 * the contour on every side, is covered with a grid of 8 x 8 cells. Each 2 x 2
 * window along the edge of each entity tells which cells need which side or
 * corner; neighbouring side cells merge into long tiles, and each corner gets
 * one tile. An inner contour lies on the entities' own cells, an outer one on
 * the cells around them.
 *
 * The generator changes neither the map nor the entities: it returns new
 * static tiles in one new group, each with the index where it is to be added
 * (after the static tiles of the first entity's layer), for
 * MapModel::add_entities(). Made for one computation.
 */
class AutoTiler {
  Q_DECLARE_TR_FUNCTIONS(VelmoraEditor::MapModel)

public:
  /**
   * \param tileset_id The tileset whose contour is used; empty: the map's.
   * \param border_set_id The contour.
   * \param entity_indexes The entities to outline; their bounding boxes are taken now.
   */
  AutoTiler(MapModel& map, const QString& tileset_id, const QString& border_set_id,
            const EntityIndexes& entity_indexes);

  /**
   * \brief The contour tiles around the entities, with their insertion indexes.
   *
   * Empty when there is no entity, no tileset, or no pattern in the contour.
   * Kinds whose pattern is smaller than a cell make no tile.
   * \throws EditorException when the contour does not exist or names a
   * pattern that the tileset lacks, before anything is computed.
   */
  AddableEntities generate_border_tiles();

private:
  /** A cell of the grid, by column and row; it may lie outside the grid. */
  struct Cell {
    int column;
    int row;
  };

  TilesetModel* get_tileset() const;
  int get_num_cells() const;
  bool is_in_grid(const Cell& cell) const;
  /** The cell number, or -1 for a cell outside the grid. */
  int to_cell_number(const Cell& cell) const;
  Cell to_cell(const QPoint& xy) const;
  QPoint to_map_xy(const Cell& cell) const;
  bool is_cell_occupied(const Cell& cell) const;
  /** 8 for the top-left cell of the window at a cell, 4 top-right, 2 bottom-left, 1 bottom-right. */
  int get_four_cells_mask(const Cell& cell) const;
  bool has_border(int cell_number) const;
  Velmora::BorderKind get_which_border(const Cell& cell) const;
  /** Nothing for a cell outside the grid. */
  void set_which_border(const Cell& cell, Velmora::BorderKind kind);
  QSize get_pattern_size(Velmora::BorderKind kind) const;
  /** The size of the kind's pattern in whole cells: 0 for a missing pattern or one smaller than a cell. */
  QSize get_pattern_cells(Velmora::BorderKind kind) const;
  bool has_pattern(Velmora::BorderKind kind) const;

  void compute_pattern_sizes();
  void compute_bounding_box();
  void compute_occupied_squares();
  void compute_borders();
  void detect_border_info(const Cell& cell);
  void compute_tiles();
  void compute_side_tile(int cell_number);
  void compute_corner_tile(int cell_number);
  void make_tile(Velmora::BorderKind kind, const Cell& cell, int num_cells);

  MapModel& map;
  const QString tileset_id;
  const QString border_set_id;
  const EntityIndexes entity_indexes;
  QList<QRect> entity_rectangles;
  TilesetModel* tileset = nullptr;
  bool inner = false;
  QRect bounding_box;
  QSize grid_size = QSize(-1, -1);
  std::vector<bool> occupied;
  std::map<int, Velmora::BorderKind> borders;
  QList<QSize> pattern_sizes;
  std::deque<EntityModelPtr> tiles;
};

}  // namespace VelmoraEditor
