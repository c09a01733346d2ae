// The model of the quest tree: rows, columns, icons and tool tips, extra rows
// of missing elements, sorting, edits, and changes on disk.
#include "core/quest.h"
#include "workspace/quest_files_model.h"
#include "workspace_fixture.h"

#include <QFile>
#include <QIcon>
#include <QLocale>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace VelmoraEditor;

namespace {

// The file-system model reads folders on its own thread, so checks on rows poll for up to 10
// seconds.
constexpr int load_timeout = 10000;

/** Whether an icon shows the picture of a compiled-in icon file. */
bool is_icon(const QVariant& value, const QString& name) {
  // Compares the 16×16 renderings of the decoration and the compiled-in resource
  // ":/images/<name>". A null icon on either side fails, so a misspelled resource name cannot
  // pass.
  const QIcon icon = value.value<QIcon>();
  const QIcon expected(":/images/" + name);
  if (icon.isNull() || expected.isNull()) {
    return false;
  }
  return icon.pixmap(16, 16).toImage() == expected.pixmap(16, 16).toImage();
}

/** The index of a path, asking the file-system model to read its folder. */
QModelIndex load(QuestFilesModel& model, const QString& path) {
  // fetchMore only starts reading a folder. The rows may come later, so callers poll with QTRY.
  const QModelIndex index = model.get_file_index(path);
  if (index.isValid() && model.canFetchMore(index)) {
    model.fetchMore(index);
  }
  return index;
}

/** The texts of a column in the rows under a folder, in row order. */
QStringList texts_under(QuestFilesModel& model, const QString& folder_path, int column = 0) {
  const QModelIndex parent = load(model, folder_path);
  QStringList texts;
  for (int row = 0; row < model.rowCount(parent); ++row) {
    // Reads the display role, which for declared elements is the name without its extension.
    texts << model.index(row, column, parent).data().toString();
  }
  return texts;
}

}  // namespace

class TestQuestFilesModel : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void quest_root_shows_only_the_data_folder();
  void rows_of_each_kind_of_file_data();
  void rows_of_each_kind_of_file();
  void folders_and_their_rows();
  void flags_by_column();
  void sorting_each_column_data();
  void sorting_each_column();
  void sorting_by_type_keeps_folders_first_and_extra_rows_last();
  void natural_order_ignores_the_locale();
  void extra_rows_follow_the_resource_list();
  void files_created_and_deleted_on_disk();
  void folder_deleted_and_made_again_on_disk();
  void editing_author_and_license_saves_at_once();
  void editing_description();
  void refused_or_unsaved_edits_keep_the_stored_value_data();
  void refused_or_unsaved_edits_keep_the_stored_value();

private:
  // Without an argument, returns the data folder itself.
  QString data_path(const QString& relative_path = QString()) const {
    return relative_path.isEmpty() ? root + "/data" : root + "/data/" + relative_path;
  }

  std::unique_ptr<QTemporaryDir> dir;
  QString root;
  std::unique_ptr<Quest> quest;
  std::unique_ptr<QuestFilesModel> model;
};

void TestQuestFilesModel::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  // The sample quest lives in "My quest", a folder name with a space.
  root = WorkspaceFixture::make_sample_quest(dir->path() + "/My quest");
  quest = std::make_unique<Quest>(root);
  model = std::make_unique<QuestFilesModel>(*quest);
  // Sorted by name, the order every expected row list below assumes unless a test sorts again.
  model->sort(0, Qt::AscendingOrder);
  // The data folder is read by the file-system model on its own thread.
  QTRY_VERIFY_WITH_TIMEOUT(texts_under(*model, data_path()).contains("maps"), load_timeout);
}

void TestQuestFilesModel::cleanup() {
  // Released in this order because the model is built on the quest and the quest reads the folder.
  model.reset();
  quest.reset();
  dir.reset();
}

