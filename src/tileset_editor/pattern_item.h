#pragma once

#include <QCoreApplication>
#include <QGraphicsPixmapItem>

namespace VelmoraEditor {

class TilesetModel;

/**
 * \brief The graphics item of one tile pattern in a tileset scene.
 *
 * Placed at the top-left corner of the pattern's frames, it shows all the
 * frames at once. Selected, it draws one blue outline per frame instead of
 * the usual dashed one. Its index is kept equal to the pattern's row.
 */
class PatternItem : public QGraphicsPixmapItem {
  Q_DECLARE_TR_FUNCTIONS(VelmoraEditor::PatternItem)

public:
  static constexpr int Type = QGraphicsItem::UserType + 1;

  PatternItem(TilesetModel& model, int index);
  ~PatternItem() override;

  int get_index() const;
  void set_index(int index);

  /** Takes the picture of the pattern's frames from the model again. */
  void rebuild_pixmap();

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
  int type() const override;

private:
  TilesetModel& model;
  int index;
};

}  // namespace VelmoraEditor
