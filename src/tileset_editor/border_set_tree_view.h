#pragma once

#include "models/border_kind_traits.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTreeView>

namespace VelmoraEditor {

class BorderSetModel;
class TilesetModel;

/**
 * \brief The contours of a tileset as a tree: patterns are dropped on their
 * border kinds, the Delete and F2 actions become requests, and a contour that
 * is created or renamed gets selected.
 *
 * It changes nothing itself: the tileset editor turns its requests into
 * undo commands.
 */
class BorderSetTreeView : public QTreeView {
  Q_OBJECT

public:
  explicit BorderSetTreeView(QWidget* parent = nullptr);

  /** Shows a tileset; called once. */
  void set_tileset(TilesetModel& tileset);
  BorderSetModel* get_border_set_model() const;

  /** The contour of the first selected contour or border kind row, or an empty string. */
  QString get_selected_border_set_id() const;
  /** Selects a contour's row; an empty id clears the selection. */
  void set_selected_border_set_id(const QString& border_set_id);

signals:
  void delete_border_sets_requested(const QList<QString>& border_set_ids);
  void delete_border_set_patterns_requested(const QList<QPair<QString, BorderKind>>& patterns);
  void change_border_set_patterns_requested(const QString& border_set_id, const QList<QString>& pattern_ids);
  /** F2 while the tree has the focus. */
  void change_selected_border_set_id_requested();

public slots:
  void delete_border_set_selection_requested();

private:
  void border_set_created(const QString& border_set_id);
  void border_set_deleted(const QString& border_set_id);
  void border_set_id_changed(const QString& old_id, const QString& new_id);

  TilesetModel* tileset = nullptr;
  BorderSetModel* model = nullptr;
};

}  // namespace VelmoraEditor