// Under the quest root, only the data folder is shown. Its row reads "My quest" with type "Quest"
// and the quest icon, not "data". There are five columns: name, description, type, author and
// license.
void TestQuestFilesModel::quest_root_shows_only_the_data_folder() {
  QVERIFY(model->get_quest_root_index().isValid());
  QCOMPARE(model->get_file_path(model->get_quest_root_index()), root);

  TestSupport::write_file(root + "/README.md", "read me\n");
  QDir().mkpath(root + "/other_folder");
  // A README file and another folder are added at the root; they must stay hidden even after the
  // root is read.
  model->fetchMore(model->get_quest_root_index());
  // Time for the file-system model to read the root folder: its other entries stay hidden.
  QTest::qWait(500);
  const QModelIndex root_index = model->get_quest_root_index();
  QCOMPARE(model->rowCount(root_index), 1);

  const QModelIndex data_index = model->index(0, 0, root_index);
  QVERIFY(model->is_quest_data_index(data_index));
  QCOMPARE(data_index.data().toString(), QString("My quest"));
  QCOMPARE(data_index.siblingAtColumn(2).data().toString(), QString("Quest"));
  QVERIFY(is_icon(data_index.data(Qt::DecorationRole), "icon_velmora.svg"));
  QCOMPARE(model->columnCount(root_index), 5);
  QCOMPARE(model->headerData(4, Qt::Horizontal).toString(), QString("License"));
  QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("Description"));
}

// Paths are relative to the data folder. Declared elements drop their extension ("map2.dat" shows
// as "map2"). A missing element has its tool tip end with "(file not found)", and an undeclared
// ".dat" file ends with "(not in the quest)". Image matching follows the case of the extension:
// "PHOTO.PNG" gets the unknown icon and no type.
void TestQuestFilesModel::rows_of_each_kind_of_file_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("type");
  QTest::addColumn<QString>("icon");
  QTest::addColumn<QString>("tool_tip");
  QTest::addColumn<QString>("description");

  QTest::newRow("declared map") << "maps/map2.dat" << "map2" << "Map" << "icon_resource_map.svg" << "map2.dat"
                                << "Zeta";
  QTest::newRow("declared map missing") << "maps/gone.dat" << "gone" << "Map" << "icon_resource_map_missing.svg"
                                        << "gone.dat (file not found)" << "Gone map";
  QTest::newRow("undeclared data file") << "maps/stray.dat" << "stray.dat" << "Data file"
                                        << "icon_file_unknown.svg" << "stray.dat (not in the quest)" << "";
  QTest::newRow("map script") << "maps/first_map.lua" << "first_map.lua" << "Map script" << "icon_script_map.svg"
                              << "" << "";
  QTest::newRow("main script") << "main.lua" << "main.lua" << "Main Lua script" << "icon_script.svg" << "" << "";
  QTest::newRow("script") << "scripts/helper.lua" << "helper.lua" << "Script" << "icon_script.svg" << "" << "";
  QTest::newRow("maps folder") << "maps" << "maps" << "Maps folder" << "icon_folder_open_map.svg" << "" << "";
  QTest::newRow("plain folder") << "scripts" << "scripts" << "" << "icon_folder_open.svg" << "" << "";
  QTest::newRow("nested folder") << "maps/dungeons" << "dungeons" << "" << "icon_folder_open.svg" << "" << "";
  QTest::newRow("element in a nested folder") << "maps/dungeons/deep/level2.dat" << "level2" << "Map"
                                              << "icon_resource_map.svg" << "level2.dat" << "Level 2";
  QTest::newRow("missing element in a nested folder")
      << "maps/dungeons/lost.dat" << "lost" << "Map" << "icon_resource_map_missing.svg"
      << "lost.dat (file not found)" << "Lost level";
  QTest::newRow("language") << "languages/en" << "en" << "Language" << "icon_resource_language.svg" << "en"
                            << "English";
  QTest::newRow("missing language") << "languages/fr" << "fr" << "Language"
                                    << "icon_resource_language_missing.svg" << "fr (file not found)" << "French";
  QTest::newRow("dialogs") << "languages/en/text/dialogs.dat" << "dialogs.dat" << "Dialogs file"
                           << "icon_dialogs.svg" << "" << "";
  QTest::newRow("strings") << "languages/en/text/strings.dat" << "strings.dat" << "Strings file"
                           << "icon_strings.svg" << "" << "";
  QTest::newRow("language image") << "languages/en/images/flag.png" << "flag.png" << "Image"
                                  << "icon_image_language.svg" << "" << "";
  QTest::newRow("tiles image") << "tilesets/overworld.tiles.png" << "overworld.tiles.png" << "Tileset tiles image"
                               << "icon_image_tileset.svg" << "" << "";
  QTest::newRow("entities image") << "tilesets/overworld.entities.png" << "overworld.entities.png"
                                  << "Tileset sprites image" << "icon_image_tileset.svg" << "" << "";
  QTest::newRow("image") << "sprites/loose.png" << "loose.png" << "Image" << "icon_image.svg" << "" << "";
  QTest::newRow("upper-case image") << "scripts/PHOTO.PNG" << "PHOTO.PNG" << "" << "icon_file_unknown.svg" << ""
                                    << "";
  QTest::newRow("music") << "musics/theme.ogg" << "theme" << "Music" << "icon_resource_music.svg" << "theme.ogg"
                         << "Theme";
  QTest::newRow("undeclared sprite") << "sprites/entities/items.dat" << "items.dat" << "Data file"
                                     << "icon_file_unknown.svg" << "items.dat (not in the quest)" << "";
}

