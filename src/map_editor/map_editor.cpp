/*
 * Builds and runs the editor of one map: a side panel with the map's properties over a tileset
 * palette and a contour generator, and a map area with an entity creation toolbar, the map view
 * and a status bar. Edits of the properties and requests from the view become undoable commands
 * through try_command, after checks that drop requests changing nothing or mixing kinds of
 * entities; the model's change signals then refresh the fields. Selecting entities in the scene
 * picks the palette's tileset and selects the patterns of the selected tiles. Every constructed
 * editor stays in a shared list until it is destroyed.
 */
#include "map_editor/map_editor.h"
#include "core/audio.h"
#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/file_tools.h"
#include "core/grid_style.h"
#include "core/point.h"
#include "core/quest.h"
#include "core/quest_database.h"
#include "editor_kit/busy_cursor.h"
#include "editor_kit/description_field.h"
#include "editor_kit/gui_tools.h"
#include "editor_kit/pair_spin_box.h"
#include "editor_kit/widget_tools.h"
#include "entity_dialog/edit_entity_dialog.h"
#include "entity_dialog/music_chooser.h"
#include "map/entities/destination.h"
#include "map/entities/entity_model.h"
#include "map_editor/map_editor_commands.h"
#include "map_editor/map_scene.h"
#include "map_editor/map_view.h"
#include "models/tileset_model.h"
#include "tileset_editor/border_set_selector.h"
#include "tileset_editor/pattern_picker_dialog.h"
#include "tileset_editor/tileset_view.h"
#include "workspace/resource_selector.h"

#include <velmora/map_data.h>

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QCursor>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace VelmoraEditor {

using namespace MapEditorCommands;
using namespace WidgetTools;

namespace {

/** The floor of a map that has none. */
constexpr int no_floor = Velmora::MapData::NO_FLOOR;

/** A tool button "..." with an icon. */
QToolButton* make_dots_button(const char* name, const QString& icon, const QString& tool_tip = QString()) {
  auto* button = named(new QToolButton(), name);
  button->setText("...");
  button->setIcon(QIcon(icon));
  // Only a non-empty tool tip is set, so a call that keeps the default argument gives the button
  // none.
  if (!tool_tip.isEmpty()) {
    button->setToolTip(tool_tip);
  }
  return button;
}

/** A tileset selector with the entry of the map's own tileset first. */
ResourceSelector* make_tileset_selector(const char* name) {
  // Names the selector and sets its tool tip only; the constructor gives it its resource type and
  // quest, and adds the entry "(Tileset of the map)" to the palette and contour selectors alone.
  auto* selector = named(new ResourceSelector(), name);
  selector->setToolTip(MapEditor::tr("Tileset of the map"));
  return selector;
}

/** The fields "tileset" and "pattern" of each entity type (none for a type without them), found once. */
class TileFields {
public:
  // Slot 0 of a type's cache holds the field "tileset", slot 1 the field "pattern".
  const Velmora::EntityField* tileset(const Velmora::EntityData& data) const { return find(data, 0, "tileset"); }
  const Velmora::EntityField* pattern(const Velmora::EntityData& data) const { return find(data, 1, "pattern"); }

private:
  // Looks the key up once per entity type and slot and keeps the result, a null one too, so a
  // selection of thousands of entities costs at most one lookup per type and field. A type whose
  // value is 32 or more gets null without a lookup, and a legacy field counts as absent.
  const Velmora::EntityField* find(const Velmora::EntityData& data, int which, const char* key) const {
    const auto type = static_cast<size_t>(data.get_type());
    if (type >= found.size()) {
      return nullptr;
    }
    auto& [known, field] = found[type][which];
    if (!known) {
      // The field table's find takes the key's length as well as its characters.
      field = data.get_type_fields().find(key, std::strlen(key));
      if (field != nullptr && field->legacy) {
        field = nullptr;
      }
      known = true;
    }
    return field;
  }

  // 32 types by 2 fields of pairs (looked up, field); the braces start every flag at false and
  // every field at null. It is mutable so the const lookups can fill it, and it lasts as long as
  // one TileFields object, that is one pass of map_selection_changed.
  mutable std::array<std::array<std::pair<bool, const Velmora::EntityField*>, 2>, 32> found{};
};

/** The types that the toolbar adds, in its order: all but the dynamic tile, which tiles are converted to. */
const std::initializer_list<EntityType> toolbar_types = {
  EntityType::TILE,         EntityType::DESTINATION, EntityType::TELETRANSPORTER, EntityType::PICKABLE,
  EntityType::DESTRUCTIBLE, EntityType::CHEST,       EntityType::JUMPER,          EntityType::ENEMY,
  EntityType::NPC,          EntityType::BLOCK,       EntityType::SWITCH,          EntityType::WALL,
  EntityType::SENSOR,       EntityType::CRYSTAL,     EntityType::CRYSTAL_BLOCK,   EntityType::SHOP_TREASURE,
  EntityType::STREAM,       EntityType::DOOR,        EntityType::STAIRS,          EntityType::SEPARATOR,
  EntityType::CUSTOM,
};

// Each of the 21 toolbar types has its label; any other type gets an empty string.
QString toolbar_text(EntityType type) {
  switch (type) {
    case EntityType::TILE: return MapEditor::tr("Add tile");
    case EntityType::DESTINATION: return MapEditor::tr("Add destination");
    case EntityType::TELETRANSPORTER: return MapEditor::tr("Add teletransporter");
    case EntityType::PICKABLE: return MapEditor::tr("Add pickable");
    case EntityType::DESTRUCTIBLE: return MapEditor::tr("Add destructible");
    case EntityType::CHEST: return MapEditor::tr("Add chest");
    case EntityType::JUMPER: return MapEditor::tr("Add jumper");
    case EntityType::ENEMY: return MapEditor::tr("Add enemy");
    case EntityType::NPC: return MapEditor::tr("Add non-playing character");
    case EntityType::BLOCK: return MapEditor::tr("Add block");
    case EntityType::SWITCH: return MapEditor::tr("Add switch");
    case EntityType::WALL: return MapEditor::tr("Add wall");
    case EntityType::SENSOR: return MapEditor::tr("Add sensor");
    case EntityType::CRYSTAL: return MapEditor::tr("Add crystal");
    case EntityType::CRYSTAL_BLOCK: return MapEditor::tr("Add crystal block");
    case EntityType::SHOP_TREASURE: return MapEditor::tr("Add shop treasure");
    case EntityType::STREAM: return MapEditor::tr("Add stream");
    case EntityType::DOOR: return MapEditor::tr("Add door");
    case EntityType::STAIRS: return MapEditor::tr("Add stairs");
    case EntityType::SEPARATOR: return MapEditor::tr("Add separator");
    case EntityType::CUSTOM: return MapEditor::tr("Add custom entity");
    default: return QString();
  }
}

}  // namespace

// The busy cursor shows only for files of at least busy_file_size bytes. build_form must come
// first: the toolbar and the status bar are put into the layout of the map view's parent, which it
// makes.
MapEditor::MapEditor(Quest& quest, const QString& path, QWidget* parent) : Editor(quest, path, parent) {
  const BusyCursor busy(QFileInfo(path).size() >= busy_file_size);
  build_form();
  build_entity_creation_toolbar();
  build_status_bar();

  // The map id comes from the editor's path; the message is the one given for a path that is not a
  // map.
  map_id = find_resource_element_id(ResourceType::MAP, tr("File '%1' is not a map").arg(path));

  set_title(tr("Map %1").arg(get_file_name_without_extension()));
  set_icon(QIcon(":/images/icon_resource_map.svg"));
  set_close_confirm_message(tr("Map '%1' has been modified. Save changes?").arg(map_id));
  set_select_all_supported(true);
  set_grouping_supported(true);
  set_run_map_supported(true);
  set_zoom_supported(true);
  set_grid_supported(true);
  set_traversables_visibility_supported(true);
  set_obstacles_visibility_supported(true);
  set_entity_type_visibility_supported(true);
  set_export_to_image_supported(true);

  // F4 opens the map's script; with this context the shortcut works only while the focus is in
  // this editor or its children, so several open map editors do not share it.
  auto* open_script_action = new QAction(this);
  open_script_action->setShortcut(QKeySequence(tr("F4")));
  open_script_action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(open_script_action, &QAction::triggered, this, &MapEditor::open_script_requested);
  addAction(open_script_action);

  // The model is loaded here and the undo stack is marked clean right after, so the freshly opened
  // map counts as unmodified.
  map = new MapModel(quest, map_id, this);
  get_undo_stack().setClean();
  open_map_editors().append(this);

  // The side panel starts 400 pixels wide and the map area takes the rest (600 with the width of
  // 1000 set by build_form), never a negative size; only the map area stretches when the window
  // grows.
  splitter->setSizes({ 400, qMax(width() - 400, 0) });
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);

  music_field->set_quest(quest);
  // The two special entries sit at positions 0 and 1 of the music list.
  music_field->get_selector().add_special_value("none", tr("<No music>"), 0);
  music_field->get_selector().add_special_value("same", tr("<Same as before>"), 1);

  tileset_field->set_resource_type(ResourceType::TILESET);
  tileset_field->set_quest(quest);
  // The palette and contour selectors get an entry of empty id, selected at first; find_tileset
  // and border_set_tileset_changed read an empty id as the map's own tileset.
  for (ResourceSelector* selector : { patterns_tileset_field, border_set_tileset_field }) {
    selector->set_resource_type(ResourceType::TILESET);
    selector->set_quest(quest);
    selector->add_special_value(QString(), tr("(Tileset of the map)"), 0);
    selector->set_selected_id(QString());
  }

  map_view->set_map(map);
  map_view->set_view_settings(get_view_settings());
  map_view->set_common_actions(&common_actions);
  // The runner gives back the edited copy of the entity, or null when the dialog is cancelled or
  // an exception stops it before get_entity_after; run_showing_errors then reports the error.
  map_view->set_entity_dialog_runner([this](EntityModel& entity) -> EntityModelPtr {
    EntityModelPtr edited;
    GuiTools::run_showing_errors([&] {
      EditEntityDialog dialog(entity, this);
      if (GuiTools::exec_dialog(dialog) == QDialog::Accepted) {
        edited = dialog.get_entity_after();
      }
    });
    return edited;
  });

  // The palette only picks patterns: a selection the user makes in it reaches
  // tileset_selection_changed, connected in tileset_id_changed.
  tileset_view->set_read_only(true);
  tileset_view->set_view_settings(tileset_view_settings);

  // Both pairs go from 0 to 2147483647, the largest 32-bit int.
  size_field->config("x", 0, 2147483647, 8);
  size_field->set_tooltips(tr("Width of the map in pixels"), tr("Height of the map in pixels"));
  location_field->config(",", 0, 2147483647, 8);
  const QString location_tool_tip = tr("Coordinates of the map in its world (useful to make adjacent scrolling maps)");
  location_field->set_tooltips(location_tool_tip, location_tool_tip);

  // The layers offered and the view's layer range follow the model; layer_range_changed repeats
  // these two calls after each change.
  set_layers_supported(map->get_min_layer(), map->get_max_layer());
  get_view_settings().set_layer_range(map->get_min_layer(), map->get_max_layer());

  // update() fills the form from the model before connect_form wires it, so filling it reaches
  // none of the request slots.
  update();
  load_settings();
  connect_form();

  // The tabs of the palette keep the colours of their pictures, which one colour would fill.
  for (QWidget* widget : std::initializer_list<QWidget*>{ tileset_edit_button, patterns_tileset_edit_button,
                                                          border_set_tileset_edit_button, generate_borders_button }) {
    set_auto_icon_color(widget);
  }
}

