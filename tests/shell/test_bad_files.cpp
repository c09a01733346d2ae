// Broken quest files met through the editor's real entry points: the quest
// opened by the main window, a file opened in a tab by the real editors, and
// the files a tab reads besides its own (pictures, tilesets, shader code).
// Whatever the file holds, the editor either opens it or shows one error box
// naming it; it never crashes, hangs or allocates without bound, and it never
// changes the file.
#include "support/test_support.h"

#include "core/editor_settings.h"
#include "core/quest.h"
#include "editor_kit/editor.h"
#include "shell/editor_tabs.h"
#include "shell/main_window.h"
#include "workspace/quest_tree_view.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <memory>

using namespace VelmoraEditor;
using TestSupport::MessageBoxRecorder;

namespace {

/** How a file is broken: its bytes, or what stands at its path instead. */
enum class Break {
  CONTENT,     // The given bytes.
  TRUNCATED,   // The first half of its good bytes.
  NOT_UTF8,    // Its good bytes with a byte that is no UTF-8 in its first string.
  GARBAGE,     // Random bytes, NULs included.
  HUGE_FILE,   // Far more than any quest file (sparse, so cheap to make).
  FOLDER,      // A folder in place of the file.
  UNREADABLE,  // Mode 000 (meaningless for root: run unprivileged).
  MISSING,     // No file at all.
};

/** What the user must see. */
enum class Outcome {
  OPENS,    // A tab, no box.
  REFUSED,  // No tab, one error box naming the file.
};

}  // namespace

Q_DECLARE_METATYPE(Break)
Q_DECLARE_METATYPE(Outcome)

namespace {

constexpr qint64 huge_size = 300ll * 1024 * 1024;

QByteArray garbage() {
  QRandomGenerator generator(42);
  QByteArray bytes(4096, '\0');
  for (char& byte : bytes) {
    byte = static_cast<char>(generator.bounded(256));
  }
  return bytes;
}

/** A PNG whose header announces a picture of width x height pixels, with the pixels of a 1 x 1 one. */
QByteArray png_claiming_size(quint32 width, quint32 height) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImage image(1, 1, QImage::Format_ARGB32);
  image.fill(Qt::red);
  image.save(&buffer, "PNG");
  // Signature (8), length (4), "IHDR" (4), then width and height, then the CRC of type and data.
  auto put = [&bytes](int at, quint32 value) {
    for (int i = 0; i < 4; ++i) {
      bytes[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xff);
    }
  };
  put(16, width);
  put(20, height);
  quint32 crc = 0xffffffff;
  for (int i = 12; i < 12 + 4 + 13; ++i) {
    crc ^= static_cast<quint8>(bytes[i]);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
  }
  put(29, ~crc);
  return bytes;
}

/** Replaces a file by its broken variant. */
void break_file(const QString& path, Break how, const QByteArray& content) {
  const QByteArray good = QFile::exists(path) ? TestSupport::read_file(path) : QByteArray();
  QFile::remove(path);
  switch (how) {
    case Break::CONTENT:
      TestSupport::write_file(path, content);
      break;
    case Break::TRUNCATED:
      TestSupport::write_file(path, good.left(good.size() / 2));
      break;
    case Break::NOT_UTF8: {
      QByteArray bytes = good;
      const int quote = bytes.indexOf('"');
      bytes.insert(quote < 0 ? 0 : quote + 1, "\xff\xfe");
      TestSupport::write_file(path, bytes);
      break;
    }
    case Break::GARBAGE:
      TestSupport::write_file(path, garbage());
      break;
    case Break::HUGE_FILE: {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      QVERIFY(file.resize(huge_size));
      break;
    }
    case Break::FOLDER:
      QVERIFY(QDir().mkpath(path));
      break;
    case Break::UNREADABLE:
      TestSupport::write_file(path, good);
      QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
      break;
    case Break::MISSING:
      break;
  }
}

