#pragma once

#include <velmora/quest_database.h>
#include <velmora/resource_type.h>

#include <QFutureWatcher>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <set>

namespace VelmoraEditor {

class Quest;

using ResourceType = Velmora::ResourceType;

/**
 * \brief The quest's resource list: the declared elements with their
 * descriptions, and the author and licence recorded for each file.
 *
 * Wraps the engine's resource list (file "data/project_db.dat") and reloads
 * when the quest's root path changes. File paths are relative to the data
 * folder (Quest::get_path_relative_to_data_path).
 *
 * A file that fails to load leaves the list empty and refuses to be saved,
 * so that its content is never overwritten.
 *
 * A description is kept only once the file holds it: a save that fails puts
 * back every description as the file holds it and announces each one that
 * comes back (element_description_changed), so that whoever shows it shows
 * the stored text again.
 */
class QuestDatabase : public QObject {
  Q_OBJECT

public:
  /** The author and licence of one file. */
  struct FileInfo {
    QString author;
    QString license;

    bool is_empty() const { return author.isEmpty() && license.isEmpty(); }
    bool operator==(const FileInfo& other) const {
      return author == other.author && license == other.license;
    }
    bool operator!=(const FileInfo& other) const { return !(*this == other); }
  };

  explicit QuestDatabase(Quest& quest);
  ~QuestDatabase() override;

  /**
   * \brief Reads the resource list of the quest, then starts the scan for
   * stale file information.
   * \throws EditorException "Cannot open file '%1'" when the file exists but
   * cannot be read; the list is then empty and cannot be saved.
   */
  void load();
  /**
   * \brief Writes the resource list to its file.
   * \throws EditorException when it cannot; the descriptions changed since
   * the file was last read or written then come back to the stored ones.
   */
  void save();
  /** The message of the last failed load, empty when the list loaded (or there was nothing to load). */
  QString get_load_error() const;

  bool exists(ResourceType type, const QString& id) const;
  bool exists_with_prefix(ResourceType type, const QString& prefix) const;
  QStringList get_elements(ResourceType type) const;
  bool add(ResourceType type, const QString& id, const QString& description);
  bool remove(ResourceType type, const QString& id);
  bool rename(ResourceType type, const QString& old_id, const QString& new_id);
  QString get_description(ResourceType type, const QString& id) const;
  bool set_description(ResourceType type, const QString& id, const QString& description);

  QString get_lua_name(ResourceType type) const;
  QString get_friendly_name(ResourceType type) const;
  QString get_friendly_name_for_id(ResourceType type) const;
  QString get_directory_friendly_name(ResourceType type) const;
  QString get_create_friendly_name(ResourceType type) const;

  QMap<QString, FileInfo> get_all_file_info() const;
  FileInfo get_file_info(const QString& path) const;
  QString get_file_author(const QString& path) const;
  QString get_file_license(const QString& path) const;
  /** The setters of file information change nothing for an empty path, which the list cannot hold. */
  void set_file_info(const QString& path, const FileInfo& info);
  void set_file_author(const QString& path, const QString& author);
  void set_file_license(const QString& path, const QString& license);
  void clear_file_info(const QString& path);

  /**
   * \brief Starts the background scan that forgets the information of files
   * that no longer exist (unless they are declared elements).
   *
   * The pool thread only looks at the disk, on a copy of the paths taken
   * here; the result is checked again and applied in the GUI thread, and
   * only while this object exists.
   */
  void check_deleted_file_info();

  /** Waits for the running scan and applies its result (tests, benchmarks). */
  void wait_for_file_info_check();

signals:
  void element_added(ResourceType type, const QString& id, const QString& description);
  void element_removed(ResourceType type, const QString& id);
  void element_renamed(ResourceType type, const QString& old_id, const QString& new_id);
  void element_description_changed(ResourceType type, const QString& id, const QString& new_description);
  void file_author_changed(const QString& path, const QString& author);
  void file_license_changed(const QString& path, const QString& license);

private:
  void deleted_file_info_checked();
  void forget_unsaved_descriptions();
  void restore_saved_descriptions();

  Quest& quest;
  Velmora::QuestDatabase resources;
  QString load_error;
  // Since the file was last read or written: the stored description of each
  // element whose description changed, and the elements added.
  std::map<std::pair<ResourceType, std::string>, std::string> stored_descriptions;
  std::set<std::pair<ResourceType, std::string>> added_since_saved;
  std::map<ResourceType, QString> names;
  std::map<ResourceType, QString> names_for_id;
  std::map<ResourceType, QString> directory_names;
  std::map<ResourceType, QString> create_names;
  std::unique_ptr<QFutureWatcher<QStringList>> file_info_watcher;
};

}  // namespace VelmoraEditor
