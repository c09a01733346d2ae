#include "core/quest_database.h"
#include "core/data_files.h"
#include "core/editor_exception.h"
#include "core/file_tools.h"
#include "core/quest.h"

#include <velmora/enum_info.h>

#include <QFileInfo>
#include <QStringList>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <vector>

namespace VelmoraEditor {

using FileTools::from_engine_text;
using FileTools::to_engine_text;

namespace {

/** Whether a relative path stays in its folder: no leading slash, no backslash, no empty, "." or ".." part. */
bool stays_in_its_folder(const QString& path) {
  if (path.contains('\\')) {
    return false;
  }
  const QStringList parts = path.split('/');
  return std::none_of(parts.begin(), parts.end(),
                      [](const QString& part) { return part.isEmpty() || part == "." || part == ".."; });
}

/**
 * An id names a file under its type's folder: one that leads out of it would
 * let opening, renaming or deleting the element reach files outside the quest.
 */
void check_ids_stay_in_their_folders(const Velmora::QuestDatabase& resources, const QString& path) {
  for (const auto& [type, name] : Velmora::EnumInfoTraits<ResourceType>::names()) {
    for (const auto& element : resources.get_resource_elements(type)) {
      const QString id = from_engine_text(element.first);
      if (!stays_in_its_folder(id)) {
        throw EditorException(QuestDatabase::tr("Cannot open file '%1'").arg(path) + "\n" +
                              QuestDatabase::tr("Invalid id '%1' in %2: it leads out of the %2 folder")
                                  .arg(id, from_engine_text(name)));
      }
    }
  }
}

QString text_of(const std::map<ResourceType, QString>& table, ResourceType type) {
  const auto it = table.find(type);
  return it != table.end() ? it->second : QString();
}

/**
 * \brief The recorded paths whose file is missing, run on a pool thread.
 *
 * Works only on the copies it was given: whether a missing file is a declared
 * element is decided later, in the GUI thread.
 */
QStringList find_missing_files(const QString& data_path, const QStringList& paths) {
  QStringList missing;
  for (const QString& path : paths) {
    const QFileInfo info(data_path + '/' + path);
    if (!info.exists() && !info.isSymLink()) {
      missing << path;
    }
  }
  return missing;
}

}  // namespace

QuestDatabase::QuestDatabase(Quest& quest) :
  quest(quest) {
  // Literal calls, so that the translation tools see each text with its disambiguation.
  names[ResourceType::MAP] = tr("Map", "resource_type");
  names[ResourceType::TILESET] = tr("Tileset", "resource_type");
  names[ResourceType::SPRITE] = tr("Sprite", "resource_type");
  names[ResourceType::MUSIC] = tr("Music", "resource_type");
  names[ResourceType::SOUND] = tr("Sound", "resource_type");
  names[ResourceType::ITEM] = tr("Item", "resource_type");
  names[ResourceType::ENEMY] = tr("Enemy", "resource_type");
  names[ResourceType::ENTITY] = tr("Custom entity", "resource_type");
  names[ResourceType::LANGUAGE] = tr("Language", "resource_type");
  names[ResourceType::FONT] = tr("Font", "resource_type");
  names[ResourceType::SHADER] = tr("Shader", "resource_type");
  names_for_id[ResourceType::MAP] = tr("Map", "resource_element");
  names_for_id[ResourceType::TILESET] = tr("Tileset", "resource_element");
  names_for_id[ResourceType::SPRITE] = tr("Sprite", "resource_element");
  names_for_id[ResourceType::MUSIC] = tr("Music", "resource_element");
  names_for_id[ResourceType::SOUND] = tr("Sound", "resource_element");
  names_for_id[ResourceType::ITEM] = tr("Item", "resource_element");
  names_for_id[ResourceType::ENEMY] = tr("Enemy", "resource_element");
  names_for_id[ResourceType::ENTITY] = tr("Custom entity", "resource_element");
  names_for_id[ResourceType::LANGUAGE] = tr("Language", "resource_element");
  names_for_id[ResourceType::FONT] = tr("Font", "resource_element");
  names_for_id[ResourceType::SHADER] = tr("Shader", "resource_element");
  directory_names[ResourceType::MAP] = tr("Maps folder");
  directory_names[ResourceType::TILESET] = tr("Tilesets folder");
  directory_names[ResourceType::SPRITE] = tr("Sprites folder");
  directory_names[ResourceType::MUSIC] = tr("Musics folder");
  directory_names[ResourceType::SOUND] = tr("Sounds folder");
  directory_names[ResourceType::ITEM] = tr("Items folder");
  directory_names[ResourceType::ENEMY] = tr("Enemies folder");
  directory_names[ResourceType::ENTITY] = tr("Custom entities folder");
  directory_names[ResourceType::LANGUAGE] = tr("Languages folder");
  directory_names[ResourceType::FONT] = tr("Fonts folder");
  directory_names[ResourceType::SHADER] = tr("Shaders folder");
  create_names[ResourceType::MAP] = tr("New map...");
  create_names[ResourceType::TILESET] = tr("New tileset...");
  create_names[ResourceType::SPRITE] = tr("New sprite...");
  create_names[ResourceType::MUSIC] = tr("New music...");
  create_names[ResourceType::SOUND] = tr("New sound...");
  create_names[ResourceType::ITEM] = tr("New item...");
  create_names[ResourceType::ENEMY] = tr("New enemy breed...");
  create_names[ResourceType::ENTITY] = tr("New custom entity model...");
  create_names[ResourceType::LANGUAGE] = tr("New language...");
  create_names[ResourceType::FONT] = tr("New font...");
  create_names[ResourceType::SHADER] = tr("New shader...");

  // Errors are kept in load_error: the quest reports them to whoever set the root path.
  connect(&quest, &Quest::root_path_changed, this, [this]() {
    try {
      load();
    } catch (const EditorException&) {
    }
  });
  load();
}

QuestDatabase::~QuestDatabase() {
  if (file_info_watcher) {
    // The scan only reads its own copies; waiting keeps it from outliving the quest's files.
    file_info_watcher->disconnect(this);
    file_info_watcher->waitForFinished();
  }
}

void QuestDatabase::load() {
  // A scan of the previous list must not touch this one.
  file_info_watcher.reset();
  resources.clear();
  forget_unsaved_descriptions();
  load_error.clear();
  if (!quest.exists()) {
    return;
  }

  const QString path = quest.get_resource_list_path();
  // A quest without a resource list starts with an empty one; only an
  // existing file that cannot be read is an error.
  if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
    try {
      // The engine's reason (file:line: what) tells the user where to mend the file.
      DataFiles::load(resources, path, tr("Cannot open file '%1'").arg(path));
      check_ids_stay_in_their_folders(resources, path);
    } catch (const EditorException& ex) {
      resources.clear();
      load_error = ex.get_message();
      throw;
    }
  }
  check_deleted_file_info();
}

