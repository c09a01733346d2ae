#pragma once

#include <QGraphicsView>
#include <QPointer>

#include <optional>

namespace VelmoraEditor {

class ViewSettings;

/**
 * \brief The graphics view that the editing views build on: zoom and grid
 * follow a ViewSettings object.
 *
 * - Zoom: zoom_in() and zoom_out() double or halve the settings' zoom (the
 *   settings clamp it); the view follows the settings' zoom_changed, keeping
 *   the scene point under the mouse in place (the view's centre when the
 *   mouse is elsewhere).
 * - Grid: while the settings show it, the grid is painted on the viewport
 *   over the scene, in device pixels, with its lines through the scene point
 *   get_grid_origin() and none to the left of or above it. Only the exposed
 *   part is visited, so its cost follows the window, not the scene.
 * - Tools: install_view_tools() adds the pan and zoom tools once.
 * - Scroll: scroll_to() sets both scroll bars (scroll_to_top_left() to 0).
 *   A hidden view has no size of its own yet, and each zoom set before it
 *   shows keeps the centre of that provisional viewport in place, which
 *   scrolls away: asked while hidden, the scroll is done again when the view
 *   is shown at its size, before its first paint.
 *
 * The view makes a ViewSettings of its own at construction and follows it;
 * an editor hands in its own with set_view_settings(). The viewport tracks
 * the mouse, so that interaction states see moves without a button held.
 */
class EditorGraphicsView : public QGraphicsView {
  Q_OBJECT

public:
  explicit EditorGraphicsView(QWidget* parent = nullptr);

  ViewSettings* get_view_settings() const;
  /**
   * \brief Follows other view settings: applies their zoom and grid at once
   * and scrolls to the top-left corner (scroll_to_top_left()).
   *
   * Views that follow more of the settings override it and call this one.
   */
  virtual void set_view_settings(ViewSettings& view_settings);

  /** The scale currently applied to the view. */
  double get_zoom() const;

  /**
   * \brief Where the grid is drawn in an exposed rectangle, all in viewport pixels.
   *
   * Lines pass through the origin and every cell from it, never before it.
   * The rectangle starts at the last line at or before the exposed area's
   * top-left corner, moved back to a whole number of dash patterns from the
   * origin so that dashed lines look the same wherever the view is scrolled,
   * and ends at the exposed area's bottom-right corner.
   */
  static QRect get_grid_rect(const QRect& exposed, const QPoint& origin, const QSize& cell_size);

public slots:
  void update_zoom();
  void zoom_in();
  void zoom_out();
  /** Repaints the grid after a change of its visibility, size, style or colour. */
  virtual void update_grid_visibility();

protected:
  /** Adds the pan tool and the zoom tool to the view, once. */
  void install_view_tools();

  /**
   * \brief Sets both scroll bars. Asked while the view is hidden, once more
   * when it is shown, if it has a scene then.
   */
  void scroll_to(const QPoint& scroll);
  /** scroll_to() 0, 0: the scene's top-left corner in view. */
  void scroll_to_top_left();

  /** The scene point that grid lines pass through; the scene origin by default. */
  virtual QPointF get_grid_origin() const;

  /**
   * \brief How the viewport updates while no grid is shown (minimal updates
   * by default); with the grid, the whole viewport is repainted.
   */
  void set_update_mode_without_grid(QGraphicsView::ViewportUpdateMode mode);

  void paintEvent(QPaintEvent* event) override;
  /** Shown at its size, before its first paint: does the scroll asked while hidden. */
  void showEvent(QShowEvent* event) override;

private:
  QPointer<ViewSettings> view_settings;
  double zoom = 1.0;
  QGraphicsView::ViewportUpdateMode update_mode_without_grid = QGraphicsView::MinimalViewportUpdate;
  bool tools_installed = false;
  /** The scroll asked while the view was hidden, to do again when it is shown. */
  std::optional<QPoint> pending_scroll;
};

}  // namespace VelmoraEditor