// A function-local static, made on first use and shared by all map editors: the constructor
// appends each one and the destructor removes it.
QList<const MapEditor*>& MapEditor::open_map_editors() {
  static QList<const MapEditor*> editors;
  return editors;
}

MapEditor::~MapEditor() {
  open_map_editors().removeAll(this);
  // The view's scene and states refer to the model: they go first.
  map_view->set_map(nullptr);
}

QString MapEditor::get_map_id() const {
  return map_id;
}

MapModel& MapEditor::get_map() {
  return *map;
}

MapView& MapEditor::get_map_view() {
  return *map_view;
}

TilesetView& MapEditor::get_tileset_view() {
  return *tileset_view;
}

QToolBar& MapEditor::get_entity_creation_toolbar() {
  return *entity_creation_toolbar;
}

QStatusBar& MapEditor::get_status_bar() {
  return *status_bar;
}

void MapEditor::build_form() {
  // Makes every widget of the editor; the other build functions and the constructor rely on the
  // pointers it sets.
  setWindowTitle(tr("Map editor"));
  resize(1000, 800);
  auto* main_layout = named(new QHBoxLayout(this), "horizontal_layout");
  main_layout->setContentsMargins(0, 0, 0, 0);
  splitter = named(new QSplitter(Qt::Horizontal, this), "splitter");
  splitter->setHandleWidth(2);
  main_layout->addWidget(splitter);

  // Side panel: the properties over the palette and the contour generator.
  auto* side_splitter = named(new QSplitter(Qt::Vertical), "side_splitter");
  side_splitter->setHandleWidth(2);
  side_splitter->setChildrenCollapsible(false);
  // The scroll area resizes the form to its own width and scrolls when the panel is too short for
  // all rows.
  auto* scroll_area = named(new QScrollArea(), "map_properties_scroll_area");
  scroll_area->setWidgetResizable(true);
  auto* properties = named(new QWidget(), "map_properties");
  auto* form = named(new QFormLayout(properties), "form_layout");
  form->setContentsMargins(16, 8, 16, 16);
  scroll_area->setWidget(properties);

  map_id_field = named(new QLabel(), "map_id_field");
  map_id_field->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
  map_id_field->setToolTip(tr("Filename of the map (without extension)"));
  open_script_button = make_dots_button("open_script_button", ":/images/icon_script.svg", tr("Open map script (F4)"));
  auto* map_id_layout = new QHBoxLayout();
  map_id_layout->addWidget(map_id_field, 1);
  map_id_layout->addWidget(open_script_button);
  form->addRow(tr("Map id"), map_id_layout);

  description_field = named(new QLineEdit(), "description_field");
  description_field->setClearButtonEnabled(true);
  description_field->setPlaceholderText(tr("Description"));
  description_field->setToolTip(tr("User-friendly description to show in the editor"));
  form->addRow(tr("Description"), description_field);

  size_field = named(new PairSpinBox(), "size_field");
  form->addRow(tr("Size"), size_field);

  min_layer_field = named(new QSpinBox(), "min_layer_field");
  min_layer_field->setFixedWidth(70);
  // The minimum layer field goes down from 0 and the maximum one up from 0, so a range set from
  // the form always holds layer 0.
  min_layer_field->setRange(-9999, 0);
  max_layer_field = named(new QSpinBox(), "max_layer_field");
  max_layer_field->setFixedWidth(70);
  max_layer_field->setRange(0, 9999);
  auto* layers_layout = new QHBoxLayout();
  layers_layout->addWidget(min_layer_field);
  layers_layout->addWidget(new QLabel(tr("to")));
  layers_layout->addWidget(max_layer_field);
  layers_layout->addStretch();
  form->addRow(tr("Layers"), layers_layout);

  // The check box stands in the label column: unchecked, it disables the field and clears the
  // map's world (world_check_box_changed).
  world_check_box = named(new QCheckBox(tr("Set a world")), "world_check_box");
  world_field = named(new QLineEdit(), "world_field");
  world_field->setClearButtonEnabled(true);
  world_field->setPlaceholderText(tr("World"));
  world_field->setToolTip(tr("A name to group maps together"));
  form->addRow(world_check_box, world_field);

  floor_check_box = named(new QCheckBox(tr("Set a floor")), "floor_check_box");
  floor_field = named(new QSpinBox(), "floor_field");
  floor_field->setFixedWidth(70);
  // A floor outside -9999 to 9999 read from the file widens this range in update_floor_field.
  floor_field->setRange(-9999, 9999);
  floor_field->setToolTip(tr("Floor number of the map"));
  auto* floor_layout = new QHBoxLayout();
  floor_layout->addWidget(floor_field);
  floor_layout->addStretch();
  form->addRow(floor_check_box, floor_layout);

  auto* location_label = new QLabel(tr("Location in its world"));
  location_label->setWordWrap(true);
  location_field = named(new PairSpinBox(), "location_field");
  form->addRow(location_label, location_field);

  music_field = named(new MusicChooser(), "music_field");
  form->addRow(tr("Music"), music_field);

  tileset_field = make_tileset_selector("tileset_field");
  tileset_edit_button = make_dots_button("tileset_edit_button", ":/images/icon_edit.svg", tr("Edit tileset"));
  auto* tileset_layout = new QHBoxLayout();
  tileset_layout->addWidget(tileset_field, 1);
  tileset_layout->addWidget(tileset_edit_button);
  form->addRow(tr("Tileset"), tileset_layout);
  // The expanding spacer keeps the rows at the top of the scroll area.
  form->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

  // The palette and the contour generator.
  tileset_tab_widget = named(new QTabWidget(), "tileset_tab_widget");
  tileset_tab_widget->setDocumentMode(true);

  auto* patterns_page = named(new QWidget(), "patterns_tab");
  auto* patterns_layout = new QVBoxLayout(patterns_page);
  patterns_layout->setContentsMargins(16, 16, 16, 19);
  patterns_tileset_field = make_tileset_selector("patterns_tileset_field");
  patterns_tileset_edit_button = make_dots_button("patterns_tileset_edit_button", ":/images/icon_edit.svg",
                                                  tr("Edit tileset (Ctrl-T)"));
  patterns_tileset_edit_button->setShortcut(QKeySequence(tr("Ctrl+T")));
  auto* patterns_tileset_layout = new QHBoxLayout();
  patterns_tileset_layout->addWidget(patterns_tileset_field, 1);
  patterns_tileset_layout->addWidget(patterns_tileset_edit_button);
  patterns_layout->addLayout(patterns_tileset_layout);
  tileset_view = named(new TilesetView(), "tileset_view");
  patterns_layout->addWidget(tileset_view, 1);
  tileset_tab_widget->addTab(patterns_page, QIcon(":/images/icon_tile.svg"), tr("Patterns"));

  auto* contour_page = named(new QWidget(), "contour_generator_tab");
  auto* contour_layout = new QVBoxLayout(contour_page);
  contour_layout->setContentsMargins(16, 16, 16, 19);
  auto* contour_box = named(new QGroupBox(tr("Generate contour tiles around the selection")), "contour_group_box");
  auto* contour_form = new QFormLayout(contour_box);
  contour_form->setContentsMargins(8, 8, 8, 8);
  border_set_tileset_field = make_tileset_selector("border_set_tileset_field");
  border_set_tileset_edit_button = make_dots_button("border_set_tileset_edit_button", ":/images/icon_edit.svg",
                                                    tr("Edit tileset (Ctrl-T)"));
  border_set_tileset_edit_button->setShortcut(QKeySequence(tr("Ctrl+T")));
  auto* border_set_tileset_layout = new QHBoxLayout();
  border_set_tileset_layout->addWidget(border_set_tileset_field, 1);
  border_set_tileset_layout->addWidget(border_set_tileset_edit_button);
  contour_form->addRow(tr("Tileset"), border_set_tileset_layout);
  border_set_field = named(new BorderSetSelector(), "border_set_field");
  border_set_field->setIconSize(QSize(32, 32));
  contour_form->addRow(tr("Contour"), border_set_field);
  generate_borders_button = named(new QPushButton(QIcon(":/images/icon_stars.svg"), tr("Generate tiles")),
                                  "generate_borders_button");
  generate_borders_button->setToolTip(tr("Generate contour tiles around the selection (Ctrl+B)"));
  auto* generate_layout = new QHBoxLayout();
  generate_layout->addStretch();
  generate_layout->addWidget(generate_borders_button);
  contour_form->addRow(generate_layout);
  contour_layout->addWidget(contour_box);
  contour_layout->addStretch();
  tileset_tab_widget->addTab(contour_page, QIcon(":/images/icon_border_set.svg"), tr("Contour generator"));
  tileset_tab_widget->setCurrentIndex(0);

  side_splitter->addWidget(scroll_area);
  side_splitter->addWidget(tileset_tab_widget);
  side_splitter->setStretchFactor(0, 0);
  side_splitter->setStretchFactor(1, 1);

  // The map area: toolbar, view, status bar.
  auto* map_area = named(new QWidget(), "map_area");
  auto* map_layout = named(new QVBoxLayout(map_area), "map_layout");
  map_layout->setContentsMargins(0, 0, 0, 0);
  map_layout->setSpacing(0);
  map_view = named(new MapView(), "map_view");
  map_layout->addWidget(map_view);

  splitter->addWidget(side_splitter);
  splitter->addWidget(map_area);
}

