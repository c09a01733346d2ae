// The quest's resource elements as a whole, new map data files and sprites
// made from an image. They work on the engine's data files directly; the
// shared tileset models are handed out by the models library
// (models/quest_tileset_models.cpp).
#include "core/data_files.h"
#include "core/editor_exception.h"
#include "core/point.h"
#include "core/quest.h"
#include "core/rename_service.h"
#include "core/size.h"
#include "core/sprite_origin.h"

#include <velmora/map_data.h>
#include <velmora/sprite_data.h>
#include <velmora/tileset_data.h>

#include <QFileInfo>
#include <QImage>

namespace VelmoraEditor {

// Makes whatever files and directories of the element are missing, then declares it if it is not
// yet declared; it throws only when neither step did anything. A map declared with both files
// present gives created false and declared true, so the exception. A declared map whose script is
// missing gets the script and no error.
void Quest::create_resource_element(ResourceType resource_type, const QString& element_id,
                                    const QString& description,
                                    const QuestDatabase::FileInfo& data_file_info,
                                    const QuestDatabase::FileInfo& script_file_info) {
  check_valid_file_name(element_id);
  create_dir_if_not_exists(get_resource_path(resource_type));

  // With |=, one new file among several makes the call count as a creation.
  bool created = false;
  switch (resource_type) {
    case ResourceType::MAP:
      created |= create_map_data_file_if_not_exists(element_id);
      created |= create_map_script_if_not_exists(element_id);
      break;

    case ResourceType::TILESET:
      created |= create_file_if_not_exists(get_tileset_data_file_path(element_id));
      break;

    case ResourceType::SPRITE:
      created |= create_file_if_not_exists(get_sprite_path(element_id));
      break;

    case ResourceType::SHADER:
      created |= create_file_if_not_exists(get_shader_data_file_path(element_id));
      break;

    case ResourceType::ITEM:
      created |= create_item_script_if_not_exists(element_id);
      break;

    case ResourceType::ENEMY:
      created |= create_enemy_script_if_not_exists(element_id);
      break;

    case ResourceType::ENTITY:
      created |= create_entity_script_if_not_exists(element_id);
      break;

    // A language counts as created if any of its five paths was new, so a partly present language
    // is completed without error.
    case ResourceType::LANGUAGE:
      created |= create_dir_if_not_exists(get_language_path(element_id));
      created |= create_dir_if_not_exists(get_language_images_path(element_id));
      created |= create_dir_if_not_exists(get_language_text_path(element_id));
      created |= create_file_if_not_exists(get_dialogs_path(element_id));
      created |= create_file_if_not_exists(get_strings_path(element_id));
      break;

    case ResourceType::MUSIC:
    case ResourceType::SOUND:
    case ResourceType::FONT:
      // Their files come from elsewhere: the editor does not make them.
      break;
  }

  QuestDatabase& resources = get_database();
  const bool declared = resources.exists(resource_type, element_id);
  // An existing declaration keeps its description and file infos: nothing is added or saved for
  // it.
  if (!declared) {
    resources.add(resource_type, element_id, description);
    // File infos are set only when one is non-empty; each element path gets the script info when
    // is_script says so and the data info otherwise, keyed relative to the data path.
    if (!data_file_info.is_empty() || !script_file_info.is_empty()) {
      const QStringList paths = get_resource_element_paths(resource_type, element_id);
      for (const QString& path : paths) {
        resources.set_file_info(get_path_relative_to_data_path(path),
                                is_script(path) ? script_file_info : data_file_info);
      }
    }
    resources.save();
  }

  if (!created && declared) {
    throw EditorException(tr("Resource '%1' already exists").arg(element_id));
  }
}

void Quest::rename_resource_element(ResourceType resource_type, const QString& old_id,
                                    const QString& new_id) {
  RenameService(*this).rename_resource_element(resource_type, old_id, new_id);
}

// A directory element is removed with its whole tree; a path outside the root is left on disk, yet
// the declaration below is still removed.
void Quest::delete_resource_element(ResourceType resource_type, const QString& element_id) {
  const QString path = get_resource_element_path(resource_type, element_id);
  if (is_in_root_path(path) && is_dir(path)) {
    delete_dir_recursive(path);
  } else if (is_in_root_path(path) && exists(path)) {
    // Only the main file: a map's script and a tileset's images stay.
    delete_file(path);
  }

  // Saves only when a declaration was really removed, so deleting an undeclared element leaves the
  // database file untouched.
  QuestDatabase& resources = get_database();
  if (resources.exists(resource_type, element_id)) {
    resources.remove(resource_type, element_id);
    resources.save();
  }
}

void Quest::create_map_data_file(const QString& map_id) {
  const QString path = get_map_data_file_path(map_id);
  check_is_in_root_path(path);
  check_not_exists(path);

  // Announced at once: if what follows fails, the empty file stays.
  create_file(path);

  Velmora::MapData map;
  const QStringList tileset_ids = get_database().get_elements(ResourceType::TILESET);
  // With no tileset declared the map is saved without a tileset id; otherwise the first one in the
  // database's order is used.
  if (!tileset_ids.isEmpty()) {
    // A map is opened with its tileset: one that cannot be read is refused
    // now, as opening the map would refuse it.
    const QString tileset_path = get_tileset_data_file_path(tileset_ids.first());
    // The loaded tileset is only a readability check and is discarded afterwards.
    Velmora::TilesetData tileset;
    DataFiles::load(tileset, tileset_path, tr("Cannot open tileset data file '%1'").arg(tileset_path));
    map.set_tileset_id(tileset_ids.first().toStdString());
  }
  map.set_size(Size::to_velmora_size(get_properties().get_normal_quest_size()));
  map.set_min_layer(0);
  map.set_max_layer(2);
  DataFiles::save(map, path, tr("Cannot save map data file '%1'").arg(path));
}

bool Quest::create_map_data_file_if_not_exists(const QString& map_id) {
  const QString path = get_map_data_file_path(map_id);
  // An existing path goes through check_not_is_dir and is reported as not created, so
  // create_resource_element can tell an already present map apart.
  if (exists(path)) {
    check_not_is_dir(path);
    return false;
  }
  create_map_data_file(map_id);
  return true;
}

void Quest::create_sprite_from_image(const QString& image_path, const QString& sprite_id) {
  check_is_in_root_path(image_path);
  check_exists(image_path);

  const QImage image(image_path);
  // A QImage that failed to load has a null size, so this catches unreadable or non-image files.
  if (image.width() <= 0 || image.height() <= 0) {
    throw EditorException(tr("Cannot load image file: '%1'").arg(image_path));
  }

  const QString sprite_path = get_sprite_path(sprite_id);
  Velmora::SpriteData sprite;
  DataFiles::load(sprite, sprite_path, tr("Cannot open sprite '%1'").arg(sprite_path));
  // A sprite that already has animations is refused, so an existing sprite is never overwritten by
  // this method.
  if (!sprite.get_animations().empty()) {
    throw EditorException(tr("This sprite already exists: '%1'").arg(sprite_id));
  }

  // One direction covers the whole image from (0, 0), one frame in one column: a 32×48 image gives
  // a 32×48 frame with the default origin for that size.
  Velmora::SpriteAnimationDirectionData direction(Velmora::Point(0, 0), Size::to_velmora_size(image.size()));
  direction.set_num_frames(1);
  direction.set_num_columns(1);
  direction.set_origin(Point::to_velmora_point(get_default_sprite_origin(image.size())));
  Velmora::SpriteAnimationData animation;
  // The image is stored relative to the sprites path, and the single animation is named normal.
  animation.set_src_image(get_path_relative_to_sprites_path(image_path).toStdString());
  animation.add_direction(direction);
  sprite.add_animation("normal", animation);
  DataFiles::save(sprite, sprite_path, tr("Cannot save sprite '%1'").arg(sprite_path));
}

}  // namespace VelmoraEditor
