// Small quests written by the tests in temporary folders.
#pragma once

#include "support/test_support.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

namespace VelmoraEditor {
namespace QuestFixture {

/** A resource list entry declaring an element. */
inline QByteArray element(const QByteArray& type, const QByteArray& id, const QByteArray& description = "") {
  return type + "{\n  id = \"" + id + "\",\n  description = \"" + description + "\",\n}\n\n";
}

/** A resource list entry recording the author and licence of a file. */
inline QByteArray file_info(const QByteArray& path, const QByteArray& author, const QByteArray& license) {
  return "file{\n  path = \"" + path + "\",\n  author = \"" + author + "\",\n  license = \"" + license +
         "\",\n}\n\n";
}

/**
 * \brief Writes a quest: its properties (format and title) and its resource list.
 * \return The canonical root path.
 */
inline QString make_quest(const QString& root, const QByteArray& resource_list = QByteArray(),
                          const QByteArray& format = "2.0", const QByteArray& title = "Fixture quest") {
  TestSupport::write_file(root + "/data/quest.dat", "quest{\n  velmora_version = \"" + format +
                                                        "\",\n  title = \"" + title + "\",\n}\n\n");
  TestSupport::write_file(root + "/data/project_db.dat", resource_list);
  return QFileInfo(root).canonicalFilePath();
}

}  // namespace QuestFixture
}  // namespace VelmoraEditor
