/*
 * Presents a tileset's contours as a two-level Qt item model. Top-level rows are contour ids, and
 * each has one child row per border kind, with the kind's icon and name in column 0 and its
 * pattern in column 1. Only the ids are stored, each in a shared string whose address is the
 * internal pointer of its child indexes, so a child finds its parent row by address. Every cell is
 * read from TilesetModel on demand. Rows follow the tileset's contour signals, and a drop emits a
 * request instead of editing.
 */
#include "models/border_set_model.h"
#include "core/editor_exception.h"
#include "models/tileset_model.h"

#include <QIcon>
#include <QMimeData>
#include <QPixmap>

namespace VelmoraEditor {

namespace {

constexpr int num_columns = 2;
const QString mime_type = "text/plain";

bool is_kind_row(int row) {
  return row >= 0 && row < Velmora::border_kind_count;
}

}  // namespace

BorderSetModel::BorderSetModel(TilesetModel& tileset, QObject* parent) :
    QAbstractItemModel(parent), tileset(tileset) {
  for (const QString& id : tileset.get_border_set_ids()) {
    border_set_ids.append(std::make_shared<QString>(id));
  }

  // Connected before any view can connect to the same signals: rows are up to date when views hear of a
  // change.
  connect(&tileset, &TilesetModel::border_set_created, this, &BorderSetModel::border_set_created);
  connect(&tileset, &TilesetModel::border_set_deleted, this, &BorderSetModel::border_set_deleted);
  connect(&tileset, &TilesetModel::border_set_id_changed, this, &BorderSetModel::border_set_id_changed);
  connect(&tileset, &TilesetModel::border_set_pattern_changed, this,
          &BorderSetModel::border_set_pattern_changed);
  connect(&tileset, &TilesetModel::pattern_id_changed, this, &BorderSetModel::pattern_id_changed);
  connect(&tileset, &TilesetModel::modelReset, this, &BorderSetModel::tileset_reset);
}

int BorderSetModel::find_row(const void* id_pointer) const {
  for (int row = 0; row < border_set_ids.size(); ++row) {
    // Compares addresses only, so an index whose contour has been removed finds no row.
    if (border_set_ids.at(row).get() == id_pointer) {
      return row;
    }
  }
  return -1;
}

int BorderSetModel::find_row(const QString& border_set_id) const {
  for (int row = 0; row < border_set_ids.size(); ++row) {
    if (*border_set_ids.at(row) == border_set_id) {
      return row;
    }
  }
  return -1;
}

int BorderSetModel::columnCount(const QModelIndex& /* parent */) const {
  return num_columns;
}

int BorderSetModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) {
    return static_cast<int>(border_set_ids.size());
  }
  if (is_border_set_index(parent)) {
    return Velmora::border_kind_count;
  }
  return 0;
}

QModelIndex BorderSetModel::index(int row, int column, const QModelIndex& parent) const {
  if (!hasIndex(row, column, parent)) {
    return QModelIndex();
  }
  if (!parent.isValid()) {
    return createIndex(row, column);
  }
  // Child indexes carry their contour's string address, which the shared pointer keeps fixed while
  // other rows are inserted or removed.
  return createIndex(row, column, border_set_ids.at(parent.row()).get());
}

QModelIndex BorderSetModel::parent(const QModelIndex& index) const {
  if (!is_pattern_index(index)) {
    return QModelIndex();
  }
  const int row = find_row(index.internalPointer());
  if (row == -1) {
    return QModelIndex();
  }
  return createIndex(row, 0);
}

bool BorderSetModel::is_border_set_index(const QModelIndex& index) const {
  // Top-level indexes are created without a pointer; that alone tells the two levels apart.
  return index.isValid() && index.internalPointer() == nullptr;
}

bool BorderSetModel::is_pattern_index(const QModelIndex& index) const {
  return index.isValid() && index.internalPointer() != nullptr;
}

QString BorderSetModel::get_border_set_id(const QModelIndex& index) const {
  if (is_pattern_index(index)) {
    const int row = find_row(index.internalPointer());
    return row != -1 ? *border_set_ids.at(row) : QString();
  }
  // Checked against both the tileset's count and the local list, so a row past either yields an
  // empty id.
  if (is_border_set_index(index) && index.row() < tileset.get_num_border_sets() &&
      index.row() < border_set_ids.size()) {
    return *border_set_ids.at(index.row());
  }
  return QString();
}

QModelIndex BorderSetModel::get_border_set_index(const QString& border_set_id) const {
  const int row = find_row(border_set_id);
  if (row == -1) {
    return QModelIndex();
  }
  return index(row, 0);
}

