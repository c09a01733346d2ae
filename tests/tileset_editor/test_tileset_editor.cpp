// The tileset editor tab: its commands undone and redone on the file's text,
// the side panel's fields, the description, contours, opening errors, changes
// made on disk by another program, and the rename of a pattern in the maps.
#include "models/tileset_fixture.h"
#include "shell/modal_dialog_answerer.h"
#include "tileset_view_fixture.h"

#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/refactoring.h"
#include "editor_kit/color_chooser.h"
#include "editor_kit/input_dialog_with_check_box.h"
#include "models/border_set_model.h"
#include "models/tileset_model.h"
#include "tileset_editor/border_set_tree_view.h"
#include "tileset_editor/change_border_set_id_dialog.h"
#include "tileset_editor/tileset_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QUndoStack>

#include <functional>
#include <map>
#include <memory>

using namespace VelmoraEditor;
using TestSupport::MessageBoxRecorder;
using TestSupport::ModalDialogAnswerer;

namespace {

/** The main fixture tileset on a picture large enough for every move of the tests. */
class EditorFixture {
public:
  // 256x256 leaves room for the positions used by the cases below, such as y 160 and a new pattern
  // at (128, 128).
  EditorFixture() {
    quest.write_tileset("main", TestSupport::make_main_tileset());
    quest.write_image("main", TestSupport::make_tiles_image(256, 256));
    editor = std::make_unique<TilesetEditor>(quest.get_quest(), quest.data_path("main"));
  }

  TilesetEditor& get_editor() { return *editor; }
  TilesetModel& get_model() { return editor->get_model(); }
  QUndoStack& get_stack() { return editor->get_undo_stack(); }
  Quest& get_quest() { return quest.get_quest(); }
  QString data_path() const { return quest.data_path("main"); }

  // Looks a widget up by object name. qFatal stops the whole test run, so a renamed widget shows
  // up at once rather than as a null dereference.
  template <typename W>
  W* field(const char* name) {
    W* widget = editor->findChild<W*>(QString::fromLatin1(name));
    if (widget == nullptr) {
      qFatal("no widget %s", name);
    }
    return widget;
  }

  // The whole list becomes the selection in one call, replacing the previous one.
  void select(const QStringList& ids) {
    QList<int> indexes;
    for (const QString& id : ids) {
      indexes.append(get_model().id_to_index(id));
    }
    get_model().set_selected_indexes(indexes);
  }

  QStringList selection() const { return TestSupport::selected_ids(editor->get_model()); }

  /** The tileset's text as the model writes it now. */
  QByteArray saved_text() {
    editor->save();
    return TestSupport::read_file(data_path());
  }

  BorderSetTreeView* tree() { return field<BorderSetTreeView>("border_sets_tree_view"); }

