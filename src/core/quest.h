#pragma once

#include "core/quest_database.h"
#include "core/quest_properties.h"

#include <velmora/resource_type.h>

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace VelmoraEditor {

class TilesetModel;

/**
 * \brief The open quest: its folders, the rules of its files, and the
 * operations that create, rename and delete them.
 *
 * Paths that go in and out are absolute, with "/" separators. A path lies
 * inside the quest when its cleaned, absolute form is the root path or starts
 * with the root path followed by "/"; nothing is ever created, moved or
 * deleted outside it.
 */
class Quest : public QObject {
  Q_OBJECT

public:
  Quest();
  /** \throws EditorException as set_root_path. */
  explicit Quest(const QString& root_path);
  ~Quest() override;

  /**
   * \brief Opens another quest folder (an empty path closes the quest).
   *
   * Stores the canonical form of the folder when it exists; the properties
   * and the resource list reload on root_path_changed.
   * \throws EditorException when the properties file or the resource list
   * exists but cannot be read. The quest then holds none of their data and
   * refuses to save them: the caller should close it.
   */
  void set_root_path(const QString& root_path);
  QString get_root_path() const;
  bool is_valid() const;
  bool exists() const;
  /** Whether a folder holds a quest (its properties file), without opening it. */
  static bool is_quest_folder(const QString& folder);
  bool exists(const QString& path) const;
  QString get_name() const;
  /**
   * \brief Checks that the quest was read and has the supported format.
   * \throws ObsoleteEditorException, ObsoleteQuestException or EditorException.
   */
  void check_version() const;

  const QuestProperties& get_properties() const;
  QuestProperties& get_properties();
  const QuestDatabase& get_database() const;
  QuestDatabase& get_database();

  QString get_current_music_id() const;
  void set_current_music_id(const QString& music_id);

  // Paths.
  QString get_data_path() const;
  QString get_properties_path() const;
  QString get_main_script_path() const;
  QString get_resource_list_path() const;
  QString get_resource_path(ResourceType resource_type) const;
  QStringList get_resource_element_paths(ResourceType resource_type, const QString& element_id) const;
  QString get_resource_element_path(ResourceType resource_type, const QString& element_id) const;
  QString get_map_data_file_path(const QString& map_id) const;
  QString get_map_script_path(const QString& map_id) const;
  QString get_tileset_data_file_path(const QString& tileset_id) const;
  QString get_tileset_tiles_image_path(const QString& tileset_id) const;
  QString get_tileset_entities_image_path(const QString& tileset_id) const;
  QString get_sprite_path(const QString& sprite_id) const;
  QString get_sprite_image_path(const QString& image_file_name) const;
  QString get_path_relative_to_sprites_path(const QString& path) const;
  QString get_music_path(const QString& music_id) const;
  QString get_sound_path(const QString& sound_id) const;
  QString get_item_script_path(const QString& item_id) const;
  QString get_enemy_script_path(const QString& enemy_id) const;
  QString get_entity_script_path(const QString& custom_entity_id) const;
  QString get_font_path(const QString& font_id) const;
  QString get_shader_data_file_path(const QString& shader_id) const;
  QString get_shader_code_file_path(const QString& file_name) const;
  QString get_language_path(const QString& language_id) const;
  QString get_language_images_path(const QString& language_id) const;
  QString get_language_text_path(const QString& language_id) const;
  QString get_dialogs_path(const QString& language_id) const;
  QString get_strings_path(const QString& language_id) const;
  QString get_path_relative_to_data_path(const QString& path) const;
  QString get_available_path(const QString& path) const;

  // Classifiers.
  bool is_in_root_path(const QString& path) const;
  bool is_data_path(const QString& path) const;
  bool is_properties_path(const QString& path) const;
  bool is_resource_list_path(const QString& path) const;
  bool is_resource_path(const QString& path, ResourceType& resource_type) const;
  bool is_in_resource_path(const QString& path, ResourceType& resource_type) const;
  bool is_potential_resource_element(const QString& path, ResourceType& resource_type,
                                     QString& element_id) const;
  bool is_resource_element(const QString& path, ResourceType& resource_type, QString& element_id) const;
  bool has_resource_element(const QString& path, ResourceType& resource_type) const;
  bool is_in_resource_element(const QString& path, ResourceType& resource_type,
                              QString& element_id) const;
  bool is_map_script(const QString& path, QString& map_id) const;
  bool is_script(const QString& path) const;
  bool is_image(const QString& path) const;
  bool is_data_file(const QString& path) const;
  bool is_shader_code_file(const QString& path) const;
  bool is_tileset_tiles_file(const QString& path, QString& tileset_id) const;
  bool is_tileset_entities_file(const QString& path, QString& tileset_id) const;
  bool is_dialogs_file(const QString& path, QString& language_id) const;
  bool is_strings_file(const QString& path, QString& language_id) const;
  bool is_language_image_file(const QString& path, QString& language_id) const;
  bool is_dir(const QString& path) const;
  static bool is_valid_file_name(const QString& name);

  // Checks: each throws EditorException when its rule is broken.
  static void check_valid_file_name(const QString& name);
  void check_is_in_root_path(const QString& path) const;
  void check_exists(const QString& path) const;
  void check_not_exists(const QString& path) const;
  void check_is_dir(const QString& path) const;
  void check_not_is_dir(const QString& path) const;
  void check_is_script(const QString& path) const;
  void check_is_shader_code_file(const QString& path) const;
  void check_is_image(const QString& path) const;

  // Files. Every creation announces the new file once it is written.
  void create_file(const QString& path);
  bool create_file_if_not_exists(const QString& path);
  void create_file_from_string(const QString& path, const QString& content);
  void create_file_from_template(const QString& path, const QString& template_path,
                                 const QRegularExpression& regex, const QString& replacement);
  void create_script(const QString& path);
  bool create_script_if_not_exists(const QString& path);
  void create_shader_code_file(const QString& path);
  bool create_shader_code_file_if_not_exists(const QString& path);
  void create_map_script(const QString& map_id);
  bool create_map_script_if_not_exists(const QString& map_id);
  void create_item_script(const QString& item_id);
  bool create_item_script_if_not_exists(const QString& item_id);
  void create_enemy_script(const QString& enemy_id);
  bool create_enemy_script_if_not_exists(const QString& enemy_id);
  void create_entity_script(const QString& custom_entity_id);
  bool create_entity_script_if_not_exists(const QString& custom_entity_id);

  // Folders.
  void create_dir(const QString& path);
  bool create_dir_if_not_exists(const QString& path);
  void create_dir(const QString& parent_path, const QString& dir_name);
  bool create_dir_if_not_exists(const QString& parent_path, const QString& dir_name);
  void delete_dir(const QString& path);
  bool delete_dir_if_exists(const QString& path);
  /** Deletes a folder tree (a link is removed, never followed) and announces each deleted file. */
  void delete_dir_recursive(const QString& path);
  bool delete_dir_recursive_if_exists(const QString& path);

  // Moving and deleting. The renames go through the rename service
  // (core/rename_service.h): the resource list follows the moves and is saved
  // once before any move is announced.
  void rename_file(const QString& old_path, const QString& new_path);
  bool rename_file_if_exists(const QString& old_path, const QString& new_path);
  /** Moves a folder; announces the folder, then each file under it. */
  void rename_dir(const QString& old_path, const QString& new_path);
  void delete_file(const QString& path);
  bool delete_file_if_exists(const QString& path);

  // Resource elements, new maps and sprites (core/quest_resources.cpp).

  /**
   * \brief Creates what an element is missing (its files, as far as the
   * editor makes them) and declares it with its description and the author
   * and licence of its data files and of its scripts.
   * \throws EditorException "Resource '%1' already exists" when there was
   * nothing to create and the id was declared already.
   */
  void create_resource_element(ResourceType resource_type, const QString& element_id,
                               const QString& description, const QuestDatabase::FileInfo& data_file_info,
                               const QuestDatabase::FileInfo& script_file_info);
  /** Moves every file of an element to the new id and renames its declaration. */
  void rename_resource_element(ResourceType resource_type, const QString& old_id, const QString& new_id);
  /** Deletes an element's main file (a language's whole folder) and its declaration. */
  void delete_resource_element(ResourceType resource_type, const QString& element_id);
  /**
   * \brief Writes the data file of a new map: the first declared tileset,
   * the normal quest size, layers 0 to 2.
   */
  void create_map_data_file(const QString& map_id);
  bool create_map_data_file_if_not_exists(const QString& map_id);
  /**
   * \brief Fills the empty data file of a sprite with one animation "normal"
   * showing the whole image in one direction.
   */
  void create_sprite_from_image(const QString& image_path, const QString& sprite_id);
  /**
   * \brief The quest's shared model of a tileset, created on first request.
   *
   * Every user of the open quest gets the same model for an id. A renamed
   * tileset keeps its model, which follows its files, under the new id. When
   * the root path changes, the models of the old quest are released (they stop
   * watching its files) and users holding a guarded pointer see it become null.
   *
   * The one member that hands out a model of a higher layer: it is defined
   * with that model, by the models library (velmora_models,
   * models/quest_tileset_models.cpp). Link velmora_models to call it.
   * \throws EditorException when the tileset cannot be opened. A tileset
   * that failed is read again only once its data file changed: until then
   * the same error comes back at once (a map may ask for it once per tile).
   */
  TilesetModel* get_tileset(const QString& tileset_id) const;

signals:
  void root_path_changed(const QString& root_path);
  void file_created(const QString& path);
  void file_renamed(const QString& old_path, const QString& new_path);
  void file_deleted(const QString& path);
  void current_music_changed(const QString& music_id);

private:
  // Renames move files, follow them in the resource list, then announce them.
  friend class RenameService;

  QString clean_path(const QString& path) const;
  bool has_entry(const QString& path) const;
  /**
   * \brief Whether the path, under the folder of the type, is the id of a
   * declared element followed by the ending (a tileset's "<id>.tiles.png").
   */
  bool is_element_file(const QString& path, ResourceType type, const QString& ending,
                       QString& element_id) const;
  void create_element_script(const QString& script_path, const QString& template_path,
                             const QString& placeholder, const QString& element_id);
  bool create_element_script_if_not_exists(const QString& script_path, const QString& template_path,
                                           const QString& placeholder, const QString& element_id);
  void write_text_file(const QString& path, const QString& content);

  QString root_path;
  QString clean_root_path;  // Form of the root path used to decide what lies inside.
  QuestProperties properties;
  QuestDatabase database;
  QString current_music_id;
  // Shared tileset models by id, children of the quest; renamed with their
  // tileset, released when the root path changes.
  mutable QMap<QString, QPointer<TilesetModel>> tileset_models;
  // Tilesets that could not be opened, by id: the error, and the data file's
  // modification time and size then (an invalid time when it was missing).
  struct TilesetFailure {
    QString message;
    QDateTime file_time;
    qint64 file_size = -1;
  };
  mutable QMap<QString, TilesetFailure> tileset_failures;
};

}  // namespace VelmoraEditor