void TestQuestFilesModel::rows_of_each_kind_of_file() {
  QFETCH(QString, path);
  QFETCH(QString, name);
  QFETCH(QString, type);
  QFETCH(QString, icon);
  QFETCH(QString, tool_tip);
  QFETCH(QString, description);

  const QString file_path = data_path(path);
  QModelIndex index;
  // Deeper folders are read on demand, so the row's index is polled until it exists.
  QTRY_VERIFY_WITH_TIMEOUT((index = model->get_file_index(file_path)).isValid(), load_timeout);
  QCOMPARE(model->get_file_path(index), file_path);
  QCOMPARE(index.data().toString(), name);
  // The edit role gives the full file name, even where the display role drops the extension.
  QCOMPARE(index.data(Qt::EditRole).toString(), QFileInfo(file_path).fileName());
  QCOMPARE(index.data(Qt::ToolTipRole).toString(), tool_tip);
  QVERIFY2(is_icon(index.data(Qt::DecorationRole), icon), qPrintable(icon));
  QCOMPARE(index.siblingAtColumn(1).data().toString(), description);
  QCOMPARE(index.siblingAtColumn(2).data().toString(), type);
  // Every column of a row maps to the same file path and has the same parent as column 0. The
  // parent maps to the file's folder.
  QCOMPARE(index.siblingAtColumn(4).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft));
  QCOMPARE(model->get_file_path(index.siblingAtColumn(4)), file_path);
  QCOMPARE(model->parent(index.siblingAtColumn(4)), model->parent(index));
  QCOMPARE(model->get_file_path(model->parent(index)), QFileInfo(file_path).path());
}

