#include "editor_kit/editor_graphics_view.h"

#include "core/view_settings.h"
#include "editor_kit/gui_tools.h"
#include "editor_kit/pan_tool.h"
#include "editor_kit/zoom_tool.h"

#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>
#include <numeric>

namespace VelmoraEditor {

namespace {

/** The length in pixels of one dash and its gap in a dashed cosmetic line. */
constexpr int dash_pattern_length = 6;

/**
 * The first grid line of one axis to draw for an exposed range that starts
 * at exposed: the origin itself when the range starts before it; otherwise
 * the last line at or before the range whose distance from the origin is a
 * whole number of dash patterns.
 */
int grid_start(int exposed, int origin, int cell) {
  if (exposed <= origin) {
    return origin;
  }
  const qint64 cells_per_pattern = dash_pattern_length / std::gcd(cell, dash_pattern_length);
  const qint64 step = cell * cells_per_pattern;
  const qint64 steps = (static_cast<qint64>(exposed) - origin) / step;
  return static_cast<int>(origin + steps * step);
}

}  // namespace

EditorGraphicsView::EditorGraphicsView(QWidget* parent) : QGraphicsView(parent) {
  viewport()->setMouseTracking(true);
  set_view_settings(*new ViewSettings(this));
}

ViewSettings* EditorGraphicsView::get_view_settings() const {
  return view_settings.data();
}

void EditorGraphicsView::set_view_settings(ViewSettings& view_settings) {
  if (!this->view_settings.isNull()) {
    disconnect(this->view_settings, nullptr, this, nullptr);
  }
  this->view_settings = &view_settings;

  connect(&view_settings, &ViewSettings::zoom_changed, this, &EditorGraphicsView::update_zoom);
  update_zoom();

  connect(&view_settings, &ViewSettings::grid_visibility_changed, this,
          &EditorGraphicsView::update_grid_visibility);
  connect(&view_settings, &ViewSettings::grid_size_changed, this,
          &EditorGraphicsView::update_grid_visibility);
  connect(&view_settings, &ViewSettings::grid_style_changed, this,
          &EditorGraphicsView::update_grid_visibility);
  connect(&view_settings, &ViewSettings::grid_color_changed, this,
          &EditorGraphicsView::update_grid_visibility);
  update_grid_visibility();

  scroll_to_top_left();
}

double EditorGraphicsView::get_zoom() const {
  return zoom;
}

/**
 * The scene point under the mouse stays under it. The view computes that
 * itself rather than leaving it to the transformation anchor, which uses the
 * last mouse move the view saw: after a pan or a scroll by the wheel that
 * point is no longer under the mouse.
 */
void EditorGraphicsView::update_zoom() {
  if (view_settings.isNull()) {
    return;
  }
  const double new_zoom = view_settings->get_zoom();
  if (new_zoom == zoom) {
    return;
  }

  const QPoint cursor = viewport()->mapFromGlobal(QCursor::pos());
  const QPoint anchor = viewport()->rect().contains(cursor) ? cursor : viewport()->rect().center();
  const QPointF scene_anchor = mapToScene(anchor);

  setTransformationAnchor(QGraphicsView::NoAnchor);
  scale(new_zoom / zoom, new_zoom / zoom);
  zoom = new_zoom;

  const QPoint moved = mapFromScene(scene_anchor) - anchor;
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() + moved.x());
  verticalScrollBar()->setValue(verticalScrollBar()->value() + moved.y());
}

void EditorGraphicsView::zoom_in() {
  if (!view_settings.isNull()) {
    view_settings->set_zoom(view_settings->get_zoom() * 2.0);
  }
}

void EditorGraphicsView::zoom_out() {
  if (!view_settings.isNull()) {
    view_settings->set_zoom(view_settings->get_zoom() / 2.0);
  }
}

void EditorGraphicsView::update_grid_visibility() {
  if (view_settings.isNull()) {
    return;
  }
  // The grid is drawn on the viewport, not in the scene: the whole viewport
  // repaints while it is shown, so that no exposed strip loses its lines.
  setViewportUpdateMode(view_settings->is_grid_visible() ? QGraphicsView::FullViewportUpdate
                                                         : update_mode_without_grid);
  if (scene() != nullptr) {
    scene()->invalidate();
  }
  viewport()->update();
}

void EditorGraphicsView::install_view_tools() {
  if (tools_installed) {
    return;
  }
  new PanTool(this);
  new ZoomTool(this);
  tools_installed = true;
}

void EditorGraphicsView::scroll_to(const QPoint& scroll) {
  horizontalScrollBar()->setValue(scroll.x());
  verticalScrollBar()->setValue(scroll.y());
  pending_scroll.reset();
  if (!isVisible()) {
    pending_scroll = scroll;
  }
}

void EditorGraphicsView::scroll_to_top_left() {
  scroll_to(QPoint(0, 0));
}

/**
 * Shown without a scene, there is nothing to scroll: a scene set later, while
 * the view is visible, comes with its own scroll.
 */
void EditorGraphicsView::showEvent(QShowEvent* event) {
  QGraphicsView::showEvent(event);
  const std::optional<QPoint> scroll = pending_scroll;
  pending_scroll.reset();
  if (scroll && scene() != nullptr) {
    horizontalScrollBar()->setValue(scroll->x());
    verticalScrollBar()->setValue(scroll->y());
  }
}

QPointF EditorGraphicsView::get_grid_origin() const {
  return QPointF(0, 0);
}

void EditorGraphicsView::set_update_mode_without_grid(QGraphicsView::ViewportUpdateMode mode) {
  update_mode_without_grid = mode;
  if (view_settings.isNull() || !view_settings->is_grid_visible()) {
    setViewportUpdateMode(mode);
  }
}

QRect EditorGraphicsView::get_grid_rect(const QRect& exposed, const QPoint& origin, const QSize& cell_size) {
  const int cell_width = std::max(1, cell_size.width());
  const int cell_height = std::max(1, cell_size.height());
  const QPoint top_left(grid_start(exposed.left(), origin.x(), cell_width),
                        grid_start(exposed.top(), origin.y(), cell_height));
  return QRect(top_left, exposed.bottomRight());
}

void EditorGraphicsView::paintEvent(QPaintEvent* event) {
  QGraphicsView::paintEvent(event);
  if (view_settings.isNull() || !view_settings->is_grid_visible()) {
    return;
  }

  const QSize grid_size = view_settings->get_grid_size();
  const QSize cell_size(static_cast<int>(std::lround(grid_size.width() * zoom)),
                        static_cast<int>(std::lround(grid_size.height() * zoom)));
  const QRect rect = get_grid_rect(event->rect(), mapFromScene(get_grid_origin()), cell_size);
  QPainter painter(viewport());
  GuiTools::draw_grid(painter, rect, cell_size, view_settings->get_grid_color(),
                      view_settings->get_grid_style());
}

}  // namespace VelmoraEditor