void QuestDatabase::save() {
  try {
    if (!quest.is_valid()) {
      throw EditorException(tr("No quest"));
    }
    const QString path = quest.get_resource_list_path();
    if (!load_error.isEmpty()) {
      throw EditorException(tr("Cannot save file '%1': it could not be read").arg(path));
    }
    DataFiles::save(resources, path, tr("Cannot write file '%1'").arg(path));
  } catch (const EditorException&) {
    // A description that could not be written is lost at the next start:
    // nothing may show it as kept meanwhile.
    restore_saved_descriptions();
    throw;
  }
  forget_unsaved_descriptions();
}

void QuestDatabase::forget_unsaved_descriptions() {
  stored_descriptions.clear();
  added_since_saved.clear();
}

void QuestDatabase::restore_saved_descriptions() {
  // Elements added, removed or renamed since are left to their callers: only
  // the description of an element that the file holds comes back.
  struct Restored {
    ResourceType type;
    QString id;
    QString description;
  };
  std::vector<Restored> restored;
  for (const auto& [element, description] : stored_descriptions) {
    const auto& [type, id] = element;
    if (resources.resource_exists(type, id) && resources.get_description(type, id) != description) {
      resources.set_description(type, id, description);
      restored.push_back({ type, from_engine_text(id), from_engine_text(description) });
    }
  }
  stored_descriptions.clear();
  // Announced once the whole list is back, so that each receiver reads stored texts only.
  for (const Restored& element : restored) {
    emit element_description_changed(element.type, element.id, element.description);
  }
}

