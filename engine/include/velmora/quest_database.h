#pragma once

#include "velmora/lua_data.h"
#include "velmora/resource_type.h"

#include <map>
#include <string>

namespace Velmora {

/**
 * \brief The resource list of a quest (file "project_db.dat").
 *
 * One entry per declared element, named after its resource type, with the
 * fields id and description; one entry "file" per file with information,
 * with the fields path, author and license.
 */
class QuestDatabase : public LuaData {
public:
  struct FileInfo {
    std::string author;
    std::string license;

    bool is_empty() const { return author.empty() && license.empty(); }
    bool operator==(const FileInfo& other) const {
      return author == other.author && license == other.license;
    }
    bool operator!=(const FileInfo& other) const { return !(*this == other); }
  };

  using ResourceMap = std::map<std::string, std::string>;  // id to description
  using FileInfoMap = std::map<std::string, FileInfo>;     // path to information

  QuestDatabase();

  void clear();

  bool resource_exists(ResourceType type, const std::string& id) const;
  const ResourceMap& get_resource_elements(ResourceType type) const;
  std::string get_description(ResourceType type, const std::string& id) const;

  /** Declares an element; false when the id is empty or already declared. */
  bool add(ResourceType type, const std::string& id, const std::string& description);
  /** Removes an element; false when it is not declared. */
  bool remove(ResourceType type, const std::string& id);
  /** Changes an element's id; false when the old one is missing or the new one taken or empty. */
  bool rename(ResourceType type, const std::string& old_id, const std::string& new_id);
  /** Changes a description; false when the element is not declared. */
  bool set_description(ResourceType type, const std::string& id, const std::string& description);

  FileInfo get_file_info(const std::string& path) const;
  /**
   * \brief Records the information of a file; empty information clears it.
   * \return false (nothing changed) for an empty path, which the file could not hold.
   */
  bool set_file_info(const std::string& path, const FileInfo& info);
  void clear_file_info(const std::string& path);
  const FileInfoMap& get_all_file_info() const;

protected:
  bool import_from_lua(LuaImporter& importer) override;
  void export_to_lua(LuaWriter& writer) const override;

private:
  std::map<ResourceType, ResourceMap> resources;
  FileInfoMap files;
};

}  // namespace Velmora
