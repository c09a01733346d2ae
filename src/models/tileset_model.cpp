/*
 * Edits one tileset as a flat list model with one row per tile pattern. Rows follow the order of
 * ids_to_indexes, which is rebuilt from the engine's TilesetData after every change to the set of
 * ids. A parallel list of PatternEntry records holds each row's id and lazily cut pictures. The
 * pictures are cleared whenever a frame or the tiles image changes. Setters check the row and the
 * value, ignore an unchanged value, change the engine data and then emit a signal. Structural
 * changes save the selection as ids and restore it once rows have moved. File watchers reload the
 * data file and the image after a short delay. Contours (border sets) are edited by id and have no
 * rows.
 */
#include "models/tileset_model.h"
#include "core/color.h"
#include "core/data_files.h"
#include "core/editor_exception.h"
#include "core/file_tools.h"
#include "core/quest.h"
#include "core/rectangle.h"

#include <velmora/enum_info.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace VelmoraEditor {

using FileTools::from_engine_text;
using FileTools::to_engine_text;

namespace {

/** Delays before a changed file is read, so that a writer has finished. */
constexpr int data_file_delay_ms = 100;
constexpr int image_file_delay_ms = 500;

/** Cuts a rectangle out of an image; what lies outside the image comes out transparent. */
QPixmap cut(const QImage& image, const QRect& rect) {
  // This relies on reload_patterns_image having converted the image to a format with alpha, so the
  // pixels of the copy that lie outside the image come out transparent.
  return QPixmap::fromImage(image.copy(rect));
}

}  // namespace

// Nulls all three caches, so the next picture getter cuts them again from the current tiles image
// and frames.
void TilesetModel::PatternEntry::clear_pictures() {
  image = QPixmap();
  image_all_frames = QPixmap();
  icon = QPixmap();
}

TilesetModel::TilesetModel(Quest& quest, const QString& tileset_id, QObject* parent) :
    QAbstractListModel(parent), quest(quest), tileset_id(tileset_id), selection_model(this) {
  // Watching and the connections are set up before load. The image is read after load because
  // reload_patterns_image clears the pictures of the entries that load has just created.
  watch_files();
  connect(&data_file_watcher, &QFileSystemWatcher::fileChanged, this, &TilesetModel::data_file_changed);
  connect(&image_file_watcher, &QFileSystemWatcher::fileChanged, this, &TilesetModel::image_file_changed);
  connect(&quest, &Quest::file_renamed, this, &TilesetModel::quest_file_renamed);
  connect(&quest, &Quest::file_deleted, this, &TilesetModel::quest_file_deleted);

  load();
  reload_patterns_image();
}

const Quest& TilesetModel::get_quest() const {
  return quest;
}

Quest& TilesetModel::get_quest() {
  return quest;
}

QString TilesetModel::get_tileset_id() const {
  return tileset_id;
}

bool TilesetModel::get_auto_refresh_data_file() const {
  return auto_refresh_data_file;
}

void TilesetModel::set_auto_refresh_data_file(bool auto_refresh_data_file) {
  this->auto_refresh_data_file = auto_refresh_data_file;
}

void TilesetModel::load() {
  const QString path = quest.get_tileset_data_file_path(tileset_id);

  // Read into a new object first: a file that fails leaves the model untouched.
  Velmora::TilesetData new_tileset;
  DataFiles::load(new_tileset, path, tr("Cannot open tileset data file '%1'").arg(path));

  // A reset, not row signals: the whole id set may differ from the old one, so no row-by-row
  // change can describe it.
  beginResetModel();
  tileset = std::move(new_tileset);
  build_index();
  entries.clear();
  entries.reserve(static_cast<qsizetype>(ids_to_indexes.size()));
  for (const auto& kvp : ids_to_indexes) {
    // Appending in map order makes entry n hold the id whose row in ids_to_indexes is n. All three
    // pictures start null and are cut on first use.
    entries.append(PatternEntry{kvp.first, QPixmap(), QPixmap(), QPixmap()});
  }
  endResetModel();
}

void TilesetModel::save() const {
  const QString path = quest.get_tileset_data_file_path(tileset_id);
  // An unchanged tileset does not touch the file, so that no watcher wakes up.
  DataFiles::save(tileset, path, tr("Cannot save tileset data file '%1'").arg(path));
}

void TilesetModel::data_file_changed() {
  const QString path = quest.get_tileset_data_file_path(tileset_id);
  // The path leaves the watcher now and returns only after the delay, if the file still exists.
  // The pending flag collapses a burst of notifications into a single refresh.
  data_file_watcher.removePath(path);
  if (data_file_refresh_pending) {
    return;
  }
  data_file_refresh_pending = true;
  // With this as the context object, the timer callback is dropped if the model is destroyed
  // before the delay ends.
  QTimer::singleShot(data_file_delay_ms, this, [this, path]() {
    data_file_refresh_pending = false;
    // A file that is gone has nothing to refresh from: what the model holds stays.
    if (auto_refresh_data_file && QFile::exists(path)) {
      try {
        load();
      } catch (const EditorException& ex) {
        // A failed refresh is only logged. load throws before it resets anything, so the model
        // keeps its previous data.
        qWarning().noquote() << tr("Failed to refresh tileset: %1").arg(ex.get_message());
      }
    }
    if (QFile::exists(path)) {
      data_file_watcher.addPath(path);
    }
    // Emitted even when auto-refresh is off or the file is gone, so users learn that the file
    // changed on disk.
    emit tileset_data_file_changed();
  });
}

void TilesetModel::image_file_changed() {
  const QString path = quest.get_tileset_tiles_image_path(tileset_id);
  image_file_watcher.removePath(path);
  if (image_file_refresh_pending) {
    return;
  }
  image_file_refresh_pending = true;
  QTimer::singleShot(image_file_delay_ms, this, [this, path]() {
    image_file_refresh_pending = false;
    if (QFile::exists(path)) {
      image_file_watcher.addPath(path);
    }
    // Runs even when the image file is gone. The image then becomes null and every picture getter
    // returns a null pixmap.
    reload_patterns_image();
  });
}

