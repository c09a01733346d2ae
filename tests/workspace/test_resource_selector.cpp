// The resource model and selector: the tree of folders, special values,
// icons drawn from sprites, following the resource list (renames too), and
// the look of the list that pops up.
#include "core/quest.h"
#include "editor_kit/editor_style.h"
#include "workspace/resource_model.h"
#include "workspace/resource_selector.h"
#include "workspace_fixture.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>

using namespace VelmoraEditor;
using QuestFixture::element;

namespace {

/** The texts of the rows under an item, in row order; folders end with "/". */
QStringList texts_under(const QStandardItem* parent) {
  QStringList texts;
  for (int row = 0; row < parent->rowCount(); ++row) {
    const QStandardItem* child = parent->child(row);
    texts << child->text() + (child->data(Qt::UserRole).isValid() ? "" : "/");
  }
  return texts;
}

// Rows at the top of the tree hang under the model's invisible root item, so this is texts_under
// applied to that item.
QStringList top_level_texts(const ResourceModel& model) {
  return texts_under(model.invisibleRootItem());
}

/** The colour in the middle of an icon drawn at 32 by 32 pixels. */
QColor icon_center(const QVariant& value) {
  // The icon is drawn at 32 by 32 and pixel (16, 16) is read, which samples its centre. A null
  // icon gives a null image, and the result is then an invalid QColor, so a comparison with a real
  // colour fails instead of reading from an empty image.
  const QImage image = value.value<QIcon>().pixmap(32, 32).toImage();
  return image.isNull() ? QColor() : image.pixelColor(16, 16);
}

// Both icons are drawn at 16 by 16 and their images compared pixel for pixel, so the check is on
// what is shown, not on how the icon was built. A null icon is rejected first, so an empty
// decoration never matches.
bool is_icon(const QVariant& value, const QString& name) {
  const QIcon icon = value.value<QIcon>();
  return !icon.isNull() &&
         icon.pixmap(16, 16).toImage() == QIcon(":/images/" + name).pixmap(16, 16).toImage();
}

}  // namespace

// Each private slot is a Qt Test case. The test runner calls init before each case and cleanup
// after it, so every case starts from a fresh quest in its own temporary directory. A slot ending
// in _data supplies the rows for the slot of the same name without the suffix.
class TestResourceSelector : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void tree_of_folders();
  void selecting_an_element_in_a_folder();
  void special_values();
  void icons_drawn_from_sprites();
  void tileset_redraws_sprite_icons_only();
  void follows_additions_descriptions_and_removals();
  void rename_in_the_same_folder();
  void rename_to_another_folder_data();
  void rename_to_another_folder();
  void folder_renamed_in_the_quest();
  void another_type_builds_a_new_model();
  void without_a_quest();
  void popup_rows_as_tall_as_in_other_combo_boxes_data();
  void popup_rows_as_tall_as_in_other_combo_boxes();

private:
  // Owns the temporary directory that holds the sample quest; resetting it deletes the directory
  // and its files.
  std::unique_ptr<QTemporaryDir> dir;
  QString root;
  std::unique_ptr<Quest> quest;
};

// The enemies and items added here are used by several cases. The ghost's empty description makes
// its text fall back to its id. The bat's sprite file is written after the database entries, under
// the path the enemy model looks up as "enemies/<id>".
void TestResourceSelector::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  root = WorkspaceFixture::make_sample_quest(dir->path() + "/quest");
  quest = std::make_unique<Quest>(root);
  QuestDatabase& database = quest->get_database();
  QVERIFY(database.add(ResourceType::ENEMY, "bat", "Bat"));
  QVERIFY(database.add(ResourceType::ENEMY, "ghost", ""));
  QVERIFY(database.add(ResourceType::ITEM, "shield", "Shield"));
  QVERIFY(database.add(ResourceType::ITEM, "lamp", "Lamp"));
  // The enemy bat has a sprite, of one direction; the ghost has none.
  TestSupport::write_file(root + "/data/sprites/enemies/bat.dat",
                          WorkspaceFixture::sprite_animation("walking", "entities/items.png", 1));
}

// The quest is reset before the directory, so the Quest object is destroyed while the files it was
// opened on still exist.
void TestResourceSelector::cleanup() {
  quest.reset();
  dir.reset();
}