void TestQuestFilesModel::folders_and_their_rows() {
  // Folders come before files, so "main.lua" is last. Names use natural order, so "map2" comes
  // before "map10". Rows of declared elements missing on disk, like "gone", follow the rows on
  // disk.
  QTRY_COMPARE_WITH_TIMEOUT(texts_under(*model, data_path()),
                            QStringList({ "items", "languages", "maps", "musics", "scripts", "shaders", "sounds",
                                          "sprites", "tilesets", "main.lua" }),
                            load_timeout);
  QTRY_COMPARE_WITH_TIMEOUT(
      texts_under(*model, data_path("maps")),
      QStringList({ "dungeons", "first_map", "first_map.lua", "map2", "map10", "stray.dat", "gone" }), load_timeout);
  QTRY_COMPARE_WITH_TIMEOUT(texts_under(*model, data_path("maps/dungeons")),
                            QStringList({ "deep", "level1", "lost" }), load_timeout);
  QTRY_COMPARE_WITH_TIMEOUT(texts_under(*model, data_path("languages")), QStringList({ "en", "fr" }), load_timeout);
  QTRY_COMPARE_WITH_TIMEOUT(texts_under(*model, data_path("languages/en")), QStringList({ "images", "text" }),
                            load_timeout);

  const QModelIndex maps_index = model->get_file_index(data_path("maps"));
  // "maps" has one extra row, for the missing "gone.dat". It is the last row, at 6.
  QCOMPARE(model->get_num_extra_paths(maps_index), 1);
  const QModelIndex gone_index = model->index(6, 0, maps_index);
  QString extra_path;
  // is_extra_path returns the missing file's path through its second argument. get_file_index
  // finds the row again from that path.
  QVERIFY(model->is_extra_path(gone_index, extra_path));
  QCOMPARE(extra_path, data_path("maps/gone.dat"));
  QCOMPARE(model->get_file_index(extra_path), gone_index);
  QCOMPARE(model->parent(gone_index), maps_index);
  QVERIFY(!model->hasChildren(gone_index));
  // An extra row has no row in the source model it is mapped onto, so mapToSource gives an invalid
  // index.
  QVERIFY(!model->mapToSource(gone_index).isValid());
  // Row 5 is "stray.dat", which exists on disk and so is not an extra row.
  QVERIFY(!model->is_extra_path(model->index(5, 0, maps_index), extra_path));
  // Every cell of an extra row answers for the row.
  QCOMPARE(model->get_file_path(model->index(6, 3, maps_index)), data_path("maps/gone.dat"));
  QCOMPARE(model->sibling(6, 1, gone_index).data().toString(), QString("Gone map"));
  // No index exists past the extra rows, and an extra row has no children.
  QVERIFY(!model->index(7, 0, maps_index).isValid());
  QVERIFY(!model->index(0, 0, gone_index).isValid());

  // A folder whose files are all missing: still an expander.
  QVERIFY(model->hasChildren(model->get_file_index(data_path("languages"))));
  // Either branch passes: the empty "shaders" folder may show no children yet or may still be
  // unread.
  QVERIFY(!model->hasChildren(model->get_file_index(data_path("shaders"))) ||
          model->canFetchMore(model->get_file_index(data_path("shaders"))));
  // A declared element in a folder that does not exist has no row.
  QVERIFY(!model->get_file_index(data_path("maps/nowhere/x.dat")).isValid());
  QVERIFY(!model->get_file_index(data_path("maps/nowhere")).isValid());
  // Never shown.
  QVERIFY(!texts_under(*model, data_path()).contains("quest.dat"));
  QVERIFY(!texts_under(*model, data_path()).contains("project_db.dat"));
  QVERIFY(!texts_under(*model, data_path()).contains("notes.txt"));
}

// A map element never has children, but a language can. Names and types are never editable.
// Descriptions are editable only for declared elements. Author and license are editable for files,
// but not for the data folder.
void TestQuestFilesModel::flags_by_column() {
  QModelIndex map_index;
  QTRY_VERIFY_WITH_TIMEOUT((map_index = model->get_file_index(data_path("maps/map2.dat"))).isValid(), load_timeout);
  const QModelIndex stray_index = model->get_file_index(data_path("maps/stray.dat"));
  const QModelIndex language_index = model->get_file_index(data_path("languages/en"));
  const QModelIndex data_index = model->get_file_index(data_path());

  QVERIFY(model->flags(map_index).testFlag(Qt::ItemNeverHasChildren));
  QVERIFY(!model->flags(language_index).testFlag(Qt::ItemNeverHasChildren));
  QVERIFY(!model->flags(map_index).testFlag(Qt::ItemIsEditable));
  QVERIFY(model->flags(map_index.siblingAtColumn(1)).testFlag(Qt::ItemIsEditable));
  QVERIFY(!model->flags(stray_index.siblingAtColumn(1)).testFlag(Qt::ItemIsEditable));
  QVERIFY(!model->flags(map_index.siblingAtColumn(2)).testFlag(Qt::ItemIsEditable));
  QVERIFY(model->flags(stray_index.siblingAtColumn(3)).testFlag(Qt::ItemIsEditable));
  QVERIFY(model->flags(stray_index.siblingAtColumn(4)).testFlag(Qt::ItemIsEditable));
  QVERIFY(!model->flags(data_index.siblingAtColumn(3)).testFlag(Qt::ItemIsEditable));
  QVERIFY(!model->flags(data_index.siblingAtColumn(4)).testFlag(Qt::ItemIsEditable));
}

