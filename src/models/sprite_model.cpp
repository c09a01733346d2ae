/*
 * Wraps an engine sprite as a Qt tree model for the editor: animations are the top rows, in the
 * order of the name-to-row map, and each animation's directions are its children. Every row has a
 * heap-held Index that Qt model indexes point to. The engine data, the name-to-row map and the
 * entry list must change together inside each begin/end pair so views never see them disagree.
 * Structural edits save the selection, clear it, change the rows and then select the same item
 * again by name and number. Each animation caches its image, and each direction caches its cut
 * frames and its icon; the setters mark these caches dirty.
 */
#include "models/sprite_model.h"
#include "core/data_files.h"
#include "core/editor_exception.h"
#include "core/point.h"
#include "core/quest.h"
#include "core/rectangle.h"
#include "core/size.h"
#include "core/sprite_origin.h"

#include <QFont>

#include <algorithm>

namespace VelmoraEditor {

namespace {

// QString::fromStdString reads the bytes as UTF-8, so this and to_utf8 convert between engine
// names and Qt names.
QString from_utf8(const std::string& text) {
  return QString::fromStdString(text);
}

std::string to_utf8(const QString& text) {
  return text.toStdString();
}

// Side in pixels of the square direction icons built by get_direction_icon.
constexpr int icon_size = 32;

}  // namespace

// The Index lives on the heap behind a shared pointer, so the address given to createIndex stays
// the same when the entry lists insert, remove or move entries; copies of an entry share the same
// Index.
SpriteModel::DirectionEntry::DirectionEntry(const Index& index) :
  index(std::make_shared<Index>(index)) {
}

SpriteModel::AnimationEntry::AnimationEntry(const Index& index) :
  index(std::make_shared<Index>(index)) {
}

/**
 * \brief Loads the sprite.
 * \throws EditorException when the file cannot be read.
 */
SpriteModel::SpriteModel(const Quest& quest, const QString& sprite_id, QObject* parent) :
  QAbstractItemModel(parent),
  quest(quest),
  sprite_id(sprite_id),
  selection_model(this) {

  // DataFiles::load reports a failure with the message given here, and the constructor then throws
  // before any row exists.
  const QString path = quest.get_sprite_path(sprite_id);
  DataFiles::load(sprite, path, tr("Cannot open sprite '%1'").arg(path));
  // Rows are found by their decoded names: a name that is not valid UTF-8
  // would not lead back to its animation.
  for (const auto& kvp : sprite.get_animations()) {
    // A name that does not come back byte for byte after decoding and encoding again is refused.
    // Otherwise get_animation, which encodes the decoded name, would look up a different key.
    if (to_utf8(from_utf8(kvp.first)) != kvp.first) {
      throw EditorException(tr("Cannot open sprite '%1'").arg(path));
    }
  }

  // The map must be built first: the animation entries below are added in the map's iteration
  // order, so entry i is the animation whose map value is i.
  build_index_map();
  for (const auto& kvp : names_to_indexes) {
    const QString& name = kvp.first;
    AnimationEntry entry{ Index(name) };
    // Each direction entry gets its number here; later inserts, deletes and moves keep these
    // numbers in step through renumber_directions.
    const int num_directions = sprite.get_animation(to_utf8(name)).get_num_directions();
    for (int i = 0; i < num_directions; ++i) {
      entry.directions.append(DirectionEntry(Index(name, i)));
    }
    animations.append(entry);
  }

  // The sprite's tileset starts as the first tileset in the database. If the quest has no tileset,
  // it stays empty.
  const QStringList tilesets = quest.get_database().get_elements(ResourceType::TILESET);
  if (!tilesets.isEmpty()) {
    tileset_id = tilesets.first();
  }
}

SpriteModel::~SpriteModel() = default;

const Quest& SpriteModel::get_quest() const {
  return quest;
}

QString SpriteModel::get_sprite_id() const {
  return sprite_id;
}

QString SpriteModel::get_tileset_id() const {
  return tileset_id;
}

/**
 * \throws EditorException when the file cannot be written; the old file then stays.
 */
void SpriteModel::save() const {
  // Validation runs before DataFiles::save, so when an animation is refused nothing is written.
  const QString path = quest.get_sprite_path(sprite_id);

  // A frame to loop on can end up past the frames when frames or directions
  // are removed; the file could not be read back, so say which animation to fix.
  for (const auto& kvp : sprite.get_animations()) {
    const Velmora::SpriteAnimationData& animation = kvp.second;
    // A loop-on frame of -1 (no loop) always passes. Example: with at most 3 frames, any value
    // from 0 to 2 passes, and 3 or more is refused.
    if (animation.get_loop_on_frame() >= animation.get_max_num_frames()) {
      throw EditorException(tr("Cannot save sprite '%1': the frame to loop on of animation '%2' is beyond its frames")
                                .arg(path, from_utf8(kvp.first)));
    }
  }

  DataFiles::save(sprite, path, tr("Cannot save sprite '%1'").arg(path));
}

// ---------------------------------------------------------------- Tree

int SpriteModel::columnCount(const QModelIndex& /* parent */) const {
  // Only one column: the name of the animation or direction.
  return 1;
}

int SpriteModel::rowCount(const QModelIndex& parent) const {
  // An invalid parent is the root, whose children are the animations.
  if (!parent.isValid()) {
    return animations.size();
  }
  const Index* index = static_cast<const Index*>(parent.internalPointer());
  // Directions have a number of zero or more and are leaves; animations have a negative number and
  // have one child per direction.
  if (index->direction_nb >= 0) {
    return 0;
  }
  return get_animation_num_directions(*index);
}

QModelIndex SpriteModel::index(int row, int column, const QModelIndex& parent) const {
  // Any other column, or a negative row, gives an invalid index, as Qt views expect for requests
  // out of range.
  if (column != 0 || row < 0) {
    return QModelIndex();
  }
  if (!parent.isValid()) {
    if (row >= animations.size()) {
      return QModelIndex();
    }
    // The internal pointer is the entry's own Index, so parent() and data() can read the name and
    // number back from any model index.
    return createIndex(row, column, animations[row].index.get());
  }
  const AnimationEntry* entry = find_animation_entry(*static_cast<const Index*>(parent.internalPointer()));
  // A parent that itself has a parent is a direction, and directions have no children.
  if (entry == nullptr || parent.parent().isValid() || row >= entry->directions.size()) {
    return QModelIndex();
  }
  return createIndex(row, column, entry->directions[row].index.get());
}

QModelIndex SpriteModel::parent(const QModelIndex& model_index) const {
  if (!model_index.isValid()) {
    return QModelIndex();
  }
  const Index* index = static_cast<const Index*>(model_index.internalPointer());
  // An animation row sits at the top level, so its parent is the root.
  if (index->direction_nb < 0) {
    return QModelIndex();
  }
  // The parent row is found by the animation's name through the map, not stored in the Index, so
  // it stays right after renames and reorders.
  const int row = get_animation_nb(*index);
  if (row < 0 || row >= animations.size()) {
    return QModelIndex();
  }
  return createIndex(row, 0, animations[row].index.get());
}

bool SpriteModel::hasChildren(const QModelIndex& parent) const {
  // Goes through rowCount, so direction rows and animations with no direction report no children.
  return rowCount(parent) > 0;
}

Qt::ItemFlags SpriteModel::flags(const QModelIndex& model_index) const {
  // The default flags: rows can be selected but not edited in place.
  return QAbstractItemModel::flags(model_index);
}

QVariant SpriteModel::data(const QModelIndex& model_index, int role) const {
  if (!model_index.isValid()) {
    return QVariant();
  }
  const Index& index = *static_cast<const Index*>(model_index.internalPointer());
  // An Index whose animation or direction is gone shows nothing rather than reading missing engine
  // data.
  if (!exists(index)) {
    return QVariant();
  }

  if (index.is_animation_index()) {
    // The default animation is marked twice: a suffix on its name and a bold font.
    const bool is_default = index.animation_name == get_default_animation_name();
    switch (role) {
      case Qt::DisplayRole:
        return is_default ? index.animation_name + tr(" (default)") : index.animation_name;
      case Qt::DecorationRole:
        // The folder icon is loaded once, on the first request, and then shared by every animation
        // row.
        if (!animation_icon) {
          animation_icon = QIcon(":/images/icon_folder_open.svg");
        }
        return *animation_icon;
      case Qt::FontRole:
        if (is_default) {
          QFont font;
          font.setWeight(QFont::Bold);
          return font;
        }
        return QVariant();
      default:
        return QVariant();
    }
  }

  switch (role) {
    case Qt::DisplayRole: {
      QString suffix;
      // Only animations with exactly four directions name them. Example: direction 1 of four shows
      // "Direction 1 (up)"; with three directions it shows "Direction 1 " with no name after it.
      if (get_animation_num_directions(index) == 4) {
        const QString names[] = { tr("(right)"), tr("(up)"), tr("(left)"), tr("(down)") };
        suffix = names[index.direction_nb];
      }
      // A direction row's picture is its icon, made from its first frame.
      return tr("Direction %1 %2").arg(index.direction_nb).arg(suffix);
    }
    case Qt::DecorationRole:
      return get_direction_icon(index);
    default:
      return QVariant();
  }
}

// ---------------------------------------------------------------- Queries

QString SpriteModel::get_default_animation_name() const {
  // This is the engine's value, decoded; it can name an animation that does not exist, and then no
  // row is marked as the default.
  return from_utf8(sprite.get_default_animation_name());
}

QStringList SpriteModel::get_animation_names() const {
  QStringList names;
  // The names come out in map order, which is also the row order.
  for (const auto& kvp : names_to_indexes) {
    names << kvp.first;
  }
  return names;
}

bool SpriteModel::animation_exists(const Index& index) const {
  return names_to_indexes.find(index.animation_name) != names_to_indexes.end();
}

int SpriteModel::get_animation_nb(const Index& index) const {
  const auto it = names_to_indexes.find(index.animation_name);
  return it != names_to_indexes.end() ? it->second : -1;
}

SpriteModel::Index SpriteModel::get_animation_index(int animation_nb) const {
  if (animation_nb < 0 || animation_nb >= animations.size()) {
    return Index();
  }
  // Only the name is kept, so the result is always an animation index even if a direction was
  // asked for.
  return Index(animations[animation_nb].index->animation_name);
}

bool SpriteModel::exists(const Index& index) const {
  // An empty name never exists, so the default Index means nothing is selected.
  if (index.animation_name.isEmpty()) {
    return false;
  }
  if (index.direction_nb >= 0) {
    return direction_exists(index);
  }
  return animation_exists(index);
}

QModelIndex SpriteModel::get_model_index(const Index& index) const {
  if (!exists(index)) {
    return QModelIndex();
  }
  // exists() has just passed, so the row is valid and, for a direction, its number is within the
  // entry's directions.
  const int row = get_animation_nb(index);
  const AnimationEntry& entry = animations[row];
  if (index.direction_nb < 0) {
    return createIndex(row, 0, entry.index.get());
  }
  return createIndex(index.direction_nb, 0, entry.directions[index.direction_nb].index.get());
}

int SpriteModel::get_animation_num_directions(const Index& index) const {
  if (!animation_exists(index)) {
    return 0;
  }
  return get_animation(index).get_num_directions();
}

Velmora::SpriteAnimationData SpriteModel::get_animation_data(const Index& index) const {
  if (!animation_exists(index)) {
    return Velmora::SpriteAnimationData();
  }
  return get_animation(index);
}

QString SpriteModel::get_animation_source_image(const Index& index) const {
  if (!animation_exists(index)) {
    return QString();
  }
  return from_utf8(get_animation(index).get_src_image());
}

bool SpriteModel::is_animation_image_tileset(const Index& index) const {
  return animation_exists(index) && get_animation(index).src_image_is_tileset();
}

quint32 SpriteModel::get_animation_frame_delay(const Index& index) const {
  if (!animation_exists(index)) {
    return 0;
  }
  return get_animation(index).get_frame_delay();
}

int SpriteModel::get_animation_loop_on_frame(const Index& index) const {
  if (!animation_exists(index)) {
    return -1;
  }
  return get_animation(index).get_loop_on_frame();
}

int SpriteModel::get_animation_max_num_frames(const Index& index) const {
  if (!animation_exists(index)) {
    return 0;
  }
  return get_animation(index).get_max_num_frames();
}

bool SpriteModel::direction_exists(const Index& index) const {
  return !index.animation_name.isEmpty() && index.direction_nb >= 0 &&
      index.direction_nb < get_animation_num_directions(index);
}

Velmora::SpriteAnimationDirectionData SpriteModel::get_direction_data(const Index& index) const {
  if (!direction_exists(index)) {
    return Velmora::SpriteAnimationDirectionData();
  }
  return get_direction(index);
}

QPoint SpriteModel::get_direction_position(const Index& index) const {
  if (!direction_exists(index)) {
    return QPoint(0, 0);
  }
  return Point::to_qpoint(get_direction(index).get_xy());
}

QSize SpriteModel::get_direction_size(const Index& index) const {
  if (!direction_exists(index)) {
    // For a missing direction the size is (-1, -1), not a valid size, unlike the zero points the
    // position and origin getters return.
    return QSize(-1, -1);
  }
  return Size::to_qsize(get_direction(index).get_size());
}

QPoint SpriteModel::get_direction_origin(const Index& index) const {
  if (!direction_exists(index)) {
    return QPoint(0, 0);
  }
  return Point::to_qpoint(get_direction(index).get_origin());
}

int SpriteModel::get_direction_num_frames(const Index& index) const {
  if (!direction_exists(index)) {
    // A missing direction reports one frame and one column, the smallest values
    // check_direction_values accepts.
    return 1;
  }
  return get_direction(index).get_num_frames();
}

int SpriteModel::get_direction_num_columns(const Index& index) const {
  if (!direction_exists(index)) {
    return 1;
  }
  return get_direction(index).get_num_columns();
}

QRect SpriteModel::get_direction_first_frame_rect(const Index& index) const {
  if (!direction_exists(index)) {
    return QRect();
  }
  return Rectangle::to_qrect(get_direction(index).get_frame());
}

QList<QRect> SpriteModel::get_direction_frames(const Index& index) const {
  QList<QRect> frames;
  if (!direction_exists(index)) {
    return frames;
  }
  for (const Velmora::Rectangle& frame : get_direction(index).get_all_frames()) {
    frames.append(Rectangle::to_qrect(frame));
  }
  return frames;
}

QRect SpriteModel::get_direction_all_frames_rect(const Index& index) const {
  if (!direction_exists(index)) {
    return QRect();
  }
  const QList<QRect> frames = get_direction_frames(index);
  const QRect first = get_direction_first_frame_rect(index);
  // The box starts from the first frame and only grows to the right and downwards. Example: a 16 x
  // 16 first frame at (0, 0) and a second one at (16, 0) give right 31 and bottom 15, a 32 x 16
  // box.
  int right = first.right();
  int bottom = first.bottom();
  for (const QRect& frame : frames) {
    right = std::max(right, frame.right());
    bottom = std::max(bottom, frame.bottom());
  }
  // QRect built from two points treats the bottom-right point as inside the box, so the width is
  // right minus left plus one.
  return QRect(first.topLeft(), QPoint(right, bottom));
}

QPoint SpriteModel::get_direction_default_origin(const QSize& size) {
  // New directions get this default origin, which is computed from the frame size alone.
  return get_default_sprite_origin(size);
}

// ---------------------------------------------------------------- Internal accessors

const Velmora::SpriteAnimationData& SpriteModel::get_animation(const Index& index) const {
  // These accessors do no check of their own: callers test animation_exists or direction_exists
  // first.
  return sprite.get_animation(to_utf8(index.animation_name));
}

Velmora::SpriteAnimationData& SpriteModel::get_animation(const Index& index) {
  return sprite.get_animation(to_utf8(index.animation_name));
}

const Velmora::SpriteAnimationDirectionData& SpriteModel::get_direction(const Index& index) const {
  return get_animation(index).get_direction(index.direction_nb);
}

Velmora::SpriteAnimationDirectionData& SpriteModel::get_direction(const Index& index) {
  return get_animation(index).get_direction(index.direction_nb);
}

const SpriteModel::AnimationEntry* SpriteModel::find_animation_entry(const Index& index) const {
  const int row = get_animation_nb(index);
  // The row is the map value, which is also the position of the entry in the animations list.
  return row >= 0 ? &animations[row] : nullptr;
}

const SpriteModel::DirectionEntry* SpriteModel::find_direction_entry(const Index& index) const {
  if (!direction_exists(index)) {
    return nullptr;
  }
  // direction_exists has checked the name and the number, so both lookups are within range.
  return &animations[get_animation_nb(index)].directions[index.direction_nb];
}

// ---------------------------------------------------------------- Checks

void SpriteModel::build_index_map() {
  names_to_indexes.clear();
  for (const auto& kvp : sprite.get_animations()) {
    // The first pass only collects the names in key order; the values are filled in by the second
    // pass.
    names_to_indexes.emplace(from_utf8(kvp.first), 0);
  }
  int row = 0;
  // Each name gets its rank in the map's order. Example: three names get rows 0, 1 and 2 from the
  // first key to the last.
  for (auto& kvp : names_to_indexes) {
    kvp.second = row++;
  }
}

void SpriteModel::check_animation_exists(const Index& index) const {
  if (!animation_exists(index)) {
    throw EditorException(tr("Animation '%1' does not exist").arg(index.animation_name));
  }
}

void SpriteModel::check_direction_exists(const Index& index) const {
  if (!direction_exists(index)) {
    throw EditorException(tr("Direction %1 does not exist in animation '%2'")
                              .arg(index.direction_nb)
                              .arg(index.animation_name));
  }
}

void SpriteModel::check_new_animation_name(const QString& name) const {
  if (name.isEmpty()) {
    throw EditorException(tr("Animation name cannot be empty"));
  }
  if (animation_exists(Index(name))) {
    throw EditorException(tr("Animation '%1' already exists").arg(name));
  }
}

/** Refuses values that would make frames impossible to cut or the file impossible to read back. */
void SpriteModel::check_direction_values(const QSize& size, int num_frames, int num_columns) {
  // The frame count and the column count share the same upper bound. Example: 0 columns, or one
  // more than the bound, is refused, just like a frame size of 0 x 5.
  const int max = Velmora::SpriteAnimationDirectionData::max_num_frames;
  if (size.width() < 1 || size.height() < 1) {
    throw EditorException(tr("Invalid frame size: %1 x %2").arg(size.width()).arg(size.height()));
  }
  if (num_frames < 1 || num_frames > max) {
    throw EditorException(tr("Invalid number of frames: %1 (it must be from 1 to %2)").arg(num_frames).arg(max));
  }
  if (num_columns < 1 || num_columns > max) {
    throw EditorException(tr("Invalid number of columns: %1 (it must be from 1 to %2)").arg(num_columns).arg(max));
  }
}

// ---------------------------------------------------------------- Structural changes

void SpriteModel::create_animation(const QString& name) {
  // The new animation is empty, so the checks on directions have nothing to look at.
  insert_animation(Index(name), Velmora::SpriteAnimationData());
}

void SpriteModel::insert_animation(const Index& index, const Velmora::SpriteAnimationData& data) {
  const QString& name = index.animation_name;
  check_new_animation_name(name);
  for (const Velmora::SpriteAnimationDirectionData& direction : data.get_directions()) {
    check_direction_values(Size::to_qsize(direction.get_size()), direction.get_num_frames(),
                           direction.get_num_columns());
  }
  // The engine refuses an animation that the file could not hold: check before any row moves.
  std::string problem;
  if (!data.is_valid(problem)) {
    throw EditorException(tr("Invalid animation '%1': %2").arg(name, QString::fromStdString(problem)));
  }

  // The selection is saved as a name and number, not as a model index, because rows move during
  // the change.
  const Index selection = get_selected_index();
  selection_model.clear();

  // Views query the model while rows are about to change: the engine data,
  // the row map and the entries change together between begin and end.
  const int row = get_new_animation_row(name, -1);
  // The row is computed from the map before the insertion. Example: with rows {a: 0, c: 1}, adding
  // b finds c by lower_bound and gets row 1; a name after every key gets the map size.
  beginInsertRows(QModelIndex(), row, row);
  sprite.add_animation(to_utf8(name), data);
  // The map is rebuilt from the engine, so every later row shifts up by one along with the
  // inserted entry.
  build_index_map();
  AnimationEntry entry{ Index(name) };
  for (int i = 0; i < data.get_num_directions(); ++i) {
    entry.directions.append(DirectionEntry(Index(name, i)));
  }
  // The entry goes to the same row the map gave the name, so the list and the map agree again
  // before endInsertRows.
  animations.insert(row, entry);
  endInsertRows();

  emit animation_created(index);
  restore_selection(selection);
}

void SpriteModel::delete_animation(const Index& index) {
  check_animation_exists(index);
  // The row is read before the removal, while the map still holds the name.
  const int row = get_animation_nb(index);
  const Index selection = get_selected_index();
  selection_model.clear();

  beginRemoveRows(QModelIndex(), row, row);
  sprite.remove_animation(to_utf8(index.animation_name));
  // After the rebuild, every row after the deleted one moves down by one, in step with removeAt.
  build_index_map();
  animations.removeAt(row);
  endRemoveRows();

  emit animation_deleted(index);
  restore_selection(selection);
}

void SpriteModel::set_animation_name(const Index& index, const QString& name) {
  const QString old_name = index.animation_name;
  if (name == old_name) {
    return;
  }
  check_animation_exists(index);
  check_new_animation_name(name);

  Index selection = get_selected_index();
  selection_model.clear();
  const int old_row = get_animation_nb(index);
  // The map still holds the old name here, so get_new_animation_row corrects for the row being
  // left. Example: rows a, b, c, d and a renamed cc: lower_bound finds d at row 3, which is after
  // row 0, so the new row is 2.
  const int new_row = get_new_animation_row(name, old_row);
  const QString old_default = get_default_animation_name();

  const bool moved = old_row != new_row;
  if (moved) {
    // Qt wants the destination before the move: moving down, that is the row after the target.
    // Example: from row 0 to row 2 passes 3, while QList::move takes 2.
    beginMoveRows(QModelIndex(), old_row, old_row, QModelIndex(), new_row > old_row ? new_row + 1 : new_row);
  }
  // The engine rename runs before the map rebuild, which reads the names from the engine.
  sprite.set_animation_name(to_utf8(old_name), to_utf8(name));
  build_index_map();
  if (moved) {
    animations.move(old_row, new_row);
  }
  // Renamed in place: the cached pictures and the views' persistent indexes stay.
  AnimationEntry& entry = animations[new_row];
  // The shared Index objects are renamed, not replaced, so model indexes and cached pictures still
  // point to them.
  entry.index->animation_name = name;
  for (DirectionEntry& direction : entry.directions) {
    direction.index->animation_name = name;
  }
  if (moved) {
    endMoveRows();
  }

  emit animation_name_changed(index, Index(name));

  // The default animation follows its rename.
  const QString new_default = get_default_animation_name();
  // The default is read again from the engine after the rename; the signal is only sent if it
  // changed.
  if (new_default != old_default) {
    emit default_animation_changed(old_default, new_default);
  }

  // A selection in the renamed animation, the animation itself or one of its directions, follows
  // it under the new name.
  if (selection.animation_name == old_name) {
    selection.animation_name = name;
  }
  restore_selection(selection);
}

int SpriteModel::get_new_animation_row(const QString& name, int old_row) const {
  const auto it = names_to_indexes.lower_bound(name);
  // lower_bound gives the first key not ordered before the name, whose rank is the row the name
  // would take.
  const int row = it == names_to_indexes.end() ? static_cast<int>(names_to_indexes.size()) : it->second;
  // A renamed animation leaves its old row first.
  return old_row >= 0 && old_row < row ? row - 1 : row;
}

int SpriteModel::add_direction(const Index& index, const QRect& frame, int num_frames, int num_columns) {
  check_animation_exists(index);
  check_direction_values(frame.size(), num_frames, num_columns);

  const Index selection = get_selected_index();
  // reset() clears the selection like clear() but, in Qt, sends no signals.
  selection_model.reset();

  Velmora::SpriteAnimationDirectionData direction(Point::to_velmora_point(frame.topLeft()),
                                                  Size::to_velmora_size(frame.size()));
  direction.set_num_frames(num_frames);
  direction.set_num_columns(num_columns);
  // The origin is not a parameter: it is always derived from the frame size.
  direction.set_origin(Point::to_velmora_point(get_direction_default_origin(frame.size())));

  const Index animation_index(index.animation_name);
  AnimationEntry& entry = animations[get_animation_nb(animation_index)];
  // A new direction is always appended, so its number is the old count.
  const int direction_nb = entry.directions.size();
  beginInsertRows(get_model_index(animation_index), direction_nb, direction_nb);
  get_animation(animation_index).add_direction(direction);
  entry.directions.append(DirectionEntry(Index(index.animation_name, direction_nb)));
  endInsertRows();

  emit direction_added(Index(index.animation_name, direction_nb));
  restore_selection(selection);
  return direction_nb;
}

int SpriteModel::insert_direction(const Index& index, const Velmora::SpriteAnimationDirectionData& data) {
  check_animation_exists(index);
  const int num_directions = get_animation_num_directions(index);
  // A number equal to the count is allowed and appends the direction. Example: with 3 directions,
  // 0 to 3 are accepted and 4 is refused.
  if (index.direction_nb < 0 || index.direction_nb > num_directions) {
    throw EditorException(tr("Invalid direction number %1 in animation '%2'")
                              .arg(index.direction_nb)
                              .arg(index.animation_name));
  }
  check_direction_values(Size::to_qsize(data.get_size()), data.get_num_frames(), data.get_num_columns());

  Index selection = get_selected_index();
  selection_model.reset();

  const Index animation_index(index.animation_name);
  AnimationEntry& entry = animations[get_animation_nb(animation_index)];
  const int direction_nb = index.direction_nb;
  beginInsertRows(get_model_index(animation_index), direction_nb, direction_nb);
  Velmora::SpriteAnimationData& animation = get_animation(animation_index);
  animation.add_direction(data);
  // The engine can only append a direction, so the new one is added last and then moved to its
  // place.
  animation.move_direction(num_directions, direction_nb);
  entry.directions.insert(direction_nb, DirectionEntry(Index(index.animation_name, direction_nb)));
  // All entries are numbered again by position, since every direction after the insert point moved
  // one up. Example: inserting at 1 among 3 turns the old 1 and 2 into 2 and 3.
  renumber_directions(entry);
  endInsertRows();

  emit direction_added(Index(index.animation_name, direction_nb));

  // The directions from the new one on moved one number up: so does the selection.
  if (selection.animation_name == index.animation_name && selection.direction_nb >= direction_nb) {
    ++selection.direction_nb;
  }
  restore_selection(selection);
  return direction_nb;
}

void SpriteModel::delete_direction(const Index& index) {
  check_direction_exists(index);

  Index selection = get_selected_index();
  const int deleted_nb = index.direction_nb;
  const int num_directions = get_animation_num_directions(index);
  // Only a selected direction of this animation needs adjusting; a selected animation row keeps
  // its place.
  if (selection.animation_name == index.animation_name && selection.direction_nb >= 0) {
    // Deleting the selected direction leaves the same number selected, which is now the next
    // direction. Only the last direction falls back to the one before it.
    if (selection.direction_nb == deleted_nb) {
      // The direction that takes its place, or else the previous one.
      if (deleted_nb == num_directions - 1) {
        // Example: with 4 directions, deleting the selected 3 selects 2; deleting the only
        // direction selects the animation.
        selection.direction_nb = deleted_nb - 1;  // -1: the animation itself.
      }
    } else if (selection.direction_nb > deleted_nb) {
      --selection.direction_nb;
    }
  }
  selection_model.reset();

  const Index animation_index(index.animation_name);
  AnimationEntry& entry = animations[get_animation_nb(animation_index)];
  beginRemoveRows(get_model_index(animation_index), deleted_nb, deleted_nb);
  get_animation(animation_index).remove_direction(deleted_nb);
  entry.directions.removeAt(deleted_nb);
  renumber_directions(entry);
  endRemoveRows();

  emit direction_deleted(index);
  restore_selection(selection);
}

void SpriteModel::move_direction(const Index& index, int new_direction_nb) {
  const int old_direction_nb = index.direction_nb;
  // Moving to the same number returns before any check, even for a direction that does not exist.
  if (new_direction_nb == old_direction_nb) {
    return;
  }
  check_direction_exists(index);
  const int num_directions = get_animation_num_directions(index);
  if (new_direction_nb < 0 || new_direction_nb >= num_directions) {
    throw EditorException(tr("Invalid direction number %1 in animation '%2'")
                              .arg(new_direction_nb)
                              .arg(index.animation_name));
  }

  Index selection = get_selected_index();
  selection_model.clear();

  const Index animation_index(index.animation_name);
  AnimationEntry& entry = animations[get_animation_nb(animation_index)];
  const QModelIndex parent = get_model_index(animation_index);
  // As with the animation rows, moving down passes the row after the target as the destination.
  beginMoveRows(parent, old_direction_nb, old_direction_nb, parent,
                new_direction_nb > old_direction_nb ? new_direction_nb + 1 : new_direction_nb);
  get_animation(animation_index).move_direction(old_direction_nb, new_direction_nb);
  entry.directions.move(old_direction_nb, new_direction_nb);
  renumber_directions(entry);
  endMoveRows();

  emit direction_moved(index, new_direction_nb);

  // Keep the selection on the same direction, wherever the move took it.
  if (selection.animation_name == index.animation_name && selection.direction_nb >= 0) {
    const int selected_nb = selection.direction_nb;
    // Example: moving 1 to 3 among 4 sends the selection on 1 to 3, on 2 to 1 and on 3 to 2.
    // Moving 3 to 1 sends 1 to 2 and 2 to 3.
    if (selected_nb == old_direction_nb) {
      selection.direction_nb = new_direction_nb;
    } else if (old_direction_nb < selected_nb && selected_nb <= new_direction_nb) {
      --selection.direction_nb;
    } else if (new_direction_nb <= selected_nb && selected_nb < old_direction_nb) {
      ++selection.direction_nb;
    }
  }
  restore_selection(selection);
}

void SpriteModel::renumber_directions(AnimationEntry& entry) {
  for (int i = 0; i < entry.directions.size(); ++i) {
    entry.directions[i].index->direction_nb = i;
  }
}

// ---------------------------------------------------------------- Property changes

void SpriteModel::set_default_animation_name(const QString& name) {
  const QString old_default = get_default_animation_name();
  if (name == old_default) {
    return;
  }
  // The name is not checked: it can be any value, including one with no animation.
  sprite.set_default_animation_name(to_utf8(name));
  emit default_animation_changed(old_default, name);
  emit_animation_row_changed(old_default);
  emit_animation_row_changed(name);
}

void SpriteModel::emit_animation_row_changed(const QString& name) {
  // A name with no row, such as an empty old default, is skipped and no dataChanged is sent for
  // it.
  const QModelIndex model_index = get_model_index(Index(name));
  if (model_index.isValid()) {
    emit dataChanged(model_index, model_index);
  }
}

void SpriteModel::set_tileset_id(const QString& tileset_id) {
  if (tileset_id == this->tileset_id) {
    return;
  }
  this->tileset_id = tileset_id;
  // Only animations whose image is the tileset depend on the tileset id, so only their caches are
  // dropped and announced.
  for (const auto& kvp : sprite.get_animations()) {
    if (!kvp.second.src_image_is_tileset()) {
      continue;
    }
    const Index index(from_utf8(kvp.first));
    set_animation_image_dirty(index);
    emit animation_image_changed(index, from_utf8(kvp.second.get_src_image()));
  }
}

void SpriteModel::set_animation_source_image(const Index& index, const QString& src_image) {
  if (!animation_exists(index)) {
    return;
  }
  Velmora::SpriteAnimationData& animation = get_animation(index);
  const std::string value = to_utf8(src_image);
  // The comparison is on the encoded text, so an unchanged image sends no signal and keeps the
  // cache.
  if (value == animation.get_src_image()) {
    return;
  }
  animation.set_src_image(value);
  set_animation_image_dirty(index);
  emit animation_image_changed(index, src_image);
}

void SpriteModel::set_animation_frame_delay(const Index& index, quint32 frame_delay) {
  if (!animation_exists(index)) {
    return;
  }
  Velmora::SpriteAnimationData& animation = get_animation(index);
  if (frame_delay == animation.get_frame_delay()) {
    return;
  }
  animation.set_frame_delay(frame_delay);
  emit animation_frame_delay_changed(index, frame_delay);
}

void SpriteModel::set_animation_loop_on_frame(const Index& index, int loop_on_frame) {
  if (!animation_exists(index)) {
    return;
  }
  // -1 is no loop; anything lower, or past the frames, could not be read back.
  if (loop_on_frame < -1 || loop_on_frame >= get_animation_max_num_frames(index)) {
    // The range is -1 up to the largest frame count minus one. Example: with 4 frames at most, 4
    // is ignored and no signal is sent. An out-of-range value is silently dropped here, where the
    // structural changes throw.
    return;
  }
  Velmora::SpriteAnimationData& animation = get_animation(index);
  if (loop_on_frame == animation.get_loop_on_frame()) {
    return;
  }
  animation.set_loop_on_frame(loop_on_frame);
  emit animation_loop_on_frame_changed(index, loop_on_frame);
}

void SpriteModel::set_direction_position(const Index& index, const QPoint& position) {
  if (!direction_exists(index)) {
    return;
  }
  Velmora::SpriteAnimationDirectionData& direction = get_direction(index);
  const Velmora::Point xy = Point::to_velmora_point(position);
  if (xy == direction.get_xy()) {
    return;
  }
  direction.set_xy(xy);
  set_direction_image_dirty(index);
  emit direction_position_changed(index, position);
}

void SpriteModel::set_direction_size(const Index& index, const QSize& size) {
  // A size below 1 x 1 is ignored instead of thrown, as are out-of-range frame and column counts
  // below.
  if (!direction_exists(index) || size.width() < 1 || size.height() < 1) {
    return;
  }
  Velmora::SpriteAnimationDirectionData& direction = get_direction(index);
  const Velmora::Size velmora_size = Size::to_velmora_size(size);
  if (velmora_size == direction.get_size()) {
    return;
  }
  direction.set_size(velmora_size);
  set_direction_image_dirty(index);
  emit direction_size_changed(index, size);
}

void SpriteModel::set_direction_origin(const Index& index, const QPoint& origin) {
  if (!direction_exists(index)) {
    return;
  }
  Velmora::SpriteAnimationDirectionData& direction = get_direction(index);
  const Velmora::Point xy = Point::to_velmora_point(origin);
  if (xy == direction.get_origin()) {
    return;
  }
  // Unlike position, size, frames and columns, changing the origin leaves the cached frames and
  // icon as they are.
  direction.set_origin(xy);
  emit direction_origin_changed(index, origin);
}

void SpriteModel::set_direction_num_frames(const Index& index, int num_frames) {
  // The same bounds as check_direction_values, but values out of range are ignored without a
  // message.
  if (!direction_exists(index) || num_frames < 1 ||
      num_frames > Velmora::SpriteAnimationDirectionData::max_num_frames) {
    return;
  }
  Velmora::SpriteAnimationDirectionData& direction = get_direction(index);
  if (num_frames == direction.get_num_frames()) {
    return;
  }
  direction.set_num_frames(num_frames);
  set_direction_image_dirty(index);
  emit direction_num_frames_changed(index, num_frames);
}

void SpriteModel::set_direction_num_columns(const Index& index, int num_columns) {
  if (!direction_exists(index) || num_columns < 1 ||
      num_columns > Velmora::SpriteAnimationDirectionData::max_num_frames) {
    return;
  }
  Velmora::SpriteAnimationDirectionData& direction = get_direction(index);
  if (num_columns == direction.get_num_columns()) {
    return;
  }
  direction.set_num_columns(num_columns);
  set_direction_image_dirty(index);
  emit direction_num_columns_changed(index, num_columns);
}

// ---------------------------------------------------------------- Pictures

QImage SpriteModel::get_animation_image(const Index& index) const {
  const AnimationEntry* entry = find_animation_entry(index);
  if (entry == nullptr) {
    return QImage();
  }
  // The flag is set even when the image fails to load, so a missing file is not read again until
  // the cache is marked dirty.
  if (!entry->image_loaded) {
    const QString path = is_animation_image_tileset(index) ?
        quest.get_tileset_entities_image_path(tileset_id) :
        quest.get_sprite_image_path(get_animation_source_image(index));
    // An image taken from the tileset comes from the current tileset's entities image; any other
    // image is the sprite image named by the animation.
    QImage image(path);
    if (!image.isNull()) {
      // With an alpha channel, the parts of frames beyond the image come out transparent
      // (an indexed or opaque format would fill them with a colour).
      image.convertTo(QImage::Format_ARGB32_Premultiplied);
    }
    // The cache lives in the entry and is changed from a const method, so the entry's image fields
    // must be mutable.
    entry->image = image;
    entry->image_loaded = true;
  }
  return entry->image;
}

QList<QPixmap> SpriteModel::get_direction_all_frames(const Index& index) const {
  const DirectionEntry* entry = find_direction_entry(index);
  if (entry == nullptr) {
    return QList<QPixmap>();
  }
  // A non-empty list means the frames were already cut. A direction whose image failed stores
  // nothing and is tried again on each call.
  if (!entry->frames.isEmpty()) {
    return entry->frames;
  }
  const QImage image = get_animation_image(index);
  // A null image gives no frames, and then no icon either.
  if (image.isNull()) {
    return QList<QPixmap>();
  }
  // Each frame is copied out of the image; parts outside it come out transparent because the image
  // was converted to ARGB.
  for (const Velmora::Rectangle& frame : get_direction(index).get_all_frames()) {
    entry->frames.append(QPixmap::fromImage(image.copy(Rectangle::to_qrect(frame))));
  }
  return entry->frames;
}

QPixmap SpriteModel::get_direction_frame(const Index& index, int frame) const {
  const QList<QPixmap> frames = get_direction_all_frames(index);
  if (frame < 0 || frame >= frames.size()) {
    return QPixmap();
  }
  return frames[frame];
}

QPixmap SpriteModel::get_direction_first_frame(const Index& index) const {
  return get_direction_frame(index, 0);
}

QPixmap SpriteModel::get_direction_icon(const Index& index) const {
  const QPixmap first_frame = get_direction_first_frame(index);
  if (first_frame.isNull()) {
    return QPixmap();
  }
  const DirectionEntry* entry = find_direction_entry(index);
  // The entry cannot be null here: a non-null first frame means the direction exists.
  if (!entry->icon.isNull()) {
    return entry->icon;
  }

  QImage image = first_frame.toImage().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  // Small frames, up to half the icon height, are doubled; frames taller than the icon are shrunk
  // to its height; others keep their size. Scaling keeps the aspect ratio. Example: an 8 x 12
  // frame becomes 16 x 24.
  if (image.height() <= icon_size / 2) {
    image = image.scaledToHeight(image.height() * 2, Qt::FastTransformation);
  } else if (image.height() > icon_size) {
    image = image.scaledToHeight(icon_size, Qt::FastTransformation);
  }
  // Centre the picture: margins are transparent, what does not fit is cut.
  const int dx = (icon_size - image.width()) / 2;
  // Negative offsets mean the picture is larger than the icon. Example: 16 x 24 gives dx 8 and dy
  // 4; a 128 x 32 picture gives dx -48.
  const int dy = (icon_size - image.height()) / 2;
  // Copying from a negative origin pads with transparent pixels. Example: copy(-8, -4, 32, 32)
  // puts the 16 x 24 picture at (8, 4), and copy(48, 0, 32, 32) keeps the middle of a
  // 128-pixel-wide one.
  image = image.copy(-dx, -dy, icon_size, icon_size);

  entry->icon = QPixmap::fromImage(image);
  return entry->icon;
}

QPixmap SpriteModel::get_icon() const {
  const QString default_name = get_default_animation_name();
  if (default_name.isEmpty()) {
    return QPixmap();
  }
  // A default name with no animation, like one with no direction, gives no icon.
  const int num_directions = get_animation_num_directions(Index(default_name));
  if (num_directions == 0) {
    return QPixmap();
  }
  // Of four directions, the one that faces the viewer (down).
  return get_direction_icon(Index(default_name, num_directions == 4 ? 3 : 0));
}

void SpriteModel::set_animation_image_dirty(const Index& index) {
  const int row = get_animation_nb(index);
  if (row < 0) {
    return;
  }
  AnimationEntry& entry = animations[row];
  entry.image = QImage();
  entry.image_loaded = false;
  for (DirectionEntry& direction : entry.directions) {
    direction.frames.clear();
    direction.icon = QPixmap();
  }
  if (!entry.directions.isEmpty()) {
    // All direction rows are reported so views repaint their icons. The animation row itself is
    // not in the range.
    const int last = entry.directions.size() - 1;
    emit dataChanged(createIndex(0, 0, entry.directions.first().index.get()),
                     createIndex(last, 0, entry.directions.last().index.get()));
  }
}

void SpriteModel::set_direction_image_dirty(const Index& index) {
  const DirectionEntry* entry = find_direction_entry(index);
  if (entry == nullptr) {
    return;
  }
  // The mutable caches are cleared through a const pointer; the engine data is already changed by
  // the caller.
  entry->frames.clear();
  entry->icon = QPixmap();
  const QModelIndex model_index = get_model_index(index);
  emit dataChanged(model_index, model_index);
}

// ---------------------------------------------------------------- Selection

QItemSelectionModel& SpriteModel::get_selection_model() {
  return selection_model;
}

SpriteModel::Index SpriteModel::get_selected_index() const {
  const QModelIndexList selected = selection_model.selectedIndexes();
  // Only a single selected item counts; none, or more than one, reads as the empty Index.
  if (selected.size() != 1) {
    return Index();
  }
  return *static_cast<const Index*>(selected.first().internalPointer());
}

void SpriteModel::set_selected_index(const Index& index) {
  restore_selection(index);
}

void SpriteModel::restore_selection(const Index& index) {
  // A stale or empty Index clears the selection instead of selecting an invalid model index.
  if (index.animation_name.isEmpty() || !exists(index)) {
    selection_model.clear();
    return;
  }
  selection_model.select(get_model_index(index), QItemSelectionModel::ClearAndSelect);
}

void SpriteModel::set_selected_animation(const Index& index) {
  if (index.animation_name.isEmpty()) {
    selection_model.clear();
    return;
  }
  // Given a direction, nothing changes while any item of that animation is selected. Otherwise the
  // animation row itself is selected.
  if (index.direction_nb >= 0 && get_selected_index().animation_name == index.animation_name) {
    return;  // A direction of that animation stays selected.
  }
  restore_selection(Index(index.animation_name));
}

void SpriteModel::clear_selection() {
  selection_model.clear();
}

bool SpriteModel::is_selection_empty() const {
  return selection_model.selection().isEmpty();
}

}  // namespace VelmoraEditor
