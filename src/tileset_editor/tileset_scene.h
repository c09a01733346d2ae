#pragma once

#include <QGraphicsScene>
#include <QItemSelection>
#include <QList>

class QGraphicsSimpleTextItem;

namespace VelmoraEditor {

class PatternItem;
class Quest;
class TilesetModel;

/**
 * \brief The graphics scene of one tileset: the tiles image over a
 * checkerboard, and one selectable item per tile pattern.
 *
 * The scene is the visual half of the tileset's pattern selection: selecting
 * items selects the patterns in the model, and the model's selection shows
 * in the scene. It never changes the patterns; it follows the model's
 * signals. Items sit in a list indexed by pattern row, so that every signal
 * finds its item directly.
 */
class TilesetScene : public QGraphicsScene {
  Q_OBJECT

public:
  TilesetScene(TilesetModel& model, QObject* parent);
  ~TilesetScene() override;

  const TilesetModel& get_model() const;
  TilesetModel& get_model();
  const Quest& get_quest() const;
  Quest& get_quest();

  /** The pattern row of a pattern item; -1 for any other item or null. */
  int get_pattern_index(const QGraphicsItem* item) const;
  /** The item of a pattern row, or null (no such row, or no tiles image). */
  PatternItem* get_pattern_item(int index) const;

  /** Selects or deselects every pattern item, then emits selectionChanged() once. */
  void select_all();
  void unselect_all();

public slots:
  void update_selection_to_scene(const QItemSelection& selected, const QItemSelection& deselected);
  void set_selection_from_scene();
  void update_pattern_position(int index);
  void pattern_created(int new_index, const QString& new_id);
  void pattern_deleted(int old_index, const QString& old_id);
  void pattern_id_changed(int old_index, const QString& old_id, int new_index, const QString& new_id);
  void image_changed();
  /** Makes the whole content again from the model. */
  void build();

protected:
  void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
  void set_all_selected(bool selected);
  void renumber_items();

  TilesetModel& model;
  QList<PatternItem*> pattern_items;
  QGraphicsSimpleTextItem* message_item = nullptr;  // Only while the tiles image is missing.
  bool built_with_image = false;
  bool building = false;  // Items deleted by a rebuild do not clear the model's selection.
};

}  // namespace VelmoraEditor