/** What stands at a path: the bytes of a file, a mark for a folder or for nothing. */
QByteArray snapshot(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) {
    return "<folder>";
  }
  if (!info.exists()) {
    return "<missing>";
  }
  if (info.size() > 1024 * 1024) {
    return "<big file of " + QByteArray::number(info.size()) + " bytes>";
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return "<unreadable>";
  }
  return file.readAll();
}

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ADDRESS_SANITIZER 1
#endif
#endif

/** A bound on the heap far above what any test file needs. */
constexpr unsigned long long heap_bound = 3ull * 1024 * 1024 * 1024;

/**
 * \brief While it lives, the process may not grow its heap beyond the heap
 * bound: an allocation sized by a file's numbers fails at once instead of
 * taking the machine's memory.
 *
 * Under AddressSanitizer, whose shadow memory already takes terabytes of
 * address space, a data limit would refuse the very next allocation: there
 * the sanitizer's own allocator holds the bound (see below) and this one does
 * nothing.
 */
class HeapBound {
public:
  HeapBound() {
#ifndef VELMORA_ADDRESS_SANITIZER
    getrlimit(RLIMIT_DATA, &previous);
    rlimit bound = previous;
    bound.rlim_cur = heap_bound;
    setrlimit(RLIMIT_DATA, &bound);
#endif
  }
  ~HeapBound() {
#ifndef VELMORA_ADDRESS_SANITIZER
    setrlimit(RLIMIT_DATA, &previous);
#endif
  }

  HeapBound(const HeapBound&) = delete;
  HeapBound& operator=(const HeapBound&) = delete;

private:
  rlimit previous{};
};

}  // namespace

#ifdef VELMORA_ADDRESS_SANITIZER
/**
 * The sanitizer's allocator holds the heap bound: an allocation above it
 * fails as it would under the data limit (malloc gives nothing, Qt's
 * containers throw), and a process that grows to twice the bound is stopped
 * with a report, instead of taking the machine's memory. ASAN_OPTIONS in the
 * environment overrides these.
 */
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=3072:hard_rss_limit_mb=6144";
}
#endif

class TestBadFiles : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanup();

  void open_quest_with_a_bad_file_data();
  void open_quest_with_a_bad_file();
  void open_a_bad_file_in_a_tab_data();
  void open_a_bad_file_in_a_tab();
  void play_or_open_a_bad_listed_file_data();
  void play_or_open_a_bad_listed_file();
  void start_with_bad_settings_data();
  void start_with_bad_settings();

private:
  /** Breaks a file; false (with the test skipped) when the break means nothing here. */
  bool prepare(const QString& path, Break how, const QByteArray& content);

  std::unique_ptr<QTemporaryDir> dir;
  QString root;
  QString data;
};

void TestBadFiles::initTestCase() {
  // The heap bound stays for the whole program: every row runs under it.
  static HeapBound bound;
}

void TestBadFiles::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  root = TestSupport::copy_sample_quest(*dir);
  data = root + "/data";
}

void TestBadFiles::cleanup() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  dir.reset();
}

bool TestBadFiles::prepare(const QString& path, Break how, const QByteArray& content) {
  if (how == Break::UNREADABLE && geteuid() == 0) {
    QTest::qSkip("Mode 000 does not stop root from reading", __FILE__, __LINE__);
    return false;
  }
  break_file(path, how, content);
  return !QTest::currentTestFailed();
}