BorderKind BorderSetModel::get_border_kind(const QModelIndex& index) const {
  if (!is_pattern_index(index)) {
    return BorderKind::NONE;
  }
  // Kind rows are numbered by kind value, so row 0 is kind 0; NONE has no row.
  return static_cast<BorderKind>(index.row());
}

QString BorderSetModel::get_pattern_id(const QModelIndex& index) const {
  if (!is_pattern_index(index) || !is_kind_row(index.row())) {
    return QString();
  }
  const QString border_set_id = get_border_set_id(index);
  // Rows can briefly name a contour that a reload removed: such a cell is empty.
  if (border_set_id.isEmpty() || !tileset.border_set_exists(border_set_id)) {
    return QString();
  }
  return tileset.get_border_set_pattern(border_set_id, static_cast<BorderKind>(index.row()));
}

QPair<QString, QString> BorderSetModel::get_pattern_info(const QModelIndex& index) const {
  return {get_border_set_id(index), get_pattern_id(index)};
}

QModelIndex BorderSetModel::get_pattern_index(const QString& border_set_id, BorderKind border_kind) const {
  if (border_kind == BorderKind::NONE) {
    return QModelIndex();
  }
  return index(static_cast<int>(border_kind), 1, get_border_set_index(border_set_id));
}

QVariant BorderSetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() >= num_columns) {
    return QVariant();
  }

  if (is_border_set_index(index)) {
    if (index.column() == 0 && role == Qt::DisplayRole) {
      const QString border_set_id = get_border_set_id(index);
      if (!border_set_id.isEmpty()) {
        return border_set_id;
      }
    }
    return QVariant();
  }

  const int kind = index.row();
  // A kind cell whose contour has left the list shows nothing.
  if (!is_kind_row(kind) || find_row(index.internalPointer()) == -1) {
    return QVariant();
  }
  if (index.column() == 0) {
    switch (role) {
      case Qt::DecorationRole:
        return QIcon(QString(":/images/border_kind_%1.svg").arg(kind));
      case Qt::ToolTipRole:
        return EnumTraits<BorderKind>::get_friendly_name(static_cast<BorderKind>(kind));
      default:
        return QVariant();
    }
  }

  switch (role) {
    case Qt::DisplayRole:
      return get_pattern_id(index);
    case Qt::DecorationRole:
      return tileset.get_pattern_icon(tileset.id_to_index(get_pattern_id(index)));
    default:
      return QVariant();
  }
}

Qt::ItemFlags BorderSetModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractItemModel::flags(index);
  if (!index.isValid() || is_border_set_index(index)) {
    // The root and contour rows accept drops so a drag can pass over them; dropMimeData then
    // refuses them.
    return flags | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
  }
  if (index.column() == 0) {
    // The kind column is only a label: it cannot be selected or dragged, but it still takes drops.
    flags &= ~(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    return flags | Qt::ItemIsDropEnabled;
  }
  flags |= Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
  // Only a cell that holds a pattern can start a drag.
  if (!get_pattern_id(index).isEmpty()) {
    flags |= Qt::ItemIsDragEnabled;
  }
  return flags;
}

QStringList BorderSetModel::mimeTypes() const {
  return {mime_type};
}

QMimeData* BorderSetModel::mimeData(const QModelIndexList& indexes) const {
  if (indexes.isEmpty()) {
    return nullptr;
  }
  QStringList pattern_ids;
  for (const QModelIndex& index : indexes) {
    const QString pattern_id = get_pattern_id(index);
    // Cells without a pattern are skipped, so the text holds only real ids.
    if (!pattern_id.isEmpty()) {
      pattern_ids.append(pattern_id);
    }
  }
  QMimeData* data = new QMimeData();
  data->setText(pattern_ids.join('\n'));
  return data;
}

Qt::DropActions BorderSetModel::supportedDropActions() const {
  return Qt::CopyAction | Qt::MoveAction;
}

bool BorderSetModel::read_dropped_ids(const QMimeData* data, QStringList& pattern_ids) const {
  if (data == nullptr || !data->hasText()) {
    return false;
  }
  // A trailing line feed gives a final empty entry: "a", line feed, "b", line feed splits into
  // "a", "b" and an empty id.
  pattern_ids = data->text().split('\n');
  // Only patterns of this tileset; an empty id (after a final line feed) clears its kind.
  for (const QString& pattern_id : pattern_ids) {
    // One unknown id refuses the whole drop.
    if (!pattern_id.isEmpty() && !tileset.pattern_exists(pattern_id)) {
      return false;
    }
  }
  return true;
}

bool BorderSetModel::canDropMimeData(const QMimeData* data, Qt::DropAction /* action */, int /* row */,
                                     int /* column */, const QModelIndex& /* parent */) const {
  QStringList pattern_ids;
  // Only the payload is checked here; the target is checked when the drop happens.
  return read_dropped_ids(data, pattern_ids);
}

