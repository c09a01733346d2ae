/*
 * Tests EditorTabs in a temporary quest, using fake editors. install_fakes registers a factory for
 * every editor kind that builds a FakeEditor, which records its creation, saves and closes in the
 * shared Journal; a path holding "broken" or "faulty" makes the factory throw instead. init
 * rebuilds the quest and its files before each test, and cleanup removes them. Tests drive the
 * tabs through their request slots, then check tab texts, indices, recorded message boxes and the
 * journal. A few tests use the real text and image editors, and the external editor tests go
 * through EditorSettings and a shell script.
 */
#include "support/test_support.h"

#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/quest.h"
#include "core/quest_fixture.h"
#include "editor_kit/editor.h"
#include "shell/editor_tabs.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QUndoCommand>
#include <QUndoGroup>
#include <QUndoStack>

#include <memory>
#include <stdexcept>

using namespace VelmoraEditor;
using TestSupport::MessageBoxRecorder;
using Kind = EditorTabs::EditorKind;

Q_DECLARE_METATYPE(VelmoraEditor::EditorTabs::EditorKind)

namespace {

/** What happened to the fake editors, by file path. */
struct Journal {
  // Paths in the order the events happened; tests compare whole lists, so the order matters.
  QStringList created;
  QStringList saved;
  QStringList closed;
  // Paths whose save throws an EditorException naming the file.
  QSet<QString> failing_saves;
  QSet<QString> throwing_saves;  // Fail with a standard error, not an editor error.
};

/** An editor of any kind that records its saves and can be made modified. */
class FakeEditor : public Editor {
public:
  // The title is the kind, a space and the file name, for example "text a.lua". The tests expect
  // tab texts to equal this title, with "*" appended while the editor is modified. Each
  // construction is journaled, so a reload shows up as a second creation.
  FakeEditor(Quest& quest, const QString& file_path, const QString& kind, Journal& journal) :
    Editor(quest, file_path),
    kind(kind),
    journal(journal) {
    set_title(kind + " " + get_file_name());
    journal.created << file_path;
  }

  // Goes through try_command with a plain QUndoCommand. The tests then expect the undo stack not
  // to be clean, and one undo to make it clean again.
  void modify() { try_command(new QUndoCommand("Change")); }

  // The failing set is checked first, so a path in both sets fails with the editor error. Only a
  // save that does not throw is journaled.
  void save() override {
    if (journal.failing_saves.contains(get_file_path())) {
      throw EditorException(QString("Cannot save '%1'").arg(get_file_name()));
    }
    if (journal.throwing_saves.contains(get_file_path())) {
      throw std::runtime_error("disk full");
    }
    journal.saved << get_file_path();
  }
  // Only text fakes can copy. That is how current_tab_announces_its_editor tells the text tab from
  // the map tab through can_copy_changed.
  bool can_copy() const override { return kind == "text"; }
  // Journals the close, then keeps the base behaviour.
  void about_to_be_closed() override {
    journal.closed << get_file_path();
    Editor::about_to_be_closed();
  }

  const QString kind;

private:
  // Refers to the test object's journal, which outlives every tabs object a test makes.
  Journal& journal;
};

// These names become the FakeEditor kind and appear in the "no <kind> editor" text that the tests
// look for. The empty string is returned only for a value the switch does not list.
QString kind_name(Kind kind) {
  switch (kind) {
    case Kind::MAP: return "map";
    case Kind::TILESET: return "tileset";
    case Kind::SPRITE: return "sprite";
    case Kind::DIALOGS: return "dialogs";
    case Kind::STRINGS: return "strings";
    case Kind::TEXT: return "text";
    case Kind::SHADER: return "shader";
    case Kind::IMAGE: return "image";
    case Kind::QUEST_PROPERTIES: return "quest properties";
  }
  return QString();
}

// Lists every value in kind_name's switch, so install_fakes replaces every factory.
const QList<Kind> all_kinds = { Kind::MAP,   Kind::TILESET, Kind::SPRITE, Kind::DIALOGS,         Kind::STRINGS,
                                Kind::TEXT,  Kind::SHADER,  Kind::IMAGE,  Kind::QUEST_PROPERTIES };

/**
 * \brief Gives the tabs a fake editor of every kind; a path holding "broken"
 * fails to load, one holding "faulty" fails with a standard error.
 */
void install_fakes(EditorTabs& tabs, Journal& journal) {
  for (const Kind kind : all_kinds) {
    // Captures the kind by value for each lambda and the journal by reference.
    tabs.set_editor_factory(kind, [kind, &journal](Quest& quest, const QString& argument) {
      QString path = argument;
      // For dialogs and strings, the quest turns the argument into the file path; quest properties
      // ignore the argument. The fake's path is then the one the tests compare, for example
      // opening "languages/en" gives ".../languages/en/text/dialogs.dat".
      if (kind == Kind::DIALOGS) {
        path = quest.get_dialogs_path(argument);
      } else if (kind == Kind::STRINGS) {
        path = quest.get_strings_path(argument);
      } else if (kind == Kind::QUEST_PROPERTIES) {
        path = quest.get_properties_path();
      }
      // Checked on the resolved path, so the error names the full path, as
      // file_that_fails_to_load_opens_no_tab expects.
      if (path.contains("broken")) {
        throw EditorException(QString("Cannot open '%1'").arg(path));
      }
      if (path.contains("faulty")) {
        throw std::out_of_range("no such animation");
      }
      // Converted to std::unique_ptr<Editor> so every factory lambda returns the same type.
      return std::unique_ptr<Editor>(std::make_unique<FakeEditor>(quest, path, kind_name(kind), journal));
    });
  }
}

// dynamic_cast gives null when the tab's editor is not a FakeEditor.
FakeEditor* fake(EditorTabs& tabs, int index) {
  return dynamic_cast<FakeEditor*>(tabs.get_editor(index));
}

// Texts in tab index order, which follows moves made on the tab bar.
QStringList tab_texts(const EditorTabs& tabs) {
  QStringList texts;
  for (int i = 0; i < tabs.count(); ++i) {
    texts << tabs.tabText(i);
  }
  return texts;
}

// A real 8×8 PNG, so the real image editor can open it. A failed QVERIFY here only returns from
// this helper, and the test goes on.
void write_png(const QString& path) {
  QImage image(8, 8, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QVERIFY(image.save(path));
}

}  // namespace

// Every field is rebuilt by init before each test function and each data row.
class TestEditorTabs : public QObject {
  Q_OBJECT

private:
  // Held by pointer so init can make a new folder each time and cleanup can delete it.
  std::unique_ptr<QTemporaryDir> dir;
  QString root;
  QString data;
  std::unique_ptr<Quest> quest;
  Journal journal;

