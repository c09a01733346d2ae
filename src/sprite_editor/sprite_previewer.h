#pragma once

#include "models/sprite_model.h"

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QAction;
class QActionGroup;
class QCheckBox;
class QGraphicsLineItem;
class QGraphicsPixmapItem;
class QGraphicsView;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace VelmoraEditor {

/**
 * \brief The "Direction preview" panel: plays the selected direction at its
 * animation's frame delay, steps through its frames by hand, can show the
 * origin and zooms from 25 % to 400 %.
 *
 * It follows the model's selection and change signals and never changes the
 * model. An animation whose frame delay is 0 does not animate (as in the
 * engine): its frames can still be stepped through, but it does not play.
 */
class SpritePreviewer : public QWidget {
  Q_OBJECT

public:
  explicit SpritePreviewer(QWidget* parent = nullptr);
  ~SpritePreviewer() override;

  void set_model(SpriteModel* model);
  void set_zoom(double zoom);
  double get_zoom() const;
  void set_show_origin(bool show);
  void set_origin_color(const QColor& color);

  /** Whether the direction is playing. */
  bool is_playing() const;
  /** The position of the frame shown, from 0. */
  int get_current_frame() const;

public slots:
  void update_selection();
  void update_frame_delay();
  void update_buttons();
  void update_frames();
  void update_frame();
  void update_origin();
  void timeout();
  void start();
  void stop();
  void first();
  void previous();
  void last();
  void next();
  void update_zoom();

private:
  QMenu* create_zoom_menu();
  bool is_direction() const;
  /** The animation's frame delay, 0 without animation. */
  int get_frame_delay() const;

  QPointer<SpriteModel> model;
  SpriteModel::Index index;
  QTimer timer;
  QList<QPixmap> frames;
  int current_frame = 0;
  double zoom = 1.0;
  QMap<double, QAction*> zoom_actions;
  QActionGroup* zoom_action_group = nullptr;

  QCheckBox* origin_check_box = nullptr;
  QToolButton* zoom_button = nullptr;
  QPushButton* previous_button = nullptr;
  QLabel* frame_label = nullptr;
  QPushButton* next_button = nullptr;
  QPushButton* first_button = nullptr;
  QPushButton* start_button = nullptr;
  QPushButton* stop_button = nullptr;
  QPushButton* last_button = nullptr;
  QGraphicsView* frame_view = nullptr;
  QGraphicsPixmapItem* frame_item = nullptr;
  QGraphicsLineItem* origin_h = nullptr;
  QGraphicsLineItem* origin_v = nullptr;
};

}  // namespace VelmoraEditor
