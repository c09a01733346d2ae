/*
 * Keeps the quest's resource lists, for each resource type a map from id to description, and an
 * author and license per file path. clear() and import both create an entry for every resource
 * type, so lookups of a known type find a map even when it is empty. Import fills new maps and
 * swaps them in only after importer.run() succeeds. Export writes resources in enum order, then
 * the file info, in the layout import reads back.
 */
#include "velmora/quest_database.h"
#include "velmora/lua_importer.h"
#include "velmora/lua_writer.h"

namespace Velmora {

namespace {

// Returned for a type with no entry, so get_resource_elements can always return a reference.
const QuestDatabase::ResourceMap empty_resources;

}  // namespace

QuestDatabase::QuestDatabase() {
  clear();
}

void QuestDatabase::clear() {
  resources.clear();
  for (const auto& kvp : EnumInfoTraits<ResourceType>::names()) {
    // operator[] creates an empty map for each type.
    resources[kvp.first];
  }
  files.clear();
}

bool QuestDatabase::resource_exists(ResourceType type, const std::string& id) const {
  const auto it = resources.find(type);
  return it != resources.end() && it->second.count(id) != 0;
}

const QuestDatabase::ResourceMap& QuestDatabase::get_resource_elements(ResourceType type) const {
  const auto it = resources.find(type);
  return it != resources.end() ? it->second : empty_resources;
}

std::string QuestDatabase::get_description(ResourceType type, const std::string& id) const {
  const ResourceMap& elements = get_resource_elements(type);
  const auto it = elements.find(id);
  return it != elements.end() ? it->second : std::string();
}

// Refuses an empty id, an invalid type, or an id already present; ids are unique per type.
bool QuestDatabase::add(ResourceType type, const std::string& id, const std::string& description) {
  if (id.empty() || !is_valid_enum_value(type) || resource_exists(type, id)) {
    return false;
  }
  resources[type][id] = description;
  return true;
}

bool QuestDatabase::remove(ResourceType type, const std::string& id) {
  if (!resource_exists(type, id)) {
    return false;
  }
  resources[type].erase(id);
  return true;
}

// Keeps the description and refuses an empty or already used new id, so renaming never merges two
// entries.
bool QuestDatabase::rename(ResourceType type, const std::string& old_id, const std::string& new_id) {
  if (new_id.empty() || !resource_exists(type, old_id) || resource_exists(type, new_id)) {
    return false;
  }
  ResourceMap& elements = resources[type];
  std::string description = elements[old_id];
  elements.erase(old_id);
  elements[new_id] = std::move(description);
  return true;
}

bool QuestDatabase::set_description(ResourceType type, const std::string& id,
                                    const std::string& description) {
  if (!resource_exists(type, id)) {
    return false;
  }
  resources[type][id] = description;
  return true;
}

QuestDatabase::FileInfo QuestDatabase::get_file_info(const std::string& path) const {
  const auto it = files.find(path);
  return it != files.end() ? it->second : FileInfo();
}

bool QuestDatabase::set_file_info(const std::string& path, const FileInfo& info) {
  if (path.empty()) {
    return false;
  }
  // Empty info removes the path, so files only holds paths with an author or a license.
  if (info.is_empty()) {
    files.erase(path);
  } else {
    files[path] = info;
  }
  return true;
}

void QuestDatabase::clear_file_info(const std::string& path) {
  files.erase(path);
}

const QuestDatabase::FileInfoMap& QuestDatabase::get_all_file_info() const {
  return files;
}

bool QuestDatabase::import_from_lua(LuaImporter& importer) {
  std::map<ResourceType, ResourceMap> new_resources;
  FileInfoMap new_files;

  for (const auto& kvp : EnumInfoTraits<ResourceType>::names()) {
    const ResourceType type = kvp.first;
    const std::string& type_name = kvp.second;
    ResourceMap& elements = new_resources[type];
    importer.add_entry(type_name, [&elements, &type_name](const LuaTable& table) {
      table.check_fields({ "id", "description" });
      std::string id = table.get_string("id");
      if (id.empty()) {
        table.error("Empty id in " + type_name);
      }
      std::string description = table.opt_string("description", std::string());
      // Files are written in id order: hinting at the end makes each insertion constant time.
      const size_t size_before = elements.size();
      const auto it = elements.emplace_hint(elements.end(), std::move(id), std::move(description));
      // emplace_hint inserts nothing when the id is present, so an unchanged size means a
      // duplicate.
      if (elements.size() == size_before) {
        table.error("Duplicate " + type_name + " '" + it->first + "'");
      }
    });
  }

  importer.add_entry("file", [&new_files](const LuaTable& table) {
    table.check_fields({ "path", "author", "license" });
    std::string path = table.get_string("path");
    if (path.empty()) {
      table.error("Empty path in file");
    }
    FileInfo info;
    info.author = table.opt_string("author", std::string());
    info.license = table.opt_string("license", std::string());
    // Entries with neither author nor license are dropped, as set_file_info would do; a repeated
    // path keeps the later info.
    if (!info.is_empty()) {
      new_files.insert_or_assign(new_files.end(), std::move(path), std::move(info));
    }
  });

  if (!importer.run()) {
    return false;
  }
  resources = std::move(new_resources);
  files = std::move(new_files);
  return true;
}

// Descriptions are always written, even when empty, while empty author and license fields are left
// out.
void QuestDatabase::export_to_lua(LuaWriter& writer) const {
  for (const auto& kvp : EnumInfoTraits<ResourceType>::names()) {
    const auto it = resources.find(kvp.first);
    if (it == resources.end()) {
      continue;
    }
    for (const auto& element : it->second) {
      writer.begin_entry(kvp.second);
      writer.write_string("id", element.first);
      writer.write_string("description", element.second);
      writer.end_entry();
    }
  }
  for (const auto& kvp : files) {
    writer.begin_entry("file");
    writer.write_string("path", kvp.first);
    if (!kvp.second.author.empty()) {
      writer.write_string("author", kvp.second.author);
    }
    if (!kvp.second.license.empty()) {
      writer.write_string("license", kvp.second.license);
    }
    writer.end_entry();
  }
}

}  // namespace Velmora
