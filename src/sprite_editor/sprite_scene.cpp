/*
 * Shows the selected animation's image, dimmed over a checkerboard, with one DirectionItem per
 * direction, or a message when the image cannot be shown. direction_items is indexed by direction
 * number for animation_name and is rebuilt when the selection moves to another animation or the
 * number of directions changes. Selection flows both ways: model selection changes select items
 * while the scene's signals are blocked, and scene selection changes write back to the model.
 * Signals for a direction's position, size, frames, columns or move, and for the animation's
 * image, update the matching items in place.
 */
#include "sprite_editor/sprite_scene.h"

#include "core/quest.h"
#include "editor_kit/gui_tools.h"
#include "editor_kit/scene_background.h"
#include "sprite_editor/direction_item.h"

#include <QGraphicsSimpleTextItem>
#include <QSignalBlocker>

#include <algorithm>

namespace VelmoraEditor {

namespace {

// Above the direction items, whose z values are 0 or 1.
constexpr qreal message_z_value = 10.0;
constexpr qreal image_opacity = 0.5;

}  // namespace

SpriteScene::SpriteScene(SpriteModel& model, QObject* parent) : QGraphicsScene(parent), model(model) {
  setBackgroundBrush(GuiTools::get_checkered_brush());

  message_item = new QGraphicsSimpleTextItem();
  message_item->setZValue(message_z_value);
  message_item->hide();
  addItem(message_item);

  // Built before the connections, so building emits nothing into the model.
  rebuild();

  connect(&model.get_selection_model(), &QItemSelectionModel::selectionChanged, this,
          &SpriteScene::update_selection_to_scene);
  // update_selection_to_scene blocks this scene's signals, so this handler does not run again when
  // the model's selection is mirrored.
  connect(this, &SpriteScene::selectionChanged, this, &SpriteScene::set_selection_from_scene);
  connect(&model, &SpriteModel::direction_position_changed, this, &SpriteScene::update_direction_position);
  connect(&model, &SpriteModel::direction_size_changed, this, &SpriteScene::update_direction_rect);
  connect(&model, &SpriteModel::direction_num_frames_changed, this, &SpriteScene::update_direction_rect);
  connect(&model, &SpriteModel::direction_num_columns_changed, this, &SpriteScene::update_direction_rect);
  connect(&model, &SpriteModel::direction_moved, this, &SpriteScene::update_moved_directions);
  connect(&model, &SpriteModel::animation_image_changed, this, &SpriteScene::update_image);
}

SpriteScene::~SpriteScene() {
  // The base class deletes the items after this object is gone: their
  // deselection must not reach the model.
  disconnect(this, &SpriteScene::selectionChanged, this, &SpriteScene::set_selection_from_scene);
}

SpriteModel& SpriteScene::get_model() {
  return model;
}

const Quest& SpriteScene::get_quest() const {
  return model.get_quest();
}

SpriteModel::Index SpriteScene::get_direction_index(const QGraphicsItem* item) const {
  if (item == nullptr || item->type() != DirectionItem::Type) {
    return SpriteModel::Index();
  }
  return static_cast<const DirectionItem*>(item)->get_index();
}

DirectionItem* SpriteScene::get_direction_item(int direction_nb) const {
  if (direction_nb < 0 || direction_nb >= direction_items.size()) {
    return nullptr;
  }
  return direction_items[direction_nb];
}

QString SpriteScene::get_message() const {
  return message_item->isVisible() ? message_item->text() : QString();
}

QRect SpriteScene::get_image_rect() const {
  return image_rect;
}

void SpriteScene::rebuild() {
  const SpriteModel::Index selected_index = model.get_selected_index();
  animation_name = selected_index.animation_name;

  {
    // Removing a selected item would emit selectionChanged, and set_selection_from_scene would
    // then select the animation row in the model.
    const QSignalBlocker blocker(this);
    for (DirectionItem* item : std::as_const(direction_items)) {
      removeItem(item);
      delete item;
    }
    direction_items.clear();
  }

  update_image();

  const int num_directions = model.get_animation_num_directions(SpriteModel::Index(animation_name));
  for (int i = 0; i < num_directions; ++i) {
    auto* item = new DirectionItem(model, SpriteModel::Index(animation_name, i));
    // The selected direction is raised above the others, so it stays grabbable where rectangles
    // overlap.
    const bool selected = i == selected_index.direction_nb;
    item->setSelected(selected);
    item->setZValue(selected ? 1 : 0);
    addItem(item);
    direction_items.append(item);
  }
}

void SpriteScene::update_selection_to_scene(const QItemSelection& /* selected */,
                                            const QItemSelection& /* deselected */) {
  const SpriteModel::Index selected_index = model.get_selected_index();
  // A new animation or a changed number of directions cannot be matched item by item, so
  // everything is rebuilt.
  if (selected_index.animation_name != animation_name ||
      direction_items.size() != model.get_animation_num_directions(selected_index)) {
    rebuild();
    return;
  }
  if (animation_name.isEmpty()) {
    return;
  }

  const QSignalBlocker blocker(this);
  for (int i = 0; i < direction_items.size(); ++i) {
    const bool selected = i == selected_index.direction_nb;
    direction_items[i]->setSelected(selected);
    direction_items[i]->setZValue(selected ? 1 : 0);
  }
}

void SpriteScene::set_selection_from_scene() {
  const QList<QGraphicsItem*> items = selectedItems();
  // No item selected means that the animation itself is selected, not one of its directions.
  if (items.isEmpty()) {
    // The animation itself.
    model.set_selected_animation(SpriteModel::Index(animation_name));
    return;
  }
  const SpriteModel::Index index = get_direction_index(items.first());
  // Other items, such as the message, do not change the model's selection.
  if (!index.is_direction_index()) {
    return;
  }
  // Re-selecting the same direction would trigger another selection change and round trip for
  // nothing.
  if (index.direction_nb != model.get_selected_index().direction_nb) {
    model.set_selected_index(index);
  }
}

DirectionItem* SpriteScene::find_item(const SpriteModel::Index& index) const {
  // Signals about other animations have no item in this scene.
  if (index.animation_name != animation_name) {
    return nullptr;
  }
  return get_direction_item(index.direction_nb);
}

void SpriteScene::update_direction_position(const SpriteModel::Index& index, const QPoint& pos) {
  if (DirectionItem* item = find_item(index)) {
    item->setPos(pos);
  }
}

void SpriteScene::update_direction_rect(const SpriteModel::Index& index) {
  if (DirectionItem* item = find_item(index)) {
    item->update_rect();
  }
}

/**
 * Item i keeps showing direction i: after a move, the items between the old
 * and the new number show other directions, and take their places and sizes.
 */
void SpriteScene::update_moved_directions(const SpriteModel::Index& index, int new_direction_nb) {
  if (index.animation_name != animation_name) {
    return;
  }
  // Clamped to the existing items: moving direction 2 to 3 updates items 2 and 3 only.
  const int first = std::max(0, std::min(index.direction_nb, new_direction_nb));
  const int last =
      std::min(static_cast<int>(direction_items.size()) - 1, std::max(index.direction_nb, new_direction_nb));
  for (int i = first; i <= last; ++i) {
    DirectionItem* item = direction_items[i];
    // Each item keeps its index, so its place and size are read again from the model for the
    // direction that now has that number.
    item->setPos(model.get_direction_first_frame_rect(item->get_index()).topLeft());
    item->update_rect();
    item->update();
  }
}

void SpriteScene::update_image() {
  const SpriteModel::Index index(animation_name);
  const QImage image = model.get_animation_image(index);
  message_item->hide();
  if (image.isNull()) {
    QString message;
    if (model.is_animation_image_tileset(index)) {
      message = tr("This tileset has no sprite image.\nPlease select another tileset.");
    } else {
      const QString source_image = model.get_animation_source_image(index);
      if (!source_image.isEmpty()) {
        const QString path = get_quest().get_sprite_image_path(source_image);
        // The path is shown relative to the quest's data directory: the data path and the
        // separator after it are cut off.
        message = tr("Missing source image '%1'").arg(path.mid(get_quest().get_data_path().length() + 1));
      }
    }
    message_item->setText(message);
    message_item->setVisible(!message.isEmpty());
  }
  // A null image gives an empty rectangle, so drawBackground draws nothing.
  image_rect = QRect(0, 0, image.width(), image.height());
  // A null rectangle lets the scene grow to its items, so that the message shows.
  setSceneRect(image.isNull() ? QRectF() : QRectF(image_rect));
  invalidate();
}

/**
 * The checkerboard and the dimmed image cover the image only: around it the
 * view keeps its own background, so that the user sees where directions may go.
 */
void SpriteScene::drawBackground(QPainter* painter, const QRectF& rect) {
  // Only the part of the exposed area that lies over the image is painted.
  const QRectF exposed = rect & QRectF(image_rect);
  if (exposed.isEmpty()) {
    return;
  }
  SceneBackground::draw(*painter, exposed, backgroundBrush(),
                        model.get_animation_image(SpriteModel::Index(animation_name)), image_opacity);
}

}  // namespace VelmoraEditor