void MapEditor::build_entity_creation_toolbar() {
  entity_creation_toolbar = named(new QToolBar(this), "entity_creation_toolbar");
  // Each action is checkable and carries its type as an int, which
  // entity_creation_button_triggered reads back to check only the chosen action; the icon's file
  // name is built from the type's Lua name.
  for (EntityType type : toolbar_types) {
    auto* action = new QAction(QIcon(":/images/entity_" + EnumTraits<EntityType>::get_lua_name(type) + ".png"),
                               toolbar_text(type), entity_creation_toolbar);
    action->setCheckable(true);
    action->setData(static_cast<int>(type));
    entity_creation_toolbar->addAction(action);
    connect(action, &QAction::triggered, this,
            [this, type](bool checked) { entity_creation_button_triggered(type, checked); });
  }
  entity_creation_toolbar->setIconSize(QSize(28, 28));
  entity_creation_toolbar->layout()->setSpacing(0);
  auto* map_layout = map_view->parentWidget()->layout();
  // The toolbar goes above the view, at index 0 of the layout made in build_form; the cast relies
  // on that layout being a QVBoxLayout.
  static_cast<QVBoxLayout*>(map_layout)->insertWidget(0, entity_creation_toolbar);
}

void MapEditor::build_status_bar() {
  status_bar = named(new QStatusBar(), "status_bar");
  // Added after the view, the status bar sits under it.
  map_view->parentWidget()->layout()->addWidget(status_bar);
  connect(map_view, &MapView::mouse_map_coordinates_changed, this, &MapEditor::update_status_bar);
  connect(map_view, &MapView::mouse_left, this, &MapEditor::update_status_bar);
  // An edit (the entity dialog's, an undo) may change what is under a mouse that stays still.
  connect(&get_undo_stack(), &QUndoStack::indexChanged, this, &MapEditor::update_status_bar);
}