void TestBadFiles::open_quest_with_a_bad_file_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<Break>("how");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("message");

  const QByteArray none;
  for (const QString file : { "quest.dat", "project_db.dat" }) {
    const QByteArray name = file.toUtf8();
    QTest::addRow("%s empty", name.constData()) << file << Break::CONTENT << none << "";
    QTest::addRow("%s truncated", name.constData()) << file << Break::TRUNCATED << none << file;
    // The first string of quest.dat is its format; that of project_db.dat an id kept as bytes.
    QTest::addRow("%s not UTF-8", name.constData())
        << file << Break::NOT_UTF8 << none << (file == "quest.dat" ? file : QString());
    QTest::addRow("%s garbage", name.constData()) << file << Break::GARBAGE << none << file;
    QTest::addRow("%s huge", name.constData()) << file << Break::HUGE_FILE << none << "too big";
    QTest::addRow("%s folder", name.constData()) << file << Break::FOLDER << none << file;
    QTest::addRow("%s unreadable", name.constData()) << file << Break::UNREADABLE << none << file;
  }
  QTest::newRow("quest.dat missing") << "quest.dat" << Break::MISSING << none << "No quest was found";
  // A quest without resource list opens with none.
  QTest::newRow("project_db.dat missing") << "project_db.dat" << Break::MISSING << none << "";
  const auto row = [](const char* name, const QString& file, const QByteArray& content, const QString& message) {
    QTest::newRow(name) << file << Break::CONTENT << content << message;
  };
  row("quest.dat of another kind", "quest.dat", "map{ id = \"first_map\", description = \"x\" }\n", "quest.dat");
  row("project_db.dat of another kind", "project_db.dat", "quest{ velmora_version = \"2.0\" }\n", "project_db.dat");
  row("quest.dat version a number", "quest.dat", "quest{ velmora_version = 2.0 }\n", "quest.dat");
  row("quest.dat title a table", "quest.dat", "quest{ velmora_version = \"2.0\", title = {} }\n", "quest.dat");
  row("quest.dat negative size", "quest.dat",
      "quest{ velmora_version = \"2.0\", normal_quest_size = \"-320x240\" }\n", "quest.dat");
  // Only the running quest uses that size.
  row("quest.dat huge size", "quest.dat",
      "quest{ velmora_version = \"2.0\", normal_quest_size = \"1000000000x1000000000\" }\n", "");
  row("quest.dat far future version", "quest.dat", "quest{ velmora_version = \"99999999999.0\" }\n", "quest.dat");
  row("project_db.dat id a number", "project_db.dat", "map{ id = 12, description = \"x\" }\n", "project_db.dat");
  row("project_db.dat id escaping the quest", "project_db.dat",
      "map{ id = \"../../outside\", description = \"x\" }\n", "project_db.dat");
  row("project_db.dat duplicate", "project_db.dat",
      "map{ id = \"a\", description = \"x\" }\nmap{ id = \"a\", description = \"y\" }\n", "project_db.dat");
}

void TestBadFiles::open_quest_with_a_bad_file() {
  QFETCH(QString, file);
  QFETCH(Break, how);
  QFETCH(QByteArray, content);
  QFETCH(QString, message);

  const QString path = data + "/" + file;
  if (!prepare(path, how, content)) {
    return;
  }
  const QByteArray before = snapshot(path);

  MainWindow window;
  MessageBoxRecorder boxes;
  // An offer to upgrade a broken file as an older format would be refused.
  boxes.push_answer(QMessageBox::Cancel);
  const bool opened = window.open_quest(root);
  for (const GuiTools::MessageBoxRequest& request : boxes.get_requests()) {
    QVERIFY2(request.icon == QMessageBox::Critical, qPrintable(request.text));
  }
  if (message.isEmpty()) {
    // Opens, or says plainly why not.
    QVERIFY2(opened || boxes.count() == 1, qPrintable(boxes.get_texts().join('\n')));
  } else {
    QVERIFY(!opened);
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.get_texts().first().contains(message), qPrintable(boxes.get_texts().first()));
  }
  window.close_quest();
  QCOMPARE(snapshot(path), before);
}

