/*
 * The sprite editor tab: a side form of sprite, animation and direction properties next to a
 * SpriteView, a SpriteTreeView and a SpritePreviewer, all sharing one SpriteModel. The model's
 * selection drives the form: update_selection refreshes every field, and each model change signal
 * refreshes just its own field. Edits from fields, buttons, the tree and the view become undoable
 * commands sent through try_command, mostly after comparing with the model so unchanged values
 * push nothing. Field refreshes block the widgets' signals so that showing model values is not
 * read back as an edit.
 */
#include "sprite_editor/sprite_editor.h"

#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/grid_style.h"
#include "core/quest.h"
#include "core/quest_database.h"
#include "editor_kit/description_field.h"
#include "editor_kit/gui_tools.h"
#include "editor_kit/pair_spin_box.h"
#include "sprite_editor/change_source_image_dialog.h"
#include "sprite_editor/get_animation_name_dialog.h"
#include "sprite_editor/sprite_editor_commands.h"
#include "sprite_editor/sprite_previewer.h"
#include "sprite_editor/sprite_tree_view.h"
#include "sprite_editor/sprite_view.h"
#include "workspace/resource_selector.h"

#include <stylekit/qlementine_style.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace VelmoraEditor {

using namespace SpriteEditorCommands;
using Index = SpriteModel::Index;

namespace {

template <typename W>
W* make(QWidget* parent, const char* name) {
  // Each widget gets a parent and an object name in one call.
  auto* widget = new W(parent);
  widget->setObjectName(name);
  return widget;
}

QSpinBox* make_spin_box(QWidget* parent, const char* name, int min, int max, int step, const QString& tooltip) {
  auto* field = make<QSpinBox>(parent, name);
  field->setRange(min, max);
  field->setSingleStep(step);
  field->setToolTip(tooltip);
  return field;
}

QFormLayout* make_form_layout(QWidget* parent) {
  auto* layout = new QFormLayout(parent);
  // Fields stretch to the width of the form.
  layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  layout->setContentsMargins(8, 8, 8, 8);
  return layout;
}

/** Sets a spin box without it announcing the change as an edit. */
void set_value_silently(QSpinBox* field, int value) {
  const QSignalBlocker blocker(field);
  field->setValue(value);
}

}  // namespace

