#pragma once

#include <QTreeView>

class QAction;

namespace VelmoraEditor {

class SpriteModel;

/**
 * \brief The tree of a sprite's animations and their directions.
 *
 * It shares the model's selection and offers, in its context menu and
 * through shortcuts, the operations on the selected animation or direction;
 * like the sprite view it only emits requests.
 */
class SpriteTreeView : public QTreeView {
  Q_OBJECT

public:
  explicit SpriteTreeView(QWidget* parent = nullptr);

  void set_model(SpriteModel* model);

signals:
  void create_animation_requested();
  void create_direction_requested();
  void rename_animation_requested();
  void duplicate_requested();
  void move_up_requested();
  void move_down_requested();
  void delete_requested();

protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  SpriteModel* model = nullptr;
  QAction* create_animation_action = nullptr;
  QAction* create_direction_action = nullptr;
  QAction* rename_animation_action = nullptr;
  QAction* duplicate_action = nullptr;
  QAction* move_up_action = nullptr;
  QAction* move_down_action = nullptr;
  QAction* delete_action = nullptr;
};

}  // namespace VelmoraEditor