// A ResourceModel starts with no rows; nothing appears until populate is called.
void TestResourceSelector::tree_of_folders() {
  ResourceModel model(*quest, ResourceType::MAP);
  QCOMPARE(model.rowCount(), 0);
  // The expected order follows byte order of the ids, not the texts. "map10" ("alpha") comes
  // before "map2" ("Zeta") because '1' < '2' at the fourth character, and "dungeons/" sorts ahead
  // of "gone". A folder is made the first time one of its ids is met.
  model.populate();

  // In the resource list's order (byte order of the ids), folders made on the way.
  QCOMPARE(top_level_texts(model), QStringList({ "dungeons/", "Beta", "Gone map", "alpha", "Zeta", "nowhere/" }));
  const QStandardItem* dungeons = model.invisibleRootItem()->child(0);
  QCOMPARE(texts_under(dungeons), QStringList({ "deep/", "Level 1", "Lost level" }));
  QCOMPARE(texts_under(dungeons->child(0)), QStringList({ "Level 2" }));
  // Folder rows are built unselectable and element rows selectable.
  QVERIFY(!dungeons->isSelectable());
  QVERIFY(dungeons->child(1)->isSelectable());

  // Texts: the description, else the last part of the id.
  QCOMPARE(model.get_element_item("map10")->text(), QString("alpha"));
  QCOMPARE(model.get_element_item("gone")->text(), QString("Gone map"));
  // Each element item keeps its full id, folders included, in Qt::UserRole. texts_under relies on
  // this data to tell entries from folders.
  QCOMPARE(model.get_element_item("dungeons/deep/level2")->data(Qt::UserRole).toString(),
           QString("dungeons/deep/level2"));
  QCOMPARE(model.get_element_index("dungeons/lost").parent(), dungeons->index());
  // Lookups by id find elements only. A folder path such as "dungeons" gives an invalid index, and
  // an id the model lacks gives a null item.
  QVERIFY(!model.get_element_index("dungeons").isValid());
  QVERIFY(model.get_element_item("unknown") == nullptr);

  // Folder icons for folders, the type's icon for a type without sprites.
  QVERIFY(is_icon(model.data(dungeons->index(), Qt::DecorationRole), "icon_folder_open.svg"));
  QVERIFY(is_icon(model.data(model.get_element_index("map2"), Qt::DecorationRole), "icon_resource_map.svg"));
}

// With no type given, the selector is for maps, shows up to 100 rows, and uses a QTreeView popup
// so folders can hold their entries.
void TestResourceSelector::selecting_an_element_in_a_folder() {
  ResourceSelector selector;
  QCOMPARE(selector.get_resource_type(), ResourceType::MAP);
  QCOMPARE(selector.maxVisibleItems(), 100);
  selector.set_quest(*quest);
  QVERIFY(qobject_cast<QTreeView*>(selector.view()) != nullptr);

  // Selecting a nested id keeps the combo's root index at the invisible root and expands the popup
  // at the item's parent folder.
  selector.set_selected_id("dungeons/deep/level2");
  QCOMPARE(selector.get_selected_id(), QString("dungeons/deep/level2"));
  QCOMPARE(selector.currentText(), QString("Level 2"));
  QVERIFY(!selector.rootModelIndex().isValid());
  auto* popup = qobject_cast<QTreeView*>(selector.view());
  const auto* model = qobject_cast<ResourceModel*>(selector.model());
  QVERIFY(popup->isExpanded(model->get_element_index("dungeons/deep/level2").parent()));

  selector.set_selected_id("map2");
  QCOMPARE(selector.get_selected_id(), QString("map2"));
  QCOMPARE(selector.currentText(), QString("Zeta"));

  // An id that the model does not hold changes nothing.
  selector.set_selected_id("dungeons");
  // "dungeons" names a folder, not an element, and "no_such_map" is absent; neither call moves the
  // selection away from map2.
  selector.set_selected_id("no_such_map");
  QCOMPARE(selector.get_selected_id(), QString("map2"));

  // A folder entry has no id.
  selector.setCurrentIndex(0);
  // Row 0 at the top level is the dungeons folder. Making it current shows its text, but
  // get_selected_id returns an empty QString because a folder row carries no id.
  QCOMPARE(selector.currentText(), QString("dungeons"));
  QCOMPARE(selector.get_selected_id(), QString());
}