  // With BorderKind::NONE the contour's own row is selected; any other kind selects that kind's
  // pattern row. ClearAndSelect replaces the tree's selection.
  void select_contour_row(const QString& border_set_id, BorderKind kind = BorderKind::NONE) {
    BorderSetModel* model = tree()->get_border_set_model();
    const QModelIndex index = kind == BorderKind::NONE ? model->get_border_set_index(border_set_id)
                                                       : model->get_pattern_index(border_set_id, kind);
    tree()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
  }

private:
  // Declared before the editor, so the editor is destroyed while the quest and its files still
  // exist.
  TestSupport::TilesetQuest quest;
  std::unique_ptr<TilesetEditor> editor;
};

/** One request of the editor, from the selection it starts with to the selection after redo and undo. */
struct CommandCase {
  QStringList selection;
  std::function<void(EditorFixture&)> request;
  QStringList selected_after_redo;
  QStringList selected_after_undo;
};

void answer_text_dialog(const QString& text) {
  // Registers an answer for the next QInputDialog, so it must be called before the request that
  // opens it. The text is captured by copy because the answer runs after this function has
  // returned.
  ModalDialogAnswerer::answer<QInputDialog>([text](QInputDialog& dialog) {
    dialog.setTextValue(text);
    dialog.accept();
  });
}

// Built once and kept. std::map orders the names, so the data rows run alphabetically, and test
// rows refer to a case by name instead of storing a std::function in a column.
const std::map<QString, CommandCase>& command_cases() {
  using F = EditorFixture;
  static const std::map<QString, CommandCase> cases = {
      {"background colour",
       {{"g7"}, [](F& f) { f.field<ColorChooser>("background_field")->set_color(QColor(1, 2, 3)); }, {"g7"}, {"g7"}}},
      {"move one pattern",
       {{"g0"}, [](F& f) { f.get_editor().change_selected_patterns_position_requested(QPoint(0, 160)); }, {"g0"}, {"g0"}}},
      {"move patterns",
       {{"g0", "g1"},
        [](F& f) { f.get_editor().change_selected_patterns_position_requested(QPoint(0, 160)); },
        {"g0", "g1"},
        {"g0", "g1"}}},
      {"resize pattern",
       {{"g0"}, [](F& f) { f.get_editor().resize_selected_pattern_requested(QRect(0, 160, 32, 16)); }, {"g0"}, {"g0"}}},
      {"pattern id",
       {{"g0"},
        [](F& f) {
          // Registered before the request that opens the dialog. Unchecked means the rename stays
          // inside the tileset, so no map refactoring is requested and it stays one undo step.
          ModalDialogAnswerer::answer<InputDialogWithCheckBox>([](InputDialogWithCheckBox& dialog) {
            dialog.set_value("z0");
            dialog.set_checked(false);
            dialog.accept();
          });
          f.get_editor().change_selected_pattern_id_requested();
        },
        {"z0"},
        {"g0"}}},
      {"ground",
       {{"g0", "g1"},
        [](F& f) { f.get_editor().change_selected_patterns_ground_requested(Velmora::Ground::HOLE); },
        {"g0", "g1"},
        {"g0", "g1"}}},
      {"default layer",
       {{"g0", "g1"}, [](F& f) { f.field<QSpinBox>("default_layer_field")->setValue(5); }, {"g0", "g1"}, {"g0", "g1"}}},
      {"repeat mode",
       {{"g0", "g1"},
        [](F& f) {
          f.get_editor().change_selected_patterns_repeat_mode_requested(Velmora::PatternRepeatMode::NONE);
        },
        {"g0", "g1"},
        {"g0", "g1"}}},
      {"scrolling",
       {{"g0", "g1"},
        [](F& f) {
          f.get_editor().change_selected_patterns_scrolling_requested(Velmora::PatternScrolling::PARALLAX);
        },
        {"g0", "g1"},
        {"g0", "g1"}}},
      // Down to one frame and back must give the vertical pattern its layout again.
      {"number of frames",
       {{"anim_v"}, [](F& f) { f.field<QSpinBox>("num_frames_field")->setValue(1); }, {"anim_v"}, {"anim_v"}}},
      {"separation",
       {{"anim_h"},
        [](F& f) { f.get_editor().change_selected_patterns_separation_requested(PatternSeparation::VERTICAL); },
        {"anim_h"},
        {"anim_h"}}},
      {"frame delay",
       {{"anim_h", "anim_v"},
        [](F& f) { f.field<QSpinBox>("frame_delay_field")->setValue(300); },
        {"anim_h", "anim_v"},
        {"anim_h", "anim_v"}}},
      {"mirror loop",
       {{"anim_h"}, [](F& f) { f.field<QCheckBox>("mirror_loop_field")->click(); }, {"anim_h"}, {"anim_h"}}},
      {"create pattern",
       {{"g7"},
        [](F& f) { f.get_editor().create_pattern_requested("new", QRect(128, 128, 16, 16), Velmora::Ground::WALL); },
        {"g7", "new"},
        {"g7"}}},
      {"duplicate",
       {{"g3", "anim_h"},
        [](F& f) { f.get_editor().duplicate_selected_patterns_requested(QPoint(0, 160)); },
        {"anim_h_1", "g3_2"},
        {}}},
      {"delete patterns",
       {{"g5", "anim_h", "anim_v"},
        [](F& f) {
          // Lives only inside the request, long enough to answer the confirmation box with Yes.
          MessageBoxRecorder boxes;
          boxes.push_answer(QMessageBox::Yes);
          f.get_editor().delete_selected_patterns_requested();
        },
        {},
        {"anim_h", "anim_v", "g5"}}},
      {"create contour",
       {{"g7"},
        [](F& f) {
          answer_text_dialog("rocks");
          // Answered with "rocks" above; g1 and g2 are handed to the new contour.
          f.get_editor().create_border_set_requested({"g1", "g2"});
        },
        {"g7"},
        {"g7"}}},
      {"delete contours",
       {{"g7"}, [](F& f) { f.get_editor().delete_border_sets_requested({"cliff", "Beach"}); }, {"g7"}, {"g7"}}},
      {"delete contour patterns",
       {{"g7"},
        [](F& f) {
          f.get_editor().delete_border_set_patterns_requested({{"cliff", BorderKind::RIGHT}, {"cliff", BorderKind::TOP}});
        },
        {"g7"},
        {"g7"}}},
      {"contour id",
       {{"g7"},
        [](F& f) {
          // The rename acts on the tree's selection, so the contour row must be selected before
          // the request.
          f.select_contour_row("cliff");
          ModalDialogAnswerer::answer<ChangeBorderSetIdDialog>([](ChangeBorderSetIdDialog& dialog) {
            dialog.set_border_set_id("rock");
            dialog.accept();
          });
          f.get_editor().change_selected_border_set_id_requested();
        },
        {"g7"},
        {"g7"}}},
      {"contour inside",
       {{"g7"},
        [](F& f) {
          f.select_contour_row("Beach", BorderKind::LEFT);
          auto* field = f.field<QComboBox>("border_set_inner_field");
          // setCurrentIndex() does not emit activated(), which Qt sends only for user choices, so
          // the test emits it to act as the user.
          field->setCurrentIndex(1);
          emit field->activated(1);
        },
        {"g7"},
        {"g7"}}},
      {"contour patterns",
       {{"g7"},
        [](F& f) {
          // Twelve entries, four of them empty.
          f.get_editor().change_border_set_patterns_requested(
              "Beach", {"g0", "g1", "g2", "g3", "", "", "", "", "g8", "g9", "g10", "g11"});
        },
        {"g7"},
        {"g7"}}},
  };
  return cases;
}

}  // namespace