// Whatever the column and order, the extra row "gone" stays last. Rows without a value, such as
// "dungeons", "first_map.lua" and "stray.dat", come first in ascending order and last in
// descending order.
void TestQuestFilesModel::sorting_each_column_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<Qt::SortOrder>("order");
  QTest::addColumn<QStringList>("names");

  QTest::newRow("name") << 0 << Qt::AscendingOrder
                        << QStringList({ "dungeons", "first_map", "first_map.lua", "map2", "map10", "stray.dat",
                                         "gone" });
  QTest::newRow("name descending") << 0 << Qt::DescendingOrder
                                   << QStringList({ "stray.dat", "map10", "map2", "first_map.lua", "first_map",
                                                    "dungeons", "gone" });
  QTest::newRow("description") << 1 << Qt::AscendingOrder
                               << QStringList({ "dungeons", "first_map.lua", "stray.dat", "map10", "first_map",
                                                "map2", "gone" });
  QTest::newRow("description descending")
      << 1 << Qt::DescendingOrder
      << QStringList({ "map2", "first_map", "map10", "stray.dat", "first_map.lua", "dungeons", "gone" });
  QTest::newRow("author") << 3 << Qt::AscendingOrder
                          << QStringList({ "dungeons", "first_map.lua", "stray.dat", "map2", "map10", "first_map",
                                           "gone" });
  QTest::newRow("license") << 4 << Qt::AscendingOrder
                           << QStringList({ "dungeons", "first_map.lua", "stray.dat", "first_map", "map10", "map2",
                                            "gone" });
  QTest::newRow("license descending")
      << 4 << Qt::DescendingOrder
      << QStringList({ "map2", "map10", "first_map", "stray.dat", "first_map.lua", "dungeons", "gone" });
}

void TestQuestFilesModel::sorting_each_column() {
  QFETCH(int, column);
  QFETCH(Qt::SortOrder, order);
  QFETCH(QStringList, names);

  // All seven rows of "maps", the extra row included, must be there before sorting.
  QTRY_COMPARE_WITH_TIMEOUT(texts_under(*model, data_path("maps")).size(), 7, load_timeout);
  // From another column first, so that each row shows a change of column.
  model->sort(column == 3 ? 4 : 3, Qt::AscendingOrder);
  model->sort(column, order);
  QCOMPARE(texts_under(*model, data_path("maps")), names);
}

void TestQuestFilesModel::sorting_by_type_keeps_folders_first_and_extra_rows_last() {
  QTRY_COMPARE_WITH_TIMEOUT(texts_under(*model, data_path("maps")).size(), 7, load_timeout);
  const QStringList by_name = texts_under(*model, data_path("maps"));
  // Sorting by type keeps "dungeons" first and "gone" last. The sorted copies show that the rows
  // are only reordered, never added or lost.
  model->sort(2, Qt::AscendingOrder);
  const QStringList by_type = texts_under(*model, data_path("maps"));
  QCOMPARE(by_type.first(), QString("dungeons"));
  QCOMPARE(by_type.last(), QString("gone"));
  QStringList sorted_by_type = by_type;
  QStringList sorted_by_name = by_name;
  sorted_by_type.sort();
  sorted_by_name.sort();
  QCOMPARE(sorted_by_type, sorted_by_name);
}