void MapEditor::connect_form() {
  // The description lives in the quest database rather than the map model, so its changes come
  // from there.
  connect(&get_database(), &QuestDatabase::element_description_changed, this, &MapEditor::update_description_to_gui);
  connect(description_field, &QLineEdit::editingFinished, this, &MapEditor::set_description_from_gui);

  connect(size_field, &PairSpinBox::editing_finished, this, &MapEditor::change_size_requested);
  connect(map, &MapModel::size_changed, this, &MapEditor::update_size_field);

  connect(min_layer_field, &QSpinBox::editingFinished, this, &MapEditor::change_min_layer_requested);
  connect(max_layer_field, &QSpinBox::editingFinished, this, &MapEditor::change_max_layer_requested);
  connect(map, &MapModel::layer_range_changed, this, &MapEditor::layer_range_changed);

  connect(world_check_box, &QCheckBox::toggled, this, &MapEditor::world_check_box_changed);
  connect(world_field, &QLineEdit::editingFinished, this, &MapEditor::change_world_requested);
  connect(map, &MapModel::world_changed, this, &MapEditor::update_world_field);

  connect(floor_check_box, &QCheckBox::toggled, this, &MapEditor::floor_check_box_changed);
  connect(floor_field, &QSpinBox::editingFinished, this, &MapEditor::change_floor_requested);
  connect(map, &MapModel::floor_changed, this, &MapEditor::update_floor_field);

  connect(location_field, &PairSpinBox::editing_finished, this, &MapEditor::change_location_requested);
  connect(map, &MapModel::location_changed, this, &MapEditor::update_location_field);

  // textActivated comes only from the user's choices, not from set_selected_id in
  // update_tileset_field, so a tileset set by the model is not sent back as a command.
  connect(tileset_field, &QComboBox::textActivated, this, &MapEditor::tileset_selector_activated);
  connect(map, &MapModel::tileset_id_changed, this, &MapEditor::tileset_id_changed);
  const std::pair<QToolButton*, ResourceSelector*> edit_buttons[] = {
    { tileset_edit_button, tileset_field },
    { patterns_tileset_edit_button, patterns_tileset_field },
    { border_set_tileset_edit_button, border_set_tileset_field },
  };
  // Each edit button opens the tileset of its own selector; the init-capture copies the pointer,
  // since a structured binding cannot be captured by itself in C++17.
  for (const auto& [button, selector] : edit_buttons) {
    connect(button, &QToolButton::clicked, this,
            [this, selector = selector] { open_tileset_requested(selector->get_selected_id()); });
  }
  // currentTextChanged comes from programmatic changes too, so the palette follows the selector
  // when map_selection_changed sets it.
  connect(patterns_tileset_field, &QComboBox::currentTextChanged, this, &MapEditor::update_tileset_view);
  connect(border_set_tileset_field, &QComboBox::textActivated, this, &MapEditor::border_set_tileset_changed);

  connect(music_field, &MusicChooser::activated, this, &MapEditor::music_selector_activated);
  connect(map, &MapModel::music_id_changed, this, &MapEditor::update_music_field);

  connect(generate_borders_button, &QPushButton::clicked, this,
          [this] { generate_borders_requested(map_view->get_selected_entities()); });
  connect(open_script_button, &QToolButton::clicked, this, &MapEditor::open_script_requested);

  // The view's requests; those that hand entities over must run at once.
  connect(map_view, &MapView::edit_entity_requested, this, &MapEditor::edit_entity_requested, Qt::DirectConnection);
  connect(map_view, &MapView::move_entities_requested, this, &MapEditor::move_entities_requested);
  connect(map_view, &MapView::resize_entities_requested, this, &MapEditor::resize_entities_requested);
  connect(map_view, &MapView::convert_tiles_requested, this, &MapEditor::convert_tiles_requested);
  connect(map_view, &MapView::change_tiles_pattern_requested, this, &MapEditor::change_tiles_pattern_requested);
  connect(map_view, &MapView::set_entities_direction_requested, this, &MapEditor::set_entities_direction_requested);
  connect(map_view, &MapView::set_entities_layer_requested, this, &MapEditor::set_entities_layer_requested);
  connect(map_view, &MapView::increase_entities_layer_requested, this,
          &MapEditor::increase_entities_layer_requested);
  connect(map_view, &MapView::decrease_entities_layer_requested, this,
          &MapEditor::decrease_entities_layer_requested);
  connect(map_view, &MapView::bring_entities_to_front_requested, this,
          &MapEditor::bring_entities_to_front_requested);
  connect(map_view, &MapView::bring_entities_to_back_requested, this, &MapEditor::bring_entities_to_back_requested);
  connect(map_view, &MapView::set_entities_locked_requested, this, &MapEditor::set_entities_locked_requested);
  connect(map_view, &MapView::add_entities_requested, this, &MapEditor::add_entities_requested, Qt::DirectConnection);
  connect(map_view, &MapView::remove_entities_requested, this, &MapEditor::remove_entities_requested);
  connect(map_view, &MapView::generate_borders_requested, this, &MapEditor::generate_borders_requested);
  connect(map_view, &MapView::stopped_state, this, &MapEditor::uncheck_entity_creation_buttons);
  connect(map_view, &MapView::undo_requested, this, &Editor::undo);

  // Changes of the scene's selection drive the palette and the availability of cut, copy and
  // group.
  connect(map_view->get_scene(), &QGraphicsScene::selectionChanged, this, &MapEditor::map_selection_changed);
  connect(map, &MapModel::bulk_mode_changed, this, &MapEditor::map_bulk_mode_changed);
}