  /** Tabs with fake editors of every kind. */
  std::unique_ptr<EditorTabs> make_tabs() {
    auto tabs = std::make_unique<EditorTabs>();
    install_fakes(*tabs, journal);
    return tabs;
  }

  /** Opens three text files: a.lua, b.lua, c.lua. */
  void open_three(EditorTabs& tabs) {
    // A failed QCOMPARE here only returns from the helper, not from the calling test.
    for (const QString name : { "a", "b", "c" }) {
      tabs.open_file_requested(*quest, data + "/" + name + ".lua");
    }
    QCOMPARE(tabs.count(), 3);
  }

private slots:

  // The quest declares two maps, one of them in a subfolder, plus a tileset, sprite, music, sound,
  // item, enemy, custom entity, language, font and shader. Each file gets a one-line Lua comment
  // naming it. maps/undeclared.dat exists but is not declared, and outside.lua lies outside the
  // quest root.
  void init() {
    using namespace QuestFixture;
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    root = make_quest(dir->path() + "/quest",
                      element("map", "m1") + element("map", "sub/m2") + element("tileset", "t1") +
                          element("sprite", "s1") + element("music", "mu") + element("sound", "so") +
                          element("item", "i1") + element("enemy", "e1") + element("entity", "c1") +
                          element("language", "en") + element("font", "fo") + element("shader", "sh"));
    data = root + "/data";
    using TestSupport::write_file;
    for (const QString file : { "maps/m1.dat", "maps/m1.lua", "maps/sub/m2.dat", "maps/undeclared.dat",
                                "tilesets/t1.dat", "sprites/s1.dat", "musics/mu.ogg", "sounds/so.ogg",
                                "items/i1.lua", "enemies/e1.lua", "entities/c1.lua", "fonts/fo.ttf",
                                "shaders/sh.dat", "shaders/sh.glsl", "languages/en/text/dialogs.dat",
                                "languages/en/text/strings.dat", "main.lua", "a.lua", "b.lua", "c.lua",
                                "broken.lua", "faulty.lua" }) {
      write_file(data + "/" + file, "-- " + file.toUtf8() + "\n");
    }
    write_png(data + "/sprites/hero.png");
    write_file(dir->path() + "/outside.lua", "-- outside\n");
    // A symbolic link inside the data folder. The "symbolic link" row expects it to open as
    // maps/m1.dat.
    QVERIFY(QFile::link(data + "/maps/m1.dat", data + "/link_to_m1.dat"));
    quest = std::make_unique<Quest>(root);
    // The journal is reset after the quest is built.
    journal = Journal();
  }

  // The quest is released before the folder that holds its files is removed.
  void cleanup() {
    quest.reset();
    dir.reset();
  }