void TestBadFiles::open_a_bad_file_in_a_tab_data() {
  QTest::addColumn<QString>("broken");
  QTest::addColumn<Break>("how");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("opened");
  QTest::addColumn<Outcome>("outcome");

  const QByteArray none;
  struct Own {
    const char* name;
    const char* path;
    Outcome empty;      // What an empty file gives.
    Outcome broken;     // What truncated or garbage bytes give.
    Outcome not_utf8;   // What a byte that is no UTF-8 in its first string gives.
  };
  const Outcome O = Outcome::OPENS;
  const Outcome R = Outcome::REFUSED;
  const QList<Own> own_files = {
    // The map's first string is its tileset: one that no file has.
    { "map", "maps/first_map.dat", O, R, R },
    { "tileset", "tilesets/overworld.dat", O, R, R },
    // An animation name and a format the engine keeps as bytes (the tab shows them, saving writes them back).
    { "sprite", "sprites/hero.dat", O, R, O },
    { "dialogs", "languages/en/text/dialogs.dat", O, R, R },
    { "strings", "languages/en/text/strings.dat", O, R, R },
    { "shader", "shaders/scanlines.dat", O, R, R },
    { "quest properties", "quest.dat", O, R, O },
    // Text tabs refuse what saving would damage.
    { "script", "main.lua", O, O, R },
    { "map script", "maps/first_map.lua", O, O, R },
    { "shader code", "shaders/scanlines.frag.glsl", O, O, R },
    { "picture", "sprites/hero.png", R, R, R },
  };
  for (const Own& own : own_files) {
    const QString path = own.path;
    const bool text = path.endsWith(".lua") || path.endsWith(".glsl");
    QTest::addRow("%s empty", own.name) << path << Break::CONTENT << none << path << own.empty;
    QTest::addRow("%s truncated", own.name) << path << Break::TRUNCATED << none << path << own.broken;
    QTest::addRow("%s not UTF-8", own.name) << path << Break::NOT_UTF8 << none << path << own.not_utf8;
    QTest::addRow("%s garbage", own.name) << path << Break::GARBAGE << none << path << (text ? R : own.broken);
    QTest::addRow("%s huge", own.name) << path << Break::HUGE_FILE << none << path << R;
    QTest::addRow("%s folder", own.name) << path << Break::FOLDER << none << path << R;
    QTest::addRow("%s unreadable", own.name) << path << Break::UNREADABLE << none << path << R;
  }

  // Valid Lua of another kind, and fields of the wrong type or out of range.
  const auto own = [&](const char* name, const QString& path, const QByteArray& content, Outcome outcome) {
    QTest::newRow(name) << path << Break::CONTENT << content << path << outcome;
  };
  own("map holding a sprite", "maps/first_map.dat",
      "animation{ name = \"a\", src_image = \"hero.png\", directions = {} }\n", R);
  own("map width a string", "maps/first_map.dat", "properties{ width = \"320\", height = 240 }\n", R);
  own("map negative size", "maps/first_map.dat", "properties{ width = -320, height = 240 }\n", R);
  own("map size NaN", "maps/first_map.dat", "properties{ width = 0/0, height = 240 }\n", R);
  own("map of 1e9 x 1e9", "maps/first_map.dat",
      "properties{ width = 1000000000, height = 1000000000, tileset = \"overworld\" }\n"
      "tile{ layer = 0, x = 999999984, y = 999999984, width = 16, height = 16, pattern = \"grass\" }\n", O);
  own("map tile of 1e9 x 1e9", "maps/first_map.dat",
      "properties{ width = 1000000000, height = 1000000000, tileset = \"overworld\" }\n"
      "tile{ layer = 0, x = 0, y = 0, width = 1000000000, height = 1000000000, pattern = \"grass\" }\n", O);
  own("map with layers of the whole int range", "maps/first_map.dat",
      "properties{ width = 320, height = 240, min_layer = -2147483648, max_layer = 2147483647 }\n", R);
  own("map tile of a missing pattern", "maps/first_map.dat",
      "properties{ width = 320, height = 240, tileset = \"overworld\" }\n"
      "tile{ layer = 0, x = 0, y = 0, width = 16, height = 16, pattern = \"no_such_pattern\" }\n", O);
  own("map of a missing tileset", "maps/first_map.dat",
      "properties{ width = 320, height = 240, tileset = \"no_such_tileset\" }\n"
      "tile{ layer = 0, x = 0, y = 0, width = 16, height = 16, pattern = \"grass\" }\n", R);
  own("map entity of a missing sprite", "maps/first_map.dat",
      "properties{ width = 320, height = 240 }\n"
      "npc{ layer = 0, x = 16, y = 16, direction = 0, sprite = \"no_such_sprite\" }\n", O);
  own("tileset holding a map", "tilesets/overworld.dat", "properties{ width = 320, height = 240 }\n", R);
  own("tileset pattern of 1e9 x 1e9", "tilesets/overworld.dat",
      "tile_pattern{ id = \"big\", ground = \"wall\", x = 0, y = 0, width = 1000000000, height = 1000000000 }\n",
      R);
  own("tileset pattern size a string", "tilesets/overworld.dat",
      "tile_pattern{ id = \"a\", ground = \"wall\", x = 0, y = 0, width = \"16\", height = 16 }\n", R);
  own("sprite holding a tileset", "sprites/hero.dat",
      "tile_pattern{ id = \"a\", ground = \"wall\", x = 0, y = 0, width = 16, height = 16 }\n", R);
  own("sprite frame of 1e9 x 1e9", "sprites/hero.dat",
      "animation{ name = \"a\", src_image = \"hero.png\", directions = { { x = 0, y = 0, "
      "frame_width = 1000000000, frame_height = 1000000000 } } }\n", O);
  own("sprite with a billion frames", "sprites/hero.dat",
      "animation{ name = \"a\", src_image = \"hero.png\", directions = { { x = 0, y = 0, "
      "frame_width = 16, frame_height = 16, num_frames = 1000000000, num_columns = 1 } } }\n", R);
  own("sprite frame size NaN", "sprites/hero.dat",
      "animation{ name = \"a\", src_image = \"hero.png\", directions = { { x = 0, y = 0, "
      "frame_width = 0/0, frame_height = 16 } } }\n", R);
  own("sprite of a missing picture", "sprites/hero.dat",
      "animation{ name = \"a\", src_image = \"no_such_picture.png\", directions = { { x = 0, y = 0, "
      "frame_width = 16, frame_height = 16 } } }\n", O);
  own("dialogs holding strings", "languages/en/text/dialogs.dat", "text{ key = \"a\", value = \"b\" }\n", R);
  own("strings value a table", "languages/en/text/strings.dat", "text{ key = \"a\", value = {} }\n", R);
  own("shader factor NaN", "shaders/scanlines.dat", "shader{ scaling_factor = 0/0 }\n", R);
  own("shader factor huge", "shaders/scanlines.dat", "shader{ scaling_factor = 1e300 }\n", O);
  own("shader of a missing code file", "shaders/scanlines.dat",
      "shader{ fragment_file = \"no_such_file.glsl\" }\n", O);
  own("quest properties of another kind", "quest.dat", "map{ id = \"x\", description = \"y\" }\n", R);
  own("picture of 100000 x 100000", "sprites/hero.png", png_claiming_size(100000, 100000), R);

  // Files that a tab reads besides its own.
  const auto other = [&](const char* name, const QString& broken, Break how, const QString& opened,
                         Outcome outcome) {
    QTest::newRow(name) << broken << how << none << opened << outcome;
  };
  other("tileset picture garbage", "tilesets/overworld.tiles.png", Break::GARBAGE, "tilesets/overworld.dat", O);
  other("tileset picture folder", "tilesets/overworld.tiles.png", Break::FOLDER, "tilesets/overworld.dat", O);
  other("tileset picture huge", "tilesets/overworld.tiles.png", Break::HUGE_FILE, "tilesets/overworld.dat", O);
  other("tileset picture missing", "tilesets/overworld.tiles.png", Break::MISSING, "tilesets/overworld.dat", O);
  other("tileset picture for a map", "tilesets/overworld.tiles.png", Break::GARBAGE, "maps/first_map.dat", O);
  other("tileset broken for a map", "tilesets/overworld.dat", Break::GARBAGE, "maps/first_map.dat", R);
  other("tileset folder for a map", "tilesets/overworld.dat", Break::FOLDER, "maps/first_map.dat", R);
  other("sprite picture garbage", "sprites/hero.png", Break::GARBAGE, "sprites/hero.dat", O);
  other("sprite picture folder", "sprites/hero.png", Break::FOLDER, "sprites/hero.dat", O);
  other("shader code garbage", "shaders/scanlines.frag.glsl", Break::GARBAGE, "shaders/scanlines.dat", R);
  other("shader code folder", "shaders/scanlines.frag.glsl", Break::FOLDER, "shaders/scanlines.dat", R);
  other("shader code huge", "shaders/scanlines.frag.glsl", Break::HUGE_FILE, "shaders/scanlines.dat", R);
  QTest::newRow("tileset picture of 100000 x 100000")
      << "tilesets/overworld.tiles.png" << Break::CONTENT << png_claiming_size(100000, 100000)
      << "tilesets/overworld.dat" << O;
}