// add_special_value inserts a row at the given top-level position, so "none" goes to row 0 and
// "same" to row 1, ahead of the quest's music element "Theme".
void TestResourceSelector::special_values() {
  ResourceSelector selector;
  selector.set_resource_type(ResourceType::MUSIC);
  selector.set_quest(*quest);
  selector.add_special_value("none", "<No music>", 0);
  selector.add_special_value("same", "<Same as before>", 1);
  const auto* model = qobject_cast<ResourceModel*>(selector.model());
  QCOMPARE(top_level_texts(*model), QStringList({ "<No music>", "<Same as before>", "Theme" }));

  selector.setCurrentIndex(0);
  QCOMPARE(selector.get_selected_id(), QString("none"));
  // Special rows carry no decoration, while the real element in row 2 gets the music type's icon.
  QVERIFY(model->data(model->index(0, 0), Qt::DecorationRole).value<QIcon>().isNull());
  QVERIFY(is_icon(model->data(model->index(2, 0), Qt::DecorationRole), "icon_resource_music.svg"));
  selector.set_selected_id("same");
  QCOMPARE(selector.currentText(), QString("<Same as before>"));

  // An empty id: no icon either; removing an id removes its row.
  selector.add_special_value("", "(Default)", 0);
  // A special value with an empty id is inserted at row 0 and also has no icon.
  QVERIFY(model->data(model->index(0, 0), Qt::DecorationRole).value<QIcon>().isNull());
  // remove_id drops a special row ("none") and a real element ("theme") alike. An id in neither,
  // "never_there", is ignored.
  selector.remove_id("none");
  selector.remove_id("theme");
  selector.remove_id("never_there");
  QCOMPARE(top_level_texts(*model), QStringList({ "(Default)", "<Same as before>" }));
  // The empty id selects the "(Default)" row. get_selected_id then returns an empty QString, the
  // same value it gives for a folder row.
  selector.set_selected_id("");
  QCOMPARE(selector.currentText(), QString("(Default)"));
  QCOMPARE(selector.get_selected_id(), QString());
}

void TestResourceSelector::icons_drawn_from_sprites() {
  ResourceModel enemies(*quest, ResourceType::ENEMY);
  enemies.populate();
  // The enemy's sprite "enemies/<id>": its one direction, a cyan square.
  QCOMPARE(icon_center(enemies.data(enemies.get_element_index("bat"), Qt::DecorationRole)), QColor(Qt::cyan));
  // No sprite: the type's own icon.
  QVERIFY(is_icon(enemies.data(enemies.get_element_index("ghost"), Qt::DecorationRole), "icon_resource_enemy.svg"));
  // The ghost was added with an empty description, so its row shows the id itself.
  QCOMPARE(enemies.get_element_item("ghost")->text(), QString("ghost"));

  ResourceModel items(*quest, ResourceType::ITEM);
  items.populate();
  // The animation of the item's id in the sprite "entities/items", first frame of direction 0, 32 by 32.
  const QIcon sword_icon = items.data(items.get_element_index("sword"), Qt::DecorationRole).value<QIcon>();
  // The sword's decoration reports 32 by 32 as its first available size.
  QCOMPARE(sword_icon.availableSizes().value(0), QSize(32, 32));
  QCOMPARE(icon_center(QVariant(sword_icon)), QColor(Qt::cyan));
  QCOMPARE(icon_center(items.data(items.get_element_index("shield"), Qt::DecorationRole)), QColor(Qt::cyan));
  // No such animation: the type's icon.
  QVERIFY(is_icon(items.data(items.get_element_index("lamp"), Qt::DecorationRole), "icon_resource_item.svg"));

  // The sprite model draws each sprite's own default animation; "hero" is expected in the colour
  // of its direction 3.
  ResourceModel sprites(*quest, ResourceType::SPRITE);
  sprites.populate();
  // Four directions in the default animation: the icon of direction 3, a yellow square.
  QCOMPARE(icon_center(sprites.data(sprites.get_element_index("hero"), Qt::DecorationRole)), QColor(Qt::yellow));

  // A sprite data file that cannot be read: the type's icon, no error shown.
  TestSupport::MessageBoxRecorder boxes;
  // The sprite is added after populate, so its row comes from the model following the database.
  // Its unreadable data file leads to the type icon, and the MessageBoxRecorder confirms no box is
  // shown.
  TestSupport::write_file(root + "/data/sprites/broken.dat", "animation{ name = 3 }\n");
  QVERIFY(quest->get_database().add(ResourceType::SPRITE, "broken", ""));
  QVERIFY(is_icon(sprites.data(sprites.get_element_index("broken"), Qt::DecorationRole),
                  "icon_resource_sprite.svg"));
  QCOMPARE(boxes.count(), 0);
}