class TestTilesetEditor : public QObject {
  Q_OBJECT

private slots:
  void cleanup();

  void commands_undo_and_redo_data();
  void commands_undo_and_redo();
  void refused_change_shows_the_model_value();
  void side_panel_shows_common_values();
  void selectors_make_a_step_only_for_a_change();
  void typed_layer_makes_one_step_per_digit();
  void description_data();
  void description();
  void description_that_cannot_be_saved();
  void contour_requests_data();
  void contour_requests();
  void refused_contour_name_keeps_the_page();
  void opening_errors_data();
  void opening_errors();
  void title_of_an_id_with_a_folder();
  void file_changed_on_disk_data();
  void file_changed_on_disk();
  void own_save_is_no_outside_change();
  void rename_in_maps_data();
  void rename_in_maps();
  void rename_to_the_same_or_a_bad_id_data();
  void rename_to_the_same_or_a_bad_id();
};

void TestTilesetEditor::cleanup() {
  ModalDialogAnswerer::cancel_all();
}

void TestTilesetEditor::commands_undo_and_redo_data() {
  QTest::addColumn<QString>("name");
  // One row per case name; the test looks the case up again by that name.
  for (const auto& command : command_cases()) {
    QTest::newRow(qPrintable(command.first)) << command.first;
  }
}

void TestTilesetEditor::commands_undo_and_redo() {
  QFETCH(QString, name);
  const CommandCase& command = command_cases().at(name);

  EditorFixture fixture;
  // Saved once before any change, so the later comparisons start from the same serialized form.
  const QByteArray original = fixture.saved_text();
  fixture.select(command.selection);
  // Selecting and saving add no undo step.
  QCOMPARE(fixture.get_stack().count(), 0);

  command.request(fixture);
  QCOMPARE(fixture.get_stack().count(), 1);
  QCOMPARE(fixture.selection(), command.selected_after_redo);
  const QByteArray changed = fixture.saved_text();
  // A request that left the file unchanged would fail here, so each case must change something the
  // file records.
  QVERIFY(changed != original);

  fixture.get_stack().undo();
  QCOMPARE(fixture.selection(), command.selected_after_undo);
  // Undo must give back the original file byte for byte, as well as the selection.
  QCOMPARE(fixture.saved_text(), original);

  fixture.get_stack().redo();
  QCOMPARE(fixture.selection(), command.selected_after_redo);
  // Redo must rebuild exactly the first changed text, not just something equivalent.
  QCOMPARE(fixture.saved_text(), changed);
}