void TestBadFiles::open_a_bad_file_in_a_tab() {
  QFETCH(QString, broken);
  QFETCH(Break, how);
  QFETCH(QByteArray, content);
  QFETCH(QString, opened);
  QFETCH(Outcome, outcome);

  Quest quest(root);
  const QString broken_path = data + "/" + broken;
  if (!prepare(broken_path, how, content)) {
    return;
  }
  const QByteArray before = snapshot(broken_path);
  const QStringList files_before = TestSupport::list_files(data);

  {
    EditorTabs tabs;
    tabs.resize(800, 600);
    MessageBoxRecorder boxes;
    tabs.open_file_requested(quest, data + "/" + opened);
    if (outcome == Outcome::OPENS) {
      QVERIFY2(boxes.count() == 0, qPrintable(boxes.get_texts().join('\n')));
      QCOMPARE(tabs.count(), 1);
      // What the user sees is drawn: paint and layout run on the loaded data.
      tabs.show();
      QVERIFY(QTest::qWaitForWindowExposed(&tabs));
      (void) tabs.grab();
      QCOMPARE(boxes.count(), 0);
    } else {
      QCOMPARE(tabs.count(), 0);
      QCOMPARE(boxes.count(), 1);
      QCOMPARE(boxes.get_requests().first().icon, QMessageBox::Critical);
      // The box names the file opened (a tab may name it by its id).
      QVERIFY2(boxes.get_texts().first().contains(QFileInfo(opened).completeBaseName()),
               qPrintable(boxes.get_texts().first()));
    }
  }

  QCOMPARE(snapshot(broken_path), before);
  QCOMPARE(TestSupport::list_files(data), files_before);
}

