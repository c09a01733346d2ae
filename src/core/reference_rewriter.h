#pragma once

#include <velmora/resource_type.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

namespace VelmoraEditor {

using ResourceType = Velmora::ResourceType;

class Quest;

/**
 * \brief Rewrites the references to a renamed resource element or sprite image
 * in the quest's data files.
 *
 * It holds the table of which field of which data file names which resource:
 *
 * | Renamed | File | Field | Lines rewritten |
 * |---|---|---|---|
 * | map | every map | destination_map | all |
 * | tileset | every map | tileset | all (the map's own and its tiles') |
 * | music | every map | music | all |
 * | enemy | every map | breed | all |
 * | custom entity | every map | model | all |
 * | sprite image | every sprite | src_image | all |
 *
 * A reference is a line of its own, indented by two spaces and ending with a
 * comma, as the engine writes it. The values are compared and written as the
 * content of a Lua string literal; the old value is matched literally and,
 * in a map, with or without quotes; the new one is always written quoted.
 * Each file is written through the one atomic writer (FileTools::replace_in_file),
 * and only when it changed. Widget-free; the rename service calls it after a rename.
 *
 * A destination is named by two lines of a teletransporter: "destination_map"
 * (matched with or without quotes) immediately followed by "destination"
 * (prepare_destination_rename, rewrite_destination_in_map). Both are rewritten
 * together, so that only the teletransporters that lead to that map's
 * destination change.
 *
 * Tile patterns are the exception: a tile names its pattern by id within a
 * tileset that it may name itself, so the maps are read and written through
 * the engine's map data instead (prepare_tile_pattern_rename, write_files).
 */
class ReferenceRewriter {
  Q_DECLARE_TR_FUNCTIONS(ReferenceRewriter)

public:
  explicit ReferenceRewriter(const Quest& quest);

  /** Whether maps refer to elements of this type: map, tileset, music, enemy and custom entity. */
  static bool has_references(ResourceType type);

  /**
   * \brief Rewrites the references of one map to an element of a type.
   * \return Whether the map's data file changed (false for a missing file or a
   * type that maps do not refer to).
   * \throws EditorException when the file cannot be read or written.
   */
  bool rewrite_in_map(ResourceType type, const QString& map_id, const QString& old_id,
                      const QString& new_id) const;

  /**
   * \brief Rewrites the source image of one sprite; the images are paths
   * relative to the sprites folder.
   * \return Whether the sprite's file changed (false for a missing file).
   * \throws EditorException when the file cannot be read or written.
   */
  bool rewrite_image_in_sprite(const QString& sprite_id, const QString& old_image,
                               const QString& new_image) const;

  /**
   * \brief Rewrites every map of the resource list, in its order.
   * \return The data files of the maps that changed.
   * \throws RefactoringFailure naming the file that failed and holding the
   * files changed before it.
   */
  QStringList rewrite_in_maps(ResourceType type, const QString& old_id, const QString& new_id) const;

  /** Rewrites every sprite of the resource list, as rewrite_in_maps. */
  QStringList rewrite_image_in_sprites(const QString& old_image, const QString& new_image) const;

  /** The new content of one data file, computed before anything is written. */
  struct FileText {
    QString path;
    QByteArray text;
  };

  /**
   * \brief The new text of each map whose tiles (static or dynamic) use a
   * pattern of a tileset, with that pattern renamed.
   *
   * Every map of the resource list is read, in its order, whatever its own
   * tileset: a tile may name its tileset itself, and one that does not uses
   * the map's. Nothing is written. A map where no tile uses the pattern is
   * left out, so unrelated maps are never rewritten; a declared map without
   * a data file has nothing to rewrite.
   * \throws EditorException naming the first map that cannot be read or written back.
   */
  QList<FileText> prepare_tile_pattern_rename(const QString& tileset_id, const QString& old_pattern_id,
                                              const QString& new_pattern_id) const;

  /**
   * \brief Rewrites the teletransporters of one map that lead to a renamed
   * destination.
   * \param map_id The map whose data file is rewritten.
   * \param destination_map_id The map that holds the destination.
   * \param new_name The new name; empty, the teletransporters lead to the
   * map's default destination (their "destination" line stays, empty).
   * \return Whether the file changed (false for a missing file).
   * \throws EditorException when the file cannot be read or written.
   */
  bool rewrite_destination_in_map(const QString& map_id, const QString& destination_map_id,
                                  const QString& old_name, const QString& new_name) const;

  /**
   * \brief The new text of each other map whose teletransporters lead to a
   * renamed destination of a map.
   *
   * Every map of the resource list but the destination's own is read, in the
   * list's order, before anything is written, so that a map that cannot be
   * read stops the rename while every file is still untouched. A map without
   * such a teletransporter is left out; a declared map without a data file
   * has nothing to rewrite.
   * \throws EditorException naming the first map that cannot be read.
   */
  QList<FileText> prepare_destination_rename(const QString& destination_map_id, const QString& old_name,
                                             const QString& new_name) const;

  /**
   * \brief Writes prepared texts in order, each file atomically.
   * \return The files written.
   * \throws RefactoringFailure naming the file that failed and holding the
   * files written before it.
   */
  static QStringList write_files(const QList<FileText>& files);

private:
  const Quest& quest;
};

}  // namespace VelmoraEditor