void TestTilesetEditor::refused_change_shows_the_model_value() {
  EditorFixture fixture;
  fixture.select({"anim_h"});
  auto* delay = fixture.field<QSpinBox>("frame_delay_field");
  QCOMPARE(delay->value(), 100);

  MessageBoxRecorder boxes;
  // A delay of 0 is refused: the box appears, no step is pushed, and the field goes back to the
  // model's 100.
  delay->setValue(0);
  QCOMPARE(boxes.get_texts(), QStringList{"Invalid frame delay"});
  QCOMPARE(fixture.get_stack().count(), 0);
  QCOMPARE(delay->value(), 100);
}

void TestTilesetEditor::side_panel_shows_common_values() {
  EditorFixture fixture;
  auto* group = fixture.field<QGroupBox>("pattern_properties_group_box");
  auto* ground = fixture.field<QComboBox>("ground_field");
  auto* layer = fixture.field<QSpinBox>("default_layer_field");
  auto* pattern_id = fixture.field<QLabel>("pattern_id_value");

  // With nothing selected, the whole pattern group is disabled.
  QVERIFY(!group->isEnabled());

  fixture.select({"g4"});
  QVERIFY(group->isEnabled());
  QCOMPARE(pattern_id->text(), QString("g4"));
  QCOMPARE(ground->currentIndex(), 4);

  // g0 and g3: grounds differ, default layers agree.
  fixture.select({"g0", "g3"});
  // Differing values disable the selector; values all patterns share stay editable, as the layer
  // field shows.
  QVERIFY(!ground->isEnabled());
  QCOMPARE(ground->currentIndex(), 4);
  QVERIFY(layer->isEnabled());
  QCOMPARE(layer->value(), 0);
  // The id field and label apply to one pattern only, so with two selected the field is disabled
  // and the label is empty.
  QVERIFY(!fixture.field<QWidget>("pattern_id_field")->isEnabled());
  QCOMPARE(pattern_id->text(), QString());

  // A single-frame pattern among the selection: no separation, delay or mirror loop.
  fixture.select({"anim_h", "g1"});
  QVERIFY(!fixture.field<QComboBox>("animation_separation_field")->isEnabled());
  QVERIFY(!fixture.field<QSpinBox>("frame_delay_field")->isEnabled());
  QVERIFY(!fixture.field<QCheckBox>("mirror_loop_field")->isEnabled());
  fixture.select({"anim_h"});
  QVERIFY(fixture.field<QCheckBox>("mirror_loop_field")->isChecked());
  QCOMPARE(fixture.field<QSpinBox>("num_frames_field")->value(), 3);

  // The panel follows undo and redo as well as edits.
  fixture.get_editor().change_selected_patterns_ground_requested(Velmora::Ground::ICE);
  QCOMPARE(ground->currentIndex(), static_cast<int>(Velmora::Ground::ICE));
  fixture.get_stack().undo();
  // Undo brings back the ground anim_h had before, DEEP_WATER, and the panel follows.
  QCOMPARE(ground->currentIndex(), static_cast<int>(Velmora::Ground::DEEP_WATER));
}

void TestTilesetEditor::selectors_make_a_step_only_for_a_change() {
  EditorFixture fixture;
  fixture.select({"g2"});
  auto* ground = fixture.field<QComboBox>("ground_field");

  // Activating the value already shown is no change, so no step is pushed.
  emit ground->activated(ground->currentIndex());
  QCOMPARE(fixture.get_stack().count(), 0);

  ground->setCurrentIndex(static_cast<int>(Velmora::Ground::LAVA));
  emit ground->activated(ground->currentIndex());
  QCOMPARE(fixture.get_stack().count(), 1);
  // The step is named "Ground", the text the undo stack shows for it.
  QCOMPARE(fixture.get_stack().text(0), QString("Ground"));

  // Two changes of one property are two steps.
  fixture.get_editor().change_selected_patterns_ground_requested(Velmora::Ground::ICE);
  QCOMPARE(fixture.get_stack().count(), 2);
}

void TestTilesetEditor::typed_layer_makes_one_step_per_digit() {
  EditorFixture fixture;
  fixture.select({"g0"});
  auto* layer = fixture.field<QSpinBox>("default_layer_field");
  // selectAll() makes the first key replace the old value: "1" gives 1, then "2" gives 12, and
  // each value is its own step, hence 2.
  layer->selectAll();
  QTest::keyClicks(layer, "12");
  QCOMPARE(layer->value(), 12);
  QCOMPARE(fixture.get_stack().count(), 2);
  QCOMPARE(fixture.get_model().get_pattern_default_layer(fixture.get_model().id_to_index("g0")), 12);
}