void MapEditor::load_settings() {
  // Zoom, grid shown at opening and grid size are read only when the editor opens; grid style and
  // colour are read again by each reload_settings.
  const EditorSettings settings;
  ViewSettings& view_settings = get_view_settings();
  view_settings.set_zoom(settings.get_value_double(EditorSettings::map_main_zoom));
  view_settings.set_grid_visible(settings.get_value_bool(EditorSettings::map_grid_show_at_opening));
  view_settings.set_grid_size(settings.get_value_size(EditorSettings::map_grid_size));
  tileset_view_settings.set_zoom(settings.get_value_double(EditorSettings::map_tileset_zoom));
  reload_settings();
}

void MapEditor::reload_settings() {
  const EditorSettings settings;
  ViewSettings& view_settings = get_view_settings();
  view_settings.set_grid_style(static_cast<GridStyle>(settings.get_value_int(EditorSettings::map_grid_style)));
  view_settings.set_grid_color(settings.get_value_color(EditorSettings::map_grid_color));
}

// ---------------------------------------------------------------- Shared actions

void MapEditor::set_common_actions(const QMap<QString, QAction*>& actions) {
  Editor::set_common_actions(actions);
  // The view keeps the address of this member, valid for as long as the editor lives, not of the
  // caller's map.
  common_actions = actions;
  map_view->set_common_actions(&common_actions);
}

void MapEditor::save() {
  // The busy cursor shows only from busy_entity_count entities on.
  const BusyCursor busy(map->get_num_entities() >= busy_entity_count);
  map->save();
}

// Cut and copy need a selection; map_selection_changed signals each change of it.
bool MapEditor::can_cut() const {
  return !map_view->is_selection_empty();
}

void MapEditor::cut() {
  map_view->cut();
}

bool MapEditor::can_copy() const {
  return !map_view->is_selection_empty();
}

void MapEditor::copy() {
  map_view->copy();
}

// Paste is always offered, whatever the selection.
bool MapEditor::can_paste() const {
  return true;
}

void MapEditor::paste() {
  map_view->paste();
}

// Grouping needs two selected entities or more and a result of zero or less from
// get_entities_group; ungrouping needs a non-zero one, so a negative result offers both.
bool MapEditor::can_group() const {
  if (map_view->get_num_selected_entities() < 2) {
    return false;
  }
  return map->get_entities_group(map_view->get_selected_entities()) <= 0;
}

void MapEditor::group() {
  set_entities_grouped_requested(map_view->get_selected_entities(), true);
}

bool MapEditor::can_ungroup() const {
  if (map_view->get_num_selected_entities() < 2) {
    return false;
  }
  return map->get_entities_group(map_view->get_selected_entities()) != 0;
}

void MapEditor::ungroup() {
  set_entities_grouped_requested(map_view->get_selected_entities(), false);
}

void MapEditor::select_all() {
  // Without a map set the view has no scene, and nothing is selected.
  if (MapScene* scene = map_view->get_scene()) {
    const BusyCursor busy(map->get_num_entities() >= busy_entity_count);
    scene->select_all_except_locked();
  }
}

void MapEditor::unselect_all() {
  if (MapScene* scene = map_view->get_scene()) {
    const BusyCursor busy(scene->get_num_selected_entities() >= busy_entity_count);
    scene->unselect_all();
  }
}

void MapEditor::run_map() {
  emit run_map_requested(map_id);
}

void MapEditor::export_to_image() {
  // The file name proposed is the map id's last segment under the quest's root: for the id
  // "dungeons/level_1" it is "level_1.png".
  const QString name = map_id.section('/', -1);
  const QString file_name =
      GuiTools::get_save_file_name(this, tr("Save map as PNG file"),
                                   QString("%1/%2.png").arg(get_quest().get_root_path(), name), tr("PNG image (*.png)"));
  // An empty name ends the export with no message.
  if (file_name.isEmpty()) {
    return;
  }
  const BusyCursor busy(map->get_num_entities() >= busy_entity_count);
  const QString failure = tr("Cannot save the image of the map to '%1'").arg(file_name);
  // Encoded in memory, then written through a temporary file: a failed export
  // leaves a picture already at that path whole.
  const QImage image = map_view->export_to_image();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // A null image, a buffer that does not open or a failed PNG encoding each end with the same
  // error dialog, before anything is written.
  if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
    GuiTools::error_dialog(failure);
    return;
  }
  try {
    FileTools::write_file(file_name, bytes);
  } catch (const FileWriteError& error) {
    // The write error is wrapped with the message naming the target file.
    GuiTools::error_dialog(FileWriteError(failure, error).get_message());
  }
}

void MapEditor::about_to_be_closed() {
  Editor::about_to_be_closed();
  // Goes through unselect_all, so clearing a big selection shows the busy cursor.
  unselect_all();
}

// ---------------------------------------------------------------- Side panel

void MapEditor::update() {
  // Fills every field from the model; the call to tileset_id_changed also connects the palette's
  // selection, once.
  update_map_id_field();
  update_description_to_gui();
  update_size_field();
  layer_range_changed();
  update_world_field();
  update_floor_field();
  update_location_field();
  update_tileset_field();
  update_music_field();
  border_set_tileset_changed();
  tileset_id_changed(map->get_tileset_id());
}

void MapEditor::update_map_id_field() {
  map_id_field->setText(map_id);
}

void MapEditor::open_script_requested() {
  // The script's path comes from the quest for this map id; the signal asks for it to be opened.
  emit open_file_requested(get_quest(), get_quest().get_map_script_path(map_id));
}

void MapEditor::update_description_to_gui() {
  DescriptionField::show(*description_field, get_database(), ResourceType::MAP, map_id);
}

void MapEditor::set_description_from_gui() {
  DescriptionField::apply(*description_field, get_database(), ResourceType::MAP, map_id, *this);
}

void MapEditor::update_size_field() {
  size_field->set_size(map->get_size());
}

void MapEditor::change_size_requested() {
  const QSize size = size_field->get_size();
  // Only a real change makes a command, so leaving the field untouched adds no undo step.
  if (size != map->get_size()) {
    try_command(new SetSizeCommand(*map, size, tr("Map size")));
  }
}

void MapEditor::update_min_layer_field() {
  set_value_quietly(min_layer_field, map->get_min_layer());
}

void MapEditor::update_max_layer_field() {
  set_value_quietly(max_layer_field, map->get_max_layer());
}

// Returns true at once when the removed layers are empty; otherwise asks first and, on cancel,
// puts the field back to the current layer.
bool MapEditor::confirm_layer_removal(QSpinBox* field, int num_entities, int current_layer) {
  if (num_entities <= 0) {
    return true;
  }
  // The field's signals are off while the box is open: the field losing focus to it would emit
  // editingFinished again and start a second request.
  const bool was_blocked = field->blockSignals(true);
  GuiTools::MessageBoxRequest request;
  request.icon = QMessageBox::Warning;
  request.parent = this;
  request.title = tr("Layer not empty");
  request.text = tr("This layer is not empty: %1 entities will be destroyed.").arg(num_entities);
  request.buttons = QMessageBox::Ok | QMessageBox::Cancel;
  request.default_button = QMessageBox::Ok;
  const QMessageBox::StandardButton answer = GuiTools::show_message_box(request);
  field->blockSignals(was_blocked);
  if (answer != QMessageBox::Ok) {
    set_value_quietly(field, current_layer);
    return false;
  }
  return true;
}