SpriteEditor::SpriteEditor(Quest& quest, const QString& path, QWidget* parent) : Editor(quest, path, parent) {
  // The widgets must exist before the model, the settings and the connections below use them.
  build_form();

  sprite_id = find_resource_element_id(ResourceType::SPRITE, tr("File '%1' is not a sprite").arg(path));

  set_title(tr("Sprite %1").arg(get_file_name_without_extension()));
  set_icon(QIcon(":/images/icon_resource_sprite.svg"));
  set_close_confirm_message(tr("Sprite '%1' has been modified. Save changes?").arg(sprite_id));
  set_zoom_supported(true);
  set_grid_supported(true);

  model = new SpriteModel(quest, sprite_id, this);
  // Marks the current undo state as clean, so the freshly loaded sprite does not count as
  // modified.
  get_undo_stack().setClean();

  // build_form resized the editor to 1000x850, so the splitters start at 400/600 and 550/300.
  horizontal_splitter->setSizes({ 400, width() - 400 });
  vertical_splitter->setSizes({ 550, height() - 550 });

  sprite_tree_view->set_model(model);
  sprite_view->set_model(model);
  // The view shares the editor's view settings, so zoom and grid changes reach it.
  sprite_view->set_view_settings(get_view_settings());
  sprite_previewer->set_model(model);

  tileset_field->set_resource_type(ResourceType::TILESET);
  tileset_field->set_quest(quest);
  tileset_field->set_selected_id(model->get_tileset_id());

  size_field->config("x", 1, 99999, 8);
  size_field->set_tooltips(tr("Width of each frame in the image"), tr("Height of each frame in the image"));
  position_field->config(",", 0, 99999, 8);
  position_field->set_tooltips(
      tr("X coordinate of the top-left corner of area containing the frames in the image"),
      tr("Y coordinate of the top-left corner of area containing the frames in the image"));
  origin_field->config("x", -9999, 99999, 4);
  origin_field->set_tooltips(tr("X coordinate of the origin point of the sprite"),
                             tr("Y coordinate of the origin point of the sprite"));

  // The first selection: the default animation, on its first direction if it has one.
  Index first(model->get_default_animation_name());
  // An empty default animation name selects nothing. A default animation without directions is
  // selected as a whole.
  if (!first.animation_name.isEmpty() && model->get_animation_num_directions(first) > 0) {
    first.direction_nb = 0;
  }
  // The selection is set before update_selection below, which builds the form from it.
  model->set_selected_index(first);

  create_animation_action = create_menu.addAction(tr("Create animation"));
  create_direction_action = create_menu.addAction(tr("Create direction"));

  // This needs sprite_previewer from build_form and the view settings given to sprite_view above.
  load_settings();

  sprite_id_field->setText(sprite_id);
  update_description_to_gui();
  // Called directly because the selectionChanged connection is made only at the end.
  update_selection();

  QuestDatabase& database = get_database();
  // Descriptions edited elsewhere in the quest database are mirrored in the field.
  connect(&database, &QuestDatabase::element_description_changed, this, &SpriteEditor::update_description_to_gui);
  connect(description_field, &QLineEdit::editingFinished, this, &SpriteEditor::set_description_from_gui);
  connect(model, &SpriteModel::animation_image_changed, this, &SpriteEditor::update_animation_source_image_field);
  connect(src_image_button, &QToolButton::clicked, this, &SpriteEditor::change_animation_source_image_requested);
  connect(src_image_refresh_button, &QToolButton::clicked, this, &SpriteEditor::refresh_animation_source_image);
  // qOverload picks the int overload of activated.
  connect(tileset_field, qOverload<int>(&ResourceSelector::activated), this,
          &SpriteEditor::tileset_selector_activated);
  connect(model, &SpriteModel::default_animation_changed, this, &SpriteEditor::update_default_animation_field);
  connect(default_animation_value, &QCheckBox::clicked, this, &SpriteEditor::change_default_animation_requested);
  connect(model, &SpriteModel::animation_frame_delay_changed, this,
          &SpriteEditor::update_animation_frame_delay_field);
  // Values are committed on editingFinished, so typing does not push a command for each keystroke.
  connect(frame_delay_field, &QSpinBox::editingFinished, this, &SpriteEditor::change_animation_frame_delay_requested);
  connect(model, &SpriteModel::animation_loop_on_frame_changed, this,
          &SpriteEditor::update_animation_loop_on_frame_field);
  // The check box and the spin box share one slot, which reads both of them.
  connect(loop_on_frame_check_box, &QCheckBox::clicked, this,
          &SpriteEditor::change_animation_loop_on_frame_requested);
  connect(loop_on_frame_field, &QSpinBox::editingFinished, this,
          &SpriteEditor::change_animation_loop_on_frame_requested);
  connect(model, &SpriteModel::direction_size_changed, this, &SpriteEditor::update_direction_size_field);
  connect(size_field, &PairSpinBox::editing_finished, this, &SpriteEditor::change_direction_size_requested);
  connect(model, &SpriteModel::direction_position_changed, this, &SpriteEditor::update_direction_position_field);
  connect(position_field, &PairSpinBox::editing_finished, this,
          &SpriteEditor::change_direction_position_requested_from_field);
  // Drags in the view reach the same position slot as the field.
  connect(sprite_view, &SpriteView::change_selected_direction_position_requested, this,
          &SpriteEditor::change_direction_position_requested);
  connect(model, &SpriteModel::direction_origin_changed, this, &SpriteEditor::update_direction_origin_field);
  connect(origin_field, &PairSpinBox::editing_finished, this, &SpriteEditor::change_direction_origin_requested);
  connect(model, &SpriteModel::direction_num_frames_changed, this,
          &SpriteEditor::update_direction_num_frames_field);
  connect(num_frames_field, &QSpinBox::editingFinished, this, &SpriteEditor::change_direction_num_frames_requested);
  connect(model, &SpriteModel::direction_num_columns_changed, this,
          &SpriteEditor::update_direction_num_columns_field);
  connect(num_columns_field, &QSpinBox::editingFinished, this,
          &SpriteEditor::change_direction_num_columns_requested);
  connect(sprite_view, &SpriteView::change_direction_num_frames_columns_requested, this,
          &SpriteEditor::change_direction_num_frames_columns_requested);
  connect(create_button, &QPushButton::clicked, this, &SpriteEditor::create_requested);
  connect(create_animation_action, &QAction::triggered, this, &SpriteEditor::create_animation_requested);
  connect(create_direction_action, &QAction::triggered, this, &SpriteEditor::create_direction_requested);
  connect(sprite_tree_view, &SpriteTreeView::create_animation_requested, this,
          &SpriteEditor::create_animation_requested);
  connect(sprite_tree_view, &SpriteTreeView::create_direction_requested, this,
          &SpriteEditor::create_direction_requested);
  connect(sprite_view, &SpriteView::add_direction_requested, this, &SpriteEditor::add_direction_requested);
  connect(rename_button, &QPushButton::clicked, this, &SpriteEditor::rename_animation_requested);
  connect(sprite_tree_view, &SpriteTreeView::rename_animation_requested, this,
          &SpriteEditor::rename_animation_requested);
  connect(duplicate_button, &QPushButton::clicked, this, &SpriteEditor::duplicate_requested);
  connect(sprite_tree_view, &SpriteTreeView::duplicate_requested, this, &SpriteEditor::duplicate_requested);
  connect(sprite_view, &SpriteView::duplicate_selected_direction_requested, this,
          &SpriteEditor::duplicate_selected_direction_requested);
  connect(up_button, &QPushButton::clicked, this, &SpriteEditor::move_up_requested);
  connect(sprite_tree_view, &SpriteTreeView::move_up_requested, this, &SpriteEditor::move_up_requested);
  connect(down_button, &QPushButton::clicked, this, &SpriteEditor::move_down_requested);
  connect(sprite_tree_view, &SpriteTreeView::move_down_requested, this, &SpriteEditor::move_down_requested);
  connect(delete_button, &QPushButton::clicked, this, &SpriteEditor::delete_requested);
  connect(sprite_tree_view, &SpriteTreeView::delete_requested, this, &SpriteEditor::delete_requested);
  connect(sprite_view, &SpriteView::delete_selected_direction_requested, this,
          &SpriteEditor::delete_direction_requested);
  // Every selection change, from the tree or the view, rebuilds the whole form.
  connect(&model->get_selection_model(), &QItemSelectionModel::selectionChanged, this,
          &SpriteEditor::update_selection);

  // The icons of these buttons follow the style's foreground color.
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
           create_button, rename_button, duplicate_button, up_button, down_button, delete_button,
           src_image_refresh_button, src_image_button }) {
    StyleKit::QlementineStyle::setAutoIconColor(button, StyleKit::AutoIconColor::ForegroundColor);
  }
}