// On a sprite selector, setting the tileset emits exactly one dataChanged. Argument 2 of that
// signal is the list of roles, here only Qt::DecorationRole.
void TestResourceSelector::tileset_redraws_sprite_icons_only() {
  ResourceSelector sprite_selector;
  sprite_selector.set_resource_type(ResourceType::SPRITE);
  sprite_selector.set_quest(*quest);
  QSignalSpy sprite_icons(sprite_selector.model(), &QAbstractItemModel::dataChanged);
  sprite_selector.set_tileset_id("overworld");
  QCOMPARE(sprite_selector.get_tileset_id(), QString("overworld"));
  QCOMPARE(sprite_icons.size(), 1);
  QCOMPARE(sprite_icons.first().at(2).value<QList<int>>(), QList<int>({ Qt::DecorationRole }));

  // A map selector stores the tileset id but emits no dataChanged.
  ResourceSelector map_selector;
  map_selector.set_quest(*quest);
  QSignalSpy map_icons(map_selector.model(), &QAbstractItemModel::dataChanged);
  map_selector.set_tileset_id("overworld");
  QCOMPARE(map_selector.get_tileset_id(), QString("overworld"));
  QCOMPARE(map_icons.size(), 0);
}

// The model is populated once; every later change reaches it through the database.
void TestResourceSelector::follows_additions_descriptions_and_removals() {
  ResourceModel model(*quest, ResourceType::MAP);
  model.populate();
  QuestDatabase& database = quest->get_database();

  // New ids go to the end of their folder instead of into byte order: "aaa" lands last at the top.
  // The new folder "caves" is placed before "dungeons". The tileset entry belongs to another type
  // and adds no row.
  QVERIFY(database.add(ResourceType::MAP, "aaa", "First in the list"));
  QVERIFY(database.add(ResourceType::MAP, "dungeons/aaa", ""));
  QVERIFY(database.add(ResourceType::MAP, "caves/deep/c", ""));
  QVERIFY(database.add(ResourceType::TILESET, "other_type", ""));
  // At the end of its folder at once; new folders in their place.
  QCOMPARE(top_level_texts(model),
           QStringList({ "caves/", "dungeons/", "Beta", "Gone map", "alpha", "Zeta", "nowhere/", "First in the list" }));
  QCOMPARE(texts_under(model.get_element_item("dungeons/aaa")->parent()).last(), QString("aaa"));

  // A new description replaces the row's text at once.
  QVERIFY(database.set_description(ResourceType::MAP, "aaa", "Renamed text"));
  QCOMPARE(model.get_element_item("aaa")->text(), QString("Renamed text"));
  QVERIFY(database.set_description(ResourceType::MAP, "dungeons/aaa", "Described"));
  QCOMPARE(model.get_element_item("dungeons/aaa")->text(), QString("Described"));
  // Emptied: the last part of the id, as for a new entry.
  QVERIFY(database.set_description(ResourceType::MAP, "aaa", ""));
  QVERIFY(database.set_description(ResourceType::MAP, "dungeons/aaa", ""));
  // With the descriptions emptied, both rows fall back to the last part of the id, "aaa".
  QCOMPARE(model.get_element_item("aaa")->text(), QString("aaa"));
  QCOMPARE(model.get_element_item("dungeons/aaa")->text(), QString("aaa"));

  // Removing the only map under "caves/deep" leaves the "caves" folder in place. Removing "map2"
  // deletes its row and its id lookup.
  QVERIFY(database.remove(ResourceType::MAP, "caves/deep/c"));
  QVERIFY(database.remove(ResourceType::MAP, "map2"));
  QVERIFY(model.get_element_item("map2") == nullptr);
  // Folders left empty stay.
  QCOMPARE(top_level_texts(model),
           QStringList({ "caves/", "dungeons/", "Beta", "Gone map", "alpha", "nowhere/", "aaa" }));
}