  // Columns: a path relative to the data folder, the kind of editor expected and the path the tab
  // registers. An empty kind means no tab opens. The link and the dotted path both resolve to
  // maps/m1.dat, and an empty path is the data folder itself, which opens the quest properties.
  // Music, sound, font, an undeclared map, the resource list, a missing file and a path outside
  // the quest open nothing.
  void open_file_by_kind_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("registered");
    QTest::newRow("map data file") << "maps/m1.dat" << "map" << "maps/m1.dat";
    QTest::newRow("map in a subfolder") << "maps/sub/m2.dat" << "map" << "maps/sub/m2.dat";
    QTest::newRow("map script") << "maps/m1.lua" << "text" << "maps/m1.lua";
    QTest::newRow("tileset") << "tilesets/t1.dat" << "tileset" << "tilesets/t1.dat";
    QTest::newRow("sprite") << "sprites/s1.dat" << "sprite" << "sprites/s1.dat";
    QTest::newRow("item") << "items/i1.lua" << "text" << "items/i1.lua";
    QTest::newRow("enemy") << "enemies/e1.lua" << "text" << "enemies/e1.lua";
    QTest::newRow("custom entity") << "entities/c1.lua" << "text" << "entities/c1.lua";
    QTest::newRow("language") << "languages/en" << "dialogs" << "languages/en/text/dialogs.dat";
    QTest::newRow("dialogs") << "languages/en/text/dialogs.dat" << "dialogs" << "languages/en/text/dialogs.dat";
    QTest::newRow("strings") << "languages/en/text/strings.dat" << "strings" << "languages/en/text/strings.dat";
    QTest::newRow("shader") << "shaders/sh.dat" << "shader" << "shaders/sh.dat";
    QTest::newRow("shader code") << "shaders/sh.glsl" << "text" << "shaders/sh.glsl";
    QTest::newRow("image") << "sprites/hero.png" << "image" << "sprites/hero.png";
    QTest::newRow("main script") << "main.lua" << "text" << "main.lua";
    QTest::newRow("properties") << "quest.dat" << "quest properties" << "quest.dat";
    QTest::newRow("data folder") << "" << "quest properties" << "quest.dat";
    QTest::newRow("symbolic link") << "link_to_m1.dat" << "map" << "maps/m1.dat";
    QTest::newRow("dotted path") << "maps/sub/../m1.dat" << "map" << "maps/m1.dat";
    QTest::newRow("music") << "musics/mu.ogg" << "" << "";
    QTest::newRow("sound") << "sounds/so.ogg" << "" << "";
    QTest::newRow("font") << "fonts/fo.ttf" << "" << "";
    QTest::newRow("undeclared map") << "maps/undeclared.dat" << "" << "";
    QTest::newRow("resource list") << "project_db.dat" << "" << "";
    QTest::newRow("missing file") << "missing.lua" << "" << "";
    QTest::newRow("outside the quest") << "../../outside.lua" << "" << "";
  }

  void open_file_by_kind() {
    QFETCH(QString, path);
    QFETCH(QString, kind);
    QFETCH(QString, registered);

    auto tabs = make_tabs();
    MessageBoxRecorder boxes;
    // An empty path opens the data folder itself, not the data folder with a trailing slash.
    tabs->open_file_requested(*quest, path.isEmpty() ? data : data + "/" + path);
    // No row shows a box, including the rows that open nothing.
    QCOMPARE(boxes.count(), 0);
    if (kind.isEmpty()) {
      QCOMPARE(tabs->count(), 0);
      return;
    }
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(fake(*tabs, 0)->kind, kind);
    // The editor's path, the tab's tooltip and find_editor all use the resolved path.
    const QString registered_path = data + "/" + registered;
    QCOMPARE(tabs->get_editor(0)->get_file_path(), registered_path);
    QCOMPARE(tabs->tabToolTip(0), registered_path);
    QCOMPARE(tabs->find_editor(registered_path), 0);
    QCOMPARE(tabs->currentIndex(), 0);
  }