SpriteEditor::~SpriteEditor() {
  // The views refer to the model: they let go of it first.
  sprite_previewer->set_model(nullptr);
  sprite_view->set_model(nullptr);
  sprite_tree_view->set_model(nullptr);
}

void SpriteEditor::build_form() {
  setWindowTitle(tr("Sprite editor"));
  resize(1000, 850);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  horizontal_splitter = make<QSplitter>(this, "horizontal_splitter");
  horizontal_splitter->setOrientation(Qt::Horizontal);
  horizontal_splitter->setHandleWidth(2);
  horizontal_splitter->setChildrenCollapsible(false);
  layout->addWidget(horizontal_splitter);

  // The side panel.
  sprite_side_view_scroll_area = make<QScrollArea>(horizontal_splitter, "sprite_side_view_scroll_area");
  sprite_side_view_scroll_area->setWidgetResizable(true);
  // The side widget has no parent until setWidget hands it to the scroll area at the end.
  auto* side = make<QWidget>(nullptr, "sprite_side_view");
  auto* side_layout = new QVBoxLayout(side);
  side_layout->setContentsMargins(16, 8, 16, 16);

  auto* sprite_properties = new QWidget(side);
  auto* sprite_layout = new QFormLayout(sprite_properties);
  sprite_layout->setContentsMargins(0, 0, 0, 0);
  sprite_id_field = make<QLabel>(sprite_properties, "sprite_id_field");
  sprite_id_field->setMinimumHeight(24);
  sprite_id_field->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::TextSelectableByMouse);
  sprite_id_field->setToolTip(tr("Filename of the sprite (without extension)"));
  sprite_layout->addRow(make<QLabel>(sprite_properties, "sprite_id_label"), sprite_id_field);
  // The row was added with a blank label, and labelForField returns that label so it can be named.
  qobject_cast<QLabel*>(sprite_layout->labelForField(sprite_id_field))->setText(tr("Sprite id"));
  description_field = make<QLineEdit>(sprite_properties, "description_field");
  description_field->setClearButtonEnabled(true);
  description_field->setPlaceholderText(tr("Description"));
  description_field->setToolTip(tr("User-friendly description to show in the editor"));
  auto* description_label = make<QLabel>(sprite_properties, "description_label");
  description_label->setText(tr("Description"));
  sprite_layout->addRow(description_label, description_field);
  side_layout->addWidget(sprite_properties);

  auto* tree_row = new QHBoxLayout();
  tree_row->setSpacing(8);
  sprite_tree_view = make<SpriteTreeView>(side, "sprite_tree_view");
  tree_row->addWidget(sprite_tree_view);
  auto* buttons = new QVBoxLayout();
  // Buttons are stacked in the column in the order they are created.
  const auto make_button = [side, buttons](const char* name, const QString& icon, const QString& tooltip) {
    auto* button = make<QPushButton>(side, name);
    button->setIcon(QIcon(icon));
    button->setToolTip(tooltip);
    buttons->addWidget(button);
    return button;
  };
  create_button = make_button("create_button", ":/images/icon_add.svg", tr("Add"));
  rename_button = make_button("rename_button", ":/images/icon_rename.svg", tr("Rename"));
  duplicate_button = make_button("duplicate_button", ":/images/icon_copy.svg", tr("Duplicate"));
  up_button = make_button("up_button", ":/images/icon_up.svg", tr("Move up"));
  down_button = make_button("down_button", ":/images/icon_down.svg", tr("Move down"));
  delete_button = make_button("delete_button", ":/images/icon_delete.svg", tr("Delete"));
  buttons->addStretch(1);
  tree_row->addLayout(buttons);
  side_layout->addLayout(tree_row);

  // Animation properties.
  animation_properties_group_box = make<QGroupBox>(side, "animation_properties_group_box");
  animation_properties_group_box->setTitle(tr("Animation properties"));
  auto* animation_layout = make_form_layout(animation_properties_group_box);
  default_animation_value = make<QCheckBox>(animation_properties_group_box, "default_animation_value");
  default_animation_value->setText(tr("Set as default"));
  default_animation_value->setToolTip(tr("Default animation of the sprite"));
  auto* default_animation_label = make<QLabel>(animation_properties_group_box, "default_animation_label");
  default_animation_label->setText(tr("Default animation"));
  animation_layout->addRow(default_animation_label, default_animation_value);

  // The row holds both the file label and the tileset selector.
  // update_animation_source_image_field shows only one of them.
  auto* source_row = make<QWidget>(animation_properties_group_box, "animation_name_field");
  auto* source_layout = new QHBoxLayout(source_row);
  source_layout->setContentsMargins(0, 0, 0, 0);
  src_image_value = make<QLabel>(source_row, "src_image_value");
  src_image_value->setMinimumWidth(10);
  src_image_value->setToolTip(tr("Source image of the animation"));
  tileset_field = make<ResourceSelector>(source_row, "tileset_field");
  tileset_field->setToolTip(tr("Tileset of the animation"));
  src_image_refresh_button = make<QToolButton>(source_row, "src_image_refresh_button");
  src_image_refresh_button->setIcon(QIcon(":/images/icon_refresh.svg"));
  src_image_refresh_button->setText("...");
  src_image_refresh_button->setToolTip(tr("Refresh image"));
  src_image_button = make<QToolButton>(source_row, "src_image_button");
  src_image_button->setIcon(QIcon(":/images/icon_edit.svg"));
  src_image_button->setToolTip(tr("Change"));
  source_layout->addWidget(src_image_value, 1);
  source_layout->addWidget(tileset_field, 1);
  source_layout->addWidget(src_image_refresh_button);
  source_layout->addWidget(src_image_button);
  auto* src_image_label = make<QLabel>(animation_properties_group_box, "src_image_label");
  src_image_label->setText(tr("Source image"));
  animation_layout->addRow(src_image_label, source_row);

  frame_delay_field = make_spin_box(animation_properties_group_box, "frame_delay_field", 0, 99999, 10,
                                    tr("Delay in milliseconds between two frames of the animation"));
  frame_delay_field->setSuffix(tr(" ms"));
  auto* frame_delay_label = make<QLabel>(animation_properties_group_box, "frame_delay_label");
  frame_delay_label->setText(tr("Frame delay"));
  animation_layout->addRow(frame_delay_label, frame_delay_field);

  loop_on_frame_check_box = make<QCheckBox>(animation_properties_group_box, "loop_on_frame_check_box");
  loop_on_frame_check_box->setText(tr("Loop on frame"));
  // The range starts at -1 so that the no-loop value can be shown.
  loop_on_frame_field = make_spin_box(
      animation_properties_group_box, "loop_on_frame_field", -1, 99999, 1,
      tr("Index of the frame where you want the animation to come back when the last frame finishes"));
  // A loop frame of -1 means no loop, so the field starts disabled until the check box is ticked.
  loop_on_frame_field->setValue(-1);
  loop_on_frame_field->setEnabled(false);
  animation_layout->addRow(loop_on_frame_check_box, loop_on_frame_field);
  side_layout->addWidget(animation_properties_group_box);

  // Direction properties.
  direction_properties_group_box = make<QGroupBox>(side, "direction_properties_group_box");
  direction_properties_group_box->setTitle(tr("Direction properties"));
  auto* direction_layout = make_form_layout(direction_properties_group_box);
  // Each call adds a labelled row to the direction form.
  const auto add_row = [direction_layout, this](const char* label_name, const QString& text, QWidget* field) {
    auto* label = make<QLabel>(direction_properties_group_box, label_name);
    label->setText(text);
    direction_layout->addRow(label, field);
  };
  size_field = make<PairSpinBox>(direction_properties_group_box, "size_field");
  add_row("size_label", tr("Size"), size_field);
  position_field = make<PairSpinBox>(direction_properties_group_box, "position_field");
  add_row("position_label", tr("Position"), position_field);
  origin_field = make<PairSpinBox>(direction_properties_group_box, "origin_field");
  add_row("origin_label", tr("Origin"), origin_field);
  num_frames_field = make_spin_box(direction_properties_group_box, "num_frames_field", 1, 99999, 1,
                                   tr("Number of frames of this direction"));
  add_row("num_frames_label", tr("Number of frames"), num_frames_field);
  num_columns_field =
      make_spin_box(direction_properties_group_box, "num_columns_field", 1, 99999, 1,
                    tr("Number of columns of the grid containing the frames of this direction in the image"));
  add_row("num_columns_label", tr("Number of columns"), num_columns_field);
  side_layout->addWidget(direction_properties_group_box);
  side_layout->addStretch(1);
  sprite_side_view_scroll_area->setWidget(side);

  // The view and the previewer.
  vertical_splitter = make<QSplitter>(horizontal_splitter, "vertical_splitter");
  vertical_splitter->setOrientation(Qt::Vertical);
  vertical_splitter->setHandleWidth(2);
  vertical_splitter->setChildrenCollapsible(false);
  // The view and the preview container fill the right pane, one above the other.
  sprite_view = make<SpriteView>(vertical_splitter, "sprite_view");
  auto* preview_container = make<QWidget>(vertical_splitter, "direction_preview_container");
  auto* preview_layout = new QVBoxLayout(preview_container);
  preview_layout->setContentsMargins(8, 8, 16, 16);
  auto* preview_group_box = make<QGroupBox>(preview_container, "direction_preview_group_box");
  preview_group_box->setTitle(tr("Direction preview"));
  preview_group_box->setFlat(true);
  auto* preview_group_layout = new QVBoxLayout(preview_group_box);
  sprite_previewer = make<SpritePreviewer>(preview_group_box, "sprite_previewer");
  preview_group_layout->addWidget(sprite_previewer);
  preview_layout->addWidget(preview_group_box);
}

