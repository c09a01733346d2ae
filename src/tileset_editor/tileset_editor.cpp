/*
 * Edits one tileset in a tab: a side panel with the tileset's own fields, a Patterns page and a
 * Contours page, and a TilesetView beside it in a splitter, all working on one TilesetModel owned
 * by the editor. Widgets and views only emit requests; the request slots check them and push undo
 * commands through try_command, and the model's change signals refresh the panel through the
 * update_* methods, which also run when the selection changes. The constructor builds the form,
 * creates the model and hands it to the views before connecting the form. Changes on disk are
 * noticed by comparing a SHA-256 digest of the data file with the digest of the last load or save.
 */
#include "tileset_editor/tileset_editor.h"
#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/grid_style.h"
#include "core/quest.h"
#include "core/quest_database.h"
#include "core/refactoring.h"
#include "core/rename_service.h"
#include "editor_kit/color_chooser.h"
#include "editor_kit/description_field.h"
#include "editor_kit/enum_selector.h"
#include "editor_kit/gui_tools.h"
#include "editor_kit/input_dialog_with_check_box.h"
#include "editor_kit/widget_tools.h"
#include "models/border_set_model.h"
#include "models/tile_pattern_enum_traits.h"
#include "models/tileset_model.h"
#include "tileset_editor/border_set_tree_view.h"
#include "tileset_editor/change_border_set_id_dialog.h"
#include "tileset_editor/tile_patterns_list_view.h"
#include "tileset_editor/tileset_editor_commands.h"
#include "tileset_editor/tileset_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <memory>

namespace VelmoraEditor {

using namespace TilesetEditorCommands;
using namespace WidgetTools;

namespace {

QLabel* make_label(const QString& text, const char* name) {
  return named(new QLabel(text), name);
}

/**
 * \brief Whether a selector's choice changes nothing: no pattern is selected,
 * or all the selected ones already have that value.
 */
template <typename Value>
bool selection_already_has(const TilesetModel& model,
                           bool (TilesetModel::*is_common)(const QList<int>&, Value&) const, Value value) {
  // With three selected patterns that all have ground X and X chosen, is_common gives true and
  // writes X, so nothing is sent; with mixed grounds it gives false and the choice goes to all of
  // them.
  Value common_value = value;
  return model.is_selection_empty() ||
         ((model.*is_common)(model.get_selected_indexes(), common_value) && common_value == value);
}

}  // namespace

TilesetEditor::TilesetEditor(Quest& quest, const QString& path, QWidget* parent) : Editor(quest, path, parent) {
  // The widgets must exist before anything below touches them.
  build_form();

  tileset_id = find_resource_element_id(ResourceType::TILESET, tr("File '%1' is not a tileset").arg(path));

  set_title(tr("Tileset %1").arg(get_file_name_without_extension()));
  set_icon(QIcon(":/images/icon_resource_tileset.svg"));
  set_close_confirm_message(tr("Tileset '%1' has been modified. Save changes?").arg(tileset_id));
  set_select_all_supported(true);
  set_zoom_supported(true);
  set_grid_supported(true);

  // The model is parented to the editor and created only once the tileset id is known.
  model = new TilesetModel(quest, tileset_id, this);
  // The editor reloads the model itself in tileset_data_file_changed, after comparing digests and
  // asking about unsaved changes.
  model->set_auto_refresh_data_file(false);
  // Digest of the content just loaded; a later change notice with the same digest reloads nothing.
  disk_digest = read_data_file_digest();
  // The freshly loaded content is the undo stack's clean state.
  get_undo_stack().setClean();

  // The side panel gets 400 pixels and the view the rest: after the resize to a width of 1000 in
  // build_form that gives 400 and 600, and qMax keeps the second size from going negative on a
  // narrower editor.
  splitter->setSizes({400, qMax(width() - 400, 0)});

  // The list adopts the model's own selection model, which connect_form also listens to.
  patterns_list_view->set_model(*model);
  // set_tileset gives the tree its model and with it a new selection model; connect_form connects
  // that selection model, so this call has to come first.
  border_sets_tree_view->set_tileset(*model);
  tileset_view->set_tileset(model);
  tileset_view->set_view_settings(get_view_settings());

  // The view settings given to the tileset view above are filled from the stored settings, then
  // update fills every field from the model.
  load_settings();
  update();
  // Connected last, so filling the fields above sends no change requests.
  connect_form();

  // The page tabs keep the colours of their pictures.
  for (QWidget* widget :
       std::initializer_list<QWidget*>{create_border_set_button, delete_border_set_button, border_set_id_button,
                                       rename_border_set_button, pattern_id_button, border_set_inner_field,
                                       animation_separation_field,
                                       repeat_mode_field}) {
    set_auto_icon_color(widget);
  }
}

TilesetEditor::~TilesetEditor() = default;

// Creates every widget of the tab and keeps the ones used later in members; nothing is connected
// here, that is left to connect_form once the model exists.
void TilesetEditor::build_form() {
  setWindowTitle(tr("Tileset editor"));
  resize(1000, 1049);
  auto* main_layout = named(new QHBoxLayout(this), "horizontalLayout");
  main_layout->setContentsMargins(0, 0, 0, 0);
  // Children cannot collapse, so neither the side panel nor the view can be dragged down to
  // nothing.
  splitter = named(new QSplitter(Qt::Horizontal, this), "splitter");
  splitter->setHandleWidth(2);
  splitter->setChildrenCollapsible(false);
  main_layout->addWidget(splitter);

  auto* scroll_area = named(new QScrollArea(splitter), "tileset_side_view_scroll_area");
  // The side panel scrolls when the tab is too short for it.
  scroll_area->setWidgetResizable(true);
  auto* side_view = named(new QWidget(), "tileset_side_view");
  auto* side_layout = named(new QVBoxLayout(side_view), "verticalLayout_2");
  side_layout->setContentsMargins(16, 8, 16, 16);
  scroll_area->setWidget(side_view);

  // The tileset's own properties.
  auto* tileset_properties = named(new QWidget(side_view), "tileset_properties_group_box");
  auto* tileset_form = named(new QFormLayout(tileset_properties), "formLayout");
  tileset_form->setContentsMargins(0, 0, 0, 0);
  tileset_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  tileset_id_field = make_label(QString(), "tileset_id_field");
  tileset_id_field->setMinimumHeight(24);
  tileset_id_field->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
  tileset_id_field->setToolTip(tr("Filename of the tileset (without extension)"));
  tileset_form->addRow(make_label(tr("Tileset id"), "tileset_id_label"), tileset_id_field);
  description_field = named(new QLineEdit(), "description_field");
  description_field->setToolTip(tr("User-friendly description to show in the editor"));
  description_field->setPlaceholderText(tr("Description"));
  tileset_form->addRow(make_label(tr("Description"), "description_label"), description_field);
  background_field = named(new ColorChooser(), "background_field");
  background_field->setToolTip(tr("Background color applied to maps using this tileset"));
  tileset_form->addRow(make_label(tr("Background"), "background_label"), background_field);
  side_layout->addWidget(tileset_properties);

  patterns_border_sets_tab_widget = named(new QTabWidget(side_view), "patterns_border_sets_tab_widget");
  // The tab pages take all the spare height of the side panel.
  side_layout->addWidget(patterns_border_sets_tab_widget, 1);

  // Page "Patterns": the list, then the properties of the selection.
  auto* patterns_view = named(new QWidget(), "patterns_view");
  auto* patterns_layout = named(new QVBoxLayout(patterns_view), "verticalLayout");
  patterns_layout->setContentsMargins(8, 8, 8, 8);
  patterns_layout->setSpacing(8);
  patterns_list_view = named(new TilePatternsListView(patterns_view), "patterns_list_view");
  // The list takes the page's spare height; the properties box keeps its own.
  patterns_layout->addWidget(patterns_list_view, 1);

  auto* pattern_box = named(new QGroupBox(tr("Selection properties"), patterns_view), "pattern_properties_group_box");
  pattern_properties_group_box = pattern_box;
  auto* pattern_form = named(new QFormLayout(pattern_box), "formLayout_2");
  pattern_form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);