void TilesetModel::watch_files() {
  // Both watchers are emptied first, so after a rename or a delete no stale path stays watched.
  // Only files that currently exist are added back.
  for (QFileSystemWatcher* watcher : {&data_file_watcher, &image_file_watcher}) {
    if (!watcher->files().isEmpty()) {
      watcher->removePaths(watcher->files());
    }
  }
  const QString data_path = quest.get_tileset_data_file_path(tileset_id);
  if (QFile::exists(data_path)) {
    data_file_watcher.addPath(data_path);
  }
  const QString image_path = quest.get_tileset_tiles_image_path(tileset_id);
  if (QFile::exists(image_path)) {
    image_file_watcher.addPath(image_path);
  }
}

/**
 * The quest announces each file that a rename moved, once every file of the
 * rename has moved and the resource list follows them. When the data file
 * moved with its element, the model takes the new id and watches the new
 * files; it keeps what it holds (the same data, the same picture).
 */
void TilesetModel::quest_file_renamed(const QString& old_path, const QString& new_path) {
  // Only a rename of this tileset's data file counts. Paths are compared after cleaning, so
  // separators and dot segments do not cause false mismatches.
  if (QDir::cleanPath(old_path) != QDir::cleanPath(quest.get_tileset_data_file_path(tileset_id))) {
    return;
  }
  // Only a starting value; is_resource_element overwrites it, and the check that follows requires
  // TILESET.
  ResourceType type = ResourceType::MAP;
  QString new_id;
  // The new path must be exactly the data file path of a tileset element. A file moved anywhere
  // else does not change the id.
  if (!quest.is_resource_element(QDir::cleanPath(new_path), type, new_id) || type != ResourceType::TILESET ||
      QDir::cleanPath(quest.get_tileset_data_file_path(new_id)) != QDir::cleanPath(new_path)) {
    return;
  }
  const QString old_id = tileset_id;
  // The id changes before watch_files because the paths to watch are derived from it.
  tileset_id = new_id;
  watch_files();
  emit tileset_id_changed(old_id, new_id);
}

/** A deleted tileset keeps what it holds for its users, and watches nothing. */
void TilesetModel::quest_file_deleted(const QString& path) {
  if (QDir::cleanPath(path) == QDir::cleanPath(quest.get_tileset_data_file_path(tileset_id))) {
    watch_files();
  }
}