void TestTilesetEditor::description_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QStringList>("boxes");

  QTest::newRow("new text") << "Grass and water" << "Grass and water" << QStringList();
  // Refused values show a box and leave the stored description at "Main".
  QTest::newRow("empty") << "" << "Main" << QStringList{"Invalid description"};
  QTest::newRow("refused by the resource list") << "A \"quote\"" << "Main" << QStringList{"Invalid description"};
}

void TestTilesetEditor::description() {
  QFETCH(QString, typed);
  QFETCH(QString, stored);
  QFETCH(QStringList, boxes);

  EditorFixture fixture;
  auto* field = fixture.field<QLineEdit>("description_field");
  QCOMPARE(field->text(), QString("Main"));

  MessageBoxRecorder recorder;
  field->setText(typed);
  // setText() does not emit editingFinished(), so the test emits it as leaving the field would.
  emit field->editingFinished();

  QCOMPARE(recorder.get_texts(), boxes);
  QCOMPARE(field->text(), stored);
  // The new text must reach both the quest's database and project_db.dat on disk.
  QCOMPARE(fixture.get_quest().get_database().get_description(ResourceType::TILESET, "main"), stored);
  const QByteArray resource_list =
      TestSupport::read_file(fixture.get_quest().get_data_path() + "/project_db.dat");
  QVERIFY(resource_list.contains("description = \"" + stored.toUtf8() + "\""));
  // The description is not part of the tileset file, so it adds no step and leaves the stack
  // clean.
  QVERIFY(fixture.get_stack().isClean());
}

void TestTilesetEditor::description_that_cannot_be_saved() {
  EditorFixture fixture;
  const QString resource_list = fixture.get_quest().get_data_path() + "/project_db.dat";
  // A directory where project_db.dat was makes the write fail; the one box must name the file.
  QVERIFY(QFile::remove(resource_list));
  QVERIFY(QDir().mkdir(resource_list));

  MessageBoxRecorder recorder;
  auto* field = fixture.field<QLineEdit>("description_field");
  field->setText("Grass");
  emit field->editingFinished();
  QCOMPARE(recorder.count(), 1);
  QVERIFY2(recorder.get_texts().first().contains("project_db.dat"), qPrintable(recorder.get_texts().first()));
}

void TestTilesetEditor::contour_requests_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("step");
  QTest::addColumn<QStringList>("contours_after");

  // Deleting from the contour row removes "cliff" entirely. Deleting from a pattern row removes
  // only that pattern, so both contours remain.
  QTest::newRow("contour row") << static_cast<int>(BorderKind::NONE) << "Delete contour" << QStringList{"Beach"};
  QTest::newRow("pattern row") << static_cast<int>(BorderKind::TOP) << "Delete contour pattern"
                               << QStringList{"Beach", "cliff"};
}

void TestTilesetEditor::contour_requests() {
  QFETCH(int, kind);
  QFETCH(QString, step);
  QFETCH(QStringList, contours_after);

  EditorFixture fixture;
  fixture.select_contour_row("cliff", static_cast<BorderKind>(kind));
  QVERIFY(fixture.field<QGroupBox>("border_set_properties_group_box")->isEnabled());
  QCOMPARE(fixture.field<QLabel>("border_set_id_value")->text(), QString("cliff"));
  // Both rows belong to "cliff", so the page shows its id and its inner setting, index 1.
  QCOMPARE(fixture.field<QComboBox>("border_set_inner_field")->currentIndex(), 1);

  fixture.field<QPushButton>("delete_border_set_button")->click();
  QCOMPARE(fixture.get_stack().count(), 1);
  QCOMPARE(fixture.get_stack().text(0), step);
  QStringList contours = fixture.get_model().get_border_set_ids();
  // Sorted so the comparison does not depend on the order the model lists ids in.
  contours.sort();
  QCOMPARE(contours, contours_after);

  // Renaming a contour to its own id changes nothing.
  fixture.select_contour_row(contours_after.last());
  // Accepted untouched, the dialog returns the current id, so the rename is no change and adds no
  // step.
  ModalDialogAnswerer::answer<ChangeBorderSetIdDialog>([](ChangeBorderSetIdDialog& dialog) { dialog.accept(); });
  fixture.get_editor().change_selected_border_set_id_requested();
  QCOMPARE(fixture.get_stack().count(), 1);
}