  pattern_id_label = make_label(tr("Pattern id"), "pattern_id_label");
  // The id is shown as a label with a rename button, not as an editable field; renaming goes
  // through change_selected_pattern_id_requested.
  pattern_id_field = named(new QWidget(), "pattern_id_field");
  auto* pattern_id_outer_layout = named(new QHBoxLayout(pattern_id_field), "horizontalLayout_3");
  pattern_id_outer_layout->setContentsMargins(0, 0, 0, 0);
  auto* pattern_id_layout = named(new QHBoxLayout(), "pattern_id_layout");
  pattern_id_outer_layout->addLayout(pattern_id_layout);
  pattern_id_value = make_label(QString(), "pattern_id_value");
  pattern_id_value->setToolTip(tr("Name identifying the pattern"));
  pattern_id_layout->addWidget(pattern_id_value);
  pattern_id_button = named(new QToolButton(), "pattern_id_button");
  pattern_id_button->setIcon(QIcon(":/images/icon_rename.svg"));
  pattern_id_button->setToolTip(tr("Rename (F2)"));
  pattern_id_layout->addWidget(pattern_id_button);
  pattern_id_layout->addStretch();
  pattern_form->addRow(pattern_id_label, pattern_id_field);

  ground_label = make_label(tr("Ground"), "ground_label");
  ground_field = named(new EnumSelector<Velmora::Ground>(), "ground_field");
  ground_field->setToolTip(tr("Terrain of the pattern"));
  pattern_form->addRow(ground_label, ground_field);

  default_layer_label = make_label(tr("Default layer"), "default_layer_label");
  default_layer_field = named(new QSpinBox(), "default_layer_field");
  // Any layer from -9999 to 9999 can be typed.
  default_layer_field->setRange(-9999, 9999);
  pattern_form->addRow(default_layer_label, default_layer_field);

  repeat_mode_label = make_label(tr("Repeatable"), "repeat_mode_label");
  repeat_mode_field = named(new EnumSelector<Velmora::PatternRepeatMode>(), "repeat_mode_field");
  pattern_form->addRow(repeat_mode_label, repeat_mode_field);

  scrolling_label = make_label(tr("Scrolling"), "scrolling_label");
  scrolling_field = named(new EnumSelector<Velmora::PatternScrolling>(), "scrolling_field");
  scrolling_field->setToolTip(tr("Kind of animation of the pattern"));
  pattern_form->addRow(scrolling_label, scrolling_field);

  num_frames_label = make_label(tr("Frames"), "num_frames_label");
  auto* frames_layout = named(new QHBoxLayout(), "horizontal_layout_2");
  num_frames_field = named(new QSpinBox(), "num_frames_field");
  // A pattern has at least one frame.
  num_frames_field->setMinimum(1);
  frames_layout->addWidget(num_frames_field);
  // Sits on the frames row; update_animation_separation_field enables it only for multi-frame
  // selections.
  animation_separation_field = named(new EnumSelector<PatternSeparation>(), "animation_separation_field");
  animation_separation_field->setToolTip(tr("Horizontal or vertical separation (only for multi-frame patterns)"));
  frames_layout->addWidget(animation_separation_field);
  pattern_form->addRow(num_frames_label, frames_layout);

  frame_delay_label = make_label(tr("Delay"), "frame_delay_label");
  frame_delay_field = named(new QSpinBox(), "frame_delay_field");
  // A delay in milliseconds from 0 to 999999 in steps of 10, showing 250 until a selection fills
  // it.
  frame_delay_field->setRange(0, 999999);
  frame_delay_field->setSingleStep(10);
  frame_delay_field->setValue(250);
  frame_delay_field->setSuffix(tr(" ms"));
  pattern_form->addRow(frame_delay_label, frame_delay_field);

