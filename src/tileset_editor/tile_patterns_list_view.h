#pragma once

#include <QListView>

namespace VelmoraEditor {

class TilesetModel;

/**
 * \brief The patterns of a tileset as a list of icons, in the model's own
 * selection: the list and every view of the model select together.
 */
class TilePatternsListView : public QListView {
  Q_OBJECT

public:
  explicit TilePatternsListView(QWidget* parent = nullptr);

  void set_model(TilesetModel& model);

signals:
  void delete_selected_patterns_requested();
  void change_selected_pattern_id_requested();
};

}  // namespace VelmoraEditor