SpriteModel& SpriteEditor::get_model() {
  return *model;
}

void SpriteEditor::save() {
  model->save();
}

void SpriteEditor::about_to_be_closed() {
  // Clearing emits selectionChanged, so update_selection empties the form before the base class
  // closes the editor.
  model->get_selection_model().clear();
  Editor::about_to_be_closed();
}

// ---------------------------------------------------------------- Settings

void SpriteEditor::load_settings() {
  // These values apply only when the editor opens. reload_settings holds the ones re-read later as
  // well.
  const EditorSettings settings;
  ViewSettings& view_settings = get_view_settings();
  view_settings.set_zoom(settings.get_value_double(EditorSettings::sprite_main_zoom));
  view_settings.set_grid_visible(settings.get_value_bool(EditorSettings::sprite_grid_show_at_opening));
  view_settings.set_grid_size(settings.get_value_size(EditorSettings::sprite_grid_size));
  sprite_previewer->set_zoom(settings.get_value_double(EditorSettings::sprite_previewer_zoom));
  sprite_previewer->set_show_origin(settings.get_value_bool(EditorSettings::sprite_origin_show_at_opening));
  reload_settings();
}

void SpriteEditor::reload_settings() {
  const EditorSettings settings;
  ViewSettings& view_settings = get_view_settings();
  // The setting is stored as an int and cast back to a GridStyle.
  view_settings.set_grid_style(static_cast<GridStyle>(settings.get_value_int(EditorSettings::sprite_grid_style)));
  view_settings.set_grid_color(settings.get_value_color(EditorSettings::sprite_grid_color));
  sprite_previewer->set_origin_color(settings.get_value_color(EditorSettings::sprite_origin_color));
  // auto_detect_grid_size reads this flag on each selection change.
  auto_detect_grid = settings.get_value_bool(EditorSettings::sprite_auto_detect_grid);
}

