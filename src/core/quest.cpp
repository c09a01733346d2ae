/*
 * Implements Quest, the editor's model of one quest folder on disk. It maps resource types and
 * element ids to file paths under data/, classifies any path (inside the root, a resource folder,
 * an element file, a file inside a language), and creates, deletes and renames files and folders
 * behind checks that throw EditorException. set_root_path stores the root in canonical form, and
 * most methods pass paths through clean_path before comparing them. File changes are announced
 * through file_created and file_deleted, and deletions also purge the resource list and save it.
 * Renames are handed to RenameService.
 */
#include "core/quest.h"
#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/file_tools.h"
#include "core/quest_format.h"
#include "core/rename_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <optional>

namespace VelmoraEditor {

namespace {

/** Folder of each resource type and the endings that make a file under it an element file. */
struct ResourceFolder {
  // Folder name directly under data/.
  QString name;
  // Suffixes that make a file under the folder an element file; languages are handled before this
  // list is read, so theirs stays empty.
  QStringList endings;
};

// Static table built on first call; get_resource_path gives an empty path for any type missing
// from it.
const std::map<ResourceType, ResourceFolder>& get_resource_folders() {
  static const std::map<ResourceType, ResourceFolder> folders = {
    { ResourceType::MAP, { "maps", { ".dat" } } },
    { ResourceType::TILESET, { "tilesets", { ".dat" } } },
    { ResourceType::SPRITE, { "sprites", { ".dat" } } },
    { ResourceType::MUSIC, { "musics", { ".ogg", ".it", ".spc" } } },
    { ResourceType::SOUND, { "sounds", { ".ogg" } } },
    { ResourceType::ITEM, { "items", { ".lua" } } },
    { ResourceType::ENEMY, { "enemies", { ".lua" } } },
    { ResourceType::ENTITY, { "entities", { ".lua" } } },
    { ResourceType::LANGUAGE, { "languages", {} } },
    { ResourceType::FONT, { "fonts", { ".png", ".ttf", ".otf", ".ttc", ".fon" } } },
    { ResourceType::SHADER, { "shaders", { ".dat" } } },
  };
  return folders;
}

// Order matters: find_existing_file falls back to the first entry, so a music with no file on disk
// is assumed to be .ogg.
const QStringList& get_music_extensions() {
  static const QStringList extensions = { ".ogg", ".it", ".spc" };
  return extensions;
}

// The first entry is the fallback too, so a font with no file on disk gets a .png path.
const QStringList& get_font_extensions() {
  static const QStringList extensions = { ".png", ".ttf", ".otf", ".ttc", ".fon" };
  return extensions;
}

/** The quest properties file of a quest folder. */
QString properties_path_of(const QString& root_path) {
  return root_path + "/data/quest.dat";
}

// Qt resource paths (the ':' prefix), read by create_file_from_template when scripts start with
// default code.
const QString map_script_template = QStringLiteral(":/initial_files/map_script_template.lua");
const QString item_script_template = QStringLiteral(":/initial_files/item_script_template.lua");
const QString enemy_script_template = QStringLiteral(":/initial_files/enemy_script_template.lua");
const QString entity_script_template = QStringLiteral(":/initial_files/entity_script_template.lua");

/** The first of base + extension that exists on disk, else base + the first extension. */
QString find_existing_file(const QString& base, const QStringList& extensions) {
  // Example: base <data>/musics/town with only town.it on disk gives town.it; with no match on
  // disk it gives town.ogg.
  for (const QString& extension : extensions) {
    if (QFileInfo::exists(base + extension)) {
      return base + extension;
    }
  }
  // Expects a non-empty list, because the fallback takes its first element.
  return base + extensions.first();
}

}  // namespace

// Both members receive this quest by reference while root_path is still empty.
Quest::Quest() :
  properties(*this),
  database(*this) {
}

// Delegates to the default constructor, then opens the folder, so this constructor throws whatever
// set_root_path throws.
Quest::Quest(const QString& root_path) :
  Quest() {
  set_root_path(root_path);
}

Quest::~Quest() = default;

// An existing folder is stored canonical (symlinks resolved, no . or ..). A missing one is stored
// as given, so later string comparisons match what the disk reports.
void Quest::set_root_path(const QString& root_path) {
  const QFileInfo info(root_path);
  if (!root_path.isEmpty() && info.exists()) {
    this->root_path = info.canonicalFilePath();
  } else {
    this->root_path = root_path;
  }
  // clean_root_path is the absolute cleaned form used by is_in_root_path. It stays empty for an
  // empty root, which makes every path count as outside.
  clean_root_path = this->root_path.isEmpty() ? QString() : clean_path(this->root_path);
  // The shared tileset models belong to the old quest: each one releases
  // itself on root_path_changed (it stops watching its files); the next
  // request makes a model of the new one.
  tileset_models.clear();
  tileset_failures.clear();

  // Listeners get the argument as passed, not the canonical form stored above.
  emit root_path_changed(root_path);

  // The properties and the resource list reloaded in their slots and kept
  // their errors: report them here, outside the signal.
  if (!properties.get_load_error().isEmpty()) {
    throw EditorException(properties.get_load_error());
  }
  if (!database.get_load_error().isEmpty()) {
    throw EditorException(database.get_load_error());
  }
}

QString Quest::get_root_path() const {
  return root_path;
}

// Only says that a root path is set; exists() checks that data/quest.dat is on disk.
bool Quest::is_valid() const {
  return !root_path.isEmpty();
}

bool Quest::exists() const {
  return is_quest_folder(root_path);
}

bool Quest::is_quest_folder(const QString& folder) {
  return !folder.isEmpty() && QFileInfo::exists(properties_path_of(folder));
}

// Overload for one path: true for any entry inside the root, including a dangling symlink.
bool Quest::exists(const QString& path) const {
  return is_in_root_path(path) && has_entry(path);
}

// Takes the last non-empty segment, so a root such as /a/b/ still yields b.
QString Quest::get_name() const {
  const QStringList parts = root_path.split('/', Qt::SkipEmptyParts);
  return parts.isEmpty() ? QString() : parts.last();
}

// The checks run in order (no root, load errors, missing or malformed version, format comparison)
// and the first failure throws.
void Quest::check_version() const {
  if (!is_valid()) {
    throw EditorException(tr("No quest"));
  }
  if (!properties.get_load_error().isEmpty()) {
    throw EditorException(properties.get_load_error());
  }
  if (!database.get_load_error().isEmpty()) {
    throw EditorException(database.get_load_error());
  }

  const QString quest_format = properties.get_velmora_version();
  if (quest_format.isEmpty()) {
    throw EditorException(tr("Missing Velmora version in quest.dat"));
  }
  if (!QuestFormat::is_version(quest_format)) {
    throw EditorException(tr("Invalid Velmora version '%1' in quest.dat").arg(quest_format));
  }

  // A quest format newer than the supported one throws ObsoleteEditorException, an older one
  // ObsoleteQuestException; an equal format returns normally.
  const int comparison = QuestFormat::compare_with_supported(quest_format);
  if (comparison > 0) {
    throw ObsoleteEditorException(quest_format);
  }
  if (comparison < 0) {
    throw ObsoleteQuestException(quest_format);
  }
}

const QuestProperties& Quest::get_properties() const {
  return properties;
}

QuestProperties& Quest::get_properties() {
  return properties;
}

const QuestDatabase& Quest::get_database() const {
  return database;
}

QuestDatabase& Quest::get_database() {
  return database;
}

QString Quest::get_current_music_id() const {
  return current_music_id;
}

void Quest::set_current_music_id(const QString& music_id) {
  // Emits only on a real change, so setting the same id again notifies nobody.
  if (music_id == current_music_id) {
    return;
  }
  current_music_id = music_id;
  emit current_music_changed(music_id);
}

QString Quest::get_data_path() const {
  // Empty without a root path, so callers can test the result rather than call is_valid.
  return root_path.isEmpty() ? QString() : root_path + "/data";
}

QString Quest::get_properties_path() const {
  return root_path.isEmpty() ? QString() : properties_path_of(root_path);
}

QString Quest::get_main_script_path() const {
  return root_path.isEmpty() ? QString() : get_data_path() + "/main.lua";
}

QString Quest::get_resource_list_path() const {
  return root_path.isEmpty() ? QString() : get_data_path() + "/project_db.dat";
}

QString Quest::get_resource_path(ResourceType resource_type) const {
  const auto it = get_resource_folders().find(resource_type);
  if (it == get_resource_folders().end()) {
    // A type missing from the folder table logs a warning and gives an empty string instead of
    // throwing.
    qWarning("%s", qPrintable(tr("Unknown resource type")));
    return QString();
  }
  return get_data_path() + '/' + it->second.name;
}

// The first path of each list is the element's main file, which get_resource_element_path returns.
// Tilesets list the data file, then the tiles image, then the entities image.
QStringList Quest::get_resource_element_paths(ResourceType resource_type, const QString& element_id) const {
  switch (resource_type) {
    case ResourceType::MAP:
      return { get_map_data_file_path(element_id), get_map_script_path(element_id) };
    case ResourceType::TILESET:
      return { get_tileset_data_file_path(element_id), get_tileset_tiles_image_path(element_id),
               get_tileset_entities_image_path(element_id) };
    case ResourceType::SPRITE:
      return { get_sprite_path(element_id) };
    case ResourceType::MUSIC:
      return { get_music_path(element_id) };
    case ResourceType::SOUND:
      return { get_sound_path(element_id) };
    case ResourceType::ITEM:
      return { get_item_script_path(element_id) };
    case ResourceType::ENEMY:
      return { get_enemy_script_path(element_id) };
    case ResourceType::ENTITY:
      return { get_entity_script_path(element_id) };
    case ResourceType::LANGUAGE:
      return { get_language_path(element_id) };
    case ResourceType::FONT:
      return { get_font_path(element_id) };
    case ResourceType::SHADER:
      return { get_shader_data_file_path(element_id) };
  }
  // Reached only for a value outside the enumerators handled above.
  return {};
}

QString Quest::get_resource_element_path(ResourceType resource_type, const QString& element_id) const {
  const QStringList paths = get_resource_element_paths(resource_type, element_id);
  return paths.isEmpty() ? QString() : paths.first();
}

QString Quest::get_map_data_file_path(const QString& map_id) const {
  return get_data_path() + "/maps/" + map_id + ".dat";
}

QString Quest::get_map_script_path(const QString& map_id) const {
  return get_data_path() + "/maps/" + map_id + ".lua";
}

QString Quest::get_tileset_data_file_path(const QString& tileset_id) const {
  return get_data_path() + "/tilesets/" + tileset_id + ".dat";
}

QString Quest::get_tileset_tiles_image_path(const QString& tileset_id) const {
  return get_data_path() + "/tilesets/" + tileset_id + ".tiles.png";
}

QString Quest::get_tileset_entities_image_path(const QString& tileset_id) const {
  return get_data_path() + "/tilesets/" + tileset_id + ".entities.png";
}

QString Quest::get_sprite_path(const QString& sprite_id) const {
  return get_data_path() + "/sprites/" + sprite_id + ".dat";
}

QString Quest::get_sprite_image_path(const QString& image_file_name) const {
  return get_data_path() + "/sprites/" + image_file_name;
}

// Cuts the data/sprites/ prefix, e.g. <data>/sprites/hero/walk.png gives hero/walk.png; empty for
// paths outside it or without a root.
QString Quest::get_path_relative_to_sprites_path(const QString& path) const {
  const QString prefix = get_data_path() + "/sprites/";
  if (!is_valid() || !path.startsWith(prefix)) {
    return QString();
  }
  return path.mid(prefix.size());
}

QString Quest::get_music_path(const QString& music_id) const {
  // The extension depends on which files exist at the time of the call, so the result can change
  // as files are added or removed.
  return find_existing_file(get_data_path() + "/musics/" + music_id, get_music_extensions());
}

QString Quest::get_sound_path(const QString& sound_id) const {
  return get_data_path() + "/sounds/" + sound_id + ".ogg";
}

QString Quest::get_item_script_path(const QString& item_id) const {
  return get_data_path() + "/items/" + item_id + ".lua";
}

QString Quest::get_enemy_script_path(const QString& enemy_id) const {
  return get_data_path() + "/enemies/" + enemy_id + ".lua";
}

QString Quest::get_entity_script_path(const QString& custom_entity_id) const {
  return get_data_path() + "/entities/" + custom_entity_id + ".lua";
}

QString Quest::get_font_path(const QString& font_id) const {
  return find_existing_file(get_data_path() + "/fonts/" + font_id, get_font_extensions());
}

QString Quest::get_shader_data_file_path(const QString& shader_id) const {
  return get_data_path() + "/shaders/" + shader_id + ".dat";
}

QString Quest::get_shader_code_file_path(const QString& file_name) const {
  return get_data_path() + "/shaders/" + file_name;
}

QString Quest::get_language_path(const QString& language_id) const {
  // A language is a folder, so this path has no extension.
  return get_data_path() + "/languages/" + language_id;
}

QString Quest::get_language_images_path(const QString& language_id) const {
  return get_language_path(language_id) + "/images";
}

QString Quest::get_language_text_path(const QString& language_id) const {
  return get_language_path(language_id) + "/text";
}

QString Quest::get_dialogs_path(const QString& language_id) const {
  return get_language_path(language_id) + "/text/dialogs.dat";
}

QString Quest::get_strings_path(const QString& language_id) const {
  return get_language_path(language_id) + "/text/strings.dat";
}

QString Quest::get_path_relative_to_data_path(const QString& path) const {
  const QString data_path = get_data_path();
  if (data_path.isEmpty()) {
    return QString();
  }
  // The data folder itself comes back unchanged and absolute, not as an empty string.
  if (path == data_path) {
    return path;
  }
  // Testing data_path + '/' keeps a sibling such as data2 from matching; the prefix and its slash
  // are cut, e.g. <data>/maps/a.dat gives maps/a.dat.
  if (!path.startsWith(data_path + '/')) {
    return QString();
  }
  return path.mid(data_path.size() + 1);
}

QString Quest::get_available_path(const QString& path) const {
  if (!has_entry(path)) {
    return path;
  }

  const qsizetype slash = path.lastIndexOf('/');
  const QString file_name = path.mid(slash + 1);
  QString base = path;
  QString extension;
  const qsizetype dot = file_name.lastIndexOf('.');
  // Only the file name is searched for a dot, so a dot in a folder name is not taken as an
  // extension; archive.tar.gz keeps archive.tar as base and gz as extension.
  if (dot >= 0) {
    extension = file_name.mid(dot + 1);
    base = path.left(slash + 1 + dot);
  }

  int counter = 1;
  // The split covers the whole base, folders included, but only its last part is examined, so
  // a_b/c yields b/c, which is not all digits.
  QStringList parts = base.split('_');
  if (parts.size() >= 2) {
    bool ok = false;
    const QString& last = parts.last();
    // Only ASCII digits count, so cave_-3 or cave_+3 keeps its suffix as part of the name and the
    // counter starts at 2.
    bool digits = !last.isEmpty();
    for (const QChar character : last) {
      digits = digits && character >= QLatin1Char('0') && character <= QLatin1Char('9');
    }
    // toInt fails above INT_MAX; then the suffix stays in the name and the counter stays 1.
    const int number = digits ? last.toInt(&ok, 10) : 0;
    if (digits && ok) {
      parts.removeLast();
      base = parts.join('_');
      counter = number;
    }
  }

  // qint64 keeps counter + 1 from overflowing when the suffix was INT_MAX. The loop ends at the
  // first candidate with no entry, dangling symlinks included.
  for (qint64 n = qint64(counter) + 1;; ++n) {
    // One arg() call: a "%" in the base must not be taken for a placeholder.
    const QString candidate = extension.isEmpty()
                                  ? QString("%1_%2").arg(base, QString::number(n))
                                  : QString("%1_%2.%3").arg(base, QString::number(n), extension);
    if (!has_entry(candidate)) {
      return candidate;
    }
  }
}

bool Quest::is_in_root_path(const QString& path) const {
  // Compares cleaned absolute forms, so relative paths and . or .. segments are resolved against
  // the current directory; symlinks are not resolved.
  if (clean_root_path.isEmpty() || path.isEmpty()) {
    return false;
  }
  const QString clean = clean_path(path);
  if (clean == clean_root_path) {
    return true;
  }
  // The added slash keeps root /q/a from accepting /q/ab; a root already ending in '/' (the
  // filesystem root) is used as is.
  const QString prefix = clean_root_path.endsWith('/') ? clean_root_path : clean_root_path + '/';
  return clean.startsWith(prefix);
}

// These exact tests compare raw strings, so the path must be in the same form as root_path, with
// no trailing slash.
bool Quest::is_data_path(const QString& path) const {
  return is_valid() && path == get_data_path();
}

bool Quest::is_properties_path(const QString& path) const {
  return is_valid() && path == get_properties_path();
}

bool Quest::is_resource_list_path(const QString& path) const {
  return is_valid() && path == get_resource_list_path();
}

// Matches only the resource folders themselves, such as <data>/maps; resource_type is written only
// when the result is true.
bool Quest::is_resource_path(const QString& path, ResourceType& resource_type) const {
  if (!is_valid()) {
    return false;
  }
  const QString data_path = get_data_path();
  for (const auto& kvp : get_resource_folders()) {
    if (path == data_path + '/' + kvp.second.name) {
      resource_type = kvp.first;
      return true;
    }
  }
  return false;
}

// Matches entries at any depth strictly inside a resource folder; the folder itself does not
// match.
bool Quest::is_in_resource_path(const QString& path, ResourceType& resource_type) const {
  if (!is_valid()) {
    return false;
  }
  const QString data_path = get_data_path();
  for (const auto& kvp : get_resource_folders()) {
    if (path.startsWith(data_path + '/' + kvp.second.name + '/')) {
      resource_type = kvp.first;
      return true;
    }
  }
  return false;
}

// Tests the path alone, without the resource list. A language takes the whole relative path as id;
// other types need a known ending and drop the text after the last dot. Example:
// <data>/maps/dungeons/d1.dat gives MAP and dungeons/d1.
bool Quest::is_potential_resource_element(const QString& path, ResourceType& resource_type,
                                          QString& element_id) const {
  ResourceType type = ResourceType::MAP;
  ResourceType folder_type = ResourceType::MAP;
  if (!is_in_resource_path(path, type) || is_resource_path(path, folder_type)) {
    return false;
  }
  // resource_type is written even when the result turns out false because no ending matches.
  resource_type = type;

  const QString relative_path = path.mid(get_resource_path(type).size() + 1);
  if (type == ResourceType::LANGUAGE) {
    element_id = relative_path;
    return !element_id.isEmpty();
  }

  for (const QString& ending : get_resource_folders().at(type).endings) {
    if (relative_path.endsWith(ending)) {
      // Cut at the last dot: a.b.dat gives a.b; a tileset image house.tiles.png ends with no .dat,
      // so it is rejected above.
      element_id = relative_path.left(relative_path.lastIndexOf('.'));
      return !element_id.isEmpty();
    }
  }
  return false;
}

bool Quest::is_resource_element(const QString& path, ResourceType& resource_type,
                                QString& element_id) const {
  // Adds the resource-list check, so a stray file with the right ending is not an element.
  return is_potential_resource_element(path, resource_type, element_id) &&
         database.exists(resource_type, element_id);
}

// True when some declared element lies under the folder; for a resource folder itself the prefix
// is empty and any element of the type matches.
bool Quest::has_resource_element(const QString& path, ResourceType& resource_type) const {
  ResourceType type = ResourceType::MAP;
  QString prefix;
  if (is_resource_path(path, type)) {
    prefix = QString();
  } else if (is_in_resource_path(path, type)) {
    prefix = path.mid(get_resource_path(type).size() + 1);
    // The trailing slash keeps folder town from matching an element town2/x.
    if (!prefix.endsWith('/')) {
      prefix += '/';
    }
  } else {
    return false;
  }
  resource_type = type;
  return database.exists_with_prefix(type, prefix);
}

// For paths strictly inside a declared language, e.g. <data>/languages/en/text/strings.dat: walks
// up the id (en/text, then en) until a declared language is found.
bool Quest::is_in_resource_element(const QString& path, ResourceType& resource_type,
                                   QString& element_id) const {
  ResourceType type = ResourceType::MAP;
  QString id;
  if (!is_potential_resource_element(path, type, id) || type != ResourceType::LANGUAGE) {
    return false;
  }
  if (database.exists(ResourceType::LANGUAGE, id)) {
    return false;  // The language folder itself.
  }
  while (!id.isEmpty()) {
    const qsizetype slash = id.lastIndexOf('/');
    id = slash < 0 ? QString() : id.left(slash);
    if (!id.isEmpty() && database.exists(ResourceType::LANGUAGE, id)) {
      resource_type = ResourceType::LANGUAGE;
      element_id = id;
      return true;
    }
  }
  return false;
}

bool Quest::is_map_script(const QString& path, QString& map_id) const {
  const QString maps_path = get_resource_path(ResourceType::MAP) + '/';
  if (!is_valid() || !path.startsWith(maps_path) || !is_script(path)) {
    return false;
  }
  const QString relative_path = path.mid(maps_path.size());
  // The id is the relative path without its last extension, so only .lua files named after a
  // declared map qualify.
  map_id = relative_path.left(relative_path.lastIndexOf('.'));
  return database.exists(ResourceType::MAP, map_id);
}

bool Quest::is_script(const QString& path) const {
  return is_in_root_path(path) && path.endsWith(".lua");
}

bool Quest::is_image(const QString& path) const {
  return is_in_root_path(path) && path.endsWith(".png");
}

bool Quest::is_data_file(const QString& path) const {
  return is_in_root_path(path) && path.endsWith(".dat");
}

bool Quest::is_shader_code_file(const QString& path) const {
  return is_in_root_path(path) && path.endsWith(".glsl");
}

bool Quest::is_tileset_tiles_file(const QString& path, QString& tileset_id) const {
  return is_element_file(path, ResourceType::TILESET, QStringLiteral(".tiles.png"), tileset_id);
}

bool Quest::is_tileset_entities_file(const QString& path, QString& tileset_id) const {
  return is_element_file(path, ResourceType::TILESET, QStringLiteral(".entities.png"), tileset_id);
}

bool Quest::is_dialogs_file(const QString& path, QString& language_id) const {
  // The ending holds the folder path, so the id left is the language folder, e.g. en from
  // <data>/languages/en/text/dialogs.dat.
  return is_element_file(path, ResourceType::LANGUAGE, QStringLiteral("/text/dialogs.dat"), language_id);
}

bool Quest::is_strings_file(const QString& path, QString& language_id) const {
  return is_element_file(path, ResourceType::LANGUAGE, QStringLiteral("/text/strings.dat"), language_id);
}

bool Quest::is_element_file(const QString& path, ResourceType type, const QString& ending,
                            QString& element_id) const {
  const QString resource_path = get_resource_path(type) + '/';
  if (!is_valid() || !path.startsWith(resource_path) || !path.endsWith(ending)) {
    return false;
  }
  element_id = path.mid(resource_path.size());
  // The whole ending is cut, unlike the last-dot cut elsewhere, so multi-part endings such as
  // .tiles.png leave the plain id.
  element_id.chop(ending.size());
  return database.exists(type, element_id);
}

bool Quest::is_language_image_file(const QString& path, QString& language_id) const {
  const QString languages_path = get_resource_path(ResourceType::LANGUAGE);
  ResourceType type = ResourceType::LANGUAGE;
  QString id;
  if (!is_image(path) || !path.startsWith(languages_path) || !is_in_resource_element(path, type, id)) {
    return false;
  }
  // The image must sit under the images folder of the enclosing declared language, not just
  // anywhere inside it.
  if (!path.startsWith(QString("%1/%2/images/").arg(languages_path, id))) {
    return false;
  }
  language_id = id;
  return true;
}

bool Quest::is_dir(const QString& path) const {
  return is_in_root_path(path) && QFileInfo(path).isDir();
}

bool Quest::is_valid_file_name(const QString& name) {
  // Rejects backslashes, . and .., .. segments at start, middle or end, a trailing slash and
  // surrounding whitespace. An inner '/' is allowed, so names may reach into subfolders.
  if (name.isEmpty() || name.contains('\\') || name == "." || name == ".." || name.startsWith("../") ||
      name.endsWith("/..") || name.endsWith('/') || name.contains("/../") || name.trimmed() != name) {
    return false;
  }
  // Line breaks and other control characters have no place in a file name or an id.
  for (const QChar character : name) {
    const QChar::Category category = character.category();
    if (category == QChar::Other_Control || category == QChar::Separator_Line ||
        category == QChar::Separator_Paragraph) {
      return false;
    }
  }
  return true;
}

void Quest::check_valid_file_name(const QString& name) {
  // Gives empty names their own message; is_valid_file_name rejects them too.
  if (name.isEmpty()) {
    throw EditorException(tr("Empty file name"));
  }
  if (!is_valid_file_name(name)) {
    throw EditorException(tr("Invalid file name: '%1'").arg(name));
  }
}

void Quest::check_is_in_root_path(const QString& path) const {
  if (!is_in_root_path(path)) {
    throw EditorException(tr("File '%1' is not in this quest").arg(path));
  }
}

void Quest::check_exists(const QString& path) const {
  if (!exists(path)) {
    throw EditorException(tr("File '%1' does not exist").arg(path));
  }
}

void Quest::check_not_exists(const QString& path) const {
  check_is_in_root_path(path);
  // has_entry counts dangling symlinks, so they also block creation.
  if (has_entry(path)) {
    throw EditorException(tr("File '%1' already exists").arg(path));
  }
}

void Quest::check_is_dir(const QString& path) const {
  // check_exists runs first, so a missing path reports "does not exist" rather than "is not a
  // folder".
  check_exists(path);
  if (!QFileInfo(path).isDir()) {
    throw EditorException(tr("File '%1' is not a folder").arg(path));
  }
}

void Quest::check_not_is_dir(const QString& path) const {
  check_exists(path);
  if (QFileInfo(path).isDir()) {
    throw EditorException(tr("File '%1' is a folder").arg(path));
  }
}

void Quest::check_is_script(const QString& path) const {
  if (!is_script(path)) {
    throw EditorException(
        tr("Wrong script name: '%1' (should end with '.lua')").arg(QFileInfo(path).fileName()));
  }
}

void Quest::check_is_shader_code_file(const QString& path) const {
  if (!is_shader_code_file(path)) {
    throw EditorException(tr("Wrong GLSL shader file name: '%1' (should end with '.glsl')")
                              .arg(QFileInfo(path).fileName()));
  }
}

void Quest::check_is_image(const QString& path) const {
  if (!is_image(path)) {
    throw EditorException(
        tr("Wrong image file name: '%1' (should end with '.png')").arg(QFileInfo(path).fileName()));
  }
}

void Quest::create_file(const QString& path) {
  // Each create method cleans the path first, so the checks and the emitted path use the same
  // absolute form.
  const QString file_path = clean_path(path);
  check_is_in_root_path(file_path);
  check_not_exists(file_path);

  // Never truncates a file that appeared after the check.
  FileTools::create_new_file(file_path, tr("Cannot create file '%1'").arg(file_path));
  emit file_created(file_path);
}

bool Quest::create_file_if_not_exists(const QString& path) {
  const QString file_path = clean_path(path);
  // An existing folder at the path throws through check_not_is_dir instead of returning false.
  if (exists(file_path)) {
    check_not_is_dir(file_path);
    return false;
  }
  create_file(file_path);
  return true;
}

void Quest::create_file_from_string(const QString& path, const QString& content) {
  const QString file_path = clean_path(path);
  check_is_in_root_path(file_path);
  check_not_exists(file_path);

  write_text_file(file_path, content);
  emit file_created(file_path);
}

void Quest::create_file_from_template(const QString& path, const QString& template_path,
                                      const QRegularExpression& regex, const QString& replacement) {
  const QString file_path = clean_path(path);
  check_is_in_root_path(file_path);
  check_not_exists(file_path);

  QFile template_file(template_path);
  if (!template_file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    throw EditorException(tr("Cannot read file '%1'").arg(template_path));
  }
  QString content = QString::fromUtf8(template_file.readAll());
  template_file.close();
  // Every match is replaced, e.g. $map_id in the map template becomes the map id; a read failure
  // has already thrown, before anything was written.
  content.replace(regex, replacement);

  write_text_file(file_path, content);
  emit file_created(file_path);
}

void Quest::create_script(const QString& path) {
  const QString file_path = clean_path(path);
  check_is_script(file_path);
  create_file(file_path);
}

bool Quest::create_script_if_not_exists(const QString& path) {
  const QString file_path = clean_path(path);
  check_is_script(file_path);
  return create_file_if_not_exists(file_path);
}

void Quest::create_shader_code_file(const QString& path) {
  const QString file_path = clean_path(path);
  check_is_shader_code_file(file_path);
  create_file(file_path);
}

bool Quest::create_shader_code_file_if_not_exists(const QString& path) {
  const QString file_path = clean_path(path);
  check_is_shader_code_file(file_path);
  return create_file_if_not_exists(file_path);
}

void Quest::create_map_script(const QString& map_id) {
  // The $ is escaped because it would otherwise anchor at the end of a line in the regular
  // expression.
  create_element_script(get_map_script_path(map_id), map_script_template, "\\$map_id", map_id);
}

bool Quest::create_map_script_if_not_exists(const QString& map_id) {
  return create_element_script_if_not_exists(get_map_script_path(map_id), map_script_template,
                                             "\\$map_id", map_id);
}

void Quest::create_item_script(const QString& item_id) {
  create_element_script(get_item_script_path(item_id), item_script_template, "\\$item_id", item_id);
}

bool Quest::create_item_script_if_not_exists(const QString& item_id) {
  return create_element_script_if_not_exists(get_item_script_path(item_id), item_script_template,
                                             "\\$item_id", item_id);
}

void Quest::create_enemy_script(const QString& enemy_id) {
  create_element_script(get_enemy_script_path(enemy_id), enemy_script_template, "\\$enemy_id", enemy_id);
}

bool Quest::create_enemy_script_if_not_exists(const QString& enemy_id) {
  return create_element_script_if_not_exists(get_enemy_script_path(enemy_id), enemy_script_template,
                                             "\\$enemy_id", enemy_id);
}

void Quest::create_entity_script(const QString& custom_entity_id) {
  create_element_script(get_entity_script_path(custom_entity_id), entity_script_template, "\\$entity_id",
                        custom_entity_id);
}

bool Quest::create_entity_script_if_not_exists(const QString& custom_entity_id) {
  return create_element_script_if_not_exists(get_entity_script_path(custom_entity_id),
                                             entity_script_template, "\\$entity_id", custom_entity_id);
}

void Quest::create_element_script(const QString& script_path, const QString& template_path,
                                  const QString& placeholder, const QString& element_id) {
  check_is_script(script_path);
  // The setting is read at each call; with it off, the script is created empty.
  if (EditorSettings().get_value_bool(EditorSettings::create_scripts_with_default_code)) {
    create_file_from_template(script_path, template_path, QRegularExpression(placeholder), element_id);
  } else {
    create_file(script_path);
  }
}

bool Quest::create_element_script_if_not_exists(const QString& script_path, const QString& template_path,
                                                const QString& placeholder, const QString& element_id) {
  const QString file_path = clean_path(script_path);
  // An existing regular file counts as done; an existing folder throws.
  if (exists(file_path)) {
    check_not_is_dir(file_path);
    return false;
  }
  create_element_script(file_path, template_path, placeholder, element_id);
  return true;
}

// Creates only the last folder: its parent must already be a folder and its name must pass
// is_valid_file_name.
void Quest::create_dir(const QString& path) {
  const QString dir_path = clean_path(path);
  check_is_in_root_path(dir_path);
  check_not_exists(dir_path);

  const QFileInfo info(dir_path);
  const QString parent_path = info.path();
  if (!QFileInfo(parent_path).isDir()) {
    throw EditorException(tr("Cannot create folder '%1': parent folder does not exist").arg(dir_path));
  }
  check_valid_file_name(info.fileName());
  FileTools::create_folder(dir_path, tr("Cannot create folder '%1'").arg(dir_path));
}

bool Quest::create_dir_if_not_exists(const QString& path) {
  const QString dir_path = clean_path(path);
  if (exists(dir_path)) {
    check_is_dir(dir_path);
    return false;
  }
  create_dir(dir_path);
  return true;
}

void Quest::create_dir(const QString& parent_path, const QString& dir_name) {
  // The name is checked before joining, so it cannot hold .. segments; the joined path still goes
  // through clean_path and the root check.
  check_valid_file_name(dir_name);
  const QString parent = clean_path(parent_path);
  check_exists(parent);
  check_is_dir(parent);
  const QString dir_path = clean_path(parent + '/' + dir_name);
  check_not_exists(dir_path);

  FileTools::create_folder(dir_path, tr("Cannot create folder '%1'").arg(dir_name));
}

bool Quest::create_dir_if_not_exists(const QString& parent_path, const QString& dir_name) {
  const QString parent = clean_path(parent_path);
  // The parent must exist and be a folder even when the folder itself already exists.
  check_exists(parent);
  check_is_dir(parent);
  const QString dir_path = clean_path(parent + '/' + dir_name);
  if (exists(dir_path)) {
    check_is_dir(dir_path);
    return false;
  }
  create_dir(parent, dir_name);
  return true;
}

void Quest::delete_dir(const QString& path) {
  const QString dir_path = clean_path(path);
  check_is_dir(dir_path);
  // No file_deleted signal and no resource-list update here, unlike delete_dir_recursive.
  FileTools::delete_folder(dir_path, tr("Cannot delete folder '%1'").arg(dir_path));
}

bool Quest::delete_dir_if_exists(const QString& path) {
  const QString dir_path = clean_path(path);
  if (!exists(dir_path)) {
    return false;
  }
  delete_dir(dir_path);
  return true;
}

// Order: list the files, delete, announce each file that is gone, then, only on success, remove
// element declarations and file infos under the folder and save the resource list.
void Quest::delete_dir_recursive(const QString& path) {
  const QString dir_path = clean_path(path);
  check_is_dir(dir_path);

  // Listed before deleting because nothing is left to list afterwards; the entries are relative to
  // dir_path.
  const QStringList files = FileTools::list_files(dir_path);
  std::optional<FileWriteError> failure;
  try {
    FileTools::delete_recursive(dir_path);
  } catch (const FileWriteError& error) {
    // Held instead of rethrown, so the signals below still go out for what was removed.
    failure = error;
  }

  // Announce every file that is gone, also after a failure half-way.
  for (const QString& file : files) {
    const QString file_path = dir_path + '/' + file;
    if (!has_entry(file_path)) {
      emit file_deleted(file_path);
    }
  }
  if (failure) {
    // Told as the folder's failure, with the reason of the entry that stayed.
    throw FileWriteError(tr("Failed to delete folder '%1'").arg(dir_path), *failure);
  }

  const QString relative_path = get_path_relative_to_data_path(dir_path);
  database.clear_file_info(relative_path);

  ResourceType resource_type = ResourceType::MAP;
  if (is_in_resource_path(dir_path, resource_type)) {
    // Prefix with slash: deleting maps/town removes element maps/town/a but not maps/town2/a.
    const QString prefix = dir_path.mid(get_resource_path(resource_type).size() + 1) + '/';
    const QStringList element_ids = database.get_elements(resource_type);
    for (const QString& element_id : element_ids) {
      if (element_id.startsWith(prefix)) {
        database.remove(resource_type, element_id);
      }
    }
  }

  const QString files_prefix = relative_path + '/';
  // keys() yields a separate list, so clearing entries while looping leaves the iteration intact.
  const QStringList recorded_paths = database.get_all_file_info().keys();
  for (const QString& recorded_path : recorded_paths) {
    if (recorded_path.startsWith(files_prefix)) {
      database.clear_file_info(recorded_path);
    }
  }

  database.save();
}

bool Quest::delete_dir_recursive_if_exists(const QString& path) {
  const QString dir_path = clean_path(path);
  if (!exists(dir_path)) {
    return false;
  }
  delete_dir_recursive(dir_path);
  return true;
}

void Quest::rename_file(const QString& old_path, const QString& new_path) {
  // Cleaning, checks, moving and resource-list updates are all left to RenameService.
  RenameService(*this).rename_file(old_path, new_path);
}

bool Quest::rename_file_if_exists(const QString& old_path, const QString& new_path) {
  const QString old_file_path = clean_path(old_path);
  const QString new_file_path = clean_path(new_path);
  // If the old path is gone but the new one exists, the rename is taken as done and the result is
  // false; if neither exists, check_exists throws.
  if (exists(old_file_path)) {
    check_not_exists(new_file_path);
    rename_file(old_file_path, new_file_path);
    return true;
  }
  // Taken as already moved.
  check_exists(new_file_path);
  return false;
}

void Quest::rename_dir(const QString& old_path, const QString& new_path) {
  RenameService(*this).rename_dir(old_path, new_path);
}

void Quest::delete_file(const QString& path) {
  const QString file_path = clean_path(path);
  // Order: delete on disk, announce, then forget the file info and save; a failed delete throws
  // before the signal.
  check_not_is_dir(file_path);
  FileTools::delete_file(file_path, tr("Cannot delete file '%1'").arg(file_path));
  emit file_deleted(file_path);
  database.clear_file_info(get_path_relative_to_data_path(file_path));
  database.save();
}

bool Quest::delete_file_if_exists(const QString& path) {
  const QString file_path = clean_path(path);
  if (!exists(file_path)) {
    return false;
  }
  delete_file(file_path);
  return true;
}

QString Quest::clean_path(const QString& path) const {
  // An empty path stays empty instead of being made absolute.
  if (path.isEmpty()) {
    return path;
  }
  // Absolute and cleaned, but symlinks are not resolved, unlike the canonical root from
  // set_root_path.
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool Quest::has_entry(const QString& path) const {
  const QFileInfo info(path);
  // QFileInfo::exists follows symlinks, so a dangling link would read as free; isSymLink counts it
  // as an entry.
  return info.exists() || info.isSymLink();
}

void Quest::write_text_file(const QString& path, const QString& content) {
  try {
    FileTools::write_text_file(path, content);
  } catch (const FileWriteError& error) {
    // Rewraps the error with this path, keeping the original as the cause.
    throw FileWriteError(tr("Cannot write file '%1'").arg(path), error);
  }
}

}  // namespace VelmoraEditor
