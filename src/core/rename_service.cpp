/*
 * Renames a quest's files, folders and resource elements by turning each request into a list of
 * Move records with cleaned paths and checking the sources and destinations before anything moves.
 * apply then works through that list. It moves each path, lets follow_move carry file info and
 * element declarations along, and saves the resource list. It then sends Quest::file_renamed for
 * each completed move, and only after that rethrows a failure. The variants with references first
 * do the rename, then have ReferenceRewriter update the maps or sprites. moves_file tells whether
 * renaming one path carries another with it.
 */
#include "core/rename_service.h"
#include "core/editor_exception.h"
#include "core/file_tools.h"
#include "core/quest.h"
#include "core/quest_database.h"
#include "core/reference_rewriter.h"

#include <QFileInfo>
#include <QMap>

#include <optional>

namespace VelmoraEditor {

namespace {

/** The text after the last "." of a file name, empty when it has none. */
QString last_suffix(const QString& path) {
  // Only the file name is searched, so a dot in a folder name never counts: "data/a.b/c" gives an
  // empty suffix, "x.tar.gz" gives "gz".
  const QString file_name = QFileInfo(path).fileName();
  const qsizetype dot = file_name.lastIndexOf('.');
  return dot == -1 ? QString() : file_name.mid(dot + 1);
}

/** The path with the last suffix of another file: a music or a font keeps the extension it has. */
QString with_suffix_of(const QString& new_path, const QString& old_path) {
  const QString old_suffix = last_suffix(old_path);
  const QString new_suffix = last_suffix(new_path);
  // Example: new "sounds/jump.wav" with old "sounds/hit.ogg" gives "sounds/jump.ogg"; new
  // "sounds/jump" with the same old path also gives "sounds/jump.ogg".
  if (old_suffix == new_suffix) {
    return new_path;
  }
  const QFileInfo new_info(new_path);
  const QString base_name =
      new_suffix.isEmpty() ? new_info.fileName()
                           : new_info.fileName().left(new_info.fileName().size() - new_suffix.size() - 1);
  return new_info.path() + '/' + base_name + '.' + old_suffix;
}

}  // namespace

// Only a reference is kept, so the Quest must outlive this service.
RenameService::RenameService(Quest& quest) : quest(quest) {}

void RenameService::rename_file(const QString& old_path, const QString& new_path) {
  // The paths are cleaned before the checks, so the checks, the move and the announcements all use
  // the same form.
  const Move move{quest.clean_path(old_path), quest.clean_path(new_path), false};
  // All three checks run before apply, so a missing source, a folder given as a file, or a taken
  // destination moves nothing.
  quest.check_exists(move.old_path);
  quest.check_not_is_dir(move.old_path);
  quest.check_not_exists(move.new_path);
  // With no declare callback, the resource list is saved only when the move succeeded.
  apply({move}, nullptr, false);
}

void RenameService::rename_dir(const QString& old_path, const QString& new_path) {
  const Move move{quest.clean_path(old_path), quest.clean_path(new_path), true};
  quest.check_exists(move.old_path);
  quest.check_is_dir(move.old_path);
  quest.check_not_exists(move.new_path);
  apply({move}, nullptr, false);
}

void RenameService::rename_resource_element(ResourceType resource_type, const QString& old_id,
                                            const QString& new_id) {
  // The same id is refused before the resource list is even consulted.
  if (new_id == old_id) {
    throw EditorException(Quest::tr("Same source and destination id"));
  }
  Quest::check_valid_file_name(new_id);

  const QuestDatabase& database = quest.get_database();
  // Four cases follow: both ids declared is a clash, neither is an unknown element, old only is
  // the usual rename, and new only resumes a rename whose declaration had already moved.
  const bool old_declared = database.exists(resource_type, old_id);
  const bool new_declared = database.exists(resource_type, new_id);
  if (old_declared && new_declared) {
    throw EditorException(Quest::tr("A resource with id '%1' already exists").arg(new_id));
  }
  if (!old_declared && !new_declared) {
    throw EditorException(Quest::tr("No such resource: '%1'").arg(old_id));
  }

  // The files that exist move; a missing one is skipped (an interrupted rename
  // left it at its new place already).
  const QStringList old_paths = quest.get_resource_element_paths(resource_type, old_id);
  const QStringList new_paths = quest.get_resource_element_paths(resource_type, new_id);
  QList<Move> moves;
  // Old and new paths are paired by index, and the loop stops at the shorter list.
  for (qsizetype i = 0; i < old_paths.size() && i < new_paths.size(); ++i) {
    const QString old_path = quest.clean_path(old_paths.at(i));
    // Paths outside the quest root and paths that no longer exist are left out of the moves.
    if (!quest.is_in_root_path(old_path) || !quest.exists(old_path)) {
      continue;
    }
    // The destination keeps the old file's suffix, and the move is flagged as a folder when the
    // source is one.
    moves.append(
        {old_path, quest.clean_path(with_suffix_of(new_paths.at(i), old_path)), quest.is_dir(old_path)});
  }
  // When only the new id is declared, there must be at least one leftover file to move, otherwise
  // there is nothing to resume.
  if (moves.isEmpty() && !old_declared) {
    throw EditorException(Quest::tr("No such resource: '%1'").arg(old_id));
  }

  // Every destination is checked before anything moves: a clash found after
  // the first file had moved would leave the element split between two ids.
  for (const Move& move : std::as_const(moves)) {
    quest.check_not_exists(move.new_path);
  }
  // Passing old_declared as declares makes apply save even when no file moved, because the
  // declaration itself changes.
  apply(
      moves,
      [resource_type, old_id, new_id, old_declared](QuestDatabase& database) {
        if (old_declared) {
          database.rename(resource_type, old_id, new_id);
        }
      },
      old_declared);
}

QStringList RenameService::rename_resource_element_with_references(ResourceType resource_type,
                                                                   const QString& old_id,
                                                                   const QString& new_id) {
  // The element is renamed and saved first; if that throws, no map is touched.
  rename_resource_element(resource_type, old_id, new_id);
  // Every map, the renamed one among them under its new id.
  return ReferenceRewriter(quest).rewrite_in_maps(resource_type, old_id, new_id);
}

QStringList RenameService::rename_sprite_image_with_references(const QString& old_path,
                                                               const QString& new_path) {
  const QString old_image = quest.get_path_relative_to_sprites_path(old_path);
  const QString new_image = quest.get_path_relative_to_sprites_path(new_path);
  // A path outside the sprites folder gives an empty relative path, and the call then returns an
  // empty list before anything moves.
  if (old_image.isEmpty() || new_image.isEmpty()) {
    return QStringList();
  }
  rename_file(old_path, new_path);
  // The rewrite matches sprites on the paths relative to the sprites folder, not on the full
  // paths.
  return ReferenceRewriter(quest).rewrite_image_in_sprites(old_image, new_image);
}

QStringList RenameService::rename_tile_pattern_with_references(
    const QString& tileset_id, const QString& old_pattern_id, const QString& new_pattern_id,
    const std::function<void()>& rename_in_tileset) {
  const QList<ReferenceRewriter::FileText> maps =
      ReferenceRewriter(quest).prepare_tile_pattern_rename(tileset_id, old_pattern_id, new_pattern_id);
  rename_in_tileset();
  return ReferenceRewriter::write_files(maps);
}

bool RenameService::moves_file(const QString& renamed_path, const QString& file_path) const {
  // By default only the renamed path itself moves; resource_type is only an out-parameter for the
  // lookup below.
  QStringList moved_paths{renamed_path};
  ResourceType resource_type = ResourceType::MAP;
  QString element_id;
  if (quest.is_resource_element(renamed_path, resource_type, element_id)) {
    // A resource element moves all its files together, so every path of that element counts as
    // moved.
    moved_paths = quest.get_resource_element_paths(resource_type, element_id);
  }
  // The added '/' keeps "maps/a" from matching "maps/ab/x" while still matching "maps/a/x".
  return moved_paths.contains(file_path) ||
         (quest.is_dir(renamed_path) && file_path.startsWith(renamed_path + '/'));
}

void RenameService::apply(const QList<Move>& moves, const std::function<void(QuestDatabase&)>& declare,
                          bool declares) {
  // The files move. A failure stops here: what moved before it stays moved.
  QList<Move> done;
  QMap<QString, QStringList> files_of_folders;
  std::optional<FileWriteError> failure;
  for (const Move& move : moves) {
    // The folder's files are listed before the move, because the old path no longer holds them
    // afterwards.
    const QStringList files = move.folder ? FileTools::list_files(move.old_path) : QStringList();
    try {
      FileTools::move_path(move.old_path, move.new_path,
                           Quest::tr("Cannot rename file '%1'").arg(move.old_path));
    } catch (const FileWriteError& error) {
      // The error is kept rather than thrown, so the moves already done still get their
      // declarations updated and are still announced.
      failure = error;
      break;
    }
    files_of_folders.insert(move.old_path, files);
    done.append(move);
  }

  // The declarations follow, then the resource list is saved once.
  QuestDatabase& database = quest.get_database();
  // Only the moves that actually happened update the declarations.
  for (const Move& move : std::as_const(done)) {
    follow_move(database, move);
  }
  const bool complete = !failure;
  // The element's own declaration changes only when every move succeeded, so after a failure the
  // element keeps its id.
  if (complete && declare) {
    declare(database);
  }
  QString save_error;
  // The resource list is saved if any path moved or the callback changed it. A save error is kept
  // for later so that the announcements still go out.
  if (!done.isEmpty() || (complete && declares)) {
    try {
      database.save();
    } catch (const EditorException& ex) {
      save_error = ex.get_message();
    }
  }

  // Only now do the listeners hear of the moves: the folder first, then every
  // file it took along, so that the tabs can follow them.
  for (const Move& move : std::as_const(done)) {
    emit quest.file_renamed(move.old_path, move.new_path);
    // Each file name comes from the earlier listing and is joined to both the old and the new
    // folder path.
    for (const QString& file : files_of_folders.value(move.old_path)) {
      emit quest.file_renamed(move.old_path + '/' + file, move.new_path + '/' + file);
    }
  }

  // A failed move is reported in preference to a failed save.
  if (failure) {
    throw *failure;
  }
  if (!save_error.isEmpty()) {
    throw EditorException(save_error);
  }
}

void RenameService::follow_move(QuestDatabase& database, const Move& move) const {
  // Example: a file's author and licence move from their old relative key to the new one, and the
  // old key is cleared.
  const QString old_relative_path = quest.get_path_relative_to_data_path(move.old_path);
  const QString new_relative_path = quest.get_path_relative_to_data_path(move.new_path);
  const QuestDatabase::FileInfo info = database.get_file_info(old_relative_path);
  database.set_file_info(new_relative_path, info);
  database.clear_file_info(old_relative_path);
  if (!move.folder) {
    return;
  }

  // The elements of a resource type declared under the folder follow it.
  ResourceType old_type = ResourceType::MAP;
  ResourceType new_type = ResourceType::MAP;
  // Element ids follow only when both paths lie under the folder of the same resource type.
  if (quest.is_in_resource_path(move.old_path, old_type) &&
      quest.is_in_resource_path(move.new_path, new_type) && old_type == new_type) {
    // The extra 1 skips the slash. Example: with resource path "data/maps" (9 characters),
    // "data/maps/town" gives the prefix "town/", and with "city/" as the new prefix, "town/inn"
    // becomes "city/inn".
    const qsizetype folder_size = quest.get_resource_path(old_type).size() + 1;
    const QString old_prefix = move.old_path.mid(folder_size) + '/';
    const QString new_prefix = move.new_path.mid(folder_size) + '/';
    // The ids are copied first, so the renames below do not change the list being walked.
    const QStringList element_ids = database.get_elements(old_type);
    for (const QString& element_id : element_ids) {
      if (!element_id.startsWith(old_prefix)) {
        continue;
      }
      const QString new_element_id = new_prefix + element_id.mid(old_prefix.size());
      // A declaration already sitting at the target id is removed so that the rename can take its
      // place.
      if (database.exists(old_type, new_element_id)) {
        database.remove(old_type, new_element_id);
      }
      database.rename(old_type, element_id, new_element_id);
    }
  }

  // So do the author and licence of every file under it.
  const QString old_files_prefix = old_relative_path + '/';
  // This is a copy, so clearing and setting entries inside the loop does not disturb the
  // iteration.
  const QMap<QString, QuestDatabase::FileInfo> all_info = database.get_all_file_info();
  for (auto it = all_info.cbegin(); it != all_info.cend(); ++it) {
    if (it.key().startsWith(old_files_prefix)) {
      database.clear_file_info(it.key());
      database.set_file_info(new_relative_path + '/' + it.key().mid(old_files_prefix.size()), it.value());
    }
  }
}

}  // namespace VelmoraEditor