void TestTilesetEditor::refused_contour_name_keeps_the_page() {
  EditorFixture fixture;
  auto* tabs = fixture.field<QTabWidget>("patterns_border_sets_tab_widget");
  // Index 0 is the page shown at start; only a created contour switches to index 1.
  QCOMPARE(tabs->currentIndex(), 0);

  // Cancelled: nothing.
  ModalDialogAnswerer::answer<QInputDialog>([](QInputDialog& dialog) { dialog.reject(); });
  fixture.get_editor().create_border_set_requested({});
  // Taken: the model's message.
  MessageBoxRecorder boxes;
  answer_text_dialog("cliff");
  fixture.get_editor().create_border_set_requested({});
  // The taken name shows one box, pushes no step and keeps the page.
  QCOMPARE(boxes.count(), 1);
  QCOMPARE(fixture.get_stack().count(), 0);
  QCOMPARE(tabs->currentIndex(), 0);

  answer_text_dialog("rocks");
  // The button takes the same path as the request and uses the answer "rocks".
  fixture.field<QPushButton>("create_border_set_button")->click();
  QCOMPARE(fixture.get_stack().count(), 1);
  QCOMPARE(tabs->currentIndex(), 1);
  QCOMPARE(fixture.tree()->get_selected_border_set_id(), QString("rocks"));
}

void TestTilesetEditor::opening_errors_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("message");

  // other.dat is written empty but not declared in the quest; gone.dat is never written; main.dat
  // is overwritten with text that cannot be parsed.
  QTest::newRow("not declared") << "tilesets/other.dat" << QByteArray("") << "is not a tileset";
  QTest::newRow("missing") << "tilesets/gone.dat" << QByteArray() << "gone.dat";
  QTest::newRow("unreadable") << "tilesets/main.dat" << QByteArray("tile_pattern{ id = ") << "main.dat";
}

void TestTilesetEditor::opening_errors() {
  QFETCH(QString, file);
  QFETCH(QByteArray, content);
  QFETCH(QString, message);

  TestSupport::TilesetQuest quest;
  quest.write_tileset("main", TestSupport::make_main_tileset());
  const QString path = quest.get_quest().get_data_path() + "/" + file;
  // QByteArray() is null while QByteArray("") is empty but not null, so the null content means
  // "write no file".
  if (!content.isNull()) {
    TestSupport::write_file(path, content);
  }
  // The editor is built inside the lambda, so its constructor throws there and exception_message()
  // returns the text.
  const QString error = TestSupport::exception_message([&]() { TilesetEditor editor(quest.get_quest(), path); });
  QVERIFY2(error.contains(message), qPrintable(error));
}

void TestTilesetEditor::title_of_an_id_with_a_folder() {
  TestSupport::TilesetQuest quest;
  QVERIFY(quest.get_quest().get_database().add(ResourceType::TILESET, "forest/trees", "Trees"));
  quest.write_tileset("forest/trees", TestSupport::make_main_tileset());
  TilesetEditor editor(quest.get_quest(), quest.data_path("forest/trees"));
  // The title uses the id's last part, "trees", while the close message and the id label give the
  // full "forest/trees".
  QCOMPARE(editor.get_title(), QString("Tileset trees"));
  QCOMPARE(editor.get_close_confirm_message(), QString("Tileset 'forest/trees' has been modified. Save changes?"));
  QCOMPARE(editor.findChild<QLabel*>("tileset_id_field")->text(), QString("forest/trees"));
}

void TestTilesetEditor::file_changed_on_disk_data() {
  QTest::addColumn<bool>("modified");
  QTest::addColumn<QMessageBox::StandardButton>("answer");
  QTest::addColumn<bool>("reloaded");

  // A saved tab reloads without asking, so no answer is queued; a modified tab asks, and the
  // answer decides.
  QTest::newRow("saved tab") << false << QMessageBox::NoButton << true;
  QTest::newRow("modified tab, reload") << true << QMessageBox::Yes << true;
  QTest::newRow("modified tab, keep mine") << true << QMessageBox::No << false;
}