QString QuestDatabase::get_load_error() const {
  return load_error;
}

bool QuestDatabase::exists(ResourceType type, const QString& id) const {
  return resources.resource_exists(type, to_engine_text(id));
}

bool QuestDatabase::exists_with_prefix(ResourceType type, const QString& prefix) const {
  // Ids are kept in byte order: the first id not below the prefix is the only candidate.
  const std::string engine_prefix = to_engine_text(prefix);
  const Velmora::QuestDatabase::ResourceMap& elements = resources.get_resource_elements(type);
  const auto it = elements.lower_bound(engine_prefix);
  return it != elements.end() && it->first.compare(0, engine_prefix.size(), engine_prefix) == 0;
}

QStringList QuestDatabase::get_elements(ResourceType type) const {
  QStringList ids;
  const Velmora::QuestDatabase::ResourceMap& elements = resources.get_resource_elements(type);
  ids.reserve(static_cast<qsizetype>(elements.size()));
  for (const auto& kvp : elements) {
    ids << from_engine_text(kvp.first);
  }
  return ids;
}

bool QuestDatabase::add(ResourceType type, const QString& id, const QString& description) {
  if (!resources.add(type, to_engine_text(id), to_engine_text(description))) {
    return false;
  }
  added_since_saved.emplace(type, to_engine_text(id));
  emit element_added(type, id, description);
  return true;
}

bool QuestDatabase::remove(ResourceType type, const QString& id) {
  if (!resources.remove(type, to_engine_text(id))) {
    return false;
  }
  stored_descriptions.erase({ type, to_engine_text(id) });
  added_since_saved.erase({ type, to_engine_text(id) });
  emit element_removed(type, id);
  return true;
}

bool QuestDatabase::rename(ResourceType type, const QString& old_id, const QString& new_id) {
  if (!resources.rename(type, to_engine_text(old_id), to_engine_text(new_id))) {
    return false;
  }
  // A renamed element is not the one the file holds.
  stored_descriptions.erase({ type, to_engine_text(old_id) });
  added_since_saved.erase({ type, to_engine_text(old_id) });
  added_since_saved.emplace(type, to_engine_text(new_id));
  emit element_renamed(type, old_id, new_id);
  return true;
}

QString QuestDatabase::get_description(ResourceType type, const QString& id) const {
  return from_engine_text(resources.get_description(type, to_engine_text(id)));
}

bool QuestDatabase::set_description(ResourceType type, const QString& id, const QString& description) {
  if (description.contains('"') || description.contains('\n') || description.contains('\r') ||
      description.contains('\\')) {
    return false;
  }
  std::pair<ResourceType, std::string> element(type, to_engine_text(id));
  std::string stored = resources.resource_exists(type, element.second) ?
      resources.get_description(type, element.second) : std::string();
  if (!resources.set_description(type, element.second, to_engine_text(description))) {
    return false;
  }
  if (added_since_saved.count(element) == 0) {
    // The first change since the file was read or written: what it holds.
    stored_descriptions.emplace(std::move(element), std::move(stored));
  }
  emit element_description_changed(type, id, description);
  return true;
}

QString QuestDatabase::get_lua_name(ResourceType type) const {
  return from_engine_text(Velmora::enum_to_name(type));
}

QString QuestDatabase::get_friendly_name(ResourceType type) const {
  return text_of(names, type);
}

QString QuestDatabase::get_friendly_name_for_id(ResourceType type) const {
  return text_of(names_for_id, type);
}

QString QuestDatabase::get_directory_friendly_name(ResourceType type) const {
  return text_of(directory_names, type);
}

QString QuestDatabase::get_create_friendly_name(ResourceType type) const {
  return text_of(create_names, type);
}