void MapEditor::change_min_layer_requested() {
  const int min_layer = min_layer_field->value();
  const int current = map->get_min_layer();
  if (min_layer == current) {
    return;
  }
  int num_entities = 0;
  // Raising the minimum removes the layers from the current minimum up to the new one, excluded:
  // from -2 to 0 it counts the entities of layers -2 and -1. Lowering it counts none.
  for (int layer = current; layer < min_layer; ++layer) {
    num_entities += map->get_num_entities(layer);
  }
  if (confirm_layer_removal(min_layer_field, num_entities, current)) {
    // The layer commands take the editor, not the model.
    try_command(new SetMinLayerCommand(*this, min_layer));
  }
}

void MapEditor::change_max_layer_requested() {
  const int max_layer = max_layer_field->value();
  const int current = map->get_max_layer();
  if (max_layer == current) {
    return;
  }
  int num_entities = 0;
  // Lowering the maximum removes the layers above the new one up to the current: from 3 to 1 it
  // counts layers 2 and 3. Raising it counts none.
  for (int layer = max_layer + 1; layer <= current; ++layer) {
    num_entities += map->get_num_entities(layer);
  }
  if (confirm_layer_removal(max_layer_field, num_entities, current)) {
    try_command(new SetMaxLayerCommand(*this, max_layer));
  }
}

void MapEditor::layer_range_changed() {
  // Both fields are set quietly, so no request runs back from them.
  update_min_layer_field();
  update_max_layer_field();
  set_layers_supported(map->get_min_layer(), map->get_max_layer());
  get_view_settings().set_layer_range(map->get_min_layer(), map->get_max_layer());
}

void MapEditor::update_world_field() {
  const bool has_world = map->has_world();
  // The check box's signals are blocked so that checking it here does not run
  // world_check_box_changed and issue a command.
  const bool was_blocked = world_check_box->blockSignals(true);
  world_check_box->setChecked(has_world);
  world_check_box->blockSignals(was_blocked);
  world_field->setEnabled(has_world);
  // Without a world the text stays, so checking the box again can give the map that text.
  if (has_world) {
    world_field->setText(map->get_world());
  }
}

void MapEditor::world_check_box_changed() {
  if (world_check_box->isChecked()) {
    world_field->setEnabled(true);
    // Checking the box sets the world only when the field already holds text; with an empty field
    // the map stays without a world until the text is edited.
    if (!map->has_world() && !world_field->text().isEmpty()) {
      try_command(new SetWorldCommand(*map, world_field->text(), tr("Map world")));
    }
  } else {
    world_field->setEnabled(false);
    if (map->has_world()) {
      // An empty world removes it from the map.
      try_command(new SetWorldCommand(*map, QString(), tr("Map world")));
    }
  }
}

void MapEditor::change_world_requested() {
  if (world_field->text() != map->get_world()) {
    try_command(new SetWorldCommand(*map, world_field->text(), tr("Map world")));
  }
}

void MapEditor::update_floor_field() {
  const bool has_floor = map->has_floor();
  const bool was_blocked = floor_check_box->blockSignals(true);
  floor_check_box->setChecked(has_floor);
  floor_check_box->blockSignals(was_blocked);
  floor_field->setEnabled(has_floor);
  if (has_floor) {
    // A floor that the file holds beyond the usual range widens it: the field
    // would clamp it, and leaving the field would then change the map.
    const int floor = map->get_floor();
    floor_field->setRange(std::min(floor_field->minimum(), floor), std::max(floor_field->maximum(), floor));
    set_value_quietly(floor_field, floor);
  }
}

void MapEditor::floor_check_box_changed() {
  if (floor_check_box->isChecked()) {
    floor_field->setEnabled(true);
    // Checking the box gives the map the floor the field shows.
    if (!map->has_floor()) {
      try_command(new SetFloorCommand(*map, floor_field->value(), tr("Map floor")));
    }
  } else {
    floor_field->setEnabled(false);
    if (map->has_floor()) {
      // no_floor takes the map's floor away.
      try_command(new SetFloorCommand(*map, no_floor, tr("Map floor")));
    }
  }
}

void MapEditor::change_floor_requested() {
  if (floor_field->value() != map->get_floor()) {
    try_command(new SetFloorCommand(*map, floor_field->value(), tr("Map floor")));
  }
}

void MapEditor::update_location_field() {
  location_field->set_point(map->get_location());
}

void MapEditor::change_location_requested() {
  const QPoint location = location_field->get_point();
  if (location != map->get_location()) {
    try_command(new SetLocationCommand(*map, location, tr("Map location")));
  }
}

void MapEditor::update_tileset_field() {
  tileset_field->set_selected_id(map->get_tileset_id());
}

void MapEditor::tileset_id_changed(const QString&) {
  update_tileset_field();
  update_tileset_view();
  border_set_tileset_changed();
  // UniqueConnection keeps one connection however many times the tileset changes.
  connect(tileset_view, &TilesetView::selection_changed_by_user, this, &MapEditor::tileset_selection_changed,
          Qt::UniqueConnection);
}

void MapEditor::tileset_selector_activated() {
  const QString tileset_id = tileset_field->get_selected_id();
  if (tileset_id != map->get_tileset_id()) {
    // A refused change puts the selector back to the model's tileset.
    if (!try_command(new SetTilesetCommand(*map, tileset_id, tr("Tileset")))) {
      update_tileset_field();
    }
  }
}

void MapEditor::open_tileset_requested(const QString& tileset_id) {
  // An empty id stands for the map's tileset; with neither, nothing is opened.
  const QString id = tileset_id.isEmpty() ? map->get_tileset_id() : tileset_id;
  if (id.isEmpty()) {
    return;
  }
  emit open_file_requested(get_quest(), get_quest().get_tileset_data_file_path(id));
}

void MapEditor::update_music_field() {
  music_field->set_selected_id(map->get_music_id());
}

void MapEditor::music_selector_activated() {
  const QString music_id = music_field->get_selected_id();
  if (music_id != map->get_music_id()) {
    // The quest's music is stopped before the map's music changes.
    Audio::stop_music(get_quest());
    try_command(new SetMusicCommand(*map, music_id, tr("Music")));
  }
}

TilesetModel* MapEditor::find_tileset(const QString& tileset_id) {
  // An empty id means the map's tileset. The result is null when there is no id at all or when
  // loading throws; run_showing_errors reports that error.
  const QString id = tileset_id.isEmpty() ? map->get_tileset_id() : tileset_id;
  if (id.isEmpty()) {
    return nullptr;
  }
  TilesetModel* tileset = nullptr;
  GuiTools::run_showing_errors([&] { tileset = get_quest().get_tileset(id); });
  return tileset;
}

void MapEditor::update_tileset_view() {
  TilesetModel* tileset = find_tileset(patterns_tileset_field->get_selected_id());
  // When no tileset is found the palette keeps the one it shows.
  if (tileset != nullptr) {
    tileset_view->set_tileset(tileset);
  }
}

void MapEditor::border_set_tileset_changed() {
  const QString selected = border_set_tileset_field->get_selected_id();
  const QString id = selected.isEmpty() ? map->get_tileset_id() : selected;
  GuiTools::run_showing_errors([&] { border_set_field->set_tileset_id(get_quest(), id); });
}

