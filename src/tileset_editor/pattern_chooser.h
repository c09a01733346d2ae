#pragma once

#include <QPushButton>

namespace VelmoraEditor {

class TilesetModel;

/**
 * \brief A button that shows a tile pattern id with the pattern's icon; a
 * click picks another pattern of the tileset in a dialog.
 *
 * The id is the button's text. Without a tileset, a click does nothing.
 */
class PatternChooser : public QPushButton {
  Q_OBJECT

public:
  explicit PatternChooser(QWidget* parent = nullptr);

  void set_tileset(TilesetModel* tileset);
  QString get_pattern_id() const;
  void set_pattern_id(const QString& pattern_id);

signals:
  void pattern_id_changed(const QString& pattern_id);

public slots:
  void pick_pattern_requested();

private:
  void update_icon();

  TilesetModel* tileset = nullptr;
};

}  // namespace VelmoraEditor