void TilesetModel::reload_patterns_image() {
  QImage image(quest.get_tileset_tiles_image_path(tileset_id));
  if (!image.isNull()) {
    // With an alpha channel in every case (opaque and palette images too),
    // so that what lies outside the image is cut out transparent.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  // Assigned even when null, so a missing or unreadable image clears the previous picture.
  patterns_image = image;
  for (PatternEntry& entry : entries) {
    entry.clear_pictures();
  }
  emit tileset_image_file_reloaded();
}

QColor TilesetModel::get_background_color() const {
  return Color::to_qcolor(tileset.get_background_color());
}

void TilesetModel::set_background_color(const QColor& background_color) {
  const Velmora::Color color = Color::to_velmora_color(background_color);
  if (color == tileset.get_background_color()) {
    return;
  }
  tileset.set_background_color(color);
  emit background_color_changed(background_color);
}

int TilesetModel::rowCount(const QModelIndex& /* parent */) const {
  // The entries, not the engine: both agree except inside a change, when views may ask.
  return static_cast<int>(entries.size());
}

QVariant TilesetModel::data(const QModelIndex& index, int role) const {
  // Only the icon is given, for the decoration role. get_pattern_icon returns a null pixmap for a
  // row out of range.
  if (role != Qt::DecorationRole) {
    return QVariant();
  }
  return get_pattern_icon(index.row());
}

// ---------------------------------------------------------------- Id index

void TilesetModel::build_index() {
  ids_to_indexes.clear();
  for (const auto& kvp : tileset.get_patterns()) {
    // The hint at the end is only a speed-up when the engine's order matches the map's order; the
    // result is the same either way.
    ids_to_indexes.emplace_hint(ids_to_indexes.end(), from_engine_text(kvp.first), 0);
  }
  int row = 0;
  // Second pass: rows are numbered 0, 1, 2 in map order. For example, ids inserted as b, a, c end
  // up numbered in whatever order the map sorts them.
  for (auto& kvp : ids_to_indexes) {
    kvp.second = row++;
  }
}

int TilesetModel::get_num_patterns() const {
  // Counts the engine's patterns. pattern_exists(int) counts entries; the two agree except in the
  // middle of a change.
  return tileset.get_num_patterns();
}

bool TilesetModel::pattern_exists(int index) const {
  return index >= 0 && index < entries.size();
}

bool TilesetModel::pattern_exists(const QString& pattern_id) const {
  return ids_to_indexes.find(pattern_id) != ids_to_indexes.end();
}

int TilesetModel::id_to_index(const QString& pattern_id) const {
  const auto it = ids_to_indexes.find(pattern_id);
  return it != ids_to_indexes.end() ? it->second : -1;
}

QString TilesetModel::index_to_id(int index) const {
  if (!pattern_exists(index)) {
    return QString();
  }
  // Read from entries, not ids_to_indexes, so the id still matches the row that views know while a
  // change is under way.
  return entries.at(index).id;
}

QString TilesetModel::get_unique_pattern_id(const QString& pattern_id) const {
  if (!pattern_exists(pattern_id)) {
    return pattern_id;
  }

  const QStringList parts = pattern_id.split('_');
  QString prefix = pattern_id;
  // Wide: the number in an id may be the largest int.
  qint64 counter = 1;
  // Examples: "wall_3" existing gives prefix "wall" and counter 3, so "wall_4" is tried first.
  // "grass" existing keeps counter 1 and tries "grass_2". "a_b" existing has a non-numeric last
  // part, so counter 0 gives "a_b_1".
  if (parts.size() >= 2) {
    bool ok = false;
    const int number = parts.last().toInt(&ok);
    if (ok) {
      prefix = parts.mid(0, parts.size() - 1).join('_');
      counter = number;
    } else {
      counter = 0;
    }
  }

  QString candidate;
  // Each try increments first, so the input id itself is never returned once it exists.
  do {
    ++counter;
    candidate = QString("%1_%2").arg(prefix).arg(counter);
  } while (pattern_exists(candidate));
  return candidate;
}

bool TilesetModel::is_valid_pattern_id(const QString& pattern_id) {
  // Besides the characters that files and drag and drop cannot carry, ids
  // must be proper Unicode so that they come back from the engine unchanged.
  if (pattern_id.isEmpty() || !pattern_id.isValidUtf16()) {
    return false;
  }
  // Rejects quotes, backslashes and line breaks. is_valid_border_set_id applies the same rule to
  // contour ids.
  for (const QChar character : pattern_id) {
    if (character == '"' || character == '\'' || character == '\\' || character == '\n' ||
        character == '\r') {
      return false;
    }
  }
  return true;
}

// Returns the id so callers can convert it to engine text. Every row-based getter and setter goes
// through here, so an invalid row throws before anything is read or changed.
QString TilesetModel::check_index(int index) const {
  if (!pattern_exists(index)) {
    throw EditorException(tr("Invalid tile pattern index: %1").arg(index));
  }
  return entries.at(index).id;
}

const Velmora::TilePatternData& TilesetModel::get_pattern_data(int index) const {
  return tileset.get_pattern(to_engine_text(check_index(index)));
}

Velmora::TilePatternData& TilesetModel::get_pattern_data(int index) {
  return tileset.get_pattern(to_engine_text(check_index(index)));
}

// ---------------------------------------------------------------- Patterns

QStringList TilesetModel::take_selection() {
  // Rows shift during a structural change, so the selection is kept as ids, which do not shift.
  QStringList ids;
  const QModelIndexList selected = selection_model.selectedIndexes();
  for (const QModelIndex& index : selected) {
    ids.append(index_to_id(index.row()));
  }
  // Cleared before the rows change, so the selection model never holds a row that is being moved
  // or removed.
  selection_model.clear();
  return ids;
}

void TilesetModel::restore_selection(const QStringList& ids) {
  for (const QString& id : ids) {
    // Ids that no longer exist, such as a deleted pattern, get -1 and are skipped.
    const int index = id_to_index(id);
    if (index != -1) {
      add_to_selected(index);
    }
  }
}

int TilesetModel::create_pattern(const QString& pattern_id, const QRect& frame) {
  // All three checks run before anything changes, so a thrown exception leaves both the data and
  // the selection as they were.
  if (!is_valid_pattern_id(pattern_id)) {
    throw EditorException(tr("Invalid tile pattern id: '%1'").arg(pattern_id));
  }
  if (pattern_exists(pattern_id)) {
    throw EditorException(tr("Tile pattern '%1' already exists").arg(pattern_id));
  }
  const Velmora::Rectangle engine_frame = Rectangle::to_velmora_rect(frame);
  if (!Velmora::TilePatternData::is_valid_frame(engine_frame)) {
    throw EditorException(tr("Invalid frame for tile pattern '%1'").arg(pattern_id));
  }

  const QStringList selected_ids = take_selection();
  tileset.add_pattern(to_engine_text(pattern_id), Velmora::TilePatternData(engine_frame));
  build_index();
  // The new row is found only after the index has been rebuilt. For example, if existing rows are
  // a and c and the new id sorts between them, the row is 1.
  const int index = id_to_index(pattern_id);

  // The engine already holds the pattern here, but rowCount reads entries, which gain the row only
  // between the begin and end calls.
  beginInsertRows(QModelIndex(), index, index);
  entries.insert(index, PatternEntry{pattern_id, QPixmap(), QPixmap(), QPixmap()});
  endInsertRows();

  emit pattern_created(index, pattern_id);
  restore_selection(selected_ids);
  return index;
}

void TilesetModel::delete_pattern(int index) {
  // check_index throws for an invalid row before the selection or the data is touched.
  const QString id = check_index(index);

  const QStringList selected_ids = take_selection();
  tileset.remove_pattern(to_engine_text(id));
  build_index();

  beginRemoveRows(QModelIndex(), index, index);
  entries.removeAt(index);
  endRemoveRows();

  emit pattern_deleted(index, id);
  restore_selection(selected_ids);
}

void TilesetModel::delete_patterns(const QList<int>& indexes) {
  std::vector<std::pair<int, QString>> patterns;
  // Every row is checked before anything is removed, so one invalid row aborts the whole deletion.
  for (const int index : indexes) {
    patterns.emplace_back(index, check_index(index));
  }
  std::sort(patterns.begin(), patterns.end());
  // A row given twice is deleted once.
  patterns.erase(std::unique(patterns.begin(), patterns.end()), patterns.end());

  const QStringList selected_ids = take_selection();
  beginResetModel();
  // Removal goes from the highest row down, so each removal leaves the lower rows still to be
  // removed in place. For example, rows {3, 1, 3} become (1, id), (3, id) after sort and unique;
  // row 3 is removed, then row 1.
  for (auto it = patterns.rbegin(); it != patterns.rend(); ++it) {
    tileset.remove_pattern(to_engine_text(it->second));
    entries.removeAt(it->first);
  }
  build_index();
  // One reset covers all the removals instead of a separate remove-rows notice for each.
  endResetModel();
  restore_selection(selected_ids);
}

int TilesetModel::set_pattern_id(int index, const QString& new_id) {
  const QString old_id = index_to_id(index);
  // Renaming a row to its own id changes nothing and emits no signal. For an invalid row old_id is
  // empty, so control goes on to check_index, which throws.
  if (!old_id.isEmpty() && new_id == old_id) {
    return index;
  }
  check_index(index);
  if (!is_valid_pattern_id(new_id)) {
    throw EditorException(tr("Invalid tile pattern id: '%1'").arg(new_id));
  }
  if (pattern_exists(new_id)) {
    throw EditorException(tr("Tile pattern '%1' already exists").arg(new_id));
  }

  const QStringList selected_ids = take_selection();
  tileset.set_pattern_id(to_engine_text(old_id), to_engine_text(new_id));
  build_index();
  const int new_index = id_to_index(new_id);

  const bool moved = new_index != index;
  if (moved) {
    // Qt's move destination is the row before which the moved row lands, counted in the old
    // numbering, so moving down needs one more. For example, in rows a, b, c, d, renaming row 0 so
    // that it sorts between c and d gives new_index 2 and destination 3.
    beginMoveRows(QModelIndex(), index, index, QModelIndex(), new_index > index ? new_index + 1 : new_index);
  }
  // Runs even when the row does not move, where it does nothing. The id is set only after the
  // move, at the row's new position.
  entries.move(index, new_index);
  entries[new_index].id = new_id;
  if (moved) {
    endMoveRows();
  }

  emit pattern_id_changed(index, old_id, new_index, new_id);

  QStringList renamed_selection = selected_ids;
  // The renamed pattern's old id is replaced, so it stays selected under its new id.
  for (QString& id : renamed_selection) {
    if (id == old_id) {
      id = new_id;
    }
  }
  restore_selection(renamed_selection);
  return new_index;
}

// ---------------------------------------------------------------- Selection

QItemSelectionModel& TilesetModel::get_selection_model() {
  return selection_model;
}

bool TilesetModel::is_selection_empty() const {
  return selection_model.selection().isEmpty();
}

int TilesetModel::get_selection_count() const {
  return static_cast<int>(selection_model.selectedIndexes().size());
}

int TilesetModel::get_selected_index() const {
  const QModelIndexList selected = selection_model.selectedIndexes();
  // -1 for no selection and also for several selected rows. get_selected_id turns -1 into an empty
  // id.
  if (selected.size() != 1) {
    return -1;
  }
  return selected.first().row();
}

QString TilesetModel::get_selected_id() const {
  return index_to_id(get_selected_index());
}

QList<int> TilesetModel::get_selected_indexes() const {
  QList<int> result;
  const QModelIndexList selected = selection_model.selectedIndexes();
  for (const QModelIndex& index : selected) {
    result.append(index.row());
  }
  return result;
}

QStringList TilesetModel::get_selected_ids() const {
  QStringList result;
  const QModelIndexList selected = selection_model.selectedIndexes();
  for (const QModelIndex& index : selected) {
    result.append(index_to_id(index.row()));
  }
  return result;
}

void TilesetModel::set_selected_index(int index) {
  set_selected_indexes({index});
}

void TilesetModel::set_selected_indexes(const QList<int>& indexes) {
  QItemSelection selection;
  for (const int index : indexes) {
    const QModelIndex model_index = this->index(index);
    // Rows out of range give invalid indexes and are skipped.
    if (model_index.isValid()) {
      selection.select(model_index, model_index);
    }
  }
  const QModelIndexList new_indexes = selection.indexes();
  const QModelIndexList old_indexes = selection_model.selectedIndexes();
  const QSet<QPersistentModelIndex> new_set(new_indexes.begin(), new_indexes.end());
  const QSet<QPersistentModelIndex> old_set(old_indexes.begin(), old_indexes.end());
  // The lists are compared as sets, so order and repeats do not matter. An equal selection skips
  // the select call, and no selection-changed signal fires.
  if (new_set == old_set) {
    return;
  }
  selection_model.select(selection, QItemSelectionModel::ClearAndSelect);
}

void TilesetModel::add_to_selected(int index) {
  add_to_selected(QList<int>{index});
}

void TilesetModel::add_to_selected(const QList<int>& indexes) {
  QItemSelection selection;
  for (const int index : indexes) {
    const QModelIndex model_index = this->index(index);
    if (model_index.isValid()) {
      selection.select(model_index, model_index);
    }
  }
  selection_model.select(selection, QItemSelectionModel::Select);
}

bool TilesetModel::is_selected(int index) const {
  return selection_model.isSelected(this->index(index));
}

void TilesetModel::toggle_selected(int index) {
  selection_model.select(this->index(index), QItemSelectionModel::Toggle);
}

void TilesetModel::select_all() {
  // With no entries, index(0) and index(-1) would be invalid, so there is nothing to select.
  if (entries.isEmpty()) {
    return;
  }
  const QItemSelection selection(this->index(0), this->index(static_cast<int>(entries.size()) - 1));
  selection_model.select(selection, QItemSelectionModel::Select);
}

void TilesetModel::clear_selection() {
  selection_model.clear();
}

// ---------------------------------------------------------------- Pattern properties

template <typename Value, typename Getter>
bool TilesetModel::is_common_value(const QList<int>& indexes, Value& value, Getter getter) const {
  // An empty list gives false and leaves value untouched. value is written only when every row
  // returns the same value, e.g. rows with grounds WALL, WALL give true and WALL.
  if (indexes.isEmpty()) {
    return false;
  }
  // getter is a pointer to a member function. Called through it, the getter checks each row, so an
  // invalid row throws.
  const Value first = (this->*getter)(indexes.first());
  for (const int index : indexes) {
    if ((this->*getter)(index) != first) {
      return false;
    }
  }
  value = first;
  return true;
}

Velmora::Ground TilesetModel::get_pattern_ground(int index) const {
  return get_pattern_data(index).get_ground();
}

bool TilesetModel::is_common_pattern_ground(const QList<int>& indexes, Velmora::Ground& ground) const {
  return is_common_value(indexes, ground, &TilesetModel::get_pattern_ground);
}

void TilesetModel::set_pattern_ground(int index, Velmora::Ground ground) {
  // The row is checked before the value, so an invalid row throws even when the value is also
  // invalid.
  Velmora::TilePatternData& pattern = get_pattern_data(index);
  if (!Velmora::is_valid_enum_value(ground)) {
    throw EditorException(tr("Invalid ground: %1").arg(static_cast<int>(ground)));
  }
  // An unchanged ground returns before the signal, so listeners see only real changes.
  if (ground == pattern.get_ground()) {
    return;
  }
  pattern.set_ground(ground);
  emit pattern_ground_changed(index, ground);
}

int TilesetModel::get_pattern_default_layer(int index) const {
  return get_pattern_data(index).get_default_layer();
}

bool TilesetModel::is_common_pattern_default_layer(const QList<int>& indexes, int& default_layer) const {
  return is_common_value(indexes, default_layer, &TilesetModel::get_pattern_default_layer);
}

void TilesetModel::set_pattern_default_layer(int index, int default_layer) {
  Velmora::TilePatternData& pattern = get_pattern_data(index);
  // Unlike ground, repeat mode and scrolling, the layer value is passed to the engine without a
  // check here.
  if (default_layer == pattern.get_default_layer()) {
    return;
  }
  pattern.set_default_layer(default_layer);
  emit pattern_default_layer_changed(index, default_layer);
}

Velmora::PatternRepeatMode TilesetModel::get_pattern_repeat_mode(int index) const {
  return get_pattern_data(index).get_repeat_mode();
}

bool TilesetModel::is_common_pattern_repeat_mode(const QList<int>& indexes,
                                                 Velmora::PatternRepeatMode& repeat_mode) const {
  return is_common_value(indexes, repeat_mode, &TilesetModel::get_pattern_repeat_mode);
}

void TilesetModel::set_pattern_repeat_mode(int index, Velmora::PatternRepeatMode repeat_mode) {
  Velmora::TilePatternData& pattern = get_pattern_data(index);
  if (!Velmora::is_valid_enum_value(repeat_mode)) {
    throw EditorException(tr("Invalid repeat mode: %1").arg(static_cast<int>(repeat_mode)));
  }
  if (repeat_mode == pattern.get_repeat_mode()) {
    return;
  }
  pattern.set_repeat_mode(repeat_mode);
  emit pattern_repeat_mode_changed(index, repeat_mode);
}

Velmora::PatternScrolling TilesetModel::get_pattern_scrolling(int index) const {
  return get_pattern_data(index).get_scrolling();
}

bool TilesetModel::is_common_pattern_scrolling(const QList<int>& indexes,
                                               Velmora::PatternScrolling& scrolling) const {
  return is_common_value(indexes, scrolling, &TilesetModel::get_pattern_scrolling);
}

void TilesetModel::set_pattern_scrolling(int index, Velmora::PatternScrolling scrolling) {
  Velmora::TilePatternData& pattern = get_pattern_data(index);
  if (!Velmora::is_valid_enum_value(scrolling)) {
    throw EditorException(tr("Invalid scrolling: %1").arg(static_cast<int>(scrolling)));
  }
  if (scrolling == pattern.get_scrolling()) {
    return;
  }
  pattern.set_scrolling(scrolling);
  emit pattern_scrolling_changed(index, scrolling);
}

// ---------------------------------------------------------------- Frames

bool TilesetModel::is_pattern_multi_frame(int index) const {
  return get_pattern_data(index).is_multi_frame();
}

bool TilesetModel::are_patterns_multi_frame(const QList<int>& indexes) const {
  for (const int index : indexes) {
    if (!is_pattern_multi_frame(index)) {
      return false;
    }
  }
  return true;
}

int TilesetModel::get_pattern_num_frames(int index) const {
  return get_pattern_data(index).get_num_frames();
}

bool TilesetModel::is_common_pattern_num_frames(const QList<int>& indexes, int& num_frames) const {
  return is_common_value(indexes, num_frames, &TilesetModel::get_pattern_num_frames);
}

std::vector<Velmora::Rectangle> TilesetModel::make_strip(int index, int num_frames,
                                                         PatternSeparation separation) const {
  const Velmora::Rectangle first = get_pattern_data(index).get_frame();
  // The last frame bounds the strip: computed wide, so that no count can overflow.
  const qint64 last = static_cast<qint64>(num_frames - 1) *
                      (separation == PatternSeparation::VERTICAL ? first.height : first.width);
  const qint64 last_start = (separation == PatternSeparation::VERTICAL ? first.y : first.x) + last;
  if (last_start > Velmora::TilePatternData::max_frame_coordinate) {
    throw EditorException("Invalid number of frames");
  }

  std::vector<Velmora::Rectangle> frames;
  frames.reserve(static_cast<size_t>(num_frames));
  // Each frame is the first one shifted by whole frame widths (or heights), which makes a
  // contiguous strip that get_pattern_frames_bounding_box and get_pattern_separation rely on.
  for (int i = 0; i < num_frames; ++i) {
    Velmora::Rectangle frame = first;
    if (separation == PatternSeparation::VERTICAL) {
      frame.y += i * first.height;
    } else {
      frame.x += i * first.width;
    }
    frames.push_back(frame);
  }
  return frames;
}

void TilesetModel::check_frames(int index, const std::vector<Velmora::Rectangle>& frames) const {
  for (const Velmora::Rectangle& frame : frames) {
    if (!Velmora::TilePatternData::is_valid_frame(frame)) {
      throw EditorException(tr("Invalid frame for tile pattern '%1'").arg(index_to_id(index)));
    }
  }
}

void TilesetModel::set_pattern_num_frames(int index, int num_frames) {
  Velmora::TilePatternData& pattern = get_pattern_data(index);
  // Fewer than one frame throws even when the pattern already has that count.
  if (num_frames < 1) {
    throw EditorException("Invalid number of frames");
  }
  if (num_frames == pattern.get_num_frames()) {
    return;
  }
  // The current separation is kept; a single-frame pattern reads as HORIZONTAL, so growing it lays
  // the new frames out to the right.
  pattern.set_frames(make_strip(index, num_frames, get_pattern_separation(index)));
  // The picture caches are cleared because the all-frames picture and the bounding box depend on
  // the number of frames.
  entries[index].clear_pictures();
  emit pattern_num_frames_changed(index, num_frames);
}

PatternSeparation TilesetModel::get_pattern_separation(int index) const {
  const std::vector<Velmora::Rectangle>& frames = get_pattern_data(index).get_frames();
  // Only the first two frames decide. For example, frames at y 0 and y 16 give VERTICAL. A single
  // frame, or frames on the same row, give HORIZONTAL.
  if (frames.size() >= 2 && frames[1].y != frames[0].y) {
    return PatternSeparation::VERTICAL;
  }
  return PatternSeparation::HORIZONTAL;
}

bool TilesetModel::is_common_pattern_separation(const QList<int>& indexes,
                                                PatternSeparation& separation) const {
  return is_common_value(indexes, separation, &TilesetModel::get_pattern_separation);
}

void TilesetModel::set_pattern_separation(int index, PatternSeparation separation) {
  Velmora::TilePatternData& pattern = get_pattern_data(index);
  // Rejects values cast from outside the two enumerators.
  if (separation != PatternSeparation::HORIZONTAL && separation != PatternSeparation::VERTICAL) {
    throw EditorException(tr("Invalid separation: %1").arg(static_cast<int>(separation)));
  }
  // Separation has no meaning for a single frame, so the request is ignored with no signal.
  if (!pattern.is_multi_frame() || separation == get_pattern_separation(index)) {
    return;
  }
  const std::vector<Velmora::Rectangle> frames = make_strip(index, pattern.get_num_frames(), separation);
  pattern.set_frames(frames);
  entries[index].clear_pictures();
  emit pattern_separation_changed(index, separation);
}

int TilesetModel::get_pattern_frame_delay(int index) const {
  return get_pattern_data(index).get_frame_delay();
}

bool TilesetModel::is_common_pattern_frame_delay(const QList<int>& indexes, int& frame_delay) const {
  // An empty list passes this check and then gets false from is_common_value.
  if (!are_patterns_multi_frame(indexes)) {
    return false;
  }
  return is_common_value(indexes, frame_delay, &TilesetModel::get_pattern_frame_delay);
}

void TilesetModel::set_pattern_frame_delay(int index, int frame_delay) {
  Velmora::TilePatternData& pattern = get_pattern_data(index);
  // A non-positive delay throws even for a single-frame pattern, whose delay is otherwise ignored
  // on the next check.
  if (frame_delay <= 0) {
    throw EditorException("Invalid frame delay");
  }
  if (frame_delay == pattern.get_frame_delay() || !pattern.is_multi_frame()) {
    return;
  }
  pattern.set_frame_delay(frame_delay);
  emit pattern_frame_delay_changed(index, frame_delay);
}

bool TilesetModel::is_pattern_mirror_loop(int index) const {
  return get_pattern_data(index).is_mirror_loop();
}

bool TilesetModel::is_common_pattern_mirror_loop(const QList<int>& indexes, bool& mirror_loop) const {
  if (!are_patterns_multi_frame(indexes)) {
    return false;
  }
  return is_common_value(indexes, mirror_loop, &TilesetModel::is_pattern_mirror_loop);
}

void TilesetModel::set_pattern_mirror_loop(int index, bool mirror_loop) {
  Velmora::TilePatternData& pattern = get_pattern_data(index);
  // Mirror looping applies only to several frames, so for a single frame the request is ignored
  // with no signal.
  if (mirror_loop == pattern.is_mirror_loop() || !pattern.is_multi_frame()) {
    return;
  }
  pattern.set_mirror_loop(mirror_loop);
  emit pattern_mirror_loop_changed(index, mirror_loop);
}

QRect TilesetModel::get_pattern_frame(int index) const {
  return Rectangle::to_qrect(get_pattern_data(index).get_frame());
}

QList<QRect> TilesetModel::get_pattern_frames(int index) const {
  QList<QRect> result;
  for (const Velmora::Rectangle& frame : get_pattern_data(index).get_frames()) {
    result.append(Rectangle::to_qrect(frame));
  }
  return result;
}

QRect TilesetModel::get_pattern_frames_bounding_box(int index) const {
  const Velmora::TilePatternData& pattern = get_pattern_data(index);
  QRect box = Rectangle::to_qrect(pattern.get_frame());
  // The first frame is stretched over the whole strip. For example, a 16x16 frame at (32, 0) with
  // 3 horizontal frames gives a box of 48x16 at (32, 0).
  if (pattern.is_multi_frame()) {
    const int num_frames = pattern.get_num_frames();
    if (get_pattern_separation(index) == PatternSeparation::HORIZONTAL) {
      box.setWidth(box.width() * num_frames);
    } else {
      box.setHeight(box.height() * num_frames);
    }
  }
  return box;
}

void TilesetModel::set_pattern_position(int index, const QPoint& position) {
  Velmora::TilePatternData& pattern = get_pattern_data(index);
  const Velmora::Rectangle& first = pattern.get_frame();
  if (position.x() == first.x && position.y() == first.y) {
    return;
  }
  // The whole strip moves by the offset of the first frame, computed wide. For example, moving
  // from (16, 0) to (48, 8) gives dx 32 and dy 8, so a second frame at (32, 0) goes to (64, 8).
  const qint64 dx = static_cast<qint64>(position.x()) - first.x;
  const qint64 dy = static_cast<qint64>(position.y()) - first.y;
  // A copy is shifted: any frame out of range throws before set_frames, so the pattern stays
  // unchanged.
  std::vector<Velmora::Rectangle> frames = pattern.get_frames();
  for (Velmora::Rectangle& frame : frames) {
    const qint64 x = frame.x + dx;
    const qint64 y = frame.y + dy;
    if (std::llabs(x) > Velmora::TilePatternData::max_frame_coordinate ||
        std::llabs(y) > Velmora::TilePatternData::max_frame_coordinate) {
      throw EditorException(tr("Invalid frame for tile pattern '%1'").arg(index_to_id(index)));
    }
    frame.x = static_cast<int>(x);
    frame.y = static_cast<int>(y);
  }
  pattern.set_frames(frames);
  entries[index].clear_pictures();
  emit pattern_position_changed(index);
  const QModelIndex model_index = this->index(index);
  // An empty role list means every role may have changed, so views fetch the icon again.
  emit dataChanged(model_index, model_index, {});
}

void TilesetModel::set_pattern_box(int index, const QRect& box) {
  Velmora::TilePatternData& pattern = get_pattern_data(index);
  const Velmora::Rectangle engine_box = Rectangle::to_velmora_rect(box);
  if (engine_box == pattern.get_frame()) {
    return;
  }
  // Only the new first frame is checked here.
  check_frames(index, {engine_box});
  pattern.set_frame(engine_box);
  entries[index].clear_pictures();
  emit pattern_position_changed(index);
  const QModelIndex model_index = this->index(index);
  emit dataChanged(model_index, model_index, {});
}

// ---------------------------------------------------------------- Pictures

QImage TilesetModel::get_patterns_image() const {
  return patterns_image;
}

QPixmap TilesetModel::get_pattern_image(int index) const {
  // A row out of range and a missing tiles image both give a null pixmap.
  if (!pattern_exists(index) || patterns_image.isNull()) {
    return QPixmap();
  }
  PatternEntry& entry = entries[index];
  // The frame is cut once and cached until clear_pictures nulls it after a frame change or an
  // image reload.
  if (entry.image.isNull()) {
    const Velmora::TilePatternData& pattern = tileset.get_pattern(to_engine_text(entry.id));
    entry.image = cut(patterns_image, Rectangle::to_qrect(pattern.get_frame()));
  }
  return entry.image;
}

QPixmap TilesetModel::get_pattern_image_all_frames(int index) const {
  if (!pattern_exists(index) || patterns_image.isNull()) {
    return QPixmap();
  }
  PatternEntry& entry = entries[index];
  const Velmora::TilePatternData& pattern = tileset.get_pattern(to_engine_text(entry.id));
  // A single-frame pattern shares the single-image cache rather than filling a second one.
  if (!pattern.is_multi_frame()) {
    return get_pattern_image(index);
  }
  if (entry.image_all_frames.isNull()) {
    entry.image_all_frames = cut(patterns_image, get_pattern_frames_bounding_box(index));
  }
  return entry.image_all_frames;
}

QPixmap TilesetModel::get_pattern_icon(int index) const {
  const QPixmap image = get_pattern_image(index);
  if (image.isNull()) {
    return QPixmap();
  }
  PatternEntry& entry = entries[index];
  if (!entry.icon.isNull()) {
    return entry.icon;
  }

  // The conversion keeps an alpha channel, so the padding added by the copy below comes out
  // transparent.
  QImage icon = image.toImage().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  // Tiles of up to 16 pixels each way are doubled and taller ones are shrunk to 32 pixels high.
  // For example, 8x8 becomes 16x16 and 24x48 becomes 16x32.
  if (icon.height() <= 16 && icon.width() <= 16) {
    icon = icon.scaledToHeight(icon.height() * 2, Qt::FastTransformation);
  } else if (icon.height() > 32) {
    icon = icon.scaledToHeight(32, Qt::FastTransformation);
  }
  const int dx = (32 - icon.width()) / 2;
  const int dy = (32 - icon.height()) / 2;
  // A negative origin centres the picture in a 32x32 square. For example, a 16x16 picture gives dx
  // 8 and is copied from (-8, -8). A 48x16 picture keeps its size, gets dx -8, and has its middle
  // 32 columns kept.
  icon = icon.copy(-dx, -dy, 32, 32);
  entry.icon = QPixmap::fromImage(icon);
  return entry.icon;
}

// ---------------------------------------------------------------- Contours

int TilesetModel::get_num_border_sets() const {
  return tileset.get_num_border_sets();
}

QStringList TilesetModel::get_border_set_ids() const {
  QStringList ids;
  for (const auto& kvp : tileset.get_border_sets()) {
    ids.append(from_engine_text(kvp.first));
  }
  return ids;
}

bool TilesetModel::border_set_exists(const QString& border_set_id) const {
  return tileset.border_set_exists(to_engine_text(border_set_id));
}

// Returns the engine text of the id, so callers do not convert it a second time.
std::string TilesetModel::check_border_set(const QString& border_set_id) const {
  std::string id = to_engine_text(border_set_id);
  if (!tileset.border_set_exists(id)) {
    throw EditorException(tr("No such contour: '%1'").arg(border_set_id));
  }
  return id;
}

namespace {

void check_border_kind(Velmora::BorderKind border_kind) {
  if (!Velmora::BorderSet::is_valid_kind(border_kind)) {
    // tr cannot be used outside the class, so the class's own context is given, and this message
    // shares its translations with the class.
    throw EditorException(
        QCoreApplication::translate("VelmoraEditor::TilesetModel", "Invalid border kind: %1")
            .arg(static_cast<int>(border_kind)));
  }
}

}  // namespace

bool TilesetModel::border_set_patterns_exist(const QString& border_set_id) const {
  const std::string id = to_engine_text(border_set_id);
  if (!tileset.border_set_exists(id)) {
    return false;
  }
  for (const std::string& pattern_id : tileset.get_border_set(id).get_patterns()) {
    // Empty ids count as unset kinds and pass. An unknown contour gives false here rather than
    // throwing.
    if (!pattern_id.empty() && !pattern_exists(from_engine_text(pattern_id))) {
      return false;
    }
  }
  return true;
}

QString TilesetModel::get_border_set_pattern(const QString& border_set_id,
                                             Velmora::BorderKind border_kind) const {
  const std::string id = check_border_set(border_set_id);
  check_border_kind(border_kind);
  return from_engine_text(tileset.get_border_set(id).get_pattern(border_kind));
}

bool TilesetModel::has_border_set_pattern(const QString& border_set_id,
                                          Velmora::BorderKind border_kind) const {
  const std::string id = check_border_set(border_set_id);
  check_border_kind(border_kind);
  return tileset.get_border_set(id).has_pattern(border_kind);
}

QStringList TilesetModel::get_border_set_patterns(const QString& border_set_id) const {
  const std::string id = check_border_set(border_set_id);
  QStringList pattern_ids;
  for (const std::string& pattern_id : tileset.get_border_set(id).get_patterns()) {
    pattern_ids.append(from_engine_text(pattern_id));
  }
  return pattern_ids;
}

bool TilesetModel::is_border_set_inner(const QString& border_set_id) const {
  return tileset.get_border_set(check_border_set(border_set_id)).is_inner();
}

void TilesetModel::create_border_set(const QString& border_set_id) {
  // The existence check runs first, so an id that is both taken and invalid is reported as already
  // existing.
  if (border_set_exists(border_set_id)) {
    throw EditorException(tr("Contour already exists: '%1'").arg(border_set_id));
  }
  if (!is_valid_border_set_id(border_set_id)) {
    throw EditorException(tr("Invalid contour id: '%1'").arg(border_set_id));
  }
  if (!tileset.add_border_set(to_engine_text(border_set_id), Velmora::BorderSet())) {
    throw EditorException(tr("Failed to create contour '%1'").arg(border_set_id));
  }
  emit border_set_created(border_set_id);
}

void TilesetModel::delete_border_set(const QString& border_set_id) {
  const std::string id = check_border_set(border_set_id);
  if (!tileset.remove_border_set(id)) {
    throw EditorException(tr("Failed to delete contour '%1'").arg(border_set_id));
  }
  emit border_set_deleted(border_set_id);
}

void TilesetModel::set_border_set_id(const QString& old_id, const QString& new_id) {
  check_border_set(old_id);
  if (!is_valid_border_set_id(new_id)) {
    throw EditorException(tr("Invalid contour id: '%1'").arg(new_id));
  }
  if (border_set_exists(new_id)) {
    throw EditorException(tr("Contour id already in use: '%1'").arg(new_id));
  }
  if (!tileset.set_border_set_id(to_engine_text(old_id), to_engine_text(new_id))) {
    throw EditorException(tr("Failed to rename contour '%1'").arg(old_id));
  }
  emit border_set_id_changed(old_id, new_id);
}

void TilesetModel::set_border_set_pattern(const QString& border_set_id, Velmora::BorderKind border_kind,
                                          const QString& pattern_id) {
  const std::string id = check_border_set(border_set_id);
  check_border_kind(border_kind);
  Velmora::BorderSet& border_set = tileset.get_border_set(id);
  // Compared in editor text. An unchanged pattern returns before any signal.
  if (from_engine_text(border_set.get_pattern(border_kind)) == pattern_id) {
    return;
  }
  border_set.set_pattern(border_kind, to_engine_text(pattern_id));
  emit border_set_pattern_changed(border_set_id, border_kind, pattern_id);
}

void TilesetModel::set_border_set_patterns(const QString& border_set_id, const QStringList& pattern_ids) {
  check_border_set(border_set_id);
  // The i-th id goes to border kind i. Ids past the number of kinds are ignored, and kinds beyond
  // a shorter list keep their patterns.
  const int count = std::min(static_cast<int>(pattern_ids.size()), Velmora::border_kind_count);
  for (int i = 0; i < count; ++i) {
    // Each kind goes through the single-kind setter, so there is one signal for each kind that
    // actually changed.
    set_border_set_pattern(border_set_id, static_cast<Velmora::BorderKind>(i), pattern_ids.at(i));
  }
}

void TilesetModel::set_border_set_inner(const QString& border_set_id, bool inner) {
  Velmora::BorderSet& border_set = tileset.get_border_set(check_border_set(border_set_id));
  if (inner == border_set.is_inner()) {
    return;
  }
  border_set.set_inner(inner);
  emit border_set_inner_changed(border_set_id, inner);
}

bool TilesetModel::is_valid_border_set_id(const QString& border_set_id) {
  return is_valid_pattern_id(border_set_id);
}

QPixmap TilesetModel::get_border_set_image(const QString& border_set_id) const {
  const std::string id = to_engine_text(border_set_id);
  if (!tileset.border_set_exists(id)) {
    return QPixmap();
  }
  const QString top_id = from_engine_text(tileset.get_border_set(id).get_pattern(Velmora::BorderKind::TOP));
  // Uses the TOP kind's pattern. An unset or unknown id gives row -1 and therefore a null pixmap.
  return get_pattern_image(id_to_index(top_id));
}

QPixmap TilesetModel::get_border_set_icon(const QString& border_set_id) const {
  const std::string id = to_engine_text(border_set_id);
  if (!tileset.border_set_exists(id)) {
    return QPixmap();
  }
  const QString top_id = from_engine_text(tileset.get_border_set(id).get_pattern(Velmora::BorderKind::TOP));
  return get_pattern_icon(id_to_index(top_id));
}

}  // namespace VelmoraEditor
