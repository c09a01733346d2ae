/*
 * Shows the selected direction of a SpriteModel as a looping or hand-stepped frame preview in a
 * graphics view, with origin lines and zoom. set_model connects the model's selection and change
 * signals to the update slots; update_selection re-reads the selected index and rebuilds frames,
 * timer state, buttons and origin lines. frames holds the direction's pixmaps and current_frame
 * indexes into it; each step ends with update_frame and update_buttons so the pixmap, the label
 * and the enabled buttons agree. A QTimer drives timeout, which advances frames and either jumps
 * back to the loop frame or stops. Zoom is kept as an absolute factor and applied to the view as a
 * relative scale.
 */
#include "sprite_editor/sprite_previewer.h"

#include "core/view_settings.h"
#include "editor_kit/gui_tools.h"

#include <stylekit/qlementine_style.h>

#include <QActionGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPen>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace VelmoraEditor {

namespace {

QPushButton* make_button(QWidget* parent, const QString& name, const QString& tooltip, const QString& icon) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  button->setFlat(true);
  button->setToolTip(tooltip);
  button->setIcon(QIcon(icon));
  button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  StyleKit::QlementineStyle::setAutoIconColor(button, StyleKit::AutoIconColor::ForegroundColor);
  return button;
}

}  // namespace

// The order matters: the scene items must exist before set_origin_color gives them pens, and the
// zoom menu must exist before set_zoom so that update_zoom can check its action.
SpritePreviewer::SpritePreviewer(QWidget* parent) : QWidget(parent), timer(this) {
  resize(457, 202);
  auto* top_layout = new QHBoxLayout(this);
  top_layout->setContentsMargins(0, 0, 0, 0);
  auto* left_layout = new QVBoxLayout();
  left_layout->setContentsMargins(0, 0, 0, 0);
  auto* options_layout = new QHBoxLayout();
  options_layout->setContentsMargins(0, 0, 0, 0);
  origin_check_box = new QCheckBox(tr("Show origin"), this);
  origin_check_box->setObjectName("origin_check_box");
  zoom_button = new QToolButton(this);
  zoom_button->setObjectName("zoom_button");
  zoom_button->setToolTip(tr("Zoom"));
  zoom_button->setIcon(QIcon(":/images/icon_zoom.svg"));
  zoom_button->setPopupMode(QToolButton::InstantPopup);
  StyleKit::QlementineStyle::setAutoIconColor(zoom_button, StyleKit::AutoIconColor::ForegroundColor);
  options_layout->addWidget(origin_check_box);
  options_layout->addWidget(zoom_button);
  left_layout->addLayout(options_layout);
  left_layout->addStretch(1);

  auto* buttons_layout = new QGridLayout();
  buttons_layout->setObjectName("buttons_layout");
  buttons_layout->setContentsMargins(0, 0, 0, 0);
  buttons_layout->setSpacing(2);
  // Expanding spacers in columns 0 and 5, two rows tall, center the button grid horizontally.
  buttons_layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0, 2, 1);
  previous_button = make_button(this, "previous_button", tr("Previous"), ":/images/icon_previous.svg");
  auto* frame = new QFrame(this);
  frame->setObjectName("frame");
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Raised);
  auto* frame_layout = new QHBoxLayout(frame);
  frame_layout->setContentsMargins(0, 0, 0, 0);
  frame_label = new QLabel(frame);
  frame_label->setObjectName("frame_label");
  frame_label->setAlignment(Qt::AlignCenter);
  frame_label->setToolTip(tr("Index of the current frame"));
  frame_layout->addWidget(frame_label);
  next_button = make_button(this, "next_button", tr("Next"), ":/images/icon_next.svg");
  first_button = make_button(this, "first_button", tr("First"), ":/images/icon_first.svg");
  start_button = make_button(this, "start_button", tr("Start"), ":/images/icon_start.svg");
  stop_button = make_button(this, "stop_button", tr("Stop"), ":/images/icon_stop.svg");
  last_button = make_button(this, "last_button", tr("Last"), ":/images/icon_last.svg");
  buttons_layout->addWidget(previous_button, 0, 1);
  buttons_layout->addWidget(frame, 0, 2, 1, 2);
  buttons_layout->addWidget(next_button, 0, 4);
  buttons_layout->addWidget(first_button, 1, 1);
  buttons_layout->addWidget(start_button, 1, 2);
  buttons_layout->addWidget(stop_button, 1, 3);
  buttons_layout->addWidget(last_button, 1, 4);
  buttons_layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 5, 2, 1);
  left_layout->addLayout(buttons_layout);
  top_layout->addLayout(left_layout);

  frame_view = new QGraphicsView(this);
  frame_view->setObjectName("frame_view");
  top_layout->addWidget(frame_view, 1);

  auto* scene = new QGraphicsScene(frame_view);
  scene->setBackgroundBrush(GuiTools::get_checkered_brush());
  frame_item = new QGraphicsPixmapItem();
  origin_h = new QGraphicsLineItem();
  origin_v = new QGraphicsLineItem();
  scene->addItem(frame_item);
  scene->addItem(origin_h);
  scene->addItem(origin_v);
  frame_view->setScene(scene);
  set_origin_color(Qt::blue);

  zoom_button->setMenu(create_zoom_menu());
  // zoom starts at 1.0, the view's unscaled transform, so set_zoom scales relative to that.
  set_zoom(2.0);

  connect(&timer, &QTimer::timeout, this, &SpritePreviewer::timeout);
  connect(start_button, &QPushButton::clicked, this, &SpritePreviewer::start);
  connect(stop_button, &QPushButton::clicked, this, &SpritePreviewer::stop);
  connect(first_button, &QPushButton::clicked, this, &SpritePreviewer::first);
  connect(previous_button, &QPushButton::clicked, this, &SpritePreviewer::previous);
  connect(last_button, &QPushButton::clicked, this, &SpritePreviewer::last);
  connect(next_button, &QPushButton::clicked, this, &SpritePreviewer::next);
  connect(origin_check_box, &QCheckBox::clicked, this, &SpritePreviewer::update_origin);

  // No model is set yet, so the index is empty and every control starts disabled.
  update_selection();
}

