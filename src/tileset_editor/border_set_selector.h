#pragma once

#include <QComboBox>
#include <QString>

#include <memory>

namespace VelmoraEditor {

class Quest;
class TilesetModel;

/**
 * \brief A combo box of the contours of one tileset, with their icons.
 *
 * It keeps a tileset model of its own, which follows the data file: when the
 * file changes on disk the list is rebuilt with the same contour current if
 * it still exists, and when the tiles image changes the icons are redrawn.
 * Each item holds its contour id as text and as data.
 */
class BorderSetSelector : public QComboBox {
  Q_OBJECT

public:
  explicit BorderSetSelector(QWidget* parent = nullptr);
  ~BorderSetSelector() override;

  /**
   * \brief Shows the contours of a tileset.
   *
   * \throws EditorException when the tileset cannot be loaded; the list is
   * then empty (it never goes on showing another tileset's contours).
   */
  void set_tileset_id(Quest& quest, const QString& tileset_id);
  /** The tileset shown, or an empty string. */
  QString get_tileset_id() const;

  /** The current contour, or an empty string. */
  QString get_selected_border_set_id() const;
  /** Makes a contour current; nothing when the list does not have it. */
  void set_selected_border_set_id(const QString& border_set_id);

public slots:
  void build();

private:
  std::unique_ptr<TilesetModel> tileset;
};

}  // namespace VelmoraEditor
