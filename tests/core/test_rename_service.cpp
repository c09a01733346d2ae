// The order of a rename: the files move, the declarations follow and the
// resource list is saved once, and only then do the listeners hear of it.
#include "core/editor_exception.h"
#include "core/quest.h"
#include "core/rename_fixture.h"
#include "core/rename_service.h"

#include <QTemporaryDir>

#include <sys/inotify.h>
#include <unistd.h>
#include <memory>

using namespace VelmoraEditor;
using namespace VelmoraEditor::RenameFixture;

namespace {

/** Counts the times a file of a folder is written in place or replaced by a rename, while it lives. */
class WriteCounter {
public:
  // IN_NONBLOCK makes read in count return at once when no event is queued instead of blocking.
  // IN_CLOSE_WRITE sees a file written in place and IN_MOVED_TO a file renamed into the folder;
  // the watch covers only the files directly in this folder, not its subfolders.
  explicit WriteCounter(const QString& folder) : fd(inotify_init1(IN_NONBLOCK)) {
    inotify_add_watch(fd, QFile::encodeName(folder).constData(), IN_CLOSE_WRITE | IN_MOVED_TO);
  }
  // Closing the descriptor also drops its watch.
  ~WriteCounter() { close(fd); }

  // Copying is deleted so that two objects never close the same descriptor.
  WriteCounter(const WriteCounter&) = delete;
  WriteCounter& operator=(const WriteCounter&) = delete;

  /** The writes of the file of that name since the last call. */
  int count(const QByteArray& name) {
    int writes = 0;
    // Aligned for inotify_event so that the casts below read each event's fields at a proper
    // address; one read may return several events.
    alignas(inotify_event) char buffer[4096];
    ssize_t size = 0;
    // Reading until read returns 0 or -1, which it does once the queue is empty, drains every
    // event queued since the last call.
    while ((size = read(fd, buffer, sizeof(buffer))) > 0) {
      for (char* event_bytes = buffer; event_bytes < buffer + size;) {
        const auto* event = reinterpret_cast<const inotify_event*>(event_bytes);
        // len is 0 for events on the watched folder itself, which carry no name; the name is
        // padded with NUL bytes, so QByteArray stops at its end.
        if (event->len > 0 && QByteArray(event->name) == name) {
          ++writes;
        }
        // Each event is its header followed by len bytes of name, so this steps to the next one.
        event_bytes += sizeof(inotify_event) + event->len;
      }
    }
    return writes;
  }

private:
  int fd;
};

// Only "language" has its own type here; every other name, "map" included, gives MAP.
ResourceType type_of(const QString& name) {
  return name == "language" ? ResourceType::LANGUAGE : ResourceType::MAP;
}

}  // namespace

class TestRenameService : public QObject {
  Q_OBJECT

private slots:
  void init();

  void listeners_find_the_declarations_renamed_data();
  void listeners_find_the_declarations_renamed();
  void resource_list_is_written_once_data();
  void resource_list_is_written_once();
  void moved_files_data();
  void moved_files();

private:
  std::unique_ptr<QTemporaryDir> dir;
  QString root;
};

void TestRenameService::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  // canonicalFilePath resolves links in the temporary folder's path; "/quest" is added afterwards
  // because make_quest has not yet created that folder.
  root = QFileInfo(dir->path()).canonicalFilePath() + "/quest";
}

void TestRenameService::listeners_find_the_declarations_renamed_data() {
  QTest::addColumn<QString>("renamed");  // "type:old:new" for an element, else a folder to rename.
  QTest::addColumn<QString>("new_folder");
  QTest::addColumn<QStringList>("elements");  // Declared before, as in make_quest.
  QTest::addColumn<QStringList>("declared_after");
  QTest::addColumn<QStringList>("new_files");  // Files that exist from the first announcement on.

  // Both the data file and the script of the map must have moved.
  QTest::newRow("map and its script")
      << "map:old:new" << QString() << QStringList{"map:old", "map:other"}
      << QStringList{"map:new", "map:other"} << QStringList{"maps/new.dat", "maps/new.lua"};
  // The text files under languages/fr must be found under languages/de.
  QTest::newRow("language folder") << "language:fr:de" << QString() << QStringList{"language:fr"}
                                   << QStringList{"language:de"}
                                   << QStringList{"languages/de/text/dialogs.dat",
                                                  "languages/de/text/strings.dat"};
  // Renaming a folder of maps renames each element under it, while map:other stays as it is.
  QTest::newRow("folder of maps") << "maps/inside"
                                  << "maps/outside"
                                  << QStringList{"map:inside/a", "map:inside/b", "map:other"}
                                  << QStringList{"map:outside/a", "map:outside/b", "map:other"}
                                  << QStringList{"maps/outside/a.dat", "maps/outside/b.dat"};
}