  mirror_loop_field = named(new QCheckBox(tr("Mirror loop")), "mirror_loop_field");
  // No row label: the check box text names the field.
  pattern_form->addRow(QString(), mirror_loop_field);
  patterns_layout->addWidget(pattern_box);
  patterns_border_sets_tab_widget->addTab(patterns_view, QIcon(":/images/icon_tile.svg"), tr("Patterns"));

  // Page "Contours": the tree and its buttons, then the properties of the selected contour.
  border_sets_view = named(new QWidget(), "border_sets_view");
  auto* border_sets_page_layout = named(new QVBoxLayout(border_sets_view), "verticalLayout_3");
  border_sets_page_layout->setContentsMargins(8, 8, 8, 8);
  border_sets_page_layout->setSpacing(8);
  auto* border_sets_layout = named(new QHBoxLayout(), "border_sets_layout");
  border_sets_layout->setContentsMargins(0, 0, 0, 0);
  border_sets_layout->setSpacing(8);
  border_sets_tree_view = named(new BorderSetTreeView(border_sets_view), "border_sets_tree_view");
  border_sets_layout->addWidget(border_sets_tree_view);
  auto* buttons_layout = named(new QVBoxLayout(), "border_sets_buttons_layout");
  buttons_layout->setContentsMargins(0, 0, 0, 0);
  // Builds each contour button with its object name, resource icon and tool tip.
  const auto make_button = [](const char* name, const char* icon, const QString& tool_tip) {
    auto* button = named(new QPushButton(), name);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setToolTip(tool_tip);
    return button;
  };
  create_border_set_button = make_button("create_border_set_button", ":/images/icon_add.svg", tr("Create contour"));
  rename_border_set_button = make_button("rename_border_set_button", ":/images/icon_rename.svg", tr("Rename (F2)"));
  delete_border_set_button = make_button("delete_border_set_button", ":/images/icon_delete.svg", tr("Delete"));
  buttons_layout->addWidget(create_border_set_button);
  buttons_layout->addWidget(rename_border_set_button);
  buttons_layout->addWidget(delete_border_set_button);
  buttons_layout->addStretch();
  border_sets_layout->addLayout(buttons_layout);
  border_sets_page_layout->addLayout(border_sets_layout, 1);

  auto* border_set_box =
      named(new QGroupBox(tr("Contour properties"), border_sets_view), "border_set_properties_group_box");
  border_set_properties_group_box = border_set_box;
  auto* border_set_form = named(new QFormLayout(border_set_box), "formLayout_3");
  border_set_id_label = make_label(tr("Id"), "border_set_id_label");
  auto* border_set_id_layout = named(new QHBoxLayout(), "border_set_id_layout");
  border_set_id_value = make_label(QString(), "border_set_id_value");
  border_set_id_layout->addWidget(border_set_id_value);
  border_set_id_button = named(new QToolButton(), "border_set_id_button");
  border_set_id_button->setText("...");
  border_set_id_button->setIcon(QIcon(":/images/icon_rename.svg"));
  // F2 belongs to the contour tree: a window-wide shortcut here would take
  // the key from the tileset view and the pattern list too, and then Qt runs
  // neither.
  border_set_id_button->setToolTip(tr("Rename (F2)"));
  border_set_id_layout->addWidget(border_set_id_button);
  border_set_id_layout->addStretch();
  border_set_form->addRow(border_set_id_label, border_set_id_layout);
  auto* border_set_inner_layout = named(new QHBoxLayout(), "border_set_inner_layout");
  border_set_inner_field = named(new QComboBox(), "border_set_inner_field");
  // The order matters: index 0 is outside and index 1 inside, as read and written by
  // update_border_set_inner_field and border_set_inner_selector_activated.
  border_set_inner_field->addItem(QIcon(":/images/icon_outside.svg"), tr("Outside the selection"));
  border_set_inner_field->addItem(QIcon(":/images/icon_inside.svg"), tr("Inside the selection"));
  border_set_inner_layout->addWidget(border_set_inner_field);
  border_set_inner_layout->addStretch();
  border_set_form->addRow(make_label(tr("Positioning"), "border_set_inner_label"), border_set_inner_layout);
  border_sets_page_layout->addWidget(border_set_box);
  patterns_border_sets_tab_widget->addTab(border_sets_view, QIcon(":/images/icon_border_set.svg"), tr("Contours"));
  // The Patterns page shows first.
  patterns_border_sets_tab_widget->setCurrentIndex(0);

  tileset_view = named(new TilesetView(splitter), "tileset_view");
  // Panes are added in order: side panel on the left, tileset view on the right.
  splitter->addWidget(scroll_area);
  splitter->addWidget(tileset_view);
}