void TestQuestFilesModel::natural_order_ignores_the_locale() {
  // Danish collation puts "aa" after "z"; the tree must not.
  TestSupport::write_file(data_path("scripts/zebra.lua"), "");
  TestSupport::write_file(data_path("scripts/aardvark.lua"), "");
  TestSupport::write_file(data_path("scripts/Item10.lua"), "");
  TestSupport::write_file(data_path("scripts/item9.lua"), "");
  const QLocale previous_locale;
  // The guard restores the default locale even when a QTRY check below fails and returns early.
  const auto restore_locale = qScopeGuard([&previous_locale]() { QLocale::setDefault(previous_locale); });
  QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
  // Clearing the sort column first makes the next call sort again, now under the Danish locale.
  model->sort(-1);
  model->sort(0, Qt::AscendingOrder);
  // Case is ignored and numbers compare by value: "item9" comes before "Item10", and "PHOTO.PNG"
  // falls between "Item10" and "zebra.lua".
  QTRY_COMPARE_WITH_TIMEOUT(
      texts_under(*model, data_path("scripts")),
      QStringList({ "aardvark.lua", "helper.lua", "item9.lua", "Item10.lua", "PHOTO.PNG", "zebra.lua" }),
      load_timeout);
}

// Changes to the database show up at once, with no polling. Extra rows are kept in path order, so
// "abyss" comes before "gone" and "zenith" after it. Removing elements removes their extra rows.
void TestQuestFilesModel::extra_rows_follow_the_resource_list() {
  QTRY_COMPARE_WITH_TIMEOUT(texts_under(*model, data_path("maps")).size(), 7, load_timeout);
  QuestDatabase& database = quest->get_database();

  QVERIFY(database.add(ResourceType::MAP, "abyss", "Abyss"));
  QCOMPARE(texts_under(*model, data_path("maps")),
           QStringList({ "dungeons", "first_map", "first_map.lua", "map2", "map10", "stray.dat", "abyss", "gone" }));
  QVERIFY(is_icon(model->get_file_index(data_path("maps/abyss.dat")).data(Qt::DecorationRole),
                  "icon_resource_map_missing.svg"));

  QVERIFY(database.set_description(ResourceType::MAP, "abyss", "Deep abyss"));
  QCOMPARE(model->get_file_index(data_path("maps/abyss.dat")).siblingAtColumn(1).data().toString(),
           QString("Deep abyss"));

  QVERIFY(database.rename(ResourceType::MAP, "abyss", "zenith"));
  // After the rename, the old path has no row at all.
  QCOMPARE(texts_under(*model, data_path("maps")).mid(6), QStringList({ "gone", "zenith" }));
  QVERIFY(!model->get_file_index(data_path("maps/abyss.dat")).isValid());

  QVERIFY(database.remove(ResourceType::MAP, "zenith"));
  QVERIFY(database.remove(ResourceType::MAP, "gone"));
  QCOMPARE(texts_under(*model, data_path("maps")),
           QStringList({ "dungeons", "first_map", "first_map.lua", "map2", "map10", "stray.dat" }));

  // A declared file on disk gets no extra row; an element of a folder that does not exist changes nothing.
  QVERIFY(database.add(ResourceType::MAP, "stray", "Now declared"));
  QVERIFY(database.add(ResourceType::MAP, "nowhere/y", "Nowhere either"));
  QCOMPARE(texts_under(*model, data_path("maps")),
           QStringList({ "dungeons", "first_map", "first_map.lua", "map2", "map10", "stray" }));
}

