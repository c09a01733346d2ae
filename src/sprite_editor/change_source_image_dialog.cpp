/*
 * Lets the user pick an animation's source image: either the tileset, or a PNG file from the
 * quest's sprites folder with a preview beside the file tree. The constructor builds the radio
 * buttons, a PNG-only file tree rooted at the sprites folder, and a graphics view. It then loads
 * the initial value through set_source_image, and only connects the slots afterwards, so loading
 * is never taken as a user pick. The source_image field holds the current choice relative to the
 * sprites folder; the radio slot and the tree slot both rewrite it and refresh the preview. done
 * checks the choice before the dialog may close as Accepted.
 */
#include "sprite_editor/change_source_image_dialog.h"

#include "core/quest.h"
#include "editor_kit/gui_tools.h"
#include "models/sprite_model.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace VelmoraEditor {

ChangeSourceImageDialog::ChangeSourceImageDialog(const Quest& quest, const QString& source_image,
                                                 QWidget* parent) :
    QDialog(parent), quest(quest), sprites_path(quest.get_sprite_image_path(QString())) {
  setWindowTitle(tr("Change source image"));
  resize(690, 390);

  auto* layout = new QVBoxLayout(this);
  auto* main_layout = new QHBoxLayout();
  main_layout->setContentsMargins(0, 0, 0, 0);
  auto* left_layout = new QVBoxLayout();
  left_layout->setContentsMargins(0, 0, 0, 0);
  auto* radio_layout = new QHBoxLayout();
  radio_layout->setContentsMargins(0, 0, 0, 0);
  image_value = new QRadioButton(tr("Image"), this);
  image_value->setObjectName("image_value");
  tileset_value = new QRadioButton(tr("Tileset"), this);
  tileset_value->setObjectName("tileset_value");
  radio_layout->addWidget(image_value);
  radio_layout->addWidget(tileset_value);
  radio_layout->addStretch(1);
  left_layout->addLayout(radio_layout);
  file_tree_view = new QTreeView(this);
  file_tree_view->setObjectName("file_tree_view");
  left_layout->addWidget(file_tree_view);
  main_layout->addLayout(left_layout, 1);
  image_view = new QGraphicsView(this);
  image_view->setObjectName("image_view");
  main_layout->addWidget(image_view, 1);
  layout->addLayout(main_layout);
  button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  button_box->setObjectName("button_box");
  layout->addWidget(button_box);
  // Both buttons go through the overridden done, so an OK press can be refused while the dialog
  // stays open.
  connect(button_box, &QDialogButtonBox::accepted, this, [this]() { done(QDialog::Accepted); });
  connect(button_box, &QDialogButtonBox::rejected, this, [this]() { done(QDialog::Rejected); });

  file_system_model.setRootPath(sprites_path);
  file_system_model.setNameFilters({ "*.png" });
  // Files that do not match are hidden rather than shown greyed out. Folders stay listed so the
  // user can browse into them.
  file_system_model.setNameFilterDisables(false);
  file_tree_view->setModel(&file_system_model);
  // Rooting the view here keeps the tree inside the sprites folder.
  file_tree_view->setRootIndex(file_system_model.index(sprites_path));
  file_tree_view->setSelectionMode(QAbstractItemView::SingleSelection);
  file_tree_view->setHeaderHidden(true);
  // These are the size, type and date columns of QFileSystemModel; only the name column remains.
  for (int column = 1; column <= 3; ++column) {
    file_tree_view->hideColumn(column);
  }

  scene.addItem(&image_item);
  image_view->setScene(&scene);

  // This runs before the connections below, so the initial selection reaches no slot.
  set_source_image(source_image);

  connect(image_value, &QRadioButton::clicked, this, &ChangeSourceImageDialog::change_is_tileset_requested);
  connect(tileset_value, &QRadioButton::clicked, this, &ChangeSourceImageDialog::change_is_tileset_requested);
  connect(file_tree_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &ChangeSourceImageDialog::change_source_image_requested);
}

QString ChangeSourceImageDialog::get_source_image() const {
  // The tileset radio button takes priority. Otherwise the result is the chosen file, which may be
  // empty.
  return tileset_value->isChecked() ? SpriteModel::tileset_source_image : source_image;
}

