/*
 * A dialog built from a generated form whose tileset view shows the given tileset, read-only and
 * with at most one selected pattern; after exec the chosen pattern is read back from the tileset
 * model's selected index.
 */
#include "tileset_editor/pattern_picker_dialog.h"

#include "models/tileset_model.h"
#include "ui_pattern_picker_dialog.h"

namespace VelmoraEditor {

PatternPickerDialog::PatternPickerDialog(TilesetModel& tileset, QWidget* parent) :
    QDialog(parent), ui(std::make_unique<Ui::PatternPickerDialog>()) {
  ui->setupUi(this);
  ui->tileset_view->set_tileset(&tileset);
  ui->tileset_view->set_read_only(true);
  ui->tileset_view->set_multi_selection_enabled(false);
}

PatternPickerDialog::~PatternPickerDialog() = default;

QString PatternPickerDialog::get_pattern_id() const {
  const TilesetModel* tileset = ui->tileset_view->get_tileset();
  // A view without a tileset gives an empty id.
  if (tileset == nullptr) {
    return QString();
  }
  return tileset->index_to_id(tileset->get_selected_index());
}

void PatternPickerDialog::done(int result) {
  QDialog::done(result);
}

}  // namespace VelmoraEditor