void TestRenameService::listeners_find_the_declarations_renamed() {
  QFETCH(QString, renamed);
  QFETCH(QString, new_folder);
  QFETCH(QStringList, elements);
  QFETCH(QStringList, declared_after);
  QFETCH(QStringList, new_files);

  // Derives each old file name from its new one: an element row replaces "/new" by "/old", so
  // maps/new.dat becomes maps/old.dat and languages/de/text/strings.dat becomes
  // languages/fr/text/strings.dat, while a folder row replaces maps/outside by maps/inside.
  FileMap files;
  for (const QString& file : std::as_const(new_files)) {
    QString old_file = file;
    if (new_folder.isEmpty()) {
      const QStringList parts = renamed.split(':');
      old_file.replace("/" + parts.at(2), "/" + parts.at(1));
    } else {
      old_file.replace(new_folder, renamed);
    }
    files[old_file] = "content";
  }
  make_quest(root, elements, files);
  Quest quest(root);

  // What every listener finds when it hears of a move.
  QStringList seen_problems;
  int announcements = 0;
  // The listener runs at each file_renamed signal, however many there are, and records every new
  // declaration not yet in the database, not yet in the resource list file on disk, or any new
  // file not yet on disk.
  connect(&quest, &Quest::file_renamed, this, [&]() {
    ++announcements;
    const QByteArray saved_list = TestSupport::read_file(quest.get_resource_list_path());
    for (const QString& element : std::as_const(declared_after)) {
      const QString type = element.section(':', 0, 0);
      const QString id = element.section(':', 1);
      if (!quest.get_database().exists(type_of(type), id)) {
        seen_problems << "not declared yet: " + element;
      }
      // A plain search of the saved bytes for the id line; map:other is checked too, so it must
      // stay declared throughout.
      if (!saved_list.contains("id = \"" + id.toUtf8() + "\"")) {
        seen_problems << "not saved yet: " + element;
      }
    }
    for (const QString& file : std::as_const(new_files)) {
      if (!QFileInfo::exists(root + "/data/" + file)) {
        seen_problems << "not moved yet: " + file;
      }
    }
  });

  RenameService renames(quest);
  if (new_folder.isEmpty()) {
    const QStringList parts = renamed.split(':');
    renames.rename_resource_element(type_of(parts.at(0)), parts.at(1), parts.at(2));
  } else {
    renames.rename_dir(root + "/data/" + renamed, root + "/data/" + new_folder);
  }

  // Without at least one announcement, an empty list of problems would prove nothing.
  QVERIFY(announcements > 0);
  QCOMPARE(seen_problems, QStringList());
}

void TestRenameService::resource_list_is_written_once_data() {
  QTest::addColumn<bool>("with_references");
  QTest::newRow("element alone") << false;
  QTest::newRow("with its references") << true;
}

void TestRenameService::resource_list_is_written_once() {
  QFETCH(bool, with_references);
  make_quest(root, {"map:old", "map:other"},
             {{"maps/old.dat", map_text("")},
              {"maps/old.lua", "-- script\n"},
              {"maps/other.dat", map_text("", "  destination_map = \"old\",\n")}});
  Quest quest(root);
  quest.get_database().set_file_author("maps/old.dat", "Someone");
  quest.get_database().save();

  // Created after the setup save, so only writes made by the rename are counted.
  WriteCounter writes(root + "/data");
  RenameService renames(quest);
  if (with_references) {
    // other.dat is the only file whose content changes, since old.dat holds no reference to
    // itself.
    QCOMPARE(renames.rename_resource_element_with_references(ResourceType::MAP, "old", "new"),
             QStringList{root + "/data/maps/other.dat"});
  } else {
    renames.rename_resource_element(ResourceType::MAP, "old", "new");
  }
  // A write in place or a replacement by rename each count, so exactly one save of project_db.dat
  // is allowed.
  QCOMPARE(writes.count("project_db.dat"), 1);

  // A new Quest reads what was saved to disk, not the database held in memory.
  const Quest reread(root);
  QVERIFY(reread.get_database().exists(ResourceType::MAP, "new"));
  QVERIFY(!reread.get_database().exists(ResourceType::MAP, "old"));
  QCOMPARE(reread.get_database().get_file_info("maps/new.dat").author, QString("Someone"));
}

// A file moves when it is the renamed path, another file of the same element, or under the renamed
// folder; names that merely start with the same text must not.
void TestRenameService::moved_files_data() {
  QTest::addColumn<QString>("renamed");
  QTest::addColumn<QString>("file");
  QTest::addColumn<bool>("moved");
  QTest::newRow("the file itself") << "maps/a.dat"
                                   << "maps/a.dat" << true;
  QTest::newRow("another file of the element") << "maps/a.dat"
                                               << "maps/a.lua" << true;
  QTest::newRow("a file under the folder") << "sprites/hero"
                                           << "sprites/hero/walk/c.lua" << true;
  QTest::newRow("a folder whose name starts alike") << "sprites/hero"
                                                    << "sprites/heroes/c.lua" << false;
  QTest::newRow("another element") << "maps/a.dat"
                                   << "maps/ab.dat" << false;
  QTest::newRow("a file of another folder") << "scripts/menu.lua"
                                            << "scripts/menus.lua" << false;
}

void TestRenameService::moved_files() {
  QFETCH(QString, renamed);
  QFETCH(QString, file);
  QFETCH(bool, moved);
  make_quest(root, {"map:a", "map:ab"},
             {{"maps/a.dat", ""},
              {"maps/a.lua", ""},
              {"maps/ab.dat", ""},
              {"scripts/menu.lua", ""},
              {"sprites/hero/walk/c.lua", ""},
              {"sprites/heroes/c.lua", ""}});
  Quest quest(root);
  // moves_file only answers for two absolute paths and renames nothing, so each row sees the same
  // unchanged quest.
  QCOMPARE(RenameService(quest).moves_file(root + "/data/" + renamed, root + "/data/" + file), moved);
}

VELMORA_TEST_MAIN(TestRenameService)
#include "test_rename_service.moc"