void SpriteEditor::auto_detect_grid_size() {
  if (!auto_detect_grid) {
    return;
  }
  Index index = get_selected_index();
  // With only an animation selected, its first direction is used. Selecting walking makes the grid
  // the size of that direction's first frame, for example 24x32.
  if (!index.is_direction_index()) {
    index.direction_nb = 0;
  }
  // Without any direction, the grid size stays as it is.
  if (!model->direction_exists(index)) {
    return;
  }
  // The grid size taken from the first frame's size replaces the previous one.
  get_view_settings().set_grid_size(model->get_direction_first_frame_rect(index).size());
}

// ---------------------------------------------------------------- Selection and fields

Index SpriteEditor::get_selected_index() const {
  return model->get_selected_index();
}

bool SpriteEditor::is_animation_selected() const {
  const Index index = get_selected_index();
  return !index.animation_name.isEmpty() && model->animation_exists(index);
}

bool SpriteEditor::is_direction_selected() const {
  const Index index = get_selected_index();
  return index.is_direction_index() && model->direction_exists(index);
}

void SpriteEditor::update() {
  update_sprite_id_field();
  update_description_to_gui();
  // The sprite id, the description, and every selection-dependent field.
  update_selection();
}

void SpriteEditor::update_sprite_id_field() {
  sprite_id_field->setText(sprite_id);
}

void SpriteEditor::update_description_to_gui() {
  DescriptionField::show(*description_field, get_database(), ResourceType::SPRITE, sprite_id);
}