SpritePreviewer::~SpritePreviewer() = default;

QMenu* SpritePreviewer::create_zoom_menu() {
  auto* menu = new QMenu(tr("Zoom"), this);
  zoom_action_group = new QActionGroup(this);
  zoom_action_group->setExclusive(true);
  // The factors become exact keys of zoom_actions; update_zoom checks an entry only when the
  // current zoom equals one of them.
  const QList<std::pair<QString, double>> entries = {
    { tr("25 %"), 0.25 }, { tr("50 %"), 0.5 }, { tr("100 %"), 1.0 }, { tr("200 %"), 2.0 }, { tr("400 %"), 4.0 },
  };
  for (const auto& [text, factor] : entries) {
    QAction* action = menu->addAction(text);
    action->setCheckable(true);
    zoom_action_group->addAction(action);
    zoom_actions.insert(factor, action);
    // Structured bindings cannot be captured by a lambda before C++20, so the factor is copied
    // first.
    const double value = factor;
    connect(action, &QAction::triggered, this, [this, value]() { set_zoom(value); });
  }
  return menu;
}

void SpritePreviewer::set_model(SpriteModel* model) {
  // When the old model is already destroyed, the QPointer is null and there is nothing to
  // disconnect.
  if (!this->model.isNull()) {
    disconnect(this->model, nullptr, this, nullptr);
    disconnect(&this->model->get_selection_model(), nullptr, this, nullptr);
  }
  this->model = model;
  if (model != nullptr) {
    connect(&model->get_selection_model(), &QItemSelectionModel::selectionChanged, this,
            &SpritePreviewer::update_selection);
    connect(model, &SpriteModel::animation_frame_delay_changed, this, &SpritePreviewer::update_frame_delay);
    connect(model, &SpriteModel::animation_image_changed, this, &SpritePreviewer::update_frames);
    connect(model, &SpriteModel::direction_position_changed, this, &SpritePreviewer::update_frames);
    connect(model, &SpriteModel::direction_size_changed, this, &SpritePreviewer::update_frames);
    connect(model, &SpriteModel::direction_num_frames_changed, this, &SpritePreviewer::update_frames);
    connect(model, &SpriteModel::direction_num_columns_changed, this, &SpritePreviewer::update_frames);
    connect(model, &SpriteModel::direction_origin_changed, this, &SpritePreviewer::update_origin);
    // The model may go first: let go of it and of its frames.
    connect(model, &QObject::destroyed, this, [this]() {
      this->model = nullptr;
      // With no model, update_selection clears the frames, stops the timer and disables the
      // controls.
      update_selection();
    });
  }
  update_selection();
}