// Wires widget signals and view signals to the same request slots, and model signals to the
// update_* methods; it needs the model, and the list's and the tree's models already set.
void TilesetEditor::connect_form() {
  // Descriptions are kept in the quest database, so any change there is shown again here.
  connect(&get_database(), &QuestDatabase::element_description_changed, this,
          &TilesetEditor::update_description_to_gui);
  // editingFinished sends the description once, on Enter or when the field loses the focus, not on
  // each key.
  connect(description_field, &QLineEdit::editingFinished, this, &TilesetEditor::set_description_from_gui);
  // The chooser asks for a change; the model's own change signal sets the chooser back to the
  // model's colour.
  connect(background_field, &ColorChooser::color_changed, this, &TilesetEditor::change_background_color);
  connect(model, &TilesetModel::background_color_changed, this, &TilesetEditor::update_background_color);

  // Three ways to rename the selected pattern: the button, the view's request and F2 in the list.
  connect(pattern_id_button, &QToolButton::clicked, this, &TilesetEditor::change_selected_pattern_id_requested);
  connect(tileset_view, &TilesetView::change_selected_pattern_id_requested, this,
          &TilesetEditor::change_selected_pattern_id_requested);
  connect(patterns_list_view, &TilePatternsListView::change_selected_pattern_id_requested, this,
          &TilesetEditor::change_selected_pattern_id_requested);
  connect(model, &TilesetModel::pattern_id_changed, this, &TilesetEditor::update_pattern_id_field);
  connect(tileset_view, &TilesetView::change_selected_patterns_position_requested, this,
          &TilesetEditor::change_selected_patterns_position_requested);
  connect(tileset_view, &TilesetView::resize_selected_pattern_requested, this,
          &TilesetEditor::resize_selected_pattern_requested);

  // activated comes only from the user, so the update methods can set the selector without sending
  // a request back.
  connect(ground_field, &QComboBox::activated, this, &TilesetEditor::ground_selector_activated);
  connect(tileset_view, &TilesetView::change_selected_patterns_ground_requested, this,
          &TilesetEditor::change_selected_patterns_ground_requested);
  connect(model, &TilesetModel::pattern_ground_changed, this, &TilesetEditor::update_ground_field);

  // valueChanged also fires when code sets a new value; update_default_layer_field writes this
  // field with set_value_quietly instead of setValue.
  connect(default_layer_field, &QSpinBox::valueChanged, this,
          &TilesetEditor::change_selected_patterns_default_layer_requested);
  connect(tileset_view, &TilesetView::change_selected_patterns_default_layer_requested, this,
          &TilesetEditor::change_selected_patterns_default_layer_requested);
  connect(model, &TilesetModel::pattern_default_layer_changed, this, &TilesetEditor::update_default_layer_field);

  connect(repeat_mode_field, &QComboBox::activated, this, &TilesetEditor::repeat_mode_selector_activated);
  connect(tileset_view, &TilesetView::change_selected_patterns_repeat_mode_requested, this,
          &TilesetEditor::change_selected_patterns_repeat_mode_requested);
  connect(model, &TilesetModel::pattern_repeat_mode_changed, this, &TilesetEditor::update_repeat_mode_field);

  connect(scrolling_field, &QComboBox::activated, this, &TilesetEditor::scrolling_selector_activated);
  connect(tileset_view, &TilesetView::change_selected_patterns_scrolling_requested, this,
          &TilesetEditor::change_selected_patterns_scrolling_requested);
  connect(model, &TilesetModel::pattern_scrolling_changed, this, &TilesetEditor::update_scrolling_field);

  // Reached on each change of the spin box, whose minimum is 1; update_num_frames_field writes it
  // with set_value_quietly.
  connect(num_frames_field, &QSpinBox::valueChanged, this,
          &TilesetEditor::change_selected_patterns_num_frames_requested);
  connect(model, &TilesetModel::pattern_num_frames_changed, this, &TilesetEditor::update_num_frames_field);
  connect(frame_delay_field, &QSpinBox::valueChanged, this,
          &TilesetEditor::change_selected_patterns_frame_delay_requested);
  connect(model, &TilesetModel::pattern_frame_delay_changed, this, &TilesetEditor::update_frame_delay_field);
  // clicked comes only from the user, not from setChecked in update_mirror_loop_field; the bool
  // becomes 1 or 0 for the int slot.
  connect(mirror_loop_field, &QCheckBox::clicked, this,
          [this](bool checked) { change_selected_patterns_mirror_loop_requested(checked ? 1 : 0); });
  connect(model, &TilesetModel::pattern_mirror_loop_changed, this, &TilesetEditor::update_mirror_loop_field);
  connect(animation_separation_field, &QComboBox::activated, this,
          &TilesetEditor::animation_separation_selector_activated);
  connect(model, &TilesetModel::pattern_separation_changed, this,
          &TilesetEditor::update_animation_separation_field);

  connect(tileset_view, &TilesetView::create_pattern_requested, this, &TilesetEditor::create_pattern_requested);
  connect(tileset_view, &TilesetView::duplicate_selected_patterns_requested, this,
          &TilesetEditor::duplicate_selected_patterns_requested);
  connect(tileset_view, &TilesetView::create_border_set_requested, this,
          &TilesetEditor::create_border_set_requested);
  connect(patterns_list_view, &TilePatternsListView::delete_selected_patterns_requested, this,
          &TilesetEditor::delete_selected_patterns_requested);
  connect(tileset_view, &TilesetView::delete_selected_patterns_requested, this,
          &TilesetEditor::delete_selected_patterns_requested);

  connect(delete_border_set_button, &QPushButton::clicked, this,
          &TilesetEditor::delete_border_set_selection_requested);
  connect(border_sets_tree_view, &BorderSetTreeView::delete_border_sets_requested, this,
          &TilesetEditor::delete_border_sets_requested);
  connect(border_sets_tree_view, &BorderSetTreeView::delete_border_set_patterns_requested, this,
          &TilesetEditor::delete_border_set_patterns_requested);
  connect(border_sets_tree_view, &BorderSetTreeView::change_border_set_patterns_requested, this,
          &TilesetEditor::change_border_set_patterns_requested);
  // The button creates a contour with no patterns; the view's request carries the patterns to put
  // in it.
  connect(create_border_set_button, &QPushButton::clicked, this,
          [this]() { create_border_set_requested(QList<QString>()); });
  // Any change in the model's shared selection, from the view or the list, refreshes the Patterns
  // page.
  connect(&model->get_selection_model(), &QItemSelectionModel::selectionChanged, this,
          &TilesetEditor::update_pattern_view);
  connect(rename_border_set_button, &QPushButton::clicked, this,
          &TilesetEditor::change_selected_border_set_id_requested);
  connect(border_set_id_button, &QToolButton::clicked, this,
          &TilesetEditor::change_selected_border_set_id_requested);
  connect(border_sets_tree_view, &BorderSetTreeView::change_selected_border_set_id_requested, this,
          &TilesetEditor::change_selected_border_set_id_requested);
  connect(model, &TilesetModel::border_set_id_changed, this, &TilesetEditor::update_border_set_id_field);
  connect(border_set_inner_field, &QComboBox::activated, this, &TilesetEditor::border_set_inner_selector_activated);
  connect(model, &TilesetModel::border_set_inner_changed, this, &TilesetEditor::update_border_set_inner_field);
  // Selection changes in the contour tree refresh the Contours page.
  connect(border_sets_tree_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TilesetEditor::update_border_set_view);
  // tileset_data_file_changed decides whether the change on disk is reloaded.
  connect(model, &TilesetModel::tileset_data_file_changed, this, &TilesetEditor::tileset_data_file_changed);
  // A reload replaces every pattern and contour: the panel shows them again.
  connect(model, &TilesetModel::modelReset, this, &TilesetEditor::update);
}