void MapEditor::tileset_selection_changed() {
  // Picking patterns ends the adding of a toolbar type: the buttons are unchecked, and the view
  // gets the palette's tileset id, empty for the map's, with the picked pattern indexes.
  uncheck_entity_creation_buttons();
  const QString tileset_id = patterns_tileset_field->get_selected_id();
  TilesetModel* tileset = find_tileset(tileset_id);
  if (tileset != nullptr) {
    map_view->tileset_selection_changed(tileset_id, tileset->get_selected_indexes());
  }
}

void MapEditor::map_selection_changed() {
  // Skipped while the model is in bulk mode; map_bulk_mode_changed runs it once at the end.
  if (map->is_bulk_mode()) {
    return;
  }
  const bool empty = map_view->is_selection_empty();
  emit can_cut_changed(!empty);
  emit can_copy_changed(!empty);
  emit can_group_ungroup_changed();

  // One pass over the selection, reading the engine's records: a selection
  // may hold every tile of a big map, whose patterns are few.
  const EntityIndexes selection = map_view->get_selected_entities();
  const TileFields tile_fields;
  std::string common;
  bool common_cleared = false;
  std::vector<std::pair<std::string_view, std::unordered_set<std::string_view>>> patterns_by_tileset;
  for (int i = 0; i < selection.size(); ++i) {
    const Velmora::EntityData& data = map->get_internal_entity(selection[i]);
    const Velmora::EntityField* tileset_field = tile_fields.tileset(data);
    const std::string_view tileset =
        tileset_field != nullptr ? std::string_view(data.get_string(*tileset_field)) : std::string_view();
    // The first entity's tileset, empty when its type has no such field, becomes the common one;
    // any tile or dynamic tile with another value clears it. Tiles of tilesets A, A and B end with
    // no common tileset, and the palette then shows the map's own.
    if (i == 0) {
      common = std::string(tileset);
    }
    const EntityType type = data.get_type();
    if ((type == EntityType::TILE || type == EntityType::DYNAMIC_TILE) && tileset != common) {
      common_cleared = true;
    }
    const Velmora::EntityField* pattern_field = tile_fields.pattern(data);
    // Only entities with both fields and a non-empty pattern give patterns.
    if (tileset_field == nullptr || pattern_field == nullptr || data.get_string(*pattern_field).empty()) {
      continue;
    }
    // A linear search over few tilesets; each set keeps every pattern id once.
    auto it = std::find_if(patterns_by_tileset.begin(), patterns_by_tileset.end(),
                           [&tileset](const auto& entry) { return entry.first == tileset; });
    if (it == patterns_by_tileset.end()) {
      it = patterns_by_tileset.insert(patterns_by_tileset.end(), { tileset, {} });
    }
    it->second.insert(std::string_view(data.get_string(*pattern_field)));
  }
  if (common_cleared) {
    common.clear();
  }
  const QString common_id = QString::fromStdString(common);
  // An empty id selects the entry "(Tileset of the map)"; through currentTextChanged this also
  // updates the palette's view.
  patterns_tileset_field->set_selected_id(common_id);

  // A tileset that cannot be read was said when the palette changed to it:
  // following the selection says nothing more.
  const QString tileset_id = common_id.isEmpty() ? map->get_tileset_id() : common_id;
  TilesetModel* tileset = nullptr;
  try {
    tileset = tileset_id.isEmpty() ? nullptr : get_quest().get_tileset(tileset_id);
  } catch (const EditorException&) {
  }
  if (tileset == nullptr) {
    return;
  }
  QList<int> pattern_indexes;
  for (const auto& [tileset_value, pattern_ids] : patterns_by_tileset) {
    // Only patterns of the common tileset value are selected: when it is empty, those of entities
    // whose tileset value is empty.
    if (tileset_value != common) {
      continue;
    }
    for (const std::string_view pattern_id : pattern_ids) {
      pattern_indexes.append(tileset->id_to_index(QString::fromUtf8(pattern_id.data(), pattern_id.size())));
    }
  }
  // Indexes are sorted ascending before being given to the tileset.
  std::sort(pattern_indexes.begin(), pattern_indexes.end());
  tileset->set_selected_indexes(pattern_indexes);
}

void MapEditor::map_bulk_mode_changed(bool bulk_mode) {
  // Leaving bulk mode catches up with the selection changes skipped during it.
  if (!bulk_mode) {
    map_selection_changed();
  }
}

void MapEditor::entity_creation_button_triggered(EntityType type, bool checked) {
  // Unchecking the button stops adding and returns the view to idle.
  if (!checked) {
    map_view->start_state_idle();
    return;
  }
  GuiTools::run_showing_errors([&] {
    EntityModelPtr entity = EntityModel::create(*map, type);
    // A type that gives no entity starts nothing.
    if (entity == nullptr) {
      return;
    }
    AddableEntities entities;
    // The new entity has no index yet, an empty EntityIndex.
    entities.emplace_back(std::move(entity), EntityIndex());
    map_view->start_state_adding_entities(std::move(entities), true);
  });
  // The map's tileset selection is cleared even when no entity was made.
  if (TilesetModel* tileset = map->get_tileset_model()) {
    tileset->clear_selection();
  }
  for (QAction* action : entity_creation_toolbar->actions()) {
    bool is_int = false;
    const int action_type = action->data().toInt(&is_int);
    // Only actions whose data converts to an int take part; the chosen type's action is checked,
    // every other one unchecked.
    if (is_int) {
      action->setChecked(action_type == static_cast<int>(type));
    }
  }
}

void MapEditor::uncheck_entity_creation_buttons() {
  // Runs when the view stops a state and when the palette's selection changes.
  for (QAction* action : entity_creation_toolbar->actions()) {
    action->setChecked(false);
  }
}

void MapEditor::update_status_bar() {
  // Returns when no status bar was built.
  if (status_bar == nullptr) {
    return;
  }
  const QPoint view_point = map_view->mapFromGlobal(QCursor::pos());
  // With no entity under the cursor the layer shown is the map's minimum.
  int layer = map->get_min_layer();
  QString suffix;
  const EntityIndex index = map_view->get_entity_index_under_cursor();
  if (index.is_valid()) {
    suffix = tr(" - %1").arg(EnumTraits<EntityType>::get_friendly_name(map->get_entity_type(index)));
    const QString name = map->get_entity_name(index);
    if (!name.isEmpty()) {
      suffix += tr(": %1").arg(name);
    }
    layer = map->get_entity_layer(index);
  }

  QString message;
  // A message is shown only while the cursor is inside the view; otherwise the bar is cleared.
  if (view_point.x() >= 0 && view_point.y() >= 0 && view_point.x() < map_view->width() &&
      view_point.y() < map_view->height()) {
    const QPointF scene_point = map_view->mapToScene(view_point);
    // Each coordinate rounds to the nearest whole, halves away from zero: 12.5 gives 13 and -12.5
    // gives -13. The scene margin is then taken off and the point passed through Point::round_8.
    const QPoint rounded(static_cast<int>(std::lround(scene_point.x())), static_cast<int>(std::lround(scene_point.y())));
    const QPoint xy = Point::round_8(rounded - MapScene::get_margin_top_left());
    // The message is x,y,layer, then " - " and the type's friendly name, then ": " and the
    // entity's name when it has one.
    message = QString("%1,%2,%3").arg(xy.x()).arg(xy.y()).arg(layer) + suffix;
  }
  if (message.isEmpty()) {
    status_bar->clearMessage();
  } else {
    status_bar->showMessage(message);
  }
}