void SpriteEditor::set_description_from_gui() {
  DescriptionField::apply(*description_field, get_database(), ResourceType::SPRITE, sprite_id, *this);
}

void SpriteEditor::update_selection() {
  update_animation_view();
  update_direction_view();
  // The grid follows the selection, after the fields are filled.
  auto_detect_grid_size();
  const bool animation = is_animation_selected();
  if (animation) {
    // Scrolls the tree to the selected animation or direction when it is off screen.
    sprite_tree_view->scrollTo(model->get_model_index(get_selected_index()), QAbstractItemView::EnsureVisible);
  }
  // Rename and delete need a selected animation, with or without a direction.
  rename_button->setEnabled(animation);
  delete_button->setEnabled(animation);
}

void SpriteEditor::update_animation_view() {
  update_default_animation_field();
  update_animation_source_image_field();
  update_animation_frame_delay_field();
  update_animation_loop_on_frame_field();
  animation_properties_group_box->setEnabled(is_animation_selected());
}

void SpriteEditor::update_default_animation_field() {
  const Index index = get_selected_index();
  // With nothing selected, the box is unchecked.
  default_animation_value->setChecked(is_animation_selected() &&
                                      model->get_default_animation_name() == index.animation_name);
}

void SpriteEditor::update_animation_source_image_field() {
  QString source_image;
  if (is_animation_selected()) {
    source_image = model->get_animation_source_image(get_selected_index());
  }
  // The tileset shows the selector; any other value, even an empty one, shows the text label.
  const bool tileset = source_image == SpriteModel::tileset_source_image;
  src_image_value->setText(source_image);
  src_image_value->setVisible(!tileset);
  tileset_field->setVisible(tileset);
}

void SpriteEditor::update_animation_frame_delay_field() {
  // The field stops at 99999, so a delay of 120000 ms is shown as 99999.
  set_value_silently(frame_delay_field, is_animation_selected()
                                            ? static_cast<int>(std::min<quint32>(
                                                  model->get_animation_frame_delay(get_selected_index()), 99999))
                                            : 0);
}

void SpriteEditor::update_animation_loop_on_frame_field() {
  const Index index = get_selected_index();
  int loop_on_frame = -1;
  if (is_animation_selected()) {
    loop_on_frame = model->get_animation_loop_on_frame(index);
    // The maximum first, so that a value above the previous animation's frames shows whole.
    loop_on_frame_field->setMaximum(std::max(0, model->get_animation_max_num_frames(index) - 1));
  }
  set_value_silently(loop_on_frame_field, loop_on_frame);
  // The check box and the field's enabled state both follow the sign of the value.
  loop_on_frame_check_box->setChecked(loop_on_frame >= 0);
  loop_on_frame_field->setEnabled(loop_on_frame >= 0);
}

void SpriteEditor::update_direction_view() {
  update_direction_size_field();
  update_direction_position_field();
  update_direction_origin_field();
  update_direction_num_frames_field();
  update_direction_num_columns_field();
  direction_properties_group_box->setEnabled(is_direction_selected());

  const Index index = get_selected_index();
  // Up is refused for the first direction and down for the last: with 3 directions, direction 2
  // only moves up.
  up_button->setEnabled(is_direction_selected() && index.direction_nb > 0);
  down_button->setEnabled(is_direction_selected() &&
                          index.direction_nb < model->get_animation_num_directions(index) - 1);
}

void SpriteEditor::update_direction_size_field() {
  const QSignalBlocker blocker(size_field);
  // With no direction selected, the field shows 16x16, the size create_direction_requested uses.
  size_field->set_size(is_direction_selected() ? model->get_direction_size(get_selected_index()) : QSize(16, 16));
}

void SpriteEditor::update_direction_position_field() {
  const QSignalBlocker blocker(position_field);
  position_field->set_point(is_direction_selected() ? model->get_direction_position(get_selected_index())
                                                    : QPoint());
}

void SpriteEditor::update_direction_origin_field() {
  const QSignalBlocker blocker(origin_field);
  origin_field->set_point(is_direction_selected() ? model->get_direction_origin(get_selected_index()) : QPoint());
}

void SpriteEditor::update_direction_num_frames_field() {
  set_value_silently(num_frames_field,
                     is_direction_selected() ? model->get_direction_num_frames(get_selected_index()) : 1);
}

void SpriteEditor::update_direction_num_columns_field() {
  set_value_silently(num_columns_field,
                     is_direction_selected() ? model->get_direction_num_columns(get_selected_index()) : 1);
}

// ---------------------------------------------------------------- Requests

template <typename Command, typename Value>
void SpriteEditor::request_change(const Value& value, Value (SpriteModel::*getter)(const Index&) const,
                                  const QString& text) {
  // Reads the current value through the getter member pointer and pushes a command for the one
  // selected index only when the value differs.
  const Index index = get_selected_index();
  if (value != (model->*getter)(index)) {
    try_command(new Command(*model, { index }, value, text));
  }
}