void TestBadFiles::play_or_open_a_bad_listed_file_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<Break>("how");

  for (const QString file : { "musics/theme.ogg", "sounds/click.ogg", "fonts/pixel.ttf" }) {
    const QByteArray name = file.toUtf8();
    QTest::addRow("%s empty", name.constData()) << file << Break::CONTENT;
    QTest::addRow("%s garbage", name.constData()) << file << Break::GARBAGE;
    QTest::addRow("%s huge", name.constData()) << file << Break::HUGE_FILE;
    QTest::addRow("%s folder", name.constData()) << file << Break::FOLDER;
  }
}

void TestBadFiles::play_or_open_a_bad_listed_file() {
  QFETCH(QString, file);
  QFETCH(Break, how);

  QFile database(data + "/project_db.dat");
  QVERIFY(database.open(QIODevice::Append));
  database.write("music{ id = \"theme\", description = \"Theme\" }\n"
                 "sound{ id = \"click\", description = \"Click\" }\n"
                 "font{ id = \"pixel\", description = \"Pixel\" }\n");
  database.close();
  const QString path = data + "/" + file;
  TestSupport::write_file(path, garbage());
  break_file(path, how, QByteArray());
  const QByteArray before = snapshot(path);

  MessageBoxRecorder boxes;
  {
    MainWindow window;
    window.resize(1000, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.open_quest(root));
    QuestTreeView& tree = window.get_quest_tree_view();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&]() {
          tree.set_selected_path(path);
          return tree.get_selected_path() == path;
        }(),
        10000);
    // Played twice (a music stops the second time), then opened: no tab has such a file.
    tree.play_action_triggered();
    tree.play_action_triggered();
    tree.open_action_triggered();
    (void) window.grab();
    QCOMPARE(window.get_editor_tabs().count(), 0);
    window.close_quest();
  }
  // The engine logs what it cannot play; a box, if any, names the file.
  for (const QString& text : boxes.get_texts()) {
    QVERIFY2(text.contains(QFileInfo(file).completeBaseName()), qPrintable(text));
  }
  QCOMPARE(snapshot(path), before);
}