  // Opening a file that already has a tab, by resource, by link, or as a language and its dialogs
  // file, only brings that tab to the front.
  void one_tab_per_file() {
    auto tabs = make_tabs();
    tabs->open_file_requested(*quest, data + "/maps/m1.dat");
    tabs->open_file_requested(*quest, data + "/main.lua");
    QCOMPARE(tabs->currentIndex(), 1);

    // The same map as a resource and through a link: its tab only comes to the front.
    tabs->open_resource(*quest, ResourceType::MAP, "m1");
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->currentIndex(), 0);
    tabs->setCurrentIndex(1);
    // Tab 1 is made current first, so the return to index 0 shows that the existing map tab was
    // brought forward.
    tabs->open_file_requested(*quest, data + "/link_to_m1.dat");
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->currentIndex(), 0);

    // A language and its dialogs file share one tab; its strings get another.
    tabs->open_resource(*quest, ResourceType::LANGUAGE, "en");
    // The language opened just before already shows this dialogs file, so the count stays at
    // three.
    tabs->open_file_requested(*quest, data + "/languages/en/text/dialogs.dat");
    QCOMPARE(tabs->count(), 3);
    tabs->open_file_requested(*quest, data + "/languages/en/text/strings.dat");
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(fake(*tabs, 3)->kind, QString("strings"));
  }

  // One row per kind, each with a path the tabs route to that kind; there are no text or image
  // rows.
  void kind_without_editor_shows_an_error_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("path");
    QTest::newRow("map") << Kind::MAP << "maps/m1.dat";
    QTest::newRow("tileset") << Kind::TILESET << "tilesets/t1.dat";
    QTest::newRow("sprite") << Kind::SPRITE << "sprites/s1.dat";
    QTest::newRow("dialogs") << Kind::DIALOGS << "languages/en";
    QTest::newRow("strings") << Kind::STRINGS << "languages/en/text/strings.dat";
    QTest::newRow("shader") << Kind::SHADER << "shaders/sh.dat";
    QTest::newRow("quest properties") << Kind::QUEST_PROPERTIES << "quest.dat";
  }

  void kind_without_editor_shows_an_error() {
    QFETCH(Kind, kind);
    QFETCH(QString, path);
    auto tabs = make_tabs();
    // An empty EditorFactory replaces the fake, leaving the kind without an editor. The test
    // expects a critical box whose text contains, for example, "no map editor".
    tabs->set_editor_factory(kind, EditorTabs::EditorFactory());
    MessageBoxRecorder boxes;
    tabs->open_file_requested(*quest, data + "/" + path);
    QCOMPARE(tabs->count(), 0);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.get_requests().first().icon, QMessageBox::Critical);
    QVERIFY2(boxes.get_texts().first().contains("no " + kind_name(kind) + " editor"),
             qPrintable(boxes.get_texts().first()));
  }

  // No fakes are installed, so these are the factories the tabs come with.
  void the_real_tabs_have_text_and_image_editors() {
    EditorTabs tabs;
    QVERIFY(tabs.has_editor_factory(Kind::TEXT));
    QVERIFY(tabs.has_editor_factory(Kind::IMAGE));
    MessageBoxRecorder boxes;
    tabs.open_file_requested(*quest, data + "/main.lua");
    tabs.open_file_requested(*quest, data + "/sprites/hero.png");
    QCOMPARE(tabs.count(), 2);
    QCOMPARE(boxes.count(), 0);
    // A freshly opened clean tab shows exactly its editor's title.
    QCOMPARE(tabs.tabText(0), tabs.get_editor(0)->get_title());
  }

  void file_that_fails_to_load_opens_no_tab() {
    // A real image editor on a file that is no image, beside an open tab.
    EditorTabs tabs;
    tabs.open_file_requested(*quest, data + "/main.lua");
    TestSupport::write_file(data + "/sprites/not_an_image.png", "not a picture");
    MessageBoxRecorder boxes;
    tabs.open_file_requested(*quest, data + "/sprites/not_an_image.png");
    QCOMPARE(tabs.count(), 1);
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.get_texts().first().contains("not_an_image.png"));
    // The failed open leaves the earlier tab current.
    QCOMPARE(tabs.currentIndex(), 0);

    // The same through an editor that throws while it is built.
    auto fakes = make_tabs();
    boxes.clear();
    fakes->open_file_requested(*quest, data + "/broken.lua");
    QCOMPARE(fakes->count(), 0);
    // The text is the message thrown by the factory, with the full path.
    QCOMPARE(boxes.get_texts(), QStringList{ "Cannot open '" + data + "/broken.lua'" });
  }

  // The "*" mark follows each editor's undo stack, also for a tab that is moved and for a save of
  // a tab that is not current.
  void modification_mark() {
    auto tabs = make_tabs();
    open_three(*tabs);
    fake(*tabs, 0)->modify();
    fake(*tabs, 2)->modify();
    QCOMPARE(tab_texts(*tabs), (QStringList{ "text a.lua*", "text b.lua", "text c.lua*" }));
    QVERIFY(tabs->has_unsaved_files());
    QVERIFY(tabs->has_unsaved_files_other_than({ data + "/b.lua" }));
    QVERIFY(!tabs->has_unsaved_files_other_than({ data + "/a.lua", data + "/c.lua" }));

    // The mark follows a tab that moved.
    tabs->tabBar()->moveTab(0, 1);
    // After moveTab(0, 1), a.lua is at index 1. Undoing its only change clears its mark.
    fake(*tabs, 1)->get_undo_stack().undo();
    QCOMPARE(tab_texts(*tabs), (QStringList{ "text b.lua", "text a.lua", "text c.lua*" }));

    // Saving a tab that is not current clears its own mark only.
    QCOMPARE(tabs->currentIndex(), 2);
    fake(*tabs, 1)->modify();
    // Index 1 is a.lua, so only a.lua is saved and c.lua keeps its mark.
    QVERIFY(tabs->save_file_requested(1));
    QCOMPARE(tab_texts(*tabs), (QStringList{ "text b.lua", "text a.lua", "text c.lua*" }));
    QCOMPARE(journal.saved, QStringList{ data + "/a.lua" });

    QVERIFY(tabs->save_all_files_requested());
    QCOMPARE(tab_texts(*tabs), (QStringList{ "text b.lua", "text a.lua", "text c.lua" }));
    QVERIFY(!tabs->has_unsaved_files());
    // Indices -1 and 3 are outside the three tabs, and both return false.
    QVERIFY(!tabs->save_file_requested(-1));
    QVERIFY(!tabs->save_file_requested(3));
  }

  void failed_save_keeps_the_mark() {
    auto tabs = make_tabs();
    open_three(*tabs);
    fake(*tabs, 1)->modify();
    journal.failing_saves << data + "/b.lua";
    MessageBoxRecorder boxes;
    // The save returns false and shows the editor error's text. The tab and its undo stack stay
    // modified.
    QVERIFY(!tabs->save_file_requested(1));
    QCOMPARE(boxes.get_texts(), QStringList{ "Cannot save 'b.lua'" });
    QCOMPARE(tabs->tabText(1), QString("text b.lua*"));
    QVERIFY(!fake(*tabs, 1)->get_undo_stack().isClean());
  }

  // Tabs are saved in index order: a.lua is saved, b.lua fails with one box, and c.lua is never
  // tried, so it keeps its mark.
  void save_all_stops_at_the_first_failure() {
    auto tabs = make_tabs();
    open_three(*tabs);
    for (int i = 0; i < 3; ++i) {
      fake(*tabs, i)->modify();
    }
    journal.failing_saves << data + "/b.lua";
    MessageBoxRecorder boxes;
    QVERIFY(!tabs->save_all_files_requested());
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(journal.saved, QStringList{ data + "/a.lua" });
    QCOMPARE(tab_texts(*tabs), (QStringList{ "text a.lua", "text b.lua*", "text c.lua*" }));

    auto empty = make_tabs();
    // With no tabs there is nothing to fail, so saving all returns true.
    QVERIFY(empty->save_all_files_requested());
  }

  // Columns: the answer to the "Save changes" question, whether the save then fails, and whether
  // the tab is expected to close and the file to be saved.
  void close_asks_to_save_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("save_fails");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    QTest::newRow("save") << QMessageBox::Save << false << true << true;
    QTest::newRow("discard") << QMessageBox::Discard << false << true << false;
    QTest::newRow("cancel") << QMessageBox::Cancel << false << false << false;
    QTest::newRow("failed save") << QMessageBox::Save << true << false << false;
  }

  void close_asks_to_save() {
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, save_fails);
    QFETCH(bool, closed);
    QFETCH(bool, saved);

    auto tabs = make_tabs();
    open_three(*tabs);
    const QString path = data + "/b.lua";
    fake(*tabs, 1)->modify();
    if (save_fails) {
      journal.failing_saves << path;
    }
    MessageBoxRecorder boxes;
    // Queues the answer the recorder gives to the next box that asks a question.
    boxes.push_answer(answer);
    QCOMPARE(tabs->close_file_requested(1), closed);
    QCOMPARE(boxes.get_requests().first().title, QString("Save changes"));
    QCOMPARE(boxes.count(), save_fails ? 2 : 1);  // The question, then the error.
    QCOMPARE(tabs->count(), closed ? 2 : 3);
    QCOMPARE(tabs->find_editor(path) == -1, closed);
    QCOMPARE(journal.saved.contains(path), saved);
    // The last closed file is set only when the tab really closed.
    QCOMPARE(tabs->get_last_closed_file(), closed ? path : QString());
    QCOMPARE(journal.closed, closed ? QStringList{ path } : QStringList());

    // A clean tab closes without a question.
    boxes.clear();
    QVERIFY(tabs->close_file_requested(0));
    QCOMPARE(boxes.count(), 0);
    // Index 5 is out of range, so nothing closes and false is returned.
    QVERIFY(!tabs->close_file_requested(5));
  }

  void standard_errors_stay_in_the_tabs() {
    // Opening, saving and closing run in slots: a standard error is shown, never thrown on.
    auto tabs = make_tabs();
    open_three(*tabs);
    MessageBoxRecorder boxes;
    // The factory throws std::out_of_range for faulty.lua. Its what() text is shown, and no tab
    // opens.
    tabs->open_file_requested(*quest, data + "/faulty.lua");
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.get_texts().first().contains("no such animation"));

    const QString path = data + "/b.lua";
    fake(*tabs, 1)->modify();
    journal.throwing_saves << path;
    boxes.clear();
    QVERIFY(!tabs->save_file_requested(1));
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.get_texts().first().contains("disk full"));
    QCOMPARE(tabs->tabText(1), QString("text b.lua*"));
    // b.lua is still modified and its save still throws, so saving all fails too.
    QVERIFY(!tabs->save_all_files_requested());

    // Saving from the close question: the tab stays, modified.
    boxes.clear();
    boxes.push_answer(QMessageBox::Save);
    QVERIFY(!tabs->close_file_requested(1));
    QCOMPARE(boxes.count(), 2);  // The question, then the error.
    QCOMPARE(tabs->count(), 3);
    QVERIFY(!fake(*tabs, 1)->get_undo_stack().isClean());
    // Expected false because b.lua is still modified and its save still throws.
    QVERIFY(!tabs->confirm_before_closing());
  }

  // The answers go to the tabs from last to first: c.lua, then b.lua, then a.lua. In the first
  // round, Cancel on b.lua leaves all three tabs open, including c.lua, whose changes were already
  // discarded. In the second round, nothing refuses, so all close in the order c, b, a, and only
  // b.lua is saved.
  void close_all_stops_at_the_first_refusal() {
    auto tabs = make_tabs();
    open_three(*tabs);
    for (int i = 0; i < 3; ++i) {
      fake(*tabs, i)->modify();
    }
    MessageBoxRecorder boxes;
    boxes.push_answer(QMessageBox::Discard);
    boxes.push_answer(QMessageBox::Cancel);
    tabs->close_all_files_requested();
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(tabs->count(), 3);

    boxes.push_answer(QMessageBox::Discard);
    boxes.push_answer(QMessageBox::Save);
    boxes.push_answer(QMessageBox::Discard);
    tabs->close_all_files_requested();
    QCOMPARE(tabs->count(), 0);
    QCOMPARE(journal.saved, QStringList{ data + "/b.lua" });
    QCOMPARE(journal.closed, (QStringList{ data + "/c.lua", data + "/b.lua", data + "/a.lua" }));
    // Closing all tabs leaves no last closed file to reopen.
    QCOMPARE(tabs->get_last_closed_file(), QString());
  }

  void reload_in_place() {
    auto tabs = make_tabs();
    open_three(*tabs);
    tabs->setCurrentIndex(2);
    // Cleared so that only the reload's own creation is seen.
    journal.created.clear();
    // Reloads b.lua while c.lua is current. The old editor is closed and a new one is made at the
    // same index, with the same text and tooltip, and c.lua stays current.
    tabs->reload_file_requested(1);
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(journal.closed, QStringList{ data + "/b.lua" });
    QCOMPARE(journal.created, QStringList{ data + "/b.lua" });
    QCOMPARE(tabs->get_editor(1)->get_file_path(), data + "/b.lua");
    QCOMPARE(tab_texts(*tabs), (QStringList{ "text a.lua", "text b.lua", "text c.lua" }));
    QCOMPARE(tabs->tabToolTip(1), data + "/b.lua");
    QCOMPARE(tabs->currentIndex(), 2);
    QCOMPARE(tabs->find_editor(data + "/b.lua"), 1);
  }

  void reload_cancelled_or_impossible() {
    auto tabs = make_tabs();
    open_three(*tabs);
    tabs->setCurrentIndex(0);
    FakeEditor* editor = fake(*tabs, 1);
    editor->modify();
    MessageBoxRecorder boxes;
    boxes.push_answer(QMessageBox::Cancel);
    tabs->reload_file_requested(1);
    // Cancel keeps the very same editor object, its mark, and the current tab.
    QCOMPARE(fake(*tabs, 1), editor);
    QCOMPARE(tab_texts(*tabs), (QStringList{ "text a.lua", "text b.lua*", "text c.lua" }));
    QCOMPARE(tabs->currentIndex(), 0);

    // A file gone from the disk closes and does not come back.
    QVERIFY(QFile::remove(data + "/c.lua"));
    // The reload closes the tab of the removed file, and no tab for it comes back.
    tabs->reload_file_requested(2);
    QCOMPARE(tabs->count(), 2);
  }

  // Reopening clears the last closed file, so a second reopen does nothing.
  void reopen_last_closed() {
    auto tabs = make_tabs();
    open_three(*tabs);
    QVERIFY(tabs->close_file_requested(0));
    QCOMPARE(tabs->get_last_closed_file(), data + "/a.lua");
    tabs->reopen_last_closed_editor(*quest);
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->get_last_closed_file(), QString());
    tabs->reopen_last_closed_editor(*quest);
    QCOMPARE(tabs->count(), 3);
  }

  void renamed_or_deleted_files_close_their_tabs() {
    auto tabs = make_tabs();
    // The quest's signals reach the tabs through these connections. Some steps below call the
    // tabs' slots directly instead.
    connect(quest.get(), &Quest::file_renamed, tabs.get(), &EditorTabs::file_renamed);
    connect(quest.get(), &Quest::file_deleted, tabs.get(), &EditorTabs::file_deleted);
    for (const QString path : { "maps/m1.dat", "maps/sub/m2.dat", "languages/en", "languages/en/text/strings.dat",
                                "main.lua", "a.lua" }) {
      tabs->open_file_requested(*quest, data + "/" + path);
    }
    QCOMPARE(tabs->count(), 6);
    // The two maps are made modified, yet the renames and deletes below close them without a box.
    fake(*tabs, 0)->modify();
    fake(*tabs, 1)->modify();

    MessageBoxRecorder boxes;
    // The tab closes and does not reopen under the new name.
    quest->rename_file(data + "/main.lua", data + "/renamed.lua");
    QCOMPARE(tabs->find_editor(data + "/main.lua"), -1);
    QCOMPARE(tabs->find_editor(data + "/renamed.lua"), -1);

    // A renamed or deleted folder closes the tabs of the files under it.
    tabs->file_renamed(data + "/maps/sub", data + "/maps/other");
    QCOMPARE(tabs->find_editor(data + "/maps/sub/m2.dat"), -1);
    QCOMPARE(tabs->find_editor(data + "/maps/m1.dat"), 0);
    // Deleting the maps folder closes m1.dat, which the renamed subfolder left open.
    tabs->file_deleted(data + "/maps");
    QCOMPARE(tabs->find_editor(data + "/maps/m1.dat"), -1);

    // A renamed language folder takes its dialogs and strings tabs.
    quest->rename_dir(data + "/languages/en", data + "/languages/fr");
    // Only a.lua remains after the rename: the dialogs tab opened from "languages/en" and the
    // strings tab both went with the folder.
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->get_editor(0)->get_file_path(), data + "/a.lua");

    quest->delete_file(data + "/a.lua");
    QCOMPARE(tabs->count(), 0);
    QCOMPARE(boxes.count(), 0);  // Nothing asked.
    // Tabs closed by a rename or delete do not become the last closed file.
    QCOMPARE(tabs->get_last_closed_file(), QString());
  }

  // The saved list follows the tab order after a move, and the last file is the current tab. With
  // no tabs, both settings come back empty.
  void open_files_list_for_next_start() {
    auto tabs = make_tabs();
    tabs->save_open_files_list();
    EditorSettings settings;
    QCOMPARE(settings.get_value_string_list(EditorSettings::last_files), QStringList());
    QCOMPARE(settings.get_value_string(EditorSettings::last_file), QString());

    open_three(*tabs);
    // Moving c.lua to the front gives the order c, a, b; index 1 is then a.lua.
    tabs->tabBar()->moveTab(2, 0);
    tabs->setCurrentIndex(1);
    tabs->save_open_files_list();
    QCOMPARE(settings.get_value_string_list(EditorSettings::last_files),
             (QStringList{ data + "/c.lua", data + "/a.lua", data + "/b.lua" }));
    QCOMPARE(settings.get_value_string(EditorSettings::last_file), data + "/a.lua");
  }

  // The undo group's active stack and the last can_copy_changed value both follow the current tab:
  // false for the map fake and true for the text fake.
  void current_tab_announces_its_editor() {
    auto tabs = make_tabs();
    QSignalSpy copy_spy(tabs.get(), &EditorTabs::can_copy_changed);
    QSignalSpy group_spy(tabs.get(), &EditorTabs::can_group_ungroup_changed);
    tabs->open_file_requested(*quest, data + "/main.lua");
    tabs->open_file_requested(*quest, data + "/maps/m1.dat");
    QCOMPARE(tabs->get_undo_group()->activeStack(), &tabs->get_editor(1)->get_undo_stack());
    QCOMPARE(copy_spy.last().first().toBool(), false);
    tabs->setCurrentIndex(0);
    QCOMPARE(copy_spy.last().first().toBool(), true);
    QCOMPARE(tabs->get_undo_group()->activeStack(), &tabs->get_editor(0)->get_undo_stack());

    const int group_count = group_spy.count();
    // With no tabs left, there is no active stack, copying is off, and can_group_ungroup_changed
    // is emitted again.
    tabs->close_without_confirmation();
    QCOMPARE(tabs->get_undo_group()->activeStack(), nullptr);
    QCOMPARE(copy_spy.last().first().toBool(), false);
    QVERIFY(group_spy.count() > group_count);
  }

  // Ctrl+PageDown and Ctrl+Tab go to the next tab, Ctrl+PageUp and Ctrl+Shift+Backtab to the
  // previous one. Both wrap around at the ends, and a single tab stays where it is.
  void keyboard_moves_between_tabs_data() {
    QTest::addColumn<int>("tab_count");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("to");
    QTest::newRow("next wraps") << 3 << 2 << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 0;
    QTest::newRow("ctrl tab") << 3 << 0 << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 1;
    QTest::newRow("previous wraps") << 3 << 0 << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << 2;
    QTest::newRow("ctrl shift tab") << 3 << 1 << int(Qt::Key_Backtab)
                                    << int(Qt::ControlModifier | Qt::ShiftModifier) << 0;
    QTest::newRow("one tab") << 1 << 0 << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 0;
  }

  void keyboard_moves_between_tabs() {
    QFETCH(int, tab_count);
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, to);
    auto tabs = make_tabs();
    // Opens the first tab_count of the three text files.
    for (const QString& name : QStringList{ "a", "b", "c" }.mid(0, tab_count)) {
      tabs->open_file_requested(*quest, data + "/" + name + ".lua");
    }
    tabs->setCurrentIndex(from);
    // Sent straight to the tabs widget, so no shown window is needed.
    QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QApplication::sendEvent(tabs.get(), &event);
    QCOMPARE(tabs->currentIndex(), to);
  }

  // The command is split into a program and arguments on spaces outside quotes. %f is replaced by
  // the file and %p by the quest path, also inside an argument or in the program. A substituted
  // path stays one argument: its spaces, quotes and shell characters are kept as plain text, and a
  // "%p" inside the file name is not expanded again. An empty or blank command gives no program.
  void external_editor_command_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    const QString quest_path = "/quests/my quest";
    QTest::newRow("plain") << "gedit %f" << "/q/a.lua" << "gedit" << QStringList{ "/q/a.lua" };
    QTest::newRow("both") << "code %p %f" << "/q/a.lua" << "code" << QStringList{ quest_path, "/q/a.lua" };
    QTest::newRow("spaces stay one argument")
        << "edit %f" << "/q/my file.lua" << "edit" << QStringList{ "/q/my file.lua" };
    QTest::newRow("quotes stay in the argument")
        << "edit %f" << "/q/say \"hi\" 'there'.lua" << "edit" << QStringList{ "/q/say \"hi\" 'there'.lua" };
    QTest::newRow("shell characters are plain text")
        << "edit %f" << "/q/a;rm -rf $HOME`x`.lua" << "edit" << QStringList{ "/q/a;rm -rf $HOME`x`.lua" };
    QTest::newRow("quoted program") << "\"/opt/my editor/bin/ed\" --line=1 %f" << "/q/a.lua"
                                    << "/opt/my editor/bin/ed" << QStringList{ "--line=1", "/q/a.lua" };
    QTest::newRow("inside an argument") << "ed --file=%f --root=%p" << "/q/a.lua" << "ed"
                                        << QStringList{ "--file=/q/a.lua", "--root=" + quest_path };
    QTest::newRow("a path holding a placeholder") << "ed %f" << "/q/100%p.lua" << "ed"
                                                  << QStringList{ "/q/100%p.lua" };
    QTest::newRow("program in the quest")
        << "%p/tools/edit.sh %f" << "/q/a.lua" << quest_path + "/tools/edit.sh" << QStringList{ "/q/a.lua" };
    QTest::newRow("program named after the file")
        << "\"%f.run\" --check" << "/q/a b.lua" << "/q/a b.lua.run" << QStringList{ "--check" };
    QTest::newRow("no placeholder") << "ed" << "/q/a.lua" << "ed" << QStringList();
    QTest::newRow("empty") << "" << "/q/a.lua" << "" << QStringList();
    QTest::newRow("blank") << "   " << "/q/a.lua" << "" << QStringList();
  }

  void external_editor_command() {
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QString actual_program;
    QStringList actual_arguments;
    const bool ok = EditorTabs::make_external_editor_command(command, file, "/quests/my quest", actual_program,
                                                             actual_arguments);
    // The command is accepted exactly when a program is expected.
    QCOMPARE(ok, !program.isEmpty());
    QCOMPARE(actual_program, program);
    QCOMPARE(actual_arguments, arguments);
  }

  // The script writes to a temporary file and then moves it into place, so once QTRY_VERIFY sees
  // the output file, it is complete. The first argument is the output path; every other argument
  // is written on its own line.
  void external_editor_runs_without_tab() {
    // A script that writes its arguments, one a line, to the file given first.
    const QString script = dir->path() + "/editor.sh";
    TestSupport::write_file(script, "#!/bin/sh\nout=\"$1\"; shift\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; "
                                    "done > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n");
    // The owner must be able to execute the script for it to be started.
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString output = dir->path() + "/arguments.txt";
    // A file name with spaces, quotes and $() checks that it reaches the program as a single
    // literal argument.
    const QString odd_file = data + "/my \"odd\" $(name).lua";
    TestSupport::write_file(odd_file, "-- odd\n");

    auto tabs = make_tabs();
    tabs->open_file_requested(*quest, data + "/a.lua");
    tabs->open_file_requested(*quest, data + "/b.lua");

    EditorSettings settings;
    settings.set_value(EditorSettings::external_text_editor_enabled, true);
    // The script and output paths are quoted, so a space in either keeps it one argument. %f and
    // %p follow.
    settings.set_value(EditorSettings::external_text_editor_cmd, "\"" + script + "\" \"" + output + "\" %f %p");
    tabs->open_file_requested(*quest, odd_file);
    QTRY_VERIFY(QFile::exists(output));
    // One line for the file, then one for the quest root, in the order %f, %p.
    QCOMPARE(QString::fromUtf8(TestSupport::read_file(output)), odd_file + "\n" + root + "\n");
    QCOMPARE(tabs->count(), 2);

    // A file open already is not even brought to the front.
    QVERIFY(QFile::remove(output));
    // a.lua already has a tab, yet it still goes to the external editor, and b.lua stays current.
    tabs->open_file_requested(*quest, data + "/a.lua");
    QTRY_VERIFY(QFile::exists(output));
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->currentIndex(), 1);
  }

  // When the program cannot start, or the command is empty, the file opens in a tab instead, and
  // no box is shown.
  void external_editor_that_cannot_start() {
    EditorSettings settings;
    settings.set_value(EditorSettings::external_text_editor_enabled, true);
    settings.set_value(EditorSettings::external_text_editor_cmd, dir->path() + "/no_such_editor %f");
    auto tabs = make_tabs();
    MessageBoxRecorder boxes;
    tabs->open_file_requested(*quest, data + "/a.lua");
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(boxes.count(), 0);

    settings.set_value(EditorSettings::external_text_editor_cmd, "");
    tabs->open_file_requested(*quest, data + "/b.lua");
    QCOMPARE(tabs->count(), 2);
  }
};

VELMORA_TEST_MAIN(TestEditorTabs)
#include "test_editor_tabs.moc"