bool SpritePreviewer::is_direction() const {
  // The index can name a direction that the model no longer has, for example after a deletion, so
  // existence is checked too.
  return !model.isNull() && index.is_direction_index() && model->direction_exists(index);
}

int SpritePreviewer::get_frame_delay() const {
  if (model.isNull() || index.animation_name.isEmpty() || !model->animation_exists(index)) {
    return 0;
  }
  // The delay is clamped before the cast so it stays a positive int: a delay of 4294967295 becomes
  // 99999999 ms.
  return static_cast<int>(std::min<quint32>(model->get_animation_frame_delay(index), 99999999));
}

bool SpritePreviewer::is_playing() const {
  return timer.isActive();
}

int SpritePreviewer::get_current_frame() const {
  return current_frame;
}

void SpritePreviewer::update_selection() {
  index = model.isNull() ? SpriteModel::Index() : model->get_selected_index();
  // Reloading the frames also rewinds to frame 0.
  update_frames();
  if (timer.isActive()) {
    // Only while playing: the timer must follow the new animation's delay, and stops when that
    // delay is 0.
    update_frame_delay();
  }
  const bool direction = is_direction();
  if (!direction) {
    // After the stop, update_buttons shows "Start" again and enables stepping.
    timer.stop();
  }
  update_buttons();
  update_origin();
  origin_check_box->setEnabled(direction);
  zoom_button->setEnabled(direction);
}

void SpritePreviewer::update_frame_delay() {
  // A paused timer is left alone; start() reads the delay again when it resumes.
  if (timer.isActive()) {
    const int delay = get_frame_delay();
    if (delay > 0) {
      timer.setInterval(delay);
    } else {
      // A delay of 0 does not animate: a timer of 0 ms would only spin.
      timer.stop();
    }
  }
  update_buttons();
}

void SpritePreviewer::update_buttons() {
  const bool direction = is_direction();
  const bool playing = timer.isActive();
  // With no frames this is -1, so next and last stay disabled.
  const int last_frame = static_cast<int>(frames.size()) - 1;
  // While playing, the start button is the pause button, so it stays enabled whatever the delay.
  start_button->setEnabled(direction && (playing || get_frame_delay() > 0));
  stop_button->setEnabled(direction && playing);
  first_button->setEnabled(direction && !playing && current_frame > 0);
  previous_button->setEnabled(direction && !playing && current_frame > 0);
  next_button->setEnabled(direction && !playing && current_frame < last_frame);
  last_button->setEnabled(direction && !playing && current_frame < last_frame);
  start_button->setIcon(QIcon(playing ? ":/images/icon_pause.svg" : ":/images/icon_start.svg"));
  start_button->setToolTip(playing ? tr("Pause") : tr("Start"));
}

void SpritePreviewer::update_frames() {
  frames = is_direction() ? model->get_direction_all_frames(index) : QList<QPixmap>();
  current_frame = 0;
  update_frame();
  update_origin();
  // Back on the first of a new number of frames: stepping may go elsewhere than before.
  update_buttons();
}

void SpritePreviewer::update_frame() {
  // With no frames, an empty pixmap is shown and the label reads "0 / 0"; with 4 frames at
  // position 2 it reads "2 / 3".
  frame_item->setPixmap(current_frame < frames.size() ? frames.at(current_frame) : QPixmap());
  const int last_frame = std::max(0, static_cast<int>(frames.size()) - 1);
  frame_label->setText(QString("%1 / %2").arg(current_frame).arg(last_frame));
}

