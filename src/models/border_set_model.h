#pragma once

#include "models/border_kind_traits.h"

#include <QAbstractItemModel>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace VelmoraEditor {

class TilesetModel;

/**
 * \brief The contours of a tileset as a tree: one row per contour, under it
 * twelve rows, one per border kind, with the kind's picture and the pattern.
 *
 * Holds no data of its own besides the contour ids of its rows: every cell is
 * read from the tileset model. Rows follow the tileset model's contour
 * signals, and are checked again after the tileset model reloads its file.
 *
 * Tile pattern ids are dragged and dropped as "text/plain", the ids joined
 * with "\n". A drop on a kind row does not change the tileset: it asks for
 * the change with change_border_set_patterns_requested.
 */
class BorderSetModel : public QAbstractItemModel {
  Q_OBJECT

public:
  BorderSetModel(TilesetModel& tileset, QObject* parent = nullptr);

  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDropActions() const override;
  bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                       const QModelIndex& parent) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

  bool is_border_set_index(const QModelIndex& index) const;
  bool is_pattern_index(const QModelIndex& index) const;
  QString get_border_set_id(const QModelIndex& index) const;
  QModelIndex get_border_set_index(const QString& border_set_id) const;
  BorderKind get_border_kind(const QModelIndex& index) const;
  QString get_pattern_id(const QModelIndex& index) const;
  QPair<QString, QString> get_pattern_info(const QModelIndex& index) const;
  QModelIndex get_pattern_index(const QString& border_set_id, BorderKind border_kind) const;

signals:
  void change_border_set_patterns_requested(const QString& border_set_id, const QList<QString>& pattern_ids);

public slots:
  void border_set_created(const QString& border_set_id);
  void border_set_deleted(const QString& border_set_id);
  void border_set_id_changed(const QString& old_id, const QString& new_id);
  void border_set_pattern_changed(const QString& border_set_id, BorderKind border_kind,
                                  const QString& pattern_id);
  void pattern_id_changed(int old_index, const QString& old_id, int new_index, const QString& new_id);

private:
  void tileset_reset();
  /** The row of the contour whose id string lives at this address, or -1 (a stale pointer is never read). */
  int find_row(const void* id_pointer) const;
  int find_row(const QString& border_set_id) const;
  /** The dropped ids that may be written, or false when the drop must be refused. */
  bool read_dropped_ids(const QMimeData* data, QStringList& pattern_ids) const;

  TilesetModel& tileset;
  QList<std::shared_ptr<QString>> border_set_ids;
};

}  // namespace VelmoraEditor