TilesetModel& TilesetEditor::get_model() {
  return *model;
}

TilesetView& TilesetEditor::get_tileset_view() {
  return *tileset_view;
}

// A file that cannot be opened gives an empty array, so two failed reads compare equal.
QByteArray TilesetEditor::read_data_file_digest() const {
  QFile file(get_file_path());
  if (!file.open(QIODevice::ReadOnly)) {
    return QByteArray();
  }
  // The whole file is hashed with SHA-256; only equality of digests is used.
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

void TilesetEditor::save() {
  // When model->save() throws, the digest below is not updated.
  model->save();
  // Read back from disk after saving, so a change notice for this save finds the same digest and
  // reloads nothing.
  disk_digest = read_data_file_digest();
}

void TilesetEditor::select_all() {
  tileset_view->select_all();
}

void TilesetEditor::unselect_all() {
  tileset_view->unselect_all();
}

void TilesetEditor::load_settings() {
  EditorSettings settings;
  ViewSettings& view_settings = get_view_settings();
  // Zoom, grid visibility and grid size are set only here, when the tab opens; reload_settings
  // sets the grid style and colour and can also be run alone.
  view_settings.set_zoom(settings.get_value_double(EditorSettings::tileset_zoom));
  view_settings.set_grid_visible(settings.get_value_bool(EditorSettings::tileset_grid_show_at_opening));
  view_settings.set_grid_size(settings.get_value_size(EditorSettings::tileset_grid_size));
  reload_settings();
}

void TilesetEditor::reload_settings() {
  EditorSettings settings;
  ViewSettings& view_settings = get_view_settings();
  view_settings.set_grid_style(static_cast<GridStyle>(settings.get_value_int(EditorSettings::tileset_grid_style)));
  view_settings.set_grid_color(settings.get_value_color(EditorSettings::tileset_grid_color));
}

void TilesetEditor::tileset_data_file_changed() {
  if (!QFileInfo::exists(get_file_path())) {
    // Gone: the quest closes the tab of a deleted file; there is nothing to reload.
    return;
  }
  const QByteArray digest = read_data_file_digest();
  if (digest == disk_digest) {
    // This tab's own save, or nothing new.
    return;
  }

  // Without unsaved changes the file is reloaded without asking.
  if (has_unsaved_changes()) {
    GuiTools::MessageBoxRequest request;
    request.icon = QMessageBox::Warning;
    request.parent = this;
    request.title = tr("File changed on disk");
    request.text = tr("Tileset '%1' was changed by another program, and this tab has unsaved changes.\n"
                      "Reload the file and lose the changes of this tab, or keep the changes of this tab "
                      "(the next save replaces the file)?")
                       .arg(tileset_id);
    request.buttons = QMessageBox::Yes | QMessageBox::No;
    request.default_button = QMessageBox::No;
    request.button_texts.insert(QMessageBox::Yes, tr("Reload"));
    request.button_texts.insert(QMessageBox::No, tr("Keep my changes"));
    // Any answer but Reload keeps this tab's content; the new digest is remembered so the same
    // content on disk is not asked about again, and the next save overwrites it.
    if (GuiTools::show_message_box(request) != QMessageBox::Yes) {
      disk_digest = digest;
      return;
    }
  }

  try {
    // A failed load shows the error and keeps the old digest, so a later notice for this same
    // content tries again.
    model->load();
  } catch (const EditorException& ex) {
    GuiTools::show_dialog(ex);
    return;
  }
  disk_digest = digest;
  // The history describes the content that the file no longer has.
  get_undo_stack().clear();
}

// Side panel.

void TilesetEditor::update() {
  // Fills the whole panel from the model; run at opening and after each model reset.
  update_tileset_id_field();
  update_description_to_gui();
  background_field->set_color(model->get_background_color());
  update_pattern_view();
  update_border_set_view();
}

void TilesetEditor::update_tileset_id_field() {
  tileset_id_field->setText(tileset_id);
}

void TilesetEditor::update_background_color() {
  background_field->set_color(model->get_background_color());
}

void TilesetEditor::change_background_color() {
  const QColor color = background_field->get_color();
  // Picking the colour the model already has pushes no command.
  if (color == model->get_background_color()) {
    return;
  }
  if (!try_command(new SetBackgroundCommand(*model, color, tr("Background color")))) {
    // A refused command puts the model's colour back in the chooser.
    update_background_color();
  }
}

void TilesetEditor::update_description_to_gui() {
  // DescriptionField::show and DescriptionField::apply work on the quest database entry of this
  // tileset, not on the tileset model.
  DescriptionField::show(*description_field, get_database(), ResourceType::TILESET, tileset_id);
}

void TilesetEditor::set_description_from_gui() {
  DescriptionField::apply(*description_field, get_database(), ResourceType::TILESET, tileset_id, *this);
}

void TilesetEditor::update_pattern_view() {
  // The separation, delay and mirror loop fields are refreshed through update_num_frames_field.
  update_pattern_id_field();
  update_ground_field();
  update_default_layer_field();
  update_repeat_mode_field();
  update_scrolling_field();
  update_num_frames_field();
  // With nothing selected the whole box is disabled, whatever the fields show.
  pattern_properties_group_box->setEnabled(!model->is_selection_empty());
}

void TilesetEditor::update_pattern_id_field() {
  // An empty id, when get_selected_index gives no pattern, disables the label and the field with
  // its rename button.
  const QString pattern_id = model->index_to_id(model->get_selected_index());
  pattern_id_value->setText(pattern_id);
  pattern_id_label->setEnabled(!pattern_id.isEmpty());
  pattern_id_field->setEnabled(!pattern_id.isEmpty());
}

void TilesetEditor::update_ground_field() {
  Velmora::Ground ground = Velmora::Ground::EMPTY;
  // Enabled only when is_common_pattern_ground reports one common ground for the selection,
  // written into ground; otherwise the selector is disabled and keeps showing its last value.
  const bool common = model->is_common_pattern_ground(model->get_selected_indexes(), ground);
  ground_label->setEnabled(common);
  ground_field->setEnabled(common);
  if (common) {
    ground_field->set_selected_value(ground);
  }
}

void TilesetEditor::update_default_layer_field() {
  int default_layer = 0;
  const bool common = model->is_common_pattern_default_layer(model->get_selected_indexes(), default_layer);
  default_layer_label->setEnabled(common);
  default_layer_field->setEnabled(common);
  if (common) {
    // set_value_quietly, because this field's valueChanged is connected to the default layer
    // request.
    set_value_quietly(default_layer_field, default_layer);
  }
}

void TilesetEditor::update_repeat_mode_field() {
  Velmora::PatternRepeatMode repeat_mode = Velmora::PatternRepeatMode::ALL;
  const bool common = model->is_common_pattern_repeat_mode(model->get_selected_indexes(), repeat_mode);
  repeat_mode_label->setEnabled(common);
  repeat_mode_field->setEnabled(common);
  if (common) {
    repeat_mode_field->set_selected_value(repeat_mode);
  }
}

void TilesetEditor::update_scrolling_field() {
  Velmora::PatternScrolling scrolling = Velmora::PatternScrolling::NONE;
  const bool common = model->is_common_pattern_scrolling(model->get_selected_indexes(), scrolling);
  scrolling_label->setEnabled(common);
  scrolling_field->setEnabled(common);
  if (common) {
    scrolling_field->set_selected_value(scrolling);
  }
}

void TilesetEditor::update_num_frames_field() {
  int num_frames = 1;
  const bool common = model->is_common_pattern_num_frames(model->get_selected_indexes(), num_frames);
  num_frames_label->setEnabled(common);
  num_frames_field->setEnabled(common);
  if (common) {
    // set_value_quietly, because this field's valueChanged is connected to the frames request.
    set_value_quietly(num_frames_field, num_frames);
  }
  // The other animation fields depend on the frame count, so they are refreshed with it, also when
  // the model reports a new frame count.
  update_animation_separation_field();
  update_frame_delay_field();
  update_mirror_loop_field();
}

void TilesetEditor::update_animation_separation_field() {
  const QList<int> indexes = model->get_selected_indexes();
  PatternSeparation separation = PatternSeparation::HORIZONTAL;
  // Enabled only for multi-frame patterns that share one separation; the label is not part of this
  // field and stays as it is.
  const bool common =
      model->are_patterns_multi_frame(indexes) && model->is_common_pattern_separation(indexes, separation);
  animation_separation_field->setEnabled(common);
  if (common) {
    animation_separation_field->set_selected_value(separation);
  }
}

void TilesetEditor::update_frame_delay_field() {
  int frame_delay = 0;
  const bool common = model->is_common_pattern_frame_delay(model->get_selected_indexes(), frame_delay);
  frame_delay_label->setEnabled(common);
  frame_delay_field->setEnabled(common);
  if (common) {
    // set_value_quietly, because this field's valueChanged is connected to the frame delay
    // request.
    set_value_quietly(frame_delay_field, frame_delay);
  }
}

void TilesetEditor::update_mirror_loop_field() {
  bool mirror_loop = false;
  const bool common = model->is_common_pattern_mirror_loop(model->get_selected_indexes(), mirror_loop);
  mirror_loop_field->setEnabled(common);
  if (common) {
    // setChecked does not emit clicked, so no mirror loop request comes back.
    mirror_loop_field->setChecked(mirror_loop);
  }
}

// Pattern requests.

void TilesetEditor::try_pattern_command(QUndoCommand* command, void (TilesetEditor::*refresh)()) {
  // When try_command refuses the command, the given field is refreshed so it shows the model's
  // value instead of the rejected one; a null refresh skips that.
  if (!try_command(command) && refresh != nullptr) {
    (this->*refresh)();
  }
}

void TilesetEditor::change_selected_patterns_position_requested(const QPoint& delta) {
  const QList<int> indexes = model->get_selected_indexes();
  if (indexes.isEmpty()) {
    return;
  }
  // One pattern is moved to an absolute position: at (16, 32) with a delta of (8, 0) it goes to
  // (24, 32). Several patterns are moved by the delta in one command.
  if (indexes.size() == 1) {
    const int index = indexes.first();
    const QPoint before = model->get_pattern_frame(index).topLeft();
    try_command(new SetPatternPositionCommand(*this, index, before, before + delta));
    return;
  }
  try_command(new SetPatternsPositionCommand(*this, indexes, delta));
}

void TilesetEditor::resize_selected_pattern_requested(const QRect& box) {
  const int index = model->get_selected_index();
  // No single selected pattern: nothing to resize.
  if (index == -1) {
    return;
  }
  // The command gets both the pattern's current frame and the new box.
  try_command(new ResizePatternCommand(*this, index, model->get_pattern_frame(index), box));
}

void TilesetEditor::ground_selector_activated() {
  const Velmora::Ground ground = ground_field->get_selected_value();
  // Skips the command when the choice changes nothing; the view's ground requests go straight to
  // change_selected_patterns_ground_requested without this check.
  if (!selection_already_has(*model, &TilesetModel::is_common_pattern_ground, ground)) {
    change_selected_patterns_ground_requested(ground);
  }
}

void TilesetEditor::change_selected_patterns_ground_requested(Velmora::Ground ground) {
  if (model->is_selection_empty()) {
    return;
  }
  // On refusal, update_ground_field puts the selector back on the model's ground.
  try_pattern_command(new SetPatternsGroundCommand(*model, model->get_selected_ids(), ground, tr("Ground")),
                      &TilesetEditor::update_ground_field);
}

void TilesetEditor::change_selected_patterns_default_layer_requested(int default_layer) {
  // Reached from the spin box on each value change and from the view; with nothing selected there
  // is nothing to change.
  if (model->is_selection_empty()) {
    return;
  }
  try_pattern_command(
      new SetPatternsDefaultLayerCommand(*model, model->get_selected_ids(), default_layer, tr("Default layer")),
      &TilesetEditor::update_default_layer_field);
}

void TilesetEditor::repeat_mode_selector_activated() {
  const Velmora::PatternRepeatMode repeat_mode = repeat_mode_field->get_selected_value();
  // Same check as for the ground: a choice that changes nothing pushes no command.
  if (!selection_already_has(*model, &TilesetModel::is_common_pattern_repeat_mode, repeat_mode)) {
    change_selected_patterns_repeat_mode_requested(repeat_mode);
  }
}

void TilesetEditor::change_selected_patterns_repeat_mode_requested(Velmora::PatternRepeatMode repeat_mode) {
  if (model->is_selection_empty()) {
    return;
  }
  try_pattern_command(
      new SetPatternsRepeatModeCommand(*model, model->get_selected_ids(), repeat_mode, tr("Repeat mode")),
      &TilesetEditor::update_repeat_mode_field);
}

void TilesetEditor::scrolling_selector_activated() {
  const Velmora::PatternScrolling scrolling = scrolling_field->get_selected_value();
  // Same check as for the ground: a choice that changes nothing pushes no command.
  if (!selection_already_has(*model, &TilesetModel::is_common_pattern_scrolling, scrolling)) {
    change_selected_patterns_scrolling_requested(scrolling);
  }
}

void TilesetEditor::change_selected_patterns_scrolling_requested(Velmora::PatternScrolling scrolling) {
  if (model->is_selection_empty()) {
    return;
  }
  try_pattern_command(
      new SetPatternsScrollingCommand(*model, model->get_selected_ids(), scrolling, tr("Animation")),
      &TilesetEditor::update_scrolling_field);
}

void TilesetEditor::change_selected_patterns_num_frames_requested(int num_frames) {
  if (model->is_selection_empty()) {
    return;
  }
  try_pattern_command(new SetPatternsNumFramesCommand(*model, model->get_selected_ids(), num_frames, tr("Frames")),
                      &TilesetEditor::update_num_frames_field);
}

void TilesetEditor::animation_separation_selector_activated() {
  const PatternSeparation separation = animation_separation_field->get_selected_value();
  // Only this selector reaches change_selected_patterns_separation_requested; the view sends no
  // separation request.
  if (!selection_already_has(*model, &TilesetModel::is_common_pattern_separation, separation)) {
    change_selected_patterns_separation_requested(separation);
  }
}

void TilesetEditor::change_selected_patterns_separation_requested(PatternSeparation separation) {
  if (model->is_selection_empty()) {
    return;
  }
  try_pattern_command(
      new SetPatternsSeparationCommand(*model, model->get_selected_ids(), separation, tr("Animation separation")),
      &TilesetEditor::update_animation_separation_field);
}

void TilesetEditor::change_selected_patterns_frame_delay_requested(int frame_delay) {
  if (model->is_selection_empty()) {
    return;
  }
  try_pattern_command(
      new SetPatternsFrameDelayCommand(*model, model->get_selected_ids(), frame_delay, tr("Frame delay")),
      &TilesetEditor::update_frame_delay_field);
}

void TilesetEditor::change_selected_patterns_mirror_loop_requested(int mirror_loop) {
  if (model->is_selection_empty()) {
    return;
  }
  // Any non-zero value means on.
  try_pattern_command(
      new SetPatternsMirrorLoopCommand(*model, model->get_selected_ids(), mirror_loop != 0, tr("Mirror loop")),
      &TilesetEditor::update_mirror_loop_field);
}

void TilesetEditor::create_pattern_requested(const QString& pattern_id, const QRect& frame,
                                             Velmora::Ground ground) {
  // The view's id, frame and ground go to the command as given.
  try_command(new CreatePatternCommand(*this, pattern_id, frame, ground));
}

void TilesetEditor::duplicate_selected_patterns_requested(const QPoint& delta) {
  if (model->is_selection_empty()) {
    return;
  }
  try_command(new DuplicatePatternsCommand(*this, model->get_selected_ids(), delta));
}

// Asks for confirmation, then deletes all the selected patterns in one command.
void TilesetEditor::delete_selected_patterns_requested() {
  const QList<int> indexes = model->get_selected_indexes();
  if (indexes.isEmpty()) {
    return;
  }

  GuiTools::MessageBoxRequest request;
  request.icon = QMessageBox::Question;
  request.parent = this;
  request.title = tr("Delete confirmation");
  // One pattern is named in the question; several are counted, as in "these 3 patterns".
  request.text = indexes.size() == 1
                     ? tr("Do you really want to delete pattern '%1'?").arg(model->index_to_id(indexes.first()))
                     : tr("Do you really want to delete these %1 patterns?").arg(indexes.size());
  request.buttons = QMessageBox::Yes | QMessageBox::No;
  if (GuiTools::show_message_box(request) != QMessageBox::Yes) {
    return;
  }
  // Declining leaves the model and the undo stack untouched.
  try_command(new DeletePatternsCommand(*this, indexes));
}

// Renames the single selected pattern after asking for the new id, with an option to update the
// maps that use it.
void TilesetEditor::change_selected_pattern_id_requested() {
  const int index = model->get_selected_index();
  if (index == -1) {
    return;
  }
  const QString old_id = model->index_to_id(index);

  InputDialogWithCheckBox dialog(tr("Rename tile pattern"), tr("New pattern id:"),
                                 tr("Update existing maps using this pattern"), old_id, this);
  dialog.set_empty_value_message("Empty pattern id");
  dialog.set_check_box_setting(EditorSettings::tileset_refactoring_change_pattern_id);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  const QString new_id = dialog.get_value();
  // Keeping the same id does nothing.
  if (new_id == old_id) {
    return;
  }
  if (!TilesetModel::is_valid_pattern_id(new_id)) {
    GuiTools::error_dialog("Invalid tile pattern id");
    return;
  }

  // Unchecked, the rename is an ordinary undoable command; checked, it goes through
  // refactor_pattern_id.
  if (!dialog.is_checked()) {
    try_command(new SetPatternIdCommand(*this, index, old_id, new_id));
    return;
  }
  refactor_pattern_id(index, old_id, new_id);
}

// A rename that updates maps is not pushed as an undo command: it leaves the editor as a
// Refactoring request.
void TilesetEditor::refactor_pattern_id(int index, const QString& old_id, const QString& new_id) {
  if (model->pattern_exists(new_id)) {
    // Refused before the main window asks anything about saving.
    GuiTools::error_dialog(tr("Tile pattern '%1' already exists").arg(new_id));
    return;
  }

  // The maps are rewritten only once the tileset holds the new id on disk;
  // a tileset that cannot be saved keeps its old id, in memory too.
  const auto rename_in_tileset = [this, index, old_id, new_id]() {
    // set_pattern_id returns the pattern's new index, which a failed save needs to put the old id
    // back.
    const int new_index = model->set_pattern_id(index, new_id);
    try {
      save();
    } catch (const EditorException&) {
      // The old id comes back in memory and the error goes on to whoever runs this step.
      model->set_pattern_id(new_index, old_id);
      throw;
    }
    // The rename cannot be undone once the maps follow it, nor can what came before.
    get_undo_stack().clear();
  };
  Quest& quest = get_quest();
  const QString tileset = tileset_id;
  // The request is handed up; the rename service runs when the refactoring is run, with
  // rename_in_tileset as its tileset step.
  emit refactoring_requested(Refactoring([&quest, tileset, old_id, new_id, rename_in_tileset]() {
    return RenameService(quest).rename_tile_pattern_with_references(tileset, old_id, new_id, rename_in_tileset);
  }));
}

// Contours.

void TilesetEditor::update_border_set_view() {
  update_border_set_id_field();
  update_border_set_inner_field();
  // The box is enabled only while the tree gives a selected contour, through its row or one of its
  // border kinds.
  border_set_properties_group_box->setEnabled(!border_sets_tree_view->get_selected_border_set_id().isEmpty());
}

void TilesetEditor::create_border_set_requested(const QList<QString>& pattern_ids) {
  bool accepted = false;
  const QString border_set_id = QInputDialog::getText(this, tr("Border set name"), tr("Border set name:"),
                                                      QLineEdit::Normal, QString(), &accepted);
  // Cancel creates nothing.
  if (!accepted) {
    return;
  }
  if (try_command(new CreateBorderSetCommand(*this, border_set_id, pattern_ids))) {
    // Only a contour actually created switches the side panel to the Contours page.
    patterns_border_sets_tab_widget->setCurrentWidget(border_sets_view);
  }
}

void TilesetEditor::delete_border_set_selection_requested() {
  // The tree sorts its selection into contours and border kinds and emits the delete requests
  // handled below.
  border_sets_tree_view->delete_border_set_selection_requested();
}

void TilesetEditor::delete_border_sets_requested(const QList<QString>& border_set_ids) {
  if (border_set_ids.isEmpty()) {
    return;
  }
  // One command for all the listed contours.
  try_command(new DeleteBorderSetsCommand(*this, border_set_ids));
}

void TilesetEditor::delete_border_set_patterns_requested(const QList<QPair<QString, BorderKind>>& patterns) {
  if (patterns.isEmpty()) {
    return;
  }
  try_command(new DeleteBorderSetPatternsCommand(*this, patterns));
}

// The shown id and the rename button follow the tree's selection; an empty id disables the label
// and the button.
void TilesetEditor::update_border_set_id_field() {
  const QString border_set_id = border_sets_tree_view->get_selected_border_set_id();
  border_set_id_value->setText(border_set_id);
  border_set_id_label->setEnabled(!border_set_id.isEmpty());
  border_set_id_button->setEnabled(!border_set_id.isEmpty());
}

// Renames the selected contour with ChangeBorderSetIdDialog, which only closes with OK on a
// non-empty valid id.
void TilesetEditor::change_selected_border_set_id_requested() {
  const QString old_id = border_sets_tree_view->get_selected_border_set_id();
  if (old_id.isEmpty()) {
    return;
  }
  ChangeBorderSetIdDialog dialog(old_id, this);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  const QString new_id = dialog.get_border_set_id();
  // Keeping the same id pushes nothing.
  if (new_id == old_id) {
    return;
  }
  try_command(new SetBorderSetIdCommand(*this, old_id, new_id));
}

void TilesetEditor::update_border_set_inner_field() {
  const QString border_set_id = border_sets_tree_view->get_selected_border_set_id();
  // border_set_exists is checked first, so is_border_set_inner is only asked about a contour the
  // model has; no selection or an unknown contour shows outside, index 0.
  const bool inner = !border_set_id.isEmpty() && model->border_set_exists(border_set_id) &&
                     model->is_border_set_inner(border_set_id);
  border_set_inner_field->setCurrentIndex(inner ? 1 : 0);
}

void TilesetEditor::border_set_inner_selector_activated() {
  const QString border_set_id = border_sets_tree_view->get_selected_border_set_id();
  if (border_set_id.isEmpty()) {
    return;
  }
  const bool inner = border_set_inner_field->currentIndex() == 1;
  // Choosing the positioning it already has pushes no command.
  if (inner == model->is_border_set_inner(border_set_id)) {
    return;
  }
  if (!try_command(new SetBorderSetInnerCommand(*model, {border_set_id}, inner, tr("Border set inner")))) {
    // A refused command sets the combo box back to the model's positioning.
    update_border_set_inner_field();
  }
}

void TilesetEditor::change_border_set_patterns_requested(const QString& border_set_id,
                                                         const QList<QString>& pattern_ids) {
  // The contour's new pattern list is pushed as one undoable change.
  try_command(new SetBorderSetPatternsCommand(*model, {border_set_id}, pattern_ids, tr("Border set patterns")));
}

}  // namespace VelmoraEditor