void ChangeSourceImageDialog::set_source_image(const QString& source_image) {
  this->source_image = source_image;
  // The tree is disabled while the tileset is chosen, since no file applies then.
  const bool tileset = source_image == SpriteModel::tileset_source_image;
  tileset_value->setChecked(tileset);
  image_value->setChecked(!tileset);
  file_tree_view->setEnabled(!tileset);
  update_source_image();
}

void ChangeSourceImageDialog::update_source_image() {
  // The index is invalid when the file does not exist or the model has not loaded it yet.
  const QModelIndex index = file_system_model.index(sprites_path + source_image);
  {
    // Without the blocker, selecting here would fire change_source_image_requested, which would
    // rewrite source_image from the tree.
    const QSignalBlocker blocker(file_tree_view->selectionModel());
    file_tree_view->selectionModel()->clearSelection();
    // An empty name would map to the sprites folder itself, which is the root, so nothing is
    // selected in that case.
    if (index.isValid() && !source_image.isEmpty()) {
      file_tree_view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
      // Expanding the parent folder keeps a nested file visible, for example hero/walk.png inside
      // hero.
      file_tree_view->expand(index.parent());
      file_tree_view->scrollTo(index);
    }
  }
  update_image_view();
}

void ChangeSourceImageDialog::update_image_view() {
  QPixmap pixmap;
  // For the tileset, an empty choice, or a failed load, the pixmap stays null and the scene rect
  // shrinks to 0x0.
  if (!source_image.isEmpty() && source_image != SpriteModel::tileset_source_image) {
    pixmap.load(sprites_path + source_image);
  }
  image_item.setPixmap(pixmap);
  // Fitting the scene rect to the pixmap stops a smaller image from keeping the previous image's
  // extents.
  scene.setSceneRect(0, 0, pixmap.width(), pixmap.height());
  image_view->viewport()->update();
}

void ChangeSourceImageDialog::change_is_tileset_requested() {
  const bool tileset = tileset_value->isChecked();
  // Switching back to Image clears the choice, so a file must be picked before OK is accepted.
  source_image = tileset ? SpriteModel::tileset_source_image : QString();
  file_tree_view->setEnabled(!tileset);
  update_source_image();
}

void ChangeSourceImageDialog::change_source_image_requested() {
  QModelIndexList selected;
  // The selection model can report one index per column of a row. Keeping column 0 counts each row
  // once.
  for (const QModelIndex& index : file_tree_view->selectionModel()->selectedIndexes()) {
    if (index.column() == 0) {
      selected.append(index);
    }
  }
  // When no row or several rows are selected, the previous choice is kept.
  if (selected.size() != 1) {
    return;
  }
  const QString path = file_system_model.filePath(selected.first());
  // A selected folder clears the choice, which done then refuses.
  if (QFileInfo(path).isDir()) {
    source_image.clear();
  } else {
    // Only the leading sprites folder goes: a path that names the folder again
    // further on stays whole. A file outside the folder leaves nothing chosen.
    source_image = quest.get_path_relative_to_sprites_path(path);
  }
  // Only the preview is refreshed here, because the tree already shows the new selection.
  update_image_view();
}

void ChangeSourceImageDialog::done(int result) {
  if (result == QDialog::Accepted) {
    const QString chosen = get_source_image();
    // Returning without calling QDialog::done keeps the dialog open after the error.
    if (chosen.isEmpty()) {
      GuiTools::error_dialog(tr("No image selected."));
      return;
    }
    if (chosen != SpriteModel::tileset_source_image) {
      // cleanPath resolves . and .. segments before the prefix test, and the relative path must
      // also come out non-empty.
      const QString path = QDir::cleanPath(sprites_path + chosen);
      if (!path.startsWith(sprites_path) || quest.get_path_relative_to_sprites_path(path).isEmpty()) {
        GuiTools::error_dialog(tr("The image '%1' is not in the sprites folder.").arg(chosen));
        return;
      }
    }
  }
  // Cancel, and an OK that passed the checks, close the dialog here.
  QDialog::done(result);
}

}  // namespace VelmoraEditor