QMap<QString, QuestDatabase::FileInfo> QuestDatabase::get_all_file_info() const {
  QMap<QString, FileInfo> result;
  for (const auto& kvp : resources.get_all_file_info()) {
    result.insert(from_engine_text(kvp.first), { from_engine_text(kvp.second.author), from_engine_text(kvp.second.license) });
  }
  return result;
}

QuestDatabase::FileInfo QuestDatabase::get_file_info(const QString& path) const {
  const Velmora::QuestDatabase::FileInfo info = resources.get_file_info(to_engine_text(path));
  return { from_engine_text(info.author), from_engine_text(info.license) };
}

QString QuestDatabase::get_file_author(const QString& path) const {
  return get_file_info(path).author;
}

QString QuestDatabase::get_file_license(const QString& path) const {
  return get_file_info(path).license;
}

void QuestDatabase::set_file_info(const QString& path, const FileInfo& info) {
  // The engine refuses a path that the resource list could not hold.
  if (info == get_file_info(path) ||
      !resources.set_file_info(to_engine_text(path), { to_engine_text(info.author), to_engine_text(info.license) })) {
    return;
  }
  emit file_author_changed(path, info.author);
  emit file_license_changed(path, info.license);
}

void QuestDatabase::set_file_author(const QString& path, const QString& author) {
  const FileInfo info = get_file_info(path);
  if (author == info.author ||
      !resources.set_file_info(to_engine_text(path), { to_engine_text(author), to_engine_text(info.license) })) {
    return;
  }
  emit file_author_changed(path, author);
}

void QuestDatabase::set_file_license(const QString& path, const QString& license) {
  const FileInfo info = get_file_info(path);
  if (license == info.license ||
      !resources.set_file_info(to_engine_text(path), { to_engine_text(info.author), to_engine_text(license) })) {
    return;
  }
  emit file_license_changed(path, license);
}

void QuestDatabase::clear_file_info(const QString& path) {
  set_file_author(path, QString());
  set_file_license(path, QString());
}

void QuestDatabase::check_deleted_file_info() {
  file_info_watcher.reset();
  if (!quest.is_valid() || !load_error.isEmpty()) {
    return;
  }

  // Copies taken here, in the GUI thread: the task never sees live data.
  const QString data_path = quest.get_data_path();
  QStringList paths;
  paths.reserve(static_cast<qsizetype>(resources.get_all_file_info().size()));
  for (const auto& kvp : resources.get_all_file_info()) {
    paths << from_engine_text(kvp.first);
  }
  if (paths.isEmpty()) {
    return;
  }

  // Owned by this object: its result reaches this object only while it exists.
  file_info_watcher = std::make_unique<QFutureWatcher<QStringList>>();
  connect(file_info_watcher.get(), &QFutureWatcher<QStringList>::finished, this,
          &QuestDatabase::deleted_file_info_checked);
  file_info_watcher->setFuture(
      QtConcurrent::run(QThreadPool::globalInstance(), find_missing_files, data_path, paths));
}

void QuestDatabase::wait_for_file_info_check() {
  if (!file_info_watcher) {
    return;
  }
  file_info_watcher->waitForFinished();
  deleted_file_info_checked();
}

void QuestDatabase::deleted_file_info_checked() {
  if (!file_info_watcher) {
    return;
  }
  const QStringList missing_paths = file_info_watcher->result();
  file_info_watcher->disconnect(this);
  file_info_watcher.release()->deleteLater();

  // Checked again against the quest as it is now: files and declarations
  // may have changed while the task ran.
  const QString data_path = quest.get_data_path();
  bool changed = false;
  for (const QString& path : missing_paths) {
    const std::string engine_path = to_engine_text(path);
    if (resources.get_file_info(engine_path).is_empty()) {
      continue;
    }
    const QString file_path = data_path + '/' + path;
    ResourceType type = ResourceType::MAP;
    QString element_id;
    if (quest.is_resource_element(file_path, type, element_id) || quest.exists(file_path)) {
      continue;
    }
    resources.clear_file_info(engine_path);
    changed = true;
  }

  if (changed) {
    try {
      save();
    } catch (const EditorException& exception) {
      exception.print_message();
    }
  }
}

}  // namespace VelmoraEditor