bool BorderSetModel::dropMimeData(const QMimeData* data, Qt::DropAction /* action */, int /* row */,
                                  int /* column */, const QModelIndex& parent) {
  QStringList dropped_ids;
  if (!read_dropped_ids(data, dropped_ids)) {
    return false;
  }
  // Drops land only on a kind row; the root or a contour row is refused.
  if (!is_pattern_index(parent) || !is_kind_row(parent.row())) {
    return false;
  }
  const QString border_set_id = get_border_set_id(parent);
  if (border_set_id.isEmpty() || !tileset.border_set_exists(border_set_id)) {
    return false;
  }

  QStringList pattern_ids = tileset.get_border_set_patterns(border_set_id);
  // Dropped ids fill consecutive kinds from the target row and stop at the last kind. Three ids
  // dropped on the second-to-last row write that row and the last, and the third is ignored.
  for (int i = 0; i < dropped_ids.size() && parent.row() + i < Velmora::border_kind_count; ++i) {
    pattern_ids[parent.row() + i] = dropped_ids.at(i);
  }
  // The tileset is left unchanged here; the new list goes out as a request.
  emit change_border_set_patterns_requested(border_set_id, pattern_ids);
  return true;
}

void BorderSetModel::border_set_created(const QString& border_set_id) {
  // A contour that is already listed is not added twice.
  if (find_row(border_set_id) != -1) {
    return;
  }
  const int position = static_cast<int>(tileset.get_border_set_ids().indexOf(border_set_id));
  if (position == -1) {
    return;
  }
  // The tileset's position is clamped to the list length, so the insert stays in range.
  const int row = std::min(position, static_cast<int>(border_set_ids.size()));
  beginInsertRows(QModelIndex(), row, row);
  border_set_ids.insert(row, std::make_shared<QString>(border_set_id));
  endInsertRows();
}

void BorderSetModel::border_set_deleted(const QString& border_set_id) {
  const int row = find_row(border_set_id);
  if (row == -1) {
    return;
  }
  beginRemoveRows(QModelIndex(), row, row);
  border_set_ids.removeAt(row);
  endRemoveRows();
}

void BorderSetModel::border_set_id_changed(const QString& old_id, const QString& new_id) {
  if (find_row(old_id) == -1) {
    return;
  }
  // A rename becomes removal plus insertion, so the row moves to the new id's position. The new id
  // gets a new string, so the old child indexes stop resolving.
  border_set_deleted(old_id);
  border_set_created(new_id);
}

void BorderSetModel::border_set_pattern_changed(const QString& border_set_id, BorderKind border_kind,
                                                const QString& /* pattern_id */) {
  const QModelIndex index = get_pattern_index(border_set_id, border_kind);
  if (index.isValid()) {
    emit dataChanged(index, index);
  }
}

void BorderSetModel::pattern_id_changed(int /* old_index */, const QString& old_id, int /* new_index */,
                                        const QString& new_id) {
  try {
    for (const QString& border_set_id : tileset.get_border_set_ids()) {
      for (int kind = 0; kind < Velmora::border_kind_count; ++kind) {
        const BorderKind border_kind = static_cast<BorderKind>(kind);
        // Every kind of every contour that used the old id is pointed at the new one through the
        // tileset.
        if (tileset.get_border_set_pattern(border_set_id, border_kind) == old_id) {
          tileset.set_border_set_pattern(border_set_id, border_kind, new_id);
        }
      }
    }
  } catch (const EditorException& ex) {
    // A failure is reported and ends the loop; changes made before it stay.
    ex.print_message();
  }
}

void BorderSetModel::tileset_reset() {
  // A reload can bring other contours: rows must name only contours that exist.
  const QStringList ids = tileset.get_border_set_ids();
  QStringList current_ids;
  for (const std::shared_ptr<QString>& id : border_set_ids) {
    current_ids.append(*id);
  }
  // A different list, or the same ids in another order, resets the whole model and discards every
  // index.
  if (ids != current_ids) {
    beginResetModel();
    border_set_ids.clear();
    for (const QString& id : ids) {
      border_set_ids.append(std::make_shared<QString>(id));
    }
    endResetModel();
    return;
  }
  // Same contours: their patterns may have changed.
  for (int row = 0; row < border_set_ids.size(); ++row) {
    const QModelIndex parent = index(row, 0);
    // With the same contours, every kind row of each contour is reported changed in both columns.
    emit dataChanged(index(0, 0, parent), index(Velmora::border_kind_count - 1, num_columns - 1, parent));
  }
}

}  // namespace VelmoraEditor