void TestBadFiles::start_with_bad_settings_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("value");

  using S = EditorSettings;
  QTest::newRow("whole store garbage") << QString() << QString();
  for (const QString& key : { S::map_main_zoom, S::map_tileset_zoom, S::sprite_main_zoom, S::sprite_previewer_zoom,
                              S::tileset_zoom }) {
    QTest::addRow("%s not a number", qPrintable(key)) << key << "abc";
    QTest::addRow("%s negative", qPrintable(key)) << key << "-4";
    QTest::addRow("%s NaN", qPrintable(key)) << key << "nan";
    QTest::addRow("%s huge", qPrintable(key)) << key << "1e308";
  }
  for (const QString& key : { S::map_grid_size, S::sprite_grid_size, S::tileset_grid_size, S::quest_size }) {
    QTest::addRow("%s negative", qPrintable(key)) << key << "@Size(-16 -16)";
    QTest::addRow("%s huge", qPrintable(key)) << key << "@Size(2147483647 2147483647)";
    QTest::addRow("%s garbage", qPrintable(key)) << key << "@Size(";
  }
  for (const QString& key : { S::map_grid_style, S::sprite_grid_style, S::tileset_grid_style }) {
    QTest::addRow("%s unknown", qPrintable(key)) << key << "999";
  }
  for (const QString& key : { S::map_grid_color, S::sprite_origin_color }) {
    QTest::addRow("%s not a colour", qPrintable(key)) << key << "no colour";
  }
  QTest::newRow("font size zero") << S::font_size << "0";
  QTest::newRow("font size huge") << S::font_size << "2147483647";
  QTest::newRow("tab length negative") << S::tab_length << "-8";
  QTest::newRow("tab length huge") << S::tab_length << "2147483647";
  QTest::newRow("font family garbage") << S::font_family << QString(300, QChar(0xfffd));
  QTest::newRow("last files a folder and garbage") << S::last_files << "/, \x1\x2, ../../..";
  QTest::newRow("last quests garbage") << S::last_quests << "@Invalid(), /dev/zero";
  QTest::newRow("theme unknown") << S::theme << "neon";
  QTest::newRow("shader preview unknown") << S::shader_preview_type << "hologram";
  QTest::newRow("shader preview direction huge") << S::shader_preview_sprite_direction << "2147483647";
}

void TestBadFiles::start_with_bad_settings() {
  QFETCH(QString, key);
  QFETCH(QString, value);

  const QString store = QSettings().fileName();
  if (key.isEmpty()) {
    TestSupport::write_file(store, garbage());
  } else {
    // Written as text, as a user editing the store by hand would.
    TestSupport::write_file(store, "[General]\n" + key.toUtf8().replace('/', '\\') + "=" + value.toUtf8() + "\n");
    QSettings().sync();
  }

  MessageBoxRecorder boxes;
  {
    MainWindow window;
    window.resize(1000, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.open_quest(root));
    for (const QString file : { "maps/first_map.dat", "tilesets/overworld.dat", "sprites/hero.dat", "main.lua",
                                "shaders/scanlines.dat" }) {
      window.open_file(window.get_quest(), data + "/" + file);
      (void) window.grab();
    }
    QCOMPARE(window.get_editor_tabs().count(), 5);
    window.get_settings_dialog().show();
    (void) window.get_settings_dialog().grab();
    window.get_settings_dialog().hide();
    window.close_quest();
  }
  QVERIFY2(boxes.count() == 0, qPrintable(boxes.get_texts().join('\n')));
  QFile::remove(store);
}

VELMORA_TEST_MAIN(TestBadFiles)
#include "test_bad_files.moc"