// ---------------------------------------------------------------- Requests: animations and directions

void SpriteEditor::create_requested() {
  // Creating a direction needs a selected animation, so that menu entry is disabled without one.
  create_direction_action->setEnabled(is_animation_selected());
  // The menu opens at the create button's top-right corner.
  create_menu.popup(create_button->mapToGlobal(QPoint(create_button->width(), 0)));
}

void SpriteEditor::create_animation_requested() {
  GetAnimationNameDialog dialog(*model, this);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  // The default source is a PNG named after the sprite id: for sprite hero/tunic this is
  // hero/tunic.png, but only if that file exists; otherwise the source is empty.
  QString source_image = sprite_id + ".png";
  if (!QFileInfo(get_quest().get_sprite_image_path(source_image)).isFile()) {
    source_image.clear();
  }
  try_command(new CreateAnimationCommand(*model, dialog.get_animation_name(), source_image));
}

void SpriteEditor::rename_animation_requested() {
  if (!is_animation_selected()) {
    return;
  }
  const Index index = get_selected_index();
  GetAnimationNameDialog dialog(*model, index.animation_name, this);
  // Keeping the same name pushes no command.
  if (dialog.exec() != QDialog::Accepted || dialog.get_animation_name() == index.animation_name) {
    return;
  }
  try_command(new RenameAnimationCommand(*model, index, dialog.get_animation_name()));
}

void SpriteEditor::create_direction_requested() {
  // A 16x16 frame at 0,0, with one frame in one column.
  add_direction_requested(QRect(0, 0, 16, 16), 1, 1);
}

void SpriteEditor::add_direction_requested(const QRect& frame, int num_frames, int num_columns) {
  if (!is_animation_selected()) {
    return;
  }
  try_command(new CreateDirectionCommand(*model, get_selected_index(), frame, num_frames, num_columns));
}

void SpriteEditor::duplicate_requested() {
  if (!is_animation_selected()) {
    return;
  }
  const Index index = get_selected_index();
  if (index.is_direction_index()) {
    // The copy starts at the same position as the original.
    try_command(new DuplicateDirectionCommand(*model, index, model->get_direction_position(index)));
  } else {
    try_command(new DuplicateAnimationCommand(*model, index));
  }
}

void SpriteEditor::duplicate_selected_direction_requested(const QPoint& position) {
  if (is_direction_selected()) {
    // The view supplies the position of the copy, as chosen there.
    try_command(new DuplicateDirectionCommand(*model, get_selected_index(), position));
  }
}

void SpriteEditor::move_up_requested() {
  const Index index = get_selected_index();
  // The same conditions that enable the up button, checked again for callers such as the tree.
  if (is_direction_selected() && index.direction_nb > 0) {
    try_command(new MoveUpDirectionCommand(*model, index));
  }
}

void SpriteEditor::move_down_requested() {
  const Index index = get_selected_index();
  // The same conditions that enable the down button.
  if (is_direction_selected() && index.direction_nb < model->get_animation_num_directions(index) - 1) {
    try_command(new MoveDownDirectionCommand(*model, index));
  }
}

void SpriteEditor::delete_requested() {
  if (!is_animation_selected()) {
    return;
  }
  const Index index = get_selected_index();
  if (index.is_direction_index()) {
    // With a direction selected, only that direction is deleted; otherwise the whole animation is.
    try_command(new DeleteDirectionCommand(*model, index));
  } else {
    try_command(new DeleteAnimationCommand(*model, index));
  }
}

void SpriteEditor::delete_direction_requested() {
  if (is_direction_selected()) {
    try_command(new DeleteDirectionCommand(*model, get_selected_index()));
  }
}

// ---------------------------------------------------------------- Requests: animation properties

void SpriteEditor::change_default_animation_requested() {
  if (!is_animation_selected()) {
    return;
  }
  const QString name = get_selected_index().animation_name;
  if (!default_animation_value->isChecked() || model->get_default_animation_name() == name) {
    // An animation stops being the default only when another one becomes it.
    default_animation_value->setChecked(model->get_default_animation_name() == name);
    return;
  }
  try_command(new SetDefaultAnimationCommand(*model, name, tr("Change default animation")));
  // The box is refreshed from the model whether or not the command went through.
  update_default_animation_field();
}

void SpriteEditor::change_animation_source_image_requested() {
  if (!is_animation_selected()) {
    return;
  }
  const Index index = get_selected_index();
  const QString current = model->get_animation_source_image(index);
  ChangeSourceImageDialog dialog(get_quest(), current, this);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  const QString chosen = dialog.get_source_image();
  // Pressing OK without changing anything pushes no command.
  if (chosen == current) {
    return;
  }
  try_command(new SetAnimationSourceImageCommand(*model, { index }, chosen, tr("Change source image")));
}

