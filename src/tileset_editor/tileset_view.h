#pragma once

#include "editor_kit/editor_graphics_view.h"
#include "editor_kit/interaction_state.h"
#include "editor_kit/interaction_state_holder.h"

#include <velmora/ground.h>
#include <velmora/pattern_repeat_mode.h>
#include <velmora/pattern_scrolling.h>

#include <QList>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QGraphicsRectItem;
class QMenu;

namespace VelmoraEditor {

class TilesetModel;
class TilesetScene;

/**
 * \brief The graphics view of one tileset, with its interaction states,
 * editing actions and context menu.
 *
 * Editable in the tileset editor; read-only as the map editor's pattern
 * palette and in the pattern picker, where it may also allow only one
 * selected pattern. The view never changes the model's patterns: each edit
 * leaves it as a request signal for the editor. Only the selection changes
 * directly, through the scene.
 *
 * The view remembers, per tileset id, where it was scrolled to and how far
 * it was zoomed, and shows a tileset it has not shown before at zoom 2 from
 * the top-left corner.
 */
class TilesetView : public EditorGraphicsView {
  Q_OBJECT

public:
  class State;

  explicit TilesetView(QWidget* parent = nullptr);
  ~TilesetView() override;

  TilesetModel* get_tileset() const;
  /**
   * \brief Shows another tileset, or none.
   *
   * The previous scene is deleted with its connections. A tileset whose
   * tiles image is missing shows a message until the image appears.
   */
  void set_tileset(TilesetModel* tileset);
  TilesetScene* get_scene() const;

  bool is_read_only() const;
  void set_read_only(bool read_only);
  bool is_multi_selection_enabled() const;
  void set_multi_selection_enabled(bool enabled);

  /** Asks for a new pattern with the next free number as its id. */
  void create_pattern_with_auto_id(const QRect& frame, Velmora::Ground ground);
  /**
   * \brief The scene items under a list of rectangles, each shrunk by one
   * pixel on every side first, so that items that only touch are apart.
   *
   * The rectangles themselves are left out of their own results, and the
   * selected items too when ignore_selected is set. An item may come more
   * than once.
   */
  QList<QGraphicsItem*> get_items_intersecting_areas(const QList<QGraphicsRectItem*>& areas,
                                                     bool ignore_selected) const;
  /** The union of the frames' bounding boxes of the selected patterns; null without a selection. */
  QRect get_selection_bounding_box() const;

  void set_state(std::unique_ptr<State> state);
  void start_state_idle();
  /** \param initial_point The press position, in viewport coordinates. */
  void start_state_drawing_rectangle(const QPoint& initial_point);
  void start_state_moving_patterns(const QPoint& initial_point);
  void start_state_resizing_pattern();
  /** Cancels what the current state does and returns to the idle state. */
  void cancel_state();

signals:
  void create_pattern_requested(const QString& pattern_id, const QRect& frame, Velmora::Ground ground);
  void duplicate_selected_patterns_requested(const QPoint& delta);
  void delete_selected_patterns_requested();
  void change_selected_pattern_id_requested();
  void change_selected_patterns_position_requested(const QPoint& delta);
  void resize_selected_pattern_requested(const QRect& box);
  void change_selected_patterns_ground_requested(Velmora::Ground ground);
  void change_selected_patterns_default_layer_requested(int layer);
  void change_selected_patterns_repeat_mode_requested(Velmora::PatternRepeatMode repeat_mode);
  void change_selected_patterns_scrolling_requested(Velmora::PatternScrolling scrolling);
  void create_border_set_requested(const QList<QString>& pattern_ids);
  /** The user changed the selection with the mouse; programmatic changes do not emit it. */
  void selection_changed_by_user();

public slots:
  void select_all();
  void unselect_all();
  void notify_tileset_changed();
  void tileset_selection_changed();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  /** What the view remembers of a tileset it has shown. */
  struct RememberedView {
    QPoint scroll;
    double zoom = 2.0;
  };

  bool is_interactive() const;
  void forward_drop_event(QDropEvent& event, const std::function<void(State&)>& handler);
  void show_tileset_image();
  void tileset_image_reloaded();
  void drop_scene();
  void show_context_menu(const QPoint& where);
  void build_context_menu_ground(QMenu& menu, const QList<int>& indexes);
  void build_context_menu_layer(QMenu& menu, const QList<int>& indexes);
  void build_context_menu_repeat_mode(QMenu& menu, const QList<int>& indexes);
  void build_context_menu_scrolling(QMenu& menu, const QList<int>& indexes);

  QPointer<TilesetModel> tileset;
  TilesetScene* scene = nullptr;
  InteractionStateHolder<State> state;
  QAction* resize_action = nullptr;
  QAction* create_border_set_action = nullptr;
  QAction* change_pattern_id_action = nullptr;
  QAction* delete_patterns_action = nullptr;
  QList<QAction*> repeat_mode_actions;
  int last_integer_pattern_id = 0;
  bool read_only = false;
  bool multi_selection_enabled = true;
  QMap<QString, RememberedView> remembered_views;
};

/**
 * \brief A mode of the mouse interaction of a tileset view; the view holds
 * exactly one.
 */
class TilesetView::State : public InteractionState {
public:
  explicit State(TilesetView& view);

  const TilesetView& get_view() const;
  TilesetView& get_view();
  const TilesetScene* get_scene() const;
  TilesetScene* get_scene();
  const TilesetModel* get_tileset() const;
  TilesetModel* get_tileset();

  /**
   * \brief Whether the view still holds this state. A handler that ran a
   * nested event loop (a drag, a menu) checks it before acting as the
   * current state.
   */
  bool is_current() const;

private:
  TilesetView& view;
};

}  // namespace VelmoraEditor
