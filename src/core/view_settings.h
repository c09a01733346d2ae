#pragma once

#include "core/bounds.h"
#include "core/entity_traits.h"
#include "core/grid_style.h"

#include <QColor>
#include <QObject>
#include <QSize>

#include <set>

namespace VelmoraEditor {

/**
 * \brief The view state of one editor, kept in memory only.
 *
 * Views draw from it and follow its signals; they never change the zoom or
 * the grid themselves. Each setter emits its signal only when it changes
 * something.
 */
class ViewSettings : public QObject {
  Q_OBJECT

public:
  /** The zooms an editor's views show, 25 % to 400 %. */
  static constexpr Bounds zoom_bounds{ 0.25, 4.0 };

  explicit ViewSettings(QObject* parent = nullptr);

  double get_zoom() const;
  void set_zoom(double zoom);

  bool is_grid_visible() const;
  void set_grid_visible(bool grid_visible);
  QSize get_grid_size() const;
  void set_grid_size(const QSize& size);
  GridStyle get_grid_style() const;
  void set_grid_style(GridStyle style);
  QColor get_grid_color() const;
  void set_grid_color(const QColor& color);

  void get_layer_range(int& min_layer, int& max_layer) const;
  void set_layer_range(int min_layer, int max_layer);
  bool is_layer_locked(int layer) const;
  void set_layer_locked(int layer, bool locked);
  bool is_layer_visible(int layer) const;
  void set_layer_visible(int layer, bool visible);
  void show_all_layers();
  void hide_all_layers();

  bool are_traversables_visible() const;
  void set_traversables_visible(bool traversables_visible);
  bool are_obstacles_visible() const;
  void set_obstacles_visible(bool obstacles_visible);

  bool is_entity_type_visible(EntityType entity_type) const;
  void set_entity_type_visible(EntityType entity_type, bool visible);
  void show_all_entity_types();
  void hide_all_entity_types();

signals:
  void zoom_changed(double zoom);
  void grid_visibility_changed(bool grid_visible);
  void grid_size_changed(const QSize& size);
  void grid_style_changed(GridStyle style);
  void grid_color_changed(const QColor& color);
  void layer_range_changed(int min_layer, int max_layer);
  void layer_locking_changed(int layer, bool locked);
  void layer_visibility_changed(int layer, bool visible);
  void traversables_visibility_changed(bool traversables_visible);
  void obstacles_visibility_changed(bool obstacles_visible);
  void entity_type_visibility_changed(EntityType entity_type, bool visible);

private:
  double zoom = 1.0;
  bool grid_visible = false;
  QSize grid_size = QSize(16, 16);
  GridStyle grid_style = GridStyle::DASHED;
  QColor grid_color = Qt::black;
  int min_layer = 0;
  int max_layer = -1;  // Below the minimum: no layer.
  std::set<int> locked_layers;
  std::set<int> visible_layers;
  bool traversables_visible = true;
  bool obstacles_visible = true;
  std::set<EntityType> visible_entity_types;
};

}  // namespace VelmoraEditor