void TestTilesetEditor::file_changed_on_disk() {
  QFETCH(bool, modified);
  QFETCH(QMessageBox::StandardButton, answer);
  QFETCH(bool, reloaded);

  EditorFixture fixture;
  if (modified) {
    fixture.select({"g0"});
    // One undo step makes the tab modified before the file changes on disk.
    fixture.get_editor().change_selected_patterns_ground_requested(Velmora::Ground::ICE);
  }

  MessageBoxRecorder boxes;
  if (answer != QMessageBox::NoButton) {
    boxes.push_answer(answer);
  }
  Velmora::TilesetData outside = TestSupport::make_main_tileset();
  outside.add_pattern("outside", Velmora::TilePatternData(Velmora::Rectangle(160, 160, 16, 16)));
  TestSupport::write_file(fixture.data_path(), TestSupport::tileset_text(outside));

  // With reloaded false, QTRY_COMPARE passes at once. The 300 ms wait then gives the file watcher
  // time, and the second check catches a reload that came late.
  QTRY_COMPARE(fixture.get_model().pattern_exists("outside"), reloaded);
  QTest::qWait(300);
  QCOMPARE(fixture.get_model().pattern_exists("outside"), reloaded);
  QCOMPARE(boxes.count(), modified ? 1 : 0);
  // A reload leaves a saved tab without history; keeping leaves the tab modified.
  QCOMPARE(fixture.get_editor().has_unsaved_changes(), !reloaded);
  // A reload clears the history; keeping the tab's version keeps its one step.
  QCOMPARE(fixture.get_stack().count(), reloaded ? 0 : 1);
  if (!reloaded) {
    // The tab's version is what the next save writes.
    QVERIFY(!fixture.saved_text().contains("outside"));
  }
}

void TestTilesetEditor::own_save_is_no_outside_change() {
  EditorFixture fixture;
  fixture.select({"g0"});
  fixture.get_editor().change_selected_patterns_ground_requested(Velmora::Ground::ICE);
  MessageBoxRecorder boxes;
  fixture.get_editor().save();
  // Marks the saved state, so the change below is a new unsaved edit after the editor's own write.
  fixture.get_stack().setClean();
  fixture.get_editor().change_selected_patterns_ground_requested(Velmora::Ground::LAVA);

  // Long enough for a file watch to fire. No box, an unchanged selection and both steps (ICE, then
  // LAVA) show the editor's own write was not taken for an outside change.
  QTest::qWait(400);
  QCOMPARE(boxes.count(), 0);
  QCOMPARE(fixture.selection(), QStringList{"g0"});
  QCOMPARE(fixture.get_stack().count(), 2);
}

void TestTilesetEditor::rename_in_maps_data() {
  QTest::addColumn<QString>("failure");
  QTest::addColumn<QString>("message");

  QTest::newRow("success") << "" << "";
  // "map" adds an unreadable second map; "tileset" makes the tileset impossible to save. message
  // is the text the error must contain.
  QTest::newRow("unreadable map") << "map" << "Invalid map file";
  QTest::newRow("tileset cannot be saved") << "tileset" << "main.dat";
}

