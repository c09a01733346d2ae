#pragma once

#include <QDialog>
#include <QFileSystemModel>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>

class QDialogButtonBox;
class QGraphicsView;
class QRadioButton;
class QTreeView;

namespace VelmoraEditor {

class Quest;

/**
 * \brief Chooses the source image of an animation: a PNG file of the quest's
 * sprites folder, shown beside the file tree, or the tileset's entities image.
 *
 * The source image is a path relative to the sprites folder (hero/walk.png),
 * "tileset", or empty while nothing is chosen.
 */
class ChangeSourceImageDialog : public QDialog {
  Q_OBJECT

public:
  ChangeSourceImageDialog(const Quest& quest, const QString& source_image, QWidget* parent = nullptr);

  /** "tileset" when the tileset is chosen, else the chosen file relative to the sprites folder. */
  QString get_source_image() const;
  void set_source_image(const QString& source_image);

  void done(int result) override;

public slots:
  void change_is_tileset_requested();
  void change_source_image_requested();

private:
  void update_source_image();
  void update_image_view();

  const Quest& quest;
  QString sprites_path;
  QFileSystemModel file_system_model;
  QString source_image;
  QGraphicsScene scene;
  QGraphicsPixmapItem image_item;

  QRadioButton* image_value = nullptr;
  QRadioButton* tileset_value = nullptr;
  QTreeView* file_tree_view = nullptr;
  QGraphicsView* image_view = nullptr;
  QDialogButtonBox* button_box = nullptr;
};

}  // namespace VelmoraEditor