void TestQuestFilesModel::files_created_and_deleted_on_disk() {
  // All seven rows must be read before the file is removed, so the change arrives as an update to
  // rows already there.
  QTRY_COMPARE_WITH_TIMEOUT(texts_under(*model, data_path("maps")).size(), 7, load_timeout);

  // A declared file deleted outside the editor turns into an extra row, in path order.
  QVERIFY(QFile::remove(data_path("maps/map2.dat")));
  QTRY_COMPARE_WITH_TIMEOUT(
      texts_under(*model, data_path("maps")),
      QStringList({ "dungeons", "first_map", "first_map.lua", "map10", "stray.dat", "gone", "map2" }), load_timeout);
  QVERIFY(is_icon(model->get_file_index(data_path("maps/map2.dat")).data(Qt::DecorationRole),
                  "icon_resource_map_missing.svg"));

  // A missing file that comes back replaces its extra row by a normal one, sorted.
  TestSupport::write_file(data_path("maps/gone.dat"), "");
  // "gone" now sorts among the files on disk, while "map2" is still the only extra row.
  QTRY_COMPARE_WITH_TIMEOUT(
      texts_under(*model, data_path("maps")),
      QStringList({ "dungeons", "first_map", "first_map.lua", "gone", "map10", "stray.dat", "map2" }), load_timeout);
  const QModelIndex gone_index = model->get_file_index(data_path("maps/gone.dat"));
  QString extra_path;
  QVERIFY(!model->is_extra_path(gone_index, extra_path));
  QVERIFY(is_icon(gone_index.data(Qt::DecorationRole), "icon_resource_map.svg"));
  QCOMPARE(gone_index.data(Qt::ToolTipRole).toString(), QString("gone.dat"));

  // Undeclared files come and go.
  TestSupport::write_file(data_path("maps/new.lua"), "");
  QTRY_VERIFY_WITH_TIMEOUT(texts_under(*model, data_path("maps")).contains("new.lua"), load_timeout);
  QVERIFY(QFile::remove(data_path("maps/new.lua")));
  QTRY_VERIFY_WITH_TIMEOUT(!texts_under(*model, data_path("maps")).contains("new.lua"), load_timeout);
  // An undeclared file appearing and disappearing leaves the extra row "map2" last.
  QCOMPARE(texts_under(*model, data_path("maps")).last(), QString("map2"));
}

// Removing the folder removes its row and the extra rows under it. Made again empty, it shows its
// two declared elements as extra rows, and the deleted "deep" folder does not come back.
void TestQuestFilesModel::folder_deleted_and_made_again_on_disk() {
  QTRY_COMPARE_WITH_TIMEOUT(texts_under(*model, data_path("maps/dungeons")).size(), 3, load_timeout);
  QVERIFY(QDir(data_path("maps/dungeons")).removeRecursively());
  QTRY_VERIFY_WITH_TIMEOUT(!texts_under(*model, data_path("maps")).contains("dungeons"), load_timeout);

  // Back, empty: every element declared in it is missing now.
  QVERIFY(QDir().mkpath(data_path("maps/dungeons")));
  QTRY_VERIFY_WITH_TIMEOUT(texts_under(*model, data_path("maps")).contains("dungeons"), load_timeout);
  QTRY_COMPARE_WITH_TIMEOUT(texts_under(*model, data_path("maps/dungeons")), QStringList({ "level1", "lost" }),
                            load_timeout);
}

// Each edit is written at once, since a newly opened quest reads it, and emits dataChanged once.
// The license is also shown as the cell's tool tip.
void TestQuestFilesModel::editing_author_and_license_saves_at_once() {
  QModelIndex index;
  QTRY_VERIFY_WITH_TIMEOUT((index = model->get_file_index(data_path("maps/stray.dat"))).isValid(), load_timeout);
  QSignalSpy data_changed(model.get(), &QAbstractItemModel::dataChanged);

  QVERIFY(model->setData(index.siblingAtColumn(3), "Dana", Qt::EditRole));
  QVERIFY(model->setData(index.siblingAtColumn(4), "CC-BY 4.0", Qt::EditRole));
  QCOMPARE(data_changed.size(), 2);
  QCOMPARE(index.siblingAtColumn(3).data().toString(), QString("Dana"));
  QCOMPARE(index.siblingAtColumn(4).data(Qt::ToolTipRole).toString(), QString("CC-BY 4.0"));

  Quest reopened(root);
  QCOMPARE(reopened.get_database().get_file_info("maps/stray.dat"),
           (QuestDatabase::FileInfo{ "Dana", "CC-BY 4.0" }));

  // Another role, the type column and the data folder are refused.
  QVERIFY(!model->setData(index.siblingAtColumn(3), "Eve", Qt::DisplayRole));
  QVERIFY(!model->setData(index.siblingAtColumn(2), "Eve", Qt::EditRole));
  QVERIFY(!model->setData(model->get_file_index(data_path()).siblingAtColumn(3), "Eve", Qt::EditRole));
}

