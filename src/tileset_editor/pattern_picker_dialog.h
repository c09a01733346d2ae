#pragma once

#include <QDialog>

#include <memory>

namespace VelmoraEditor {

class TilesetModel;

namespace Ui {
class PatternPickerDialog;
}

/**
 * \brief The modal dialog that picks one pattern of a tileset.
 *
 * It shows the tileset read-only with single selection, in the model's own
 * selection: what is selected there when it opens shows selected.
 */
class PatternPickerDialog : public QDialog {
  Q_OBJECT

public:
  explicit PatternPickerDialog(TilesetModel& tileset, QWidget* parent = nullptr);
  ~PatternPickerDialog() override;

  /** The id of the single selected pattern; empty when not exactly one is selected. */
  QString get_pattern_id() const;

public slots:
  void done(int result) override;

private:
  std::unique_ptr<Ui::PatternPickerDialog> ui;
};

}  // namespace VelmoraEditor