// ---------------------------------------------------------------- Requests

void MapEditor::edit_entity_requested(const EntityIndex& index, EntityModelPtr& entity_after) {
  // A null entity means no edit was made; an entity removed meanwhile is skipped too.
  if (entity_after == nullptr || !map->entity_exists(index)) {
    return;
  }
  const QString old_name = map->get_entity_name(index);
  const QString new_name = entity_after->get_name();
  bool rename_destination = false;
  // A renamed destination goes through refactor_destination_name only when it had a name, is a
  // destination, has its teletransporter update flag set and
  // is_destination_named_by_teletransporters finds the old name.
  if (!old_name.isEmpty() && old_name != new_name && map->get_entity_type(index) == EntityType::DESTINATION) {
    const auto* destination = dynamic_cast<const Destination*>(&map->get_entity(index));
    rename_destination = destination != nullptr && destination->get_update_teletransporters() &&
                         is_destination_named_by_teletransporters(old_name);
  }
  // The command takes the edited entity; refactor_destination_name then receives it instead of
  // try_command.
  auto* command = new EditEntityCommand(*this, index, std::move(entity_after));
  if (rename_destination) {
    refactor_destination_name(command, old_name, new_name);
  } else {
    try_command(command);
  }
}

void MapEditor::move_entities_requested(const EntityIndexes& indexes, const QPoint& translation,
                                        bool allow_merge_to_previous) {
  // Empty requests make no command; allow_merge_to_previous is handed to the command.
  if (!indexes.isEmpty()) {
    try_command(new MoveEntitiesCommand(*this, indexes, translation, allow_merge_to_previous));
  }
}

void MapEditor::resize_entities_requested(const QMap<EntityIndex, QRect>& boxes, bool allow_merge_to_previous) {
  if (!boxes.isEmpty()) {
    try_command(new ResizeEntitiesCommand(*this, boxes, allow_merge_to_previous));
  }
}

void MapEditor::convert_tiles_requested(const EntityIndexes& indexes) {
  // Nothing happens unless every index is a tile.
  if (indexes.isEmpty() || !map->are_tiles(indexes)) {
    return;
  }
  // All tiles must share the first one's kind: a mix of static and dynamic tiles converts nothing.
  const bool dynamic = map->get_entity_type(indexes.first()) == EntityType::DYNAMIC_TILE;
  for (const EntityIndex& index : indexes) {
    if ((map->get_entity_type(index) == EntityType::DYNAMIC_TILE) != dynamic) {
      return;
    }
  }
  if (dynamic) {
    try_command(new ConvertTilesFromDynamicCommand(*this, indexes));
  } else {
    try_command(new ConvertTilesToDynamicCommand(*this, indexes));
  }
}

void MapEditor::change_tiles_pattern_requested(const EntityIndexes& indexes) {
  if (indexes.isEmpty() || !map->are_tiles(indexes)) {
    return;
  }
  // All tiles must share the first one's "tileset" value; an empty value makes find_tileset use
  // the map's tileset.
  const QString tileset_id = map->get_entity_field(indexes.first(), "tileset").toString();
  for (const EntityIndex& index : indexes) {
    if (map->get_entity_field(index, "tileset").toString() != tileset_id) {
      return;
    }
  }
  TilesetModel* tileset = find_tileset(tileset_id);
  if (tileset == nullptr) {
    return;
  }
  QString pattern_id;
  {
    PatternPickerDialog dialog(*tileset, this);
    if (GuiTools::exec_dialog(dialog) != QDialog::Accepted) {
      return;
    }
    pattern_id = dialog.get_pattern_id();
  }
  // No pattern, or several, chosen: nothing to give the tiles.
  if (pattern_id.isEmpty()) {
    return;
  }
  bool changes = false;
  for (const EntityIndex& index : indexes) {
    // Once a differing pattern is found, the || stops comparing the rest.
    changes = changes || map->get_entity_field(index, "pattern").toString() != pattern_id;
  }
  // The command is made only when at least one tile gets a new pattern.
  if (changes) {
    try_command(new ChangeTilesPatternCommand(*this, indexes, pattern_id));
  }
}

void MapEditor::set_entities_direction_requested(const EntityIndexes& indexes, int direction) {
  int num_directions = 0;
  QString no_direction_text;
  // The direction is set only when the entities share direction rules; the count and text found
  // are not used here.
  if (indexes.isEmpty() || !map->is_common_direction_rules(indexes, num_directions, no_direction_text)) {
    return;
  }
  try_command(new SetEntitiesDirectionCommand(*this, indexes, direction));
}

void MapEditor::set_entities_layer_requested(const EntityIndexes& indexes, int layer) {
  int common_layer = 0;
  // Nothing happens when every entity is already on that layer; entities on mixed layers always
  // make a command.
  if (indexes.isEmpty() || (map->is_common_layer(indexes, common_layer) && common_layer == layer)) {
    return;
  }
  try_command(new SetEntitiesLayerCommand(*this, indexes, layer));
}

void MapEditor::increase_entities_layer_requested(const EntityIndexes& indexes) {
  if (!indexes.isEmpty()) {
    try_command(new IncreaseEntitiesLayerCommand(*this, indexes));
  }
}

void MapEditor::decrease_entities_layer_requested(const EntityIndexes& indexes) {
  if (!indexes.isEmpty()) {
    try_command(new DecreaseEntitiesLayerCommand(*this, indexes));
  }
}

// As with the other layer and order requests, an empty set makes no command.
void MapEditor::bring_entities_to_front_requested(const EntityIndexes& indexes) {
  if (!indexes.isEmpty()) {
    try_command(new BringEntitiesToFrontCommand(*this, indexes));
  }
}

void MapEditor::bring_entities_to_back_requested(const EntityIndexes& indexes) {
  if (!indexes.isEmpty()) {
    try_command(new BringEntitiesToBackCommand(*this, indexes));
  }
}

void MapEditor::set_entities_locked_requested(const EntityIndexes& indexes, bool locked) {
  if (!indexes.isEmpty()) {
    try_command(new SetEntitiesLockedCommand(*this, indexes, locked));
  }
}

void MapEditor::add_entities_requested(AddableEntities& entities, bool replace_selection) {
  // The caller's entities are moved into the command.
  if (!entities.empty()) {
    try_command(new AddEntitiesCommand(*this, std::move(entities), replace_selection));
  }
}

void MapEditor::remove_entities_requested(const EntityIndexes& indexes) {
  if (!indexes.isEmpty()) {
    try_command(new RemoveEntitiesCommand(*this, indexes));
  }
}

void MapEditor::set_entities_grouped_requested(const EntityIndexes& indexes, bool grouped) {
  if (indexes.isEmpty()) {
    return;
  }
  // grouped picks GroupEntitiesCommand, otherwise UngroupEntitiesCommand.
  if (grouped) {
    try_command(new GroupEntitiesCommand(*this, indexes));
  } else {
    try_command(new UngroupEntitiesCommand(*this, indexes));
  }
}

}  // namespace VelmoraEditor