// Descriptions are saved for a declared map and for a missing one alike. The undeclared
// "stray.dat" is refused with no message box.
void TestQuestFilesModel::editing_description() {
  QModelIndex map_index;
  QTRY_VERIFY_WITH_TIMEOUT((map_index = model->get_file_index(data_path("maps/map2.dat"))).isValid(), load_timeout);
  const QModelIndex missing_index = model->get_file_index(data_path("maps/gone.dat"));

  QVERIFY(model->setData(map_index.siblingAtColumn(1), "Second map", Qt::EditRole));
  QVERIFY(model->setData(missing_index.siblingAtColumn(1), "Still gone", Qt::EditRole));
  QCOMPARE(map_index.siblingAtColumn(1).data().toString(), QString("Second map"));
  Quest reopened(root);
  QCOMPARE(reopened.get_database().get_description(ResourceType::MAP, "map2"), QString("Second map"));
  QCOMPARE(reopened.get_database().get_description(ResourceType::MAP, "gone"), QString("Still gone"));

  // Not a declared element: refused without a word.
  TestSupport::MessageBoxRecorder boxes;
  QVERIFY(!model->setData(model->get_file_index(data_path("maps/stray.dat")).siblingAtColumn(1), "x", Qt::EditRole));
  QCOMPARE(boxes.count(), 0);
}

// A quote and a line break get the same message about quotes. The other rows send a valid value
// while saving is broken.
void TestQuestFilesModel::refused_or_unsaved_edits_keep_the_stored_value_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("value");
  QTest::addColumn<bool>("break_saving");
  QTest::addColumn<QString>("message");

  QTest::newRow("description with a quote") << 1 << "Say \"hi\"" << false << "cannot contain quotes";
  QTest::newRow("description with a line break") << 1 << "two\nlines" << false << "cannot contain quotes";
  QTest::newRow("description not saved") << 1 << "Fine text" << true << "Cannot write file";
  QTest::newRow("author not saved") << 3 << "Fine author" << true << "Cannot write file";
  QTest::newRow("license not saved") << 4 << "Fine license" << true << "Cannot write file";
}

void TestQuestFilesModel::refused_or_unsaved_edits_keep_the_stored_value() {
  QFETCH(int, column);
  QFETCH(QString, value);
  QFETCH(bool, break_saving);
  QFETCH(QString, message);

  QModelIndex index;
  QTRY_VERIFY_WITH_TIMEOUT((index = model->get_file_index(data_path("maps/map2.dat"))).isValid(), load_timeout);
  const QModelIndex cell = index.siblingAtColumn(column);
  const QString stored = cell.data().toString();
  // The cell must start with a value, so that a cleared cell could not pass as unchanged.
  QVERIFY(!stored.isEmpty());
  if (break_saving) {
    // A folder where the resource list is: it cannot be replaced, even by root.
    const QString list_path = data_path("project_db.dat");
    QVERIFY(QFile::rename(list_path, list_path + ".bak"));
    QVERIFY(QDir().mkpath(list_path + "/blocker"));
  }

  TestSupport::MessageBoxRecorder boxes;
  QVERIFY(!model->setData(cell, value, Qt::EditRole));
  // Exactly one critical box with the expected text. Afterwards the cell still shows the stored
  // value in both the display and the edit role.
  QCOMPARE(boxes.count(), 1);
  QCOMPARE(boxes.get_requests().first().icon, QMessageBox::Critical);
  QVERIFY2(boxes.get_texts().first().contains(message), qPrintable(boxes.get_texts().first()));
  QCOMPARE(cell.data().toString(), stored);
  QCOMPARE(cell.data(Qt::EditRole).toString(), stored);
}

VELMORA_TEST_MAIN(TestQuestFilesModel)
#include "test_quest_files_model.moc"