// Renaming within one folder keeps the row where it was and keeps its description text; only the
// id it answers to changes.
void TestResourceSelector::rename_in_the_same_folder() {
  ResourceSelector selector;
  selector.set_quest(*quest);
  selector.set_selected_id("dungeons/level1");
  QuestDatabase& database = quest->get_database();
  QVERIFY(database.add(ResourceType::MAP, "dungeons/plain", ""));

  // Keeps its place and its text; answers to its new id.
  QVERIFY(database.rename(ResourceType::MAP, "dungeons/level1", "dungeons/first_level"));
  const auto* model = qobject_cast<ResourceModel*>(selector.model());
  QCOMPARE(texts_under(model->get_element_item("dungeons/first_level")->parent()),
           QStringList({ "deep/", "Level 1", "Lost level", "plain" }));
  QVERIFY(model->get_element_item("dungeons/level1") == nullptr);
  // The selector follows the rename, so its selection reports the new id while still showing
  // "Level 1".
  QCOMPARE(selector.get_selected_id(), QString("dungeons/first_level"));
  QCOMPARE(selector.currentText(), QString("Level 1"));

  // An element shown by its id shows its new id.
  QVERIFY(database.rename(ResourceType::MAP, "dungeons/plain", "dungeons/renamed"));
  // "dungeons/plain" has an empty description, so after its rename the row shows "renamed", the
  // last part of the new id.
  QCOMPARE(texts_under(model->get_element_item("dungeons/renamed")->parent()),
           QStringList({ "deep/", "Level 1", "Lost level", "renamed" }));
}

// Each row gives the new id and the expected chain of folder texts from the top down to the moved
// item; an empty list means the top level.
void TestResourceSelector::rename_to_another_folder_data() {
  QTest::addColumn<QString>("new_id");
  QTest::addColumn<QStringList>("folder_path");

  QTest::newRow("to the top") << "top_level" << QStringList();
  QTest::newRow("to an existing folder") << "dungeons/deep/moved" << QStringList({ "dungeons", "deep" });
  QTest::newRow("to a new folder") << "caves/moved" << QStringList({ "caves" });
}

// A second selector is opened on another map to check that a rename elsewhere leaves its selection
// alone.
void TestResourceSelector::rename_to_another_folder() {
  QFETCH(QString, new_id);
  QFETCH(QStringList, folder_path);

  ResourceSelector selector;
  selector.set_quest(*quest);
  selector.set_selected_id("dungeons/level1");
  ResourceSelector other_selector;
  other_selector.set_quest(*quest);
  other_selector.set_selected_id("map2");

  QVERIFY(quest->get_database().rename(ResourceType::MAP, "dungeons/level1", new_id));

  // The entry is in the folder of its new id, and the selector still shows it.
  const auto* model = qobject_cast<ResourceModel*>(selector.model());
  const QStandardItem* item = model->get_element_item(new_id);
  QVERIFY(item != nullptr);
  QVERIFY(model->get_element_item("dungeons/level1") == nullptr);
  QStringList parents;
  // Walking up through the parents and prepending each text builds the folder path in top-down
  // order, ready to compare with folder_path.
  for (const QStandardItem* parent = item->parent(); parent != nullptr; parent = parent->parent()) {
    parents.prepend(parent->text());
  }
  QCOMPARE(parents, folder_path);
  QCOMPARE(item->text(), QString("Level 1"));
  QCOMPARE(selector.get_selected_id(), new_id);
  QCOMPARE(selector.currentText(), QString("Level 1"));
  // The old "dungeons" folder no longer holds a "Level 1" row.
  QVERIFY(!texts_under(model->get_element_item("dungeons/lost")->parent()).contains("Level 1"));
  QCOMPARE(other_selector.get_selected_id(), QString("map2"));
}

void TestResourceSelector::folder_renamed_in_the_quest() {
  ResourceSelector selector;
  selector.set_quest(*quest);
  selector.set_selected_id("dungeons/deep/level2");

  // rename_dir renames a folder on disk through the quest. The model then renames the folder item
  // and the ids under it, and the selection moves to the new id.
  quest->rename_dir(root + "/data/maps/dungeons", root + "/data/maps/levels");
  const auto* model = qobject_cast<ResourceModel*>(selector.model());
  QCOMPARE(selector.get_selected_id(), QString("levels/deep/level2"));
  QCOMPARE(selector.currentText(), QString("Level 2"));
  const QStandardItem* levels = model->get_element_item("levels/level1")->parent();
  QCOMPARE(levels->text(), QString("levels"));
  QCOMPARE(texts_under(levels), QStringList({ "deep/", "Level 1", "Lost level" }));
  // The nested "deep" folder stays under the renamed folder, so level2 reaches "levels" two
  // parents up.
  QCOMPARE(model->get_element_item("levels/deep/level2")->parent()->parent(), levels);
}