void SpriteEditor::refresh_animation_source_image() {
  if (!is_animation_selected()) {
    return;
  }
  // Each change of the source image drops the cached picture: there and back again reloads it.
  const Index index = get_selected_index();
  const QString source_image = model->get_animation_source_image(index);
  // These calls go straight to the model rather than through the undo stack, so a refresh is not
  // an undoable step.
  model->set_animation_source_image(index, QString());
  model->set_animation_source_image(index, source_image);
}

void SpriteEditor::tileset_selector_activated() {
  // The tileset is set directly on the model, without a command.
  model->set_tileset_id(tileset_field->get_selected_id());
}

void SpriteEditor::change_animation_frame_delay_requested() {
  if (is_animation_selected()) {
    // The value is cast to quint32 to match the getter's type. The field's minimum of 0 keeps it
    // non-negative.
    request_change<SetAnimationFrameDelayCommand>(static_cast<quint32>(frame_delay_field->value()),
                                                  &SpriteModel::get_animation_frame_delay, tr("Change frame delay"));
  }
  // The field is always refreshed, so a value the model kept unchanged is shown again.
  update_animation_frame_delay_field();
}

void SpriteEditor::change_animation_loop_on_frame_requested() {
  if (!is_animation_selected()) {
    return;
  }
  const Index index = get_selected_index();
  // Ticking the box while the field still shows -1 asks for a loop on frame 0.
  const int loop_on_frame = loop_on_frame_check_box->isChecked() ? std::max(0, loop_on_frame_field->value()) : -1;
  if (loop_on_frame == model->get_animation_loop_on_frame(index)) {
    // This still refreshes, so a lone check box click is turned back to the model's state.
    update_animation_loop_on_frame_field();
    return;
  }
  try_command(new SetAnimationLoopOnFrameCommand(*model, { index }, loop_on_frame, tr("Change loop on frame")));
  // A refused value shows the model's again.
  update_animation_loop_on_frame_field();
}

// ---------------------------------------------------------------- Requests: direction properties

void SpriteEditor::change_direction_size_requested() {
  if (is_direction_selected()) {
    request_change<SetDirectionSizeCommand>(size_field->get_size(), &SpriteModel::get_direction_size,
                                            tr("Change direction size"));
  }
  // The field is refreshed from the model, whatever the outcome.
  update_direction_size_field();
}

void SpriteEditor::change_direction_position_requested_from_field() {
  // The field and the view share one path to the position command.
  change_direction_position_requested(position_field->get_point());
}

void SpriteEditor::change_direction_position_requested(const QPoint& position) {
  if (is_direction_selected()) {
    request_change<SetDirectionPositionCommand>(position, &SpriteModel::get_direction_position,
                                                tr("Change direction position"));
  }
  update_direction_position_field();
}

void SpriteEditor::change_direction_origin_requested() {
  if (is_direction_selected()) {
    request_change<SetDirectionOriginCommand>(origin_field->get_point(), &SpriteModel::get_direction_origin,
                                              tr("Change direction origin"));
  }
  update_direction_origin_field();
}

void SpriteEditor::change_direction_num_frames_requested() {
  if (is_direction_selected()) {
    request_change<SetDirectionNumFramesCommand>(num_frames_field->value(), &SpriteModel::get_direction_num_frames,
                                                 tr("Change number of frames of direction"));
  }
  // The field is refreshed from the model, whatever the outcome.
  update_direction_num_frames_field();
}

void SpriteEditor::change_direction_num_columns_requested() {
  if (is_direction_selected()) {
    request_change<SetDirectionNumColumnsCommand>(num_columns_field->value(),
                                                  &SpriteModel::get_direction_num_columns,
                                                  tr("Change number of columns of direction"));
  }
  // The field is refreshed from the model, whatever the outcome.
  update_direction_num_columns_field();
}

void SpriteEditor::change_direction_num_frames_columns_requested(int num_frames, int num_columns) {
  if (!is_direction_selected()) {
    return;
  }
  const Index index = get_selected_index();
  const bool frames_change = num_frames != model->get_direction_num_frames(index);
  const bool columns_change = num_columns != model->get_direction_num_columns(index);
  // Changing both values at once makes a single command, so one undo reverts both. Going from 3
  // frames in 3 columns to 6 frames in 3 columns pushes only the frames command.
  if (frames_change && columns_change) {
    try_command(new SetDirectionNumFramesColumnsCommand(*model, { index }, NumFramesColumns{ num_frames, num_columns },
                                                        tr("Change number of frames/columns of direction")));
  } else if (frames_change) {
    try_command(new SetDirectionNumFramesCommand(*model, { index }, num_frames,
                                                 tr("Change number of frames of direction")));
  } else if (columns_change) {
    try_command(new SetDirectionNumColumnsCommand(*model, { index }, num_columns,
                                                  tr("Change number of columns of direction")));
  }
}

}  // namespace VelmoraEditor
