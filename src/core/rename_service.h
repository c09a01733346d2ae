#pragma once

#include <velmora/resource_type.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace VelmoraEditor {

using ResourceType = Velmora::ResourceType;

class Quest;
class QuestDatabase;

/**
 * \brief Renames the files, folders and resource elements of a quest, always
 * in the same order:
 *
 * 1. every destination is checked before anything moves;
 * 2. the files move;
 * 3. the declarations follow them: the element's id, the elements under a
 *    moved folder of a resource type, the author and licence of each file;
 * 4. the resource list is saved, once;
 * 5. the moves are announced (Quest::file_renamed), so that every listener
 *    finds the declarations consistent with the files;
 * 6. with the references, the data files that name the renamed element or
 *    image are rewritten (ReferenceRewriter).
 *
 * Widget-free: Quest::rename_file, rename_dir and rename_resource_element call
 * it, and the main window asks it for renames with references, keeping only
 * the policy of its tabs (save first, reload after, refuse while modified).
 * All failures are EditorExceptions; a move that fails stops the rename, the
 * files moved before it stay moved (and announced) and the element keeps its id.
 */
class RenameService {
public:
  explicit RenameService(Quest& quest);

  /** Moves a file (not a folder) to a new path inside the quest. */
  void rename_file(const QString& old_path, const QString& new_path);
  /** Moves a folder; its announcement comes first, then one for each file it took along. */
  void rename_dir(const QString& old_path, const QString& new_path);
  /** Moves every file of an element to the new id and renames its declaration. */
  void rename_resource_element(ResourceType resource_type, const QString& old_id, const QString& new_id);

  /**
   * \brief Renames an element, then rewrites the references to it in every map.
   * \return The data files of the maps that changed.
   * \throws RefactoringFailure when a map cannot be rewritten, holding the maps
   * changed before it (the element is renamed by then).
   */
  QStringList rename_resource_element_with_references(ResourceType resource_type, const QString& old_id,
                                                      const QString& new_id);

  /**
   * \brief Moves a sprite image, then rewrites every sprite that uses it.
   *
   * Both paths must lie under the sprites folder; otherwise nothing happens.
   * \return The sprite files that changed.
   * \throws RefactoringFailure as rename_resource_element_with_references.
   */
  QStringList rename_sprite_image_with_references(const QString& old_path, const QString& new_path);

  /**
   * \brief Renames a tile pattern of a tileset and the tiles that use it in
   * every map.
   *
   * The new text of every map is computed first: a map that cannot be read
   * stops the rename before anything changed. Then rename_in_tileset renames
   * the pattern in the tileset and saves it (it undoes its own change when
   * the save fails); only then are the maps written, each atomically.
   * \return The data files of the maps that changed.
   * \throws EditorException from the maps' reading or from rename_in_tileset,
   * nothing written; RefactoringFailure when a map cannot be written, holding
   * the maps written before it.
   */
  QStringList rename_tile_pattern_with_references(const QString& tileset_id, const QString& old_pattern_id,
                                                  const QString& new_pattern_id,
                                                  const std::function<void()>& rename_in_tileset);

  /**
   * \brief Whether renaming a path moves a file: the path itself, another file
   * of the same resource element, or a file under the folder.
   */
  bool moves_file(const QString& renamed_path, const QString& file_path) const;

private:
  /** One file or folder to move, its paths cleaned. */
  struct Move {
    QString old_path;
    QString new_path;
    bool folder = false;
  };

  /**
   * \brief Moves the files, updates the declarations, saves the resource list
   * once and announces the moves, in this order.
   * \param declare What else the declarations need once every move succeeded
   * (the element's new id); may be empty.
   * \param declares Whether declare changes the resource list.
   */
  void apply(const QList<Move>& moves, const std::function<void(QuestDatabase&)>& declare, bool declares);
  /** Gives the author and licence, and the elements under a moved folder, their new paths. */
  void follow_move(QuestDatabase& database, const Move& move) const;

  Quest& quest;
};

}  // namespace VelmoraEditor