void TestTilesetEditor::rename_in_maps() {
  QFETCH(QString, failure);
  QFETCH(QString, message);

  EditorFixture fixture;
  Quest& quest = fixture.get_quest();
  QVERIFY(quest.get_database().add(ResourceType::MAP, "first", "First"));
  const QString map_path = quest.get_map_data_file_path("first");
  // One tile on layer 0 of tileset "main" using pattern "g0", the id renamed below.
  const QByteArray map = "properties{\n  x = 0,\n  y = 0,\n  width = 320,\n  height = 240,\n  min_layer = 0,\n"
                         "  max_layer = 2,\n  tileset = \"main\",\n}\n\ntile{\n  layer = 0,\n  x = 0,\n  y = 0,\n"
                         "  width = 16,\n  height = 16,\n  pattern = \"g0\",\n}\n";
  TestSupport::write_file(map_path, map);
  if (failure == "map") {
    QVERIFY(quest.get_database().add(ResourceType::MAP, "broken", "Broken"));
    // "tile{" cannot be parsed, which makes the refactoring fail on this map.
    TestSupport::write_file(quest.get_map_data_file_path("broken"), "tile{");
  }

  fixture.select({"g0"});
  fixture.get_editor().change_selected_patterns_ground_requested(Velmora::Ground::ICE);
  // Saved and marked clean with one step on the stack, so a failed rename can be checked to leave
  // both the step and the file as they are.
  fixture.get_editor().save();
  fixture.get_stack().setClean();
  const QByteArray tileset_before = TestSupport::read_file(fixture.data_path());
  if (failure == "tileset") {
    // A directory in place of the tileset file makes saving the tileset fail.
    QVERIFY(QFile::remove(fixture.data_path()));
    QVERIFY(QDir().mkdir(fixture.data_path()));
  }

  // The main window's part: run the action at once.
  QStringList written;
  QString error;
  // The lambda runs the refactoring at once, inside the emission, and keeps either the written
  // files or the thrown message.
  QObject::connect(&fixture.get_editor(), &Editor::refactoring_requested, [&](const Refactoring& refactoring) {
    error = TestSupport::exception_message([&]() { written = refactoring.execute(); });
  });
  ModalDialogAnswerer::answer<InputDialogWithCheckBox>([](InputDialogWithCheckBox& dialog) {
    dialog.set_value("z0");
    // Checked asks for the rename to be carried into the maps, which emits refactoring_requested.
    dialog.set_checked(true);
    dialog.accept();
  });
  fixture.get_editor().change_selected_pattern_id_requested();

  TilesetModel& model = fixture.get_model();
  if (failure.isEmpty()) {
    QCOMPARE(error, QString());
    // Only the map that uses "g0" is written; the unreadable map exists only in the "map" row.
    QCOMPARE(written, QStringList{map_path});
    QVERIFY(TestSupport::read_file(map_path).contains("pattern = \"z0\""));
    QVERIFY(model.pattern_exists("z0"));
    QVERIFY(TestSupport::read_file(fixture.data_path()).contains("\"z0\""));
    // After the refactoring the tab is saved and its history is cleared, including the earlier ICE
    // step.
    QCOMPARE(fixture.get_stack().count(), 0);
    QVERIFY(!fixture.get_editor().has_unsaved_changes());
    return;
  }

  QVERIFY2(error.contains(message), qPrintable(error));
  // On failure the map is left byte for byte, "g0" is not renamed and the ICE step is still there.
  QCOMPARE(TestSupport::read_file(map_path), map);
  QVERIFY(model.pattern_exists("g0"));
  QVERIFY(!model.pattern_exists("z0"));
  QCOMPARE(fixture.get_stack().count(), 1);
  if (failure == "map") {
    // When a map fails, the tileset file is also left as saved before the rename.
    QCOMPARE(TestSupport::read_file(fixture.data_path()), tileset_before);
  }
}

void TestTilesetEditor::rename_to_the_same_or_a_bad_id_data() {
  QTest::addColumn<QString>("new_id");
  QTest::addColumn<bool>("update_maps");
  QTest::addColumn<QStringList>("boxes");

  // Renaming to the same id does nothing and shows no box, whether or not maps were to be updated.
  QTest::newRow("same id, maps") << "g0" << true << QStringList();
  QTest::newRow("same id, tileset only") << "g0" << false << QStringList();
  QTest::newRow("invalid id") << "a\"b" << false << QStringList{"Invalid tile pattern id"};
  // A taken id is refused with the same box whether or not maps were to be updated.
  QTest::newRow("id taken, tileset only") << "g1" << false << QStringList{"Tile pattern 'g1' already exists"};
  QTest::newRow("id taken, maps") << "g1" << true << QStringList{"Tile pattern 'g1' already exists"};
}

void TestTilesetEditor::rename_to_the_same_or_a_bad_id() {
  QFETCH(QString, new_id);
  QFETCH(bool, update_maps);
  QFETCH(QStringList, boxes);

  EditorFixture fixture;
  fixture.select({"g0"});
  bool refactoring = false;
  // Set only if the editor asks for a refactoring, which none of these rows may do.
  QObject::connect(&fixture.get_editor(), &Editor::refactoring_requested, [&]() { refactoring = true; });
  ModalDialogAnswerer::answer<InputDialogWithCheckBox>([&](InputDialogWithCheckBox& dialog) {
    dialog.set_value(new_id);
    dialog.set_checked(update_maps);
    dialog.accept();
  });
  MessageBoxRecorder recorder;
  fixture.get_editor().change_selected_pattern_id_requested();

  QCOMPARE(recorder.get_texts(), boxes);
  QVERIFY(!refactoring);
  QCOMPARE(fixture.get_stack().count(), 0);
  // The refused or empty rename leaves "g0" selected and the stack without a step.
  QCOMPARE(fixture.selection(), QStringList{"g0"});
  // The choice of the check box is remembered for the next rename.
  QCOMPARE(EditorSettings().get_value_bool(EditorSettings::tileset_refactoring_change_pattern_id), update_maps);
}

VELMORA_TEST_MAIN(TestTilesetEditor)
#include "test_tileset_editor.moc"