void SpritePreviewer::update_origin() {
  const bool shown = origin_check_box->isChecked() && !frames.isEmpty() && is_direction();
  origin_h->setVisible(shown);
  origin_v->setVisible(shown);
  if (!shown) {
    return;
  }
  // The origin is in frame coordinates, so the lines span the first frame's size: origin (8, 13)
  // on a 16×16 frame gives a horizontal line from (0, 13) to (16, 13) and a vertical one from (8,
  // 0) to (8, 16).
  const QSize size = frames.first().size();
  const QPoint origin = model->get_direction_origin(index);
  origin_h->setLine(0, origin.y(), size.width(), origin.y());
  origin_v->setLine(origin.x(), 0, origin.x(), size.height());
}

void SpritePreviewer::timeout() {
  // With 4 frames and loop_on_frame 1, frames play 0, 1, 2, 3, then 1, 2, 3 again; with -1 the
  // timer stops on frame 3 and the frame stays shown.
  if (current_frame + 1 < frames.size()) {
    ++current_frame;
  } else {
    const int loop_on_frame = model.isNull() || !model->animation_exists(index)
                                  ? -1
                                  : model->get_animation_loop_on_frame(index);
    // A loop frame equal to the current last frame would only repeat that one frame, and one
    // beyond the frames cannot be shown, so both cases stop like -1.
    if (loop_on_frame < 0 || loop_on_frame == current_frame || loop_on_frame >= frames.size()) {
      timer.stop();
    } else {
      current_frame = loop_on_frame;
    }
  }
  update_frame();
  update_buttons();
}

void SpritePreviewer::start() {
  // Pausing keeps current_frame, unlike stop(), which rewinds to frame 0.
  if (timer.isActive()) {
    timer.stop();
    update_frame();
    update_buttons();
    return;
  }
  const int delay = get_frame_delay();
  // The same rule as the start button: a delay of 0 does not play.
  if (!is_direction() || delay <= 0) {
    return;
  }
  // Playing resumes from current_frame, not from frame 0.
  timer.start(delay);
  update_buttons();
}

void SpritePreviewer::stop() {
  timer.stop();
  current_frame = 0;
  update_frame();
  update_buttons();
}

void SpritePreviewer::first() {
  if (current_frame != 0) {
    current_frame = 0;
    update_frame();
    update_buttons();
  }
}

void SpritePreviewer::previous() {
  if (current_frame > 0) {
    --current_frame;
    update_frame();
    update_buttons();
  }
}

void SpritePreviewer::last() {
  // With no frames the target is 0, so nothing changes.
  const int last_frame = std::max(0, static_cast<int>(frames.size()) - 1);
  if (current_frame != last_frame) {
    current_frame = last_frame;
    update_frame();
    update_buttons();
  }
}

void SpritePreviewer::next() {
  // The same bound as timeout, so stepping never goes past the last frame.
  if (current_frame + 1 < frames.size()) {
    ++current_frame;
    update_frame();
    update_buttons();
  }
}

void SpritePreviewer::set_zoom(double zoom) {
  // The views' range and rule: a zoom that is not a number would scale the view by NaN.
  zoom = ViewSettings::zoom_bounds.apply(zoom);
  if (zoom == this->zoom) {
    return;
  }
  // The view's transform accumulates, so it is scaled by the ratio: going from 2.0 to 0.5 scales
  // it by 0.25.
  frame_view->scale(zoom / this->zoom, zoom / this->zoom);
  this->zoom = zoom;
  update_zoom();
}

double SpritePreviewer::get_zoom() const {
  return zoom;
}

void SpritePreviewer::update_zoom() {
  // A zoom that is not one of the menu's factors leaves the previously checked entry as it was.
  if (QAction* action = zoom_actions.value(zoom, nullptr)) {
    action->setChecked(true);
  }
}

void SpritePreviewer::set_show_origin(bool show) {
  // setChecked does not emit clicked, so the origin lines are updated here explicitly.
  origin_check_box->setChecked(show);
  update_origin();
}

void SpritePreviewer::set_origin_color(const QColor& color) {
  // A pen of width 0 is cosmetic in Qt: the lines stay one pixel wide at any zoom.
  const QPen pen(color, 0);
  origin_h->setPen(pen);
  origin_v->setPen(pen);
}

}  // namespace VelmoraEditor