void TestResourceSelector::another_type_builds_a_new_model() {
  ResourceSelector selector;
  selector.set_quest(*quest);
  selector.add_special_value("none", "(None)", 0);
  selector.set_tileset_id("overworld");
  QPointer<QAbstractItemModel> old_model = selector.model();

  // Setting the type the selector already has keeps the same model object.
  selector.set_resource_type(ResourceType::MAP);
  QCOMPARE(selector.model(), old_model.data());

  // A different type deletes the old model, which the QPointer shows by going null, and builds a
  // new one. The tileset id carries over, but the "(None)" special value does not appear in the
  // new list.
  selector.set_resource_type(ResourceType::ITEM);
  QVERIFY(old_model.isNull());
  QCOMPARE(selector.get_resource_type(), ResourceType::ITEM);
  QCOMPARE(selector.get_tileset_id(), QString("overworld"));
  const auto* model = qobject_cast<ResourceModel*>(selector.model());
  QCOMPARE(model->get_resource_type(), ResourceType::ITEM);
  QCOMPARE(top_level_texts(*model), QStringList({ "Lamp", "Shield", "Sword" }));
  // The popup tree view is switched to the new model as well.
  QCOMPARE(qobject_cast<QTreeView*>(selector.view())->model(), selector.model());
  selector.set_selected_id("shield");
  QCOMPARE(selector.currentText(), QString("Shield"));
}

// Before a quest is set, the type is stored but the other calls leave nothing behind: the tileset
// id and the selection both stay empty.
void TestResourceSelector::without_a_quest() {
  ResourceSelector selector;
  selector.set_resource_type(ResourceType::SOUND);
  QCOMPARE(selector.get_resource_type(), ResourceType::SOUND);
  selector.add_special_value("none", "(None)", 0);
  selector.remove_id("none");
  selector.set_tileset_id("overworld");
  selector.set_selected_id("beep");
  QCOMPARE(selector.get_tileset_id(), QString());
  QCOMPARE(selector.get_selected_id(), QString());

  selector.set_quest(*quest);
  selector.set_selected_id("beep");
  QCOMPARE(selector.get_selected_id(), QString("beep"));
  QCOMPARE(selector.currentText(), QString("Beep"));
}

// Each row names a resource type and an optional special entry, with an empty id, put at row 0.
void TestResourceSelector::popup_rows_as_tall_as_in_other_combo_boxes_data() {
  QTest::addColumn<ResourceType>("type");
  QTest::addColumn<QString>("special");  // A first entry of no element, without a picture; or none.

  QTest::newRow("a first entry without a picture") << ResourceType::MUSIC << "<No music>";
  QTest::newRow("a picture in every entry") << ResourceType::ITEM << "";
  QTest::newRow("folders") << ResourceType::MAP << "";
  QTest::newRow("pictures drawn from sprites, after one without") << ResourceType::ENEMY << "(Default)";
}

void TestResourceSelector::popup_rows_as_tall_as_in_other_combo_boxes() {
  QFETCH(ResourceType, type);
  QFETCH(QString, special);

  // In the editor's style, the rows of a plain combo box are the measure.
  QApplication::setStyle(new EditorStyle());
  QComboBox plain;
  plain.addItems({ "Alpha", "Beta" });
  // The popup is shown so its view lays out the rows and visualRect returns real geometry.
  plain.showPopup();
  const int row_height = plain.view()->visualRect(plain.model()->index(0, 0)).height();
  plain.hidePopup();
  QVERIFY(row_height > 16);

  ResourceSelector selector;
  selector.set_resource_type(type);
  selector.set_quest(*quest);
  if (!special.isEmpty()) {
    // The special entry is given an empty id, so its row has no icon while the rows after it do.
    selector.add_special_value(QString(), special, 0);
  }
  selector.showPopup();
  QStringList heights;
  // Each height is joined to its row text, so a failing comparison names the row whose height
  // differs.
  for (int row = 0; row < selector.model()->rowCount(); ++row) {
    const QModelIndex index = selector.model()->index(row, 0);
    heights << selector.model()->data(index).toString() + " " +
                   QString::number(selector.view()->visualRect(index).height());
  }
  selector.hidePopup();
  QStringList expected;
  // The expected list repeats every row text with the plain combo box's height. A mismatch
  // therefore points to the one row in the selector's popup that is taller or shorter.
  for (int row = 0; row < selector.model()->rowCount(); ++row) {
    expected << selector.model()->data(selector.model()->index(row, 0)).toString() + " " +
                    QString::number(row_height);
  }
  QCOMPARE(heights, expected);
}

VELMORA_TEST_MAIN(TestResourceSelector)
#include "test_resource_selector.moc"
