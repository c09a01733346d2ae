#pragma once

#include "editor_kit/editor_graphics_view.h"
#include "models/sprite_model.h"

#include <QGraphicsItem>
#include <QPointer>
#include <QRect>
#include <QSize>

class QAction;

namespace VelmoraEditor {

class SpriteScene;

/**
 * \brief The graphics view of the sprite editor: the selected animation's
 * source image with one item per direction.
 *
 * With the mouse the user draws the frame of a new direction, drags the
 * selected direction to move or duplicate it, and changes its numbers of
 * frames and columns; the context menu and the shortcuts offer the same. The
 * view changes nothing itself: every change leaves as a request signal, which
 * the editor turns into an undo command. Zoom and grid follow the view
 * settings.
 */
class SpriteView : public EditorGraphicsView {
  Q_OBJECT

public:
  /** What the mouse changes while choosing the numbers of frames and columns. */
  enum class ChangingNumFramesColumnsMode {
    CHANGE_BOTH = 0,
    CHANGE_NUM_FRAMES = 1,
    CHANGE_NUM_COLUMNS = 2,
  };

  /** The interaction in progress. */
  enum class State {
    NORMAL = 0,
    DRAWING_RECTANGLE = 1,
    MOVING_DIRECTION = 2,
    CHANGING_NUM_FRAMES_COLUMNS = 3,
  };

  /**
   * \brief The outline of a direction being drawn, moved or changed: frames
   * of one size laid out row by row in a number of columns.
   */
  class DirectionAreaItem : public QGraphicsItem {
  public:
    DirectionAreaItem();
    ~DirectionAreaItem() override;

    QSize get_frame_size() const;
    void set_frame_size(const QSize& frame_size);
    int get_num_frames() const;
    /** Stores at least 1. */
    void set_num_frames(int num_frames);
    int get_num_columns() const;
    /** Stores at least 1. */
    void set_num_columns(int num_columns);
    bool is_valid() const;
    /** Valid areas are drawn in yellow, others in red. */
    void set_valid(bool valid);
    void update_bounding_rect();
    /** The rectangle of all the frames, in scene coordinates. */
    QRect get_direction_all_frames_rect() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  private:
    QSize frame_size = QSize(8, 8);
    QRect rect;
    int num_frames = 1;
    int num_columns = 1;
    bool valid = true;
  };

  explicit SpriteView(QWidget* parent = nullptr);
  ~SpriteView() override;

  void set_model(SpriteModel* model);
  SpriteScene* get_scene() const;
  State get_state() const;
  /** The outline shown while the state is not normal. */
  const DirectionAreaItem& get_area_item() const;

  /** The scene point of a viewport point, in whole pixels; with snap, to the nearest multiple of 8. */
  QPoint map_to_scene(const QPoint& point, bool snap) const;

  /**
   * \brief The numbers of frames and columns that a point reaches from an area.
   *
   * The area has its first frame at a position, a frame size and its current
   * counts; the point counts as lying in the column and row that it reaches
   * (the first ones when it is left of or above the area). Mode
   * CHANGE_NUM_FRAMES keeps the columns and CHANGE_NUM_COLUMNS keeps the
   * frames. A frame size below 1 counts as 1; the results stay from 1 to the
   * most frames a direction may have.
   */
  static void compute_num_frames_columns(ChangingNumFramesColumnsMode mode, const QPoint& position,
                                         const QSize& frame_size, const QPoint& point, int& num_frames,
                                         int& num_columns);

signals:
  void delete_selected_direction_requested();
  void add_direction_requested(const QRect& frame, int num_frames, int num_columns);
  void change_selected_direction_position_requested(const QPoint& position);
  void duplicate_selected_direction_requested(const QPoint& position);
  void change_direction_num_frames_columns_requested(int num_frames, int num_columns);

public slots:
  void duplicate_selected_direction();
  void change_num_frames_columns_requested();
  void change_num_columns_requested();
  void change_num_frames_requested();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  bool is_direction_selected() const;
  SpriteModel::Index get_selected_index() const;
  /** The area's rectangle, when it is not empty and lies inside the image. */
  bool area_fits() const;
  void show_area_item();
  void hide_area_item();
  /** Gives the area item the selected direction's position, frame size and counts. */
  void set_area_from_selected_direction();
  /** The scene point under the mouse cursor, in whole pixels. */
  QPoint cursor_scene_point() const;

  void start_state_normal();
  void start_state_drawing_rectangle(const QPoint& point);
  void start_state_moving_direction(const QPoint& point);
  void start_state_changing_num_frames_columns(ChangingNumFramesColumnsMode mode, bool creating);
  void update_state_changing_num_frames_columns();
  void end_state_drawing_rectangle();
  void end_state_moving_direction();
  void end_state_changing_num_frames_columns();
  void cancel_state_changing_num_frames_columns();
  void compute_num_frames_columns(int& num_frames, int& num_columns) const;
  void change_num_frames_columns(ChangingNumFramesColumnsMode mode);
  void show_context_menu(const QPoint& point);

  QPointer<SpriteModel> model;
  SpriteScene* scene = nullptr;
  QAction* delete_action = nullptr;
  QAction* duplicate_action = nullptr;
  QAction* change_num_frames_columns_action = nullptr;
  QAction* change_num_frames_action = nullptr;
  QAction* change_num_columns_action = nullptr;
  State state = State::NORMAL;
  ChangingNumFramesColumnsMode changing_mode = ChangingNumFramesColumnsMode::CHANGE_BOTH;
  bool creating = false;
  QPoint dragging_start_point;
  QPoint dragging_current_point;
  DirectionAreaItem area_item;
};

}  // namespace VelmoraEditor
