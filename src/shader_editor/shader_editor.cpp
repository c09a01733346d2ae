/*
 * Edits one shader resource: its properties, its two GLSL source files and a live preview. The
 * constructor builds the widgets, checks that the path names a shader, creates the ShaderModel and
 * one TextEditor per file tab, fills the form, restores the preview settings and only then
 * connects the signals, so none of this initial filling reaches a slot. Changes to the model go
 * through undo commands on this editor's stack. Each GLSL text has its own undo stack, whose clean
 * state marks its tab and triggers a preview refresh. The preview choices are stored in
 * EditorSettings by update_preview_image and read back by reload_settings.
 */
#include "shader_editor/shader_editor.h"
#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/quest.h"
#include "core/quest_database.h"
#include "editor_kit/description_field.h"
#include "editor_kit/gui_tools.h"
#include "editor_kit/value_command.h"
#include "map/map_model.h"
#include "map_editor/map_view.h"
#include "models/sprite_model.h"
#include "scripts/text_editor.h"
#include "shader_editor/shader_model.h"
#include "shader_editor/shader_previewer.h"
#include "workspace/resource_selector.h"

#include <stylekit/qlementine_style.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace VelmoraEditor {

namespace {

// Getter half of SetGlslFileCommand: any value other than VERTEX reads the fragment file name.
QString glsl_file_of(const ShaderModel& model, ShaderEditor::WhichGlslEditor which) {
  return which == ShaderEditor::VERTEX ? model.get_vertex_file() : model.get_fragment_file();
}

// Setter half of SetGlslFileCommand, which passes the WhichGlslEditor as the command's extra
// argument; any value other than VERTEX writes the fragment file name.
void set_glsl_file_of(ShaderModel& model, ShaderEditor::WhichGlslEditor which, const QString& file_name) {
  if (which == ShaderEditor::VERTEX) {
    model.set_vertex_file(file_name);
  } else {
    model.set_fragment_file(file_name);
  }
}

using SetScalingFactorCommand =
    ValueCommand<ShaderModel, double, &ShaderModel::get_scaling_factor, &ShaderModel::set_scaling_factor>;
using SetGlslFileCommand =
    ValueCommand<ShaderModel, QString, &glsl_file_of, &set_glsl_file_of, ShaderEditor::WhichGlslEditor>;

/** The id of the first element of a resource selector's tree, depth first; empty when there is none. */
QString get_first_element_id(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex()) {
  // A row whose UserRole data is empty is a folder and is searched before the next row. For a root
  // holding folder A (containing "x") and then element "y", the result is "x".
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    QString id = index.data(Qt::UserRole).toString();  // Empty for a folder.
    if (id.isEmpty()) {
      id = get_first_element_id(model, index);
    }
    if (!id.isEmpty()) {
      return id;
    }
  }
  return QString();
}

/** Selects an element; one that the selector lacks gives way to its first element. Returns whether it was there. */
bool select_or_first(ResourceSelector& selector, const QString& id) {
  // The selector may refuse an id it lacks, so reading the selection back shows whether the id was
  // accepted. An empty id always counts as not found.
  selector.set_selected_id(id);
  if (!id.isEmpty() && selector.get_selected_id() == id) {
    return true;
  }
  // A selector with no model has no first element, so its selection is left as the call above set
  // it.
  if (selector.model() != nullptr) {
    selector.set_selected_id(get_first_element_id(*selector.model()));
  }
  return false;
}

// With auto_icon_color set, the style recolours the icon to the foreground colour instead of
// showing its own colours.
QToolButton* make_tool_button(QWidget* parent, const QString& object_name, const QString& icon,
                              const QString& tooltip, bool auto_icon_color) {
  auto* button = new QToolButton(parent);
  button->setObjectName(object_name);
  button->setIcon(QIcon(icon));
  button->setToolTip(tooltip);
  button->setAutoRaise(true);
  if (auto_icon_color) {
    StyleKit::QlementineStyle::setAutoIconColor(button, StyleKit::AutoIconColor::ForegroundColor);
  }
  return button;
}

}  // namespace

ShaderEditor::ShaderEditor(Quest& quest, const QString& path, QWidget* parent) :
  Editor(quest, path, parent) {
  build_form();

  quest.check_exists(path);
  // The initial type only gives the out parameter a value; the check below accepts nothing but
  // SHADER.
  ResourceType resource_type = ResourceType::MAP;
  QString element_id;
  if (!quest.is_resource_element(path, resource_type, element_id) || resource_type != ResourceType::SHADER) {
    throw EditorException(tr("File '%1' is not a shader").arg(path));
  }
  shader_id = element_id;

  set_title(tr("Shader %1").arg(get_file_name_without_extension()));
  set_icon(QIcon(":/images/icon_resource_shader.svg"));
  set_close_confirm_message(tr("Shader '%1' has been modified. Save changes?").arg(shader_id));
  set_zoom_supported(true);

  shader_previewer->set_view_settings(get_view_settings());

  model = new ShaderModel(quest, shader_id, this);
  // Creating the model counts as the saved state, so the tab starts out unmodified.
  get_undo_stack().setClean();

  preview_map_field->set_resource_type(ResourceType::MAP);
  preview_map_field->set_quest(quest);
  preview_sprite_field->set_resource_type(ResourceType::SPRITE);
  preview_sprite_field->set_quest(quest);

  // Wide enough for the side's own content (its minimum width is lower, to let the user narrow it).
  const int side_width = std::max(300, main_splitter->widget(0)->minimumSizeHint().width());
  // With the 1002-pixel width set by build_form and a 300-pixel side, the right part gets 702
  // pixels; it never gets less than 300.
  main_splitter->setSizes({ side_width, std::max(width() - side_width, 300) });
  main_splitter->setStretchFactor(0, 0);
  main_splitter->setStretchFactor(1, 1);
  // The previewer gets 400 pixels and the file tabs the rest: 686 − 400 = 286, and never less than
  // 200.
  right_splitter->setSizes({ 400, std::max(height() - 400, 200) });
  right_splitter->setStretchFactor(0, 1);
  right_splitter->setStretchFactor(1, 1);

  shader_previewer->set_model(model);

  // The editors need the model, since their paths come from the file names it holds. Each one goes
  // into the layout of page 1 of its tab's stacked widget, which build_file_tab creates empty for
  // this.
  for (const WhichGlslEditor which : { VERTEX, FRAGMENT }) {
    FileTab& tab = *get_file_tab(which);
    tab.editor = new TextEditor(quest, get_existing_glsl_path(which), this);
    tab.editor->setObjectName(which == VERTEX ? "vertex_text_editor" : "fragment_text_editor");
    static_cast<QVBoxLayout*>(tab.stacked_widget->widget(1)->layout())->addWidget(tab.editor, 1);
  }

  // update fills the form from the model and reload_settings restores the preview. connect_form
  // comes last, so none of these changes reaches the slots, such as the scaling factor commands.
  update();
  reload_settings();
  connect_form();
}

ShaderEditor::~ShaderEditor() = default;

ShaderModel& ShaderEditor::get_shader() {
  // model is set in the constructor, so this holds for every constructed editor.
  return *model;
}

ShaderPreviewer& ShaderEditor::get_previewer() {
  return *shader_previewer;
}

void ShaderEditor::build_form() {
  setObjectName("VelmoraEditor__ShaderEditor");
  // This initial size is the one the constructor divides between the splitters.
  resize(1002, 686);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  main_splitter = new QSplitter(Qt::Horizontal, this);
  main_splitter->setObjectName("main_splitter");
  main_splitter->setHandleWidth(2);
  main_splitter->setChildrenCollapsible(false);
  layout->addWidget(main_splitter);
  main_splitter->addWidget(build_properties_side());

  right_splitter = new QSplitter(Qt::Vertical, main_splitter);
  right_splitter->setObjectName("right_splitter");
  right_splitter->setHandleWidth(2);
  right_splitter->setChildrenCollapsible(false);
  main_splitter->addWidget(right_splitter);

  // Created without a parent: it is either added to the splitter, which then owns it, or kept by
  // detached_previewer.
  shader_previewer = new ShaderPreviewer();
  shader_previewer->setObjectName("shader_previewer");
  shader_previewer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  if (ShaderPreviewer::is_opengl_available()) {
    right_splitter->addWidget(shader_previewer);
  } else {
    // Kept out of the window: an OpenGL widget anywhere in a window makes it
    // compose through OpenGL, which this machine lacks.
    detached_previewer.reset(shader_previewer);
    auto* message = new QLabel(tr("OpenGL is not available on this machine: the shader cannot be previewed."),
                               right_splitter);
    message->setObjectName("shader_preview_unavailable_label");
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    right_splitter->addWidget(message);
  }

  // Tab indices match the enum values: setCurrentIndex(FRAGMENT) below and setTabText(which) in
  // source_editor_modification_state_changed rely on vertex being added first.
  shader_files_tab_widget = new QTabWidget(right_splitter);
  shader_files_tab_widget->setObjectName("shader_files_tab_widget");
  shader_files_tab_widget->setDocumentMode(true);
  shader_files_tab_widget->addTab(build_file_tab(VERTEX), QIcon(":/images/icon_shader_code.svg"), "Vertex shader");
  shader_files_tab_widget->addTab(build_file_tab(FRAGMENT), QIcon(":/images/icon_shader_code.svg"),
                                  "Fragment shader");
  shader_files_tab_widget->setCurrentIndex(FRAGMENT);
  right_splitter->addWidget(shader_files_tab_widget);
}

QWidget* ShaderEditor::build_properties_side() {
  auto* side = new QWidget();
  side->setObjectName("shader_properties_widget");
  side->setMinimumWidth(200);
  auto* side_layout = new QVBoxLayout(side);
  side_layout->setContentsMargins(16, 8, 16, 16);

  auto* properties = new QWidget(side);
  properties->setObjectName("shader_properties_group_box");
  auto* form = new QFormLayout(properties);
  form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  form->setContentsMargins(0, 0, 0, 0);
  shader_id_field = new QLabel(properties);
  shader_id_field->setObjectName("shader_id_field");
  shader_id_field->setToolTip(tr("Filename of the shader program (without extension)"));
  shader_id_field->setMinimumHeight(24);
  shader_id_field->setTextInteractionFlags(Qt::TextSelectableByMouse);
  form->addRow(tr("Shader id"), shader_id_field);
  description_field = new QLineEdit(properties);
  description_field->setObjectName("description_field");
  description_field->setToolTip(tr("User-friendly description to show in the editor"));
  description_field->setPlaceholderText(tr("Description"));
  description_field->setClearButtonEnabled(true);
  form->addRow(tr("Description"), description_field);
  scaling_factor_check_box = new QCheckBox(tr("Scaling factor"), properties);
  scaling_factor_check_box->setObjectName("scaling_factor_check_box");
  scaling_factor_check_box->setAttribute(Qt::WA_LayoutUsesWidgetRect);
  // The field only holds factors of 1.0 and up. A factor of 0, meaning none, is shown by
  // unchecking the box, which leaves the field's value to come back when the box is checked again.
  scaling_factor_field = new QDoubleSpinBox(properties);
  scaling_factor_field->setObjectName("scaling_factor_field");
  scaling_factor_field->setDecimals(1);
  scaling_factor_field->setMinimum(1.0);
  scaling_factor_field->setValue(1.0);
  form->addRow(scaling_factor_check_box, scaling_factor_field);
  side_layout->addWidget(properties);

  auto* preview_group = new QGroupBox(tr("Preview settings"), side);
  preview_group->setObjectName("preview_settings_group_box");
  preview_group->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* preview_layout = new QVBoxLayout(preview_group);
  auto* mode_row = new QHBoxLayout();
  auto* mode_label = new QLabel(tr("Preview mode"), preview_group);
  mode_label->setObjectName("preview_mode_label");
  preview_mode_selector = new EnumSelector<ShaderPreviewMode>(preview_group);
  preview_mode_selector->setObjectName("preview_mode_selector");
  preview_mode_selector->setAttribute(Qt::WA_LayoutUsesWidgetRect);
  mode_row->addWidget(mode_label);
  mode_row->addWidget(preview_mode_selector, 1);
  preview_layout->addLayout(mode_row);

  auto* radio_row = new QHBoxLayout();
  radio_row->setSpacing(2);
  preview_picture_radio = new QRadioButton(tr("Picture"), preview_group);
  preview_picture_radio->setObjectName("preview_picture_radio");
  preview_picture_radio->setIcon(QIcon(":/images/icon_image.svg"));
  preview_picture_radio->setChecked(true);
  preview_map_radio = new QRadioButton(tr("Map"), preview_group);
  preview_map_radio->setObjectName("preview_map_radio");
  preview_map_radio->setIcon(QIcon(":/images/icon_resource_map.svg"));
  preview_sprite_radio = new QRadioButton(tr("Sprite"), preview_group);
  preview_sprite_radio->setObjectName("preview_sprite_radio");
  preview_sprite_radio->setIcon(QIcon(":/images/icon_resource_sprite.svg"));
  radio_row->addWidget(preview_picture_radio);
  radio_row->addWidget(preview_map_radio);
  radio_row->addWidget(preview_sprite_radio);
  radio_row->addStretch();
  preview_layout->addLayout(radio_row);

  // Page indices 0 (picture), 1 (map) and 2 (sprite) match the radio buttons in
  // preview_radio_changed and reload_settings.
  preview_file_widget = new QStackedWidget(preview_group);
  preview_file_widget->setObjectName("preview_file_widget");
  auto* picture_page = new QWidget(preview_file_widget);
  auto* picture_row = new QHBoxLayout(picture_page);
  picture_row->setContentsMargins(0, 0, 0, 0);
  preview_picture_field = new QLineEdit(picture_page);
  preview_picture_field->setObjectName("preview_picture_field");
  preview_picture_field->setReadOnly(true);
  preview_picture_browse_button = make_tool_button(picture_page, "preview_picture_browse_button",
                                                   ":/images/icon_open.svg", tr("Open a PNG file"), true);
  picture_row->addWidget(preview_picture_field, 1, Qt::AlignTop);
  picture_row->addWidget(preview_picture_browse_button, 0, Qt::AlignTop);
  preview_file_widget->addWidget(picture_page);

  auto* map_page = new QWidget(preview_file_widget);
  auto* map_layout = new QVBoxLayout(map_page);
  map_layout->setContentsMargins(0, 0, 0, 0);
  preview_map_field = new ResourceSelector(map_page);
  preview_map_field->setObjectName("preview_map_field");
  map_layout->addWidget(preview_map_field, 0, Qt::AlignTop);
  map_layout->addStretch();
  preview_file_widget->addWidget(map_page);

  auto* sprite_page = new QWidget(preview_file_widget);
  auto* sprite_form = new QFormLayout(sprite_page);
  sprite_form->setContentsMargins(0, 0, 0, 30);
  preview_sprite_field = new ResourceSelector(sprite_page);
  preview_sprite_field->setObjectName("preview_sprite_field");
  sprite_form->addRow(preview_sprite_field);
  preview_sprite_animation_field = new QComboBox(sprite_page);
  preview_sprite_animation_field->setObjectName("preview_sprite_animation_field");
  sprite_form->addRow(tr("Animation"), preview_sprite_animation_field);
  preview_sprite_direction_field = new QSpinBox(sprite_page);
  preview_sprite_direction_field->setObjectName("preview_sprite_direction_field");
  // The upper bound is lowered to the animation's last direction by
  // preview_sprite_animation_changed.
  preview_sprite_direction_field->setRange(0, 999999);
  sprite_form->addRow(tr("Direction"), preview_sprite_direction_field);
  preview_file_widget->addWidget(sprite_page);
  preview_layout->addWidget(preview_file_widget);

  // Hidden until show_preview_error gets a non-empty message.
  preview_error_label = new QLabel(preview_group);
  preview_error_label->setObjectName("preview_error_label");
  preview_error_label->setWordWrap(true);
  preview_error_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  preview_error_label->hide();
  preview_layout->addWidget(preview_error_label);

  side_layout->addWidget(preview_group);
  side_layout->addStretch();
  return side;
}

// The stacked widget's page 0 is shown while the shader has no such file. Page 1 holds the file
// toolbar and, once the constructor adds it, the text editor. update_source_editor_tab switches
// between the two.
QWidget* ShaderEditor::build_file_tab(WhichGlslEditor which) {
  FileTab& tab = *get_file_tab(which);
  const QString prefix = which == VERTEX ? "vertex" : "fragment";
  tab.page = new QWidget();
  auto* page_layout = new QVBoxLayout(tab.page);
  page_layout->setContentsMargins(0, 0, 0, 0);
  page_layout->setSpacing(0);

  auto* check_row = new QHBoxLayout();
  check_row->setContentsMargins(12, 8, 8, 0);
  tab.check_box = new QCheckBox(which == VERTEX ? tr("Use a vertex shader") : tr("Use a fragment shader"), tab.page);
  tab.check_box->setObjectName(prefix + "_file_check_box");
  tab.check_box->setMinimumHeight(28);
  if (which == VERTEX) {
    tab.check_box->setMaximumHeight(28);
  }
  tab.check_box->setAttribute(Qt::WA_LayoutUsesWidgetRect);
  check_row->addWidget(tab.check_box, 0, Qt::AlignTop);
  page_layout->addLayout(check_row);

  tab.stacked_widget = new QStackedWidget(tab.page);
  tab.stacked_widget->setObjectName(prefix + "_editor_stacked_widget");
  auto* empty_page = new QWidget(tab.stacked_widget);
  empty_page->setObjectName(prefix + "_editor_empty_page");
  tab.stacked_widget->addWidget(empty_page);
  auto* normal_page = new QWidget(tab.stacked_widget);
  normal_page->setObjectName(prefix + "_editor_normal_page");
  auto* normal_layout = new QVBoxLayout(normal_page);
  normal_layout->setContentsMargins(0, 0, 0, 0);
  normal_layout->setSpacing(0);
  auto* toolbar = new QHBoxLayout();
  toolbar->setContentsMargins(8, 4, 8, 8);
  toolbar->setSpacing(8);
  tab.new_button = make_tool_button(
      normal_page, prefix + "_file_new_button",
      which == VERTEX ? ":/images/icon_file.svg" : ":/images/icon_shader_code.svg",
      which == VERTEX ? tr("New vertex shader file") : tr("New fragment shader file"), which == VERTEX);
  tab.file_field = new QLineEdit(normal_page);
  tab.file_field->setObjectName(prefix + "_file_field");
  tab.file_field->setReadOnly(true);
  tab.file_field->setMinimumWidth(250);
  tab.file_field->setAttribute(Qt::WA_LayoutUsesWidgetRect);
  tab.browse_button = make_tool_button(
      normal_page, prefix + "_file_browse_button", ":/images/icon_open.svg",
      which == VERTEX ? tr("Open vertex shader file") : tr("Open fragment shader file"), true);
  tab.save_button = make_tool_button(
      normal_page, prefix + "_file_save_button", ":/images/icon_save.svg",
      which == VERTEX ? tr("Save vertex shader file") : tr("Save fragment shader file"), true);
  auto* field_and_browse = new QHBoxLayout();
  field_and_browse->setSpacing(4);
  field_and_browse->addWidget(tab.file_field);
  field_and_browse->addWidget(tab.browse_button);
  toolbar->addWidget(tab.new_button);
  toolbar->addLayout(field_and_browse);
  toolbar->addWidget(tab.save_button);
  toolbar->addStretch();
  normal_layout->addLayout(toolbar);
  // The text editor comes here once the model is read.
  tab.stacked_widget->addWidget(normal_page);
  // Stays on the empty page until update_source_editor_tab finds an existing file.
  tab.stacked_widget->setCurrentIndex(0);
  page_layout->addWidget(tab.stacked_widget, 1);
  return tab.page;
}

void ShaderEditor::connect_form() {
  // A description changed elsewhere in the database is shown here too.
  connect(&get_database(), &QuestDatabase::element_description_changed, this,
          &ShaderEditor::update_description_to_gui);
  connect(description_field, &QLineEdit::editingFinished, this, &ShaderEditor::set_description_from_gui);
  connect(model, &ShaderModel::scaling_factor_changed, this, &ShaderEditor::update_scaling_factor_field);
  connect(scaling_factor_check_box, &QCheckBox::clicked, this, &ShaderEditor::scaling_factor_check_box_changed);
  connect(scaling_factor_field, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
          &ShaderEditor::scaling_factor_field_changed);
  // The preview mode is handed to the previewer directly: it is not part of the model and makes no
  // undo command.
  connect(preview_mode_selector, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this]() { shader_previewer->set_preview_mode(preview_mode_selector->get_selected_value()); });
  connect(preview_picture_radio, &QRadioButton::clicked, this, &ShaderEditor::preview_radio_changed);
  connect(preview_picture_browse_button, &QToolButton::clicked, this, &ShaderEditor::browse_preview_picture);
  connect(preview_map_radio, &QRadioButton::clicked, this, &ShaderEditor::preview_radio_changed);
  connect(preview_map_field, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &ShaderEditor::update_preview_image);
  connect(preview_sprite_radio, &QRadioButton::clicked, this, &ShaderEditor::preview_radio_changed);
  connect(preview_sprite_field, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &ShaderEditor::preview_selected_sprite_changed);
  connect(preview_sprite_animation_field, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &ShaderEditor::preview_sprite_animation_changed);
  connect(preview_sprite_direction_field, qOverload<int>(&QSpinBox::valueChanged), this,
          &ShaderEditor::update_preview_image);

  for (const WhichGlslEditor which : { VERTEX, FRAGMENT }) {
    FileTab& tab = *get_file_tab(which);
    connect(tab.check_box, &QCheckBox::clicked, this, [this, which]() { source_file_check_box_changed(which); });
    connect(tab.new_button, &QToolButton::clicked, this, [this, which]() { new_source_file(which); });
    connect(tab.browse_button, &QToolButton::clicked, this, [this, which]() { browse_source_file(which); });
    connect(tab.save_button, &QToolButton::clicked, this, [this, which]() { save_source_file(which); });
    // A file name changed by a command, its undo included, reloads that tab's text.
    connect(model, which == VERTEX ? &ShaderModel::vertex_file_changed : &ShaderModel::fragment_file_changed, this,
            [this, which]() { update_source_editor_tab(which); });
    // Each text's own undo stack reports its saved state, which marks the file tab and may refresh
    // the preview.
    connect(&tab.editor->get_undo_stack(), &QUndoStack::cleanChanged, this,
            [this, which](bool clean) { source_editor_modification_state_changed(which, clean); });
  }

  // Every compilation starts on an empty console, which then receives that compilation's errors
  // and warnings.
  connect(shader_previewer, &ShaderPreviewer::shader_compilation_started, this, &ShaderEditor::clear_console);
  connect(shader_previewer, &ShaderPreviewer::shader_error, this,
          [this](const QString& message) { emit log_message_to_console("Error", message); });
  connect(shader_previewer, &ShaderPreviewer::shader_warning, this,
          [this](const QString& message) { emit log_message_to_console("Warning", message); });
}

ShaderEditor::FileTab* ShaderEditor::get_file_tab(WhichGlslEditor which) {
  switch (which) {
    case VERTEX: return &vertex_tab;
    case FRAGMENT: return &fragment_tab;
  }
  // Reached only with a value outside the enum; the callers check for null.
  return nullptr;
}

const ShaderEditor::FileTab* ShaderEditor::get_file_tab(WhichGlslEditor which) const {
  // Reuses the non-const lookup, which only returns a member's address and changes nothing.
  return const_cast<ShaderEditor*>(this)->get_file_tab(which);
}

TextEditor* ShaderEditor::get_glsl_editor(WhichGlslEditor which) const {
  const FileTab* tab = get_file_tab(which);
  return tab != nullptr ? tab->editor : nullptr;
}

QString ShaderEditor::get_glsl_file(WhichGlslEditor which) const {
  // Empty before the model exists, that is, while the constructor is still running.
  return model != nullptr ? glsl_file_of(*model, which) : QString();
}

QString ShaderEditor::get_existing_glsl_path(WhichGlslEditor which) const {
  const QString file_name = get_glsl_file(which);
  const Quest& quest = get_quest();
  const QString path = quest.get_shader_code_file_path(file_name);
  // An empty name, a missing file or a file that is not shader code all give an empty path, which
  // update_source_editor_tab shows as the empty page.
  if (file_name.isEmpty() || !quest.exists(path) || !quest.is_shader_code_file(path)) {
    return QString();
  }
  return path;
}

void ShaderEditor::set_glsl_file(WhichGlslEditor which, const QString& file_name) {
  // The model reports the change through its file-changed signal, which runs
  // update_source_editor_tab; an undo of this command does the same.
  try_command(new SetGlslFileCommand(*model, { which }, file_name, tr("Shader file")));
}

void ShaderEditor::update() {
  update_shader_id_field();
  update_description_to_gui();
  update_scaling_factor_field();
  update_source_editor_tab(VERTEX);
  update_source_editor_tab(FRAGMENT);
}

void ShaderEditor::update_shader_id_field() {
  shader_id_field->setText(shader_id);
}

void ShaderEditor::update_description_to_gui() {
  DescriptionField::show(*description_field, get_database(), ResourceType::SHADER, shader_id);
}

void ShaderEditor::set_description_from_gui() {
  DescriptionField::apply(*description_field, get_database(), ResourceType::SHADER, shader_id, *this);
}

void ShaderEditor::update_scaling_factor_field() {
  const double factor = model->get_scaling_factor();
  // Showing the model's factor is not an edit: a value that the field rounds or
  // bounds (0.5 shows 1.0) must not become a command, least of all in an undo.
  const QSignalBlocker blocker(scaling_factor_field);
  // A factor of 0.0 means the shader has none. The field keeps its last value, disabled, so
  // checking the box again offers that value.
  if (factor != 0.0) {
    scaling_factor_check_box->setChecked(true);
    scaling_factor_field->setEnabled(true);
    scaling_factor_field->setValue(factor);
  } else {
    scaling_factor_check_box->setChecked(false);
    scaling_factor_field->setEnabled(false);
  }
}

void ShaderEditor::scaling_factor_check_box_changed() {
  // A checked box uses the field's value, at least 1.0 by its minimum; an unchecked one uses 0.0.
  // An unchanged factor pushes no command.
  const double factor = scaling_factor_check_box->isChecked() ? scaling_factor_field->value() : 0.0;
  if (factor == model->get_scaling_factor()) {
    return;
  }
  try_command(new SetScalingFactorCommand(*model, factor, tr("Scaling factor")));
}

void ShaderEditor::scaling_factor_field_changed() {
  // The field's signals are blocked while update_scaling_factor_field sets it, so only the user's
  // edits get here.
  const double factor = scaling_factor_field->value();
  if (factor == model->get_scaling_factor()) {
    return;
  }
  try_command(new SetScalingFactorCommand(*model, factor, tr("Scaling factor")));
}

void ShaderEditor::preview_radio_changed() {
  if (preview_picture_radio->isChecked()) {
    preview_file_widget->setCurrentIndex(0);
  } else if (preview_map_radio->isChecked()) {
    preview_file_widget->setCurrentIndex(1);
  } else if (preview_sprite_radio->isChecked()) {
    preview_file_widget->setCurrentIndex(2);
    // A switch to the sprite page refreshes its animation list from the selected sprite before the
    // image is made.
    preview_selected_sprite_changed();
  }
  update_preview_image();
}

void ShaderEditor::browse_preview_picture() {
  // Reached before the model exists only if the button is clicked during construction; the picture
  // path itself is kept in the field and the settings, never in the model.
  if (model == nullptr) {
    return;
  }
  try {
    const QString path =
        GuiTools::get_open_file_name(this, tr("Open a PNG picture"),
                                     get_quest().get_resource_path(ResourceType::SPRITE), tr("PNG file (*.png)"));
    if (path.isEmpty()) {
      return;
    }
    preview_picture_field->setText(path);
    update_preview_image();
  } catch (const EditorException& ex) {
    GuiTools::show_dialog(ex);
  }
}

bool ShaderEditor::has_sprite_to_preview(const QString& sprite_id) const {
  // The database entry and the sprite's file must both exist: a sprite known to the database but
  // missing on disk is not previewed.
  return !sprite_id.isEmpty() && get_database().exists(ResourceType::SPRITE, sprite_id) &&
         get_quest().exists(get_quest().get_sprite_path(sprite_id));
}

void ShaderEditor::preview_selected_sprite_changed() {
  const QString sprite_id = preview_sprite_field->get_selected_id();
  {
    // The list is filled in one go; its animation is taken once, below.
    const QSignalBlocker blocker(preview_sprite_animation_field);
    // On a sprite that cannot be previewed the list stays empty, and
    // preview_sprite_animation_changed then only refreshes the image.
    preview_sprite_animation_field->clear();
    if (has_sprite_to_preview(sprite_id)) {
      try {
        const SpriteModel sprite(get_quest(), sprite_id);
        preview_sprite_animation_field->addItems(sprite.get_animation_names());
        preview_sprite_animation_field->setCurrentText(sprite.get_default_animation_name());
      } catch (const EditorException& ex) {
        // The refresh below is skipped: the message stays in view, and the list stays empty.
        show_preview_error(ex.get_message());
        return;
      }
    }
  }
  preview_sprite_animation_changed();
}

void ShaderEditor::preview_sprite_animation_changed() {
  const QString sprite_id = preview_sprite_field->get_selected_id();
  if (has_sprite_to_preview(sprite_id)) {
    try {
      const SpriteModel sprite(get_quest(), sprite_id);
      const SpriteModel::Index index(preview_sprite_animation_field->currentText());
      // An unknown animation leaves the direction bound as it was.
      const int num_directions = sprite.animation_exists(index) ? sprite.get_animation_num_directions(index) : 0;
      if (num_directions > 0) {
        // Lowers a direction above the last one, which refreshes the preview once more.
        const QSignalBlocker blocker(preview_sprite_direction_field);
        // QSpinBox clamps its value to the new maximum: with 4 directions and 6 shown, the value
        // becomes 3 without a signal, and the single refresh below uses it.
        preview_sprite_direction_field->setMaximum(num_directions - 1);
      }
    } catch (const EditorException& ex) {
      show_preview_error(ex.get_message());
      return;
    }
  }
  // Another sprite or animation shows at once.
  update_preview_image();
}

void ShaderEditor::show_preview_error(const QString& message) {
  // An empty message hides the label, so a successful refresh clears the previous error.
  preview_error_label->setText(message);
  preview_error_label->setVisible(!message.isEmpty());
}

QImage ShaderEditor::make_preview_image(QString& type) {
  Quest& quest = get_quest();
  EditorSettings settings;
  // type names the chosen kind before any image is made, so update_preview_image stores it even
  // when making the image throws.
  if (preview_picture_radio->isChecked()) {
    type = "picture";
    const QString path = preview_picture_field->text();
    return path.isEmpty() ? QImage() : QImage(path);
  }
  if (preview_map_radio->isChecked()) {
    type = "map";
    const QString map_id = preview_map_field->get_selected_id();
    if (map_id.isEmpty()) {
      return QImage();
    }
    // An exception from reading or drawing the map goes to update_preview_image, which shows its
    // message.
    MapModel map(quest, map_id);
    MapView view;
    // The view holds a pointer to the local model; it is cleared before both go out of scope.
    view.set_map(&map);
    QImage image = view.export_to_image();
    view.set_map(nullptr);
    return image;
  }
  if (preview_sprite_radio->isChecked()) {
    type = "sprite";
    const QString sprite_id = preview_sprite_field->get_selected_id();
    if (!has_sprite_to_preview(sprite_id)) {
      return QImage();
    }
    const SpriteModel sprite(quest, sprite_id);
    SpriteModel::Index index(preview_sprite_animation_field->currentText());
    // An animation left over from another sprite gives way to the sprite's default animation.
    if (!sprite.animation_exists(index)) {
      index = SpriteModel::Index(sprite.get_default_animation_name());
    }
    int direction = preview_sprite_direction_field->value();
    // A direction this animation lacks falls back to 0: with 4 directions, 5 shows direction 0.
    if (direction < 0 || direction >= sprite.get_animation_num_directions(index)) {
      direction = 0;
    }
    // What is stored is what is shown, after both fallbacks.
    settings.set_value(EditorSettings::shader_preview_sprite_animation, index.animation_name);
    settings.set_value(EditorSettings::shader_preview_sprite_direction, direction);
    return sprite.get_direction_first_frame(SpriteModel::Index(index.animation_name, direction)).toImage();
  }
  return QImage();
}

void ShaderEditor::update_preview_image() {
  EditorSettings settings;
  // Only non-empty choices are stored, so a list that is still empty does not erase the choice
  // saved last.
  if (!preview_picture_field->text().isEmpty()) {
    settings.set_value(EditorSettings::shader_preview_picture_file, preview_picture_field->text());
  }
  if (!preview_map_field->get_selected_id().isEmpty()) {
    settings.set_value(EditorSettings::shader_preview_map_id, preview_map_field->get_selected_id());
  }
  if (!preview_sprite_field->get_selected_id().isEmpty()) {
    settings.set_value(EditorSettings::shader_preview_sprite_id, preview_sprite_field->get_selected_id());
  }

  QString type;
  QImage image;
  QString error;
  try {
    image = make_preview_image(type);
  } catch (const EditorException& ex) {
    // On a failure image stays null: the previewer gets an empty image along with the message.
    error = ex.get_message();
  } catch (const std::exception& ex) {
    error = QString::fromUtf8(ex.what());
  }
  if (!type.isEmpty()) {
    settings.set_value(EditorSettings::shader_preview_type, type);
  }
  show_preview_error(error);
  shader_previewer->set_preview_image(image);
}

void ShaderEditor::reload_settings() {
  Editor::reload_settings();
  // Read all at once: the refreshes below store what they show.
  EditorSettings settings;
  const QString picture_file = settings.get_value_string(EditorSettings::shader_preview_picture_file);
  const QString map_id = settings.get_value_string(EditorSettings::shader_preview_map_id);
  const QString sprite_id = settings.get_value_string(EditorSettings::shader_preview_sprite_id);
  const QString animation = settings.get_value_string(EditorSettings::shader_preview_sprite_animation);
  const int direction = settings.get_value_int(EditorSettings::shader_preview_sprite_direction);
  const QString type = settings.get_value_string(EditorSettings::shader_preview_type);

  // The settings outlive renames and deletions: what is gone gives way to what
  // the quest has, shown and then stored by the refresh below.
  if (!picture_file.isEmpty() && !QFileInfo(picture_file).isFile()) {
    settings.set_value(EditorSettings::shader_preview_picture_file, QString());
    preview_picture_field->clear();
  } else {
    preview_picture_field->setText(picture_file);
  }
  // A map or sprite that the quest lost gives way to the first one in its list.
  select_or_first(*preview_map_field, map_id);
  const bool sprite_found = select_or_first(*preview_sprite_field, sprite_id);
  // The animation list must be filled before the stored animation can be chosen from it.
  preview_selected_sprite_changed();
  if (sprite_found) {
    // The animation and direction of another sprite mean nothing here: its default animation shows.
    preview_sprite_animation_field->setCurrentText(animation);
  }
  // Sets the direction's upper bound for the chosen animation before the stored direction is set,
  // so the spin box clamps a direction that the animation lacks.
  preview_sprite_animation_changed();
  // The stored direction belongs to the stored sprite; a replacement sprite starts at 0.
  preview_sprite_direction_field->setValue(sprite_found ? direction : 0);

  // An unknown stored type leaves the radio buttons and the page as they are.
  if (type.isEmpty() || type == "picture") {
    preview_picture_radio->setChecked(true);
    preview_file_widget->setCurrentIndex(0);
  } else if (type == "map") {
    preview_map_radio->setChecked(true);
    preview_file_widget->setCurrentIndex(1);
  } else if (type == "sprite") {
    preview_sprite_radio->setChecked(true);
    preview_file_widget->setCurrentIndex(2);
  }
  update_preview_image();
}

void ShaderEditor::update_source_editor_tab(WhichGlslEditor which) {
  FileTab* tab = get_file_tab(which);
  if (model == nullptr || tab == nullptr) {
    return;
  }
  const QString path = get_existing_glsl_path(which);
  if (!path.isEmpty()) {
    tab->stacked_widget->setCurrentIndex(1);
    // Without an editor there is nothing to switch. When show_glsl_file fails, the editor keeps
    // the file it had, or none.
    const bool shown = tab->editor == nullptr || show_glsl_file(*tab, path);
    const QString editor_path = tab->editor != nullptr ? tab->editor->get_file_path() : path;
    // A text that could not be saved stays in view with its own file's name, until it is.
    tab->file_field->setText(
        shown || editor_path.isEmpty()
            ? get_glsl_file(which)
            : get_file_name_in_folder(get_quest().get_resource_path(ResourceType::SHADER), editor_path));
    if (tab->editor != nullptr) {
      // An editor left with no file, after a load failed, is disabled, and so is its save button.
      tab->editor->setEnabled(!editor_path.isEmpty());
    }
    tab->save_button->setEnabled(!editor_path.isEmpty());
    tab->check_box->setChecked(true);
  } else {
    // The file is unset, missing or not shader code: the tab shows its empty page.
    tab->file_field->clear();
    tab->stacked_widget->setCurrentIndex(0);
    if (tab->editor != nullptr) {
      tab->editor->setEnabled(false);
    }
    tab->save_button->setEnabled(false);
    tab->check_box->setChecked(false);
  }
}

bool ShaderEditor::show_glsl_file(FileTab& tab, const QString& path) {
  TextEditor& editor = *tab.editor;
  // The file already on show is not read again, which keeps its undo history and unsaved edits.
  if (editor.get_file_path() == path) {
    return true;
  }
  // text_released is set while new_source_file or browse_source_file runs, after the user has
  // already answered confirm_before_closing, so the text is not saved a second time. A save that
  // fails or is refused keeps the old file in view.
  if (!tab.text_released && editor.has_unsaved_changes() && !editor.try_save()) {
    return false;
  }
  try {
    // Through path_changed this reads the new file; on failure the editor holds no file and no
    // text.
    editor.set_file_path(path);
  } catch (const EditorException& ex) {
    GuiTools::show_dialog(ex);
    return false;
  }
  return true;
}

void ShaderEditor::follow_glsl_file(WhichGlslEditor which) {
  const TextEditor* editor = get_glsl_editor(which);
  const QString path = get_existing_glsl_path(which);
  // Switches only when the editor holds a file and the model names an existing one that differs
  // from it. This happens after a save lets through a switch that unsaved text held back.
  if (editor != nullptr && !editor->get_file_path().isEmpty() && !path.isEmpty() && editor->get_file_path() != path) {
    update_source_editor_tab(which);
  }
}

void ShaderEditor::source_file_check_box_changed(WhichGlslEditor which) {
  FileTab* tab = get_file_tab(which);
  if (model == nullptr || tab == nullptr) {
    return;
  }
  const QString file_name = get_glsl_file(which);
  if (tab->check_box->isChecked()) {
    // Checking with a name already set, or with nothing to restore, shows the toolbar so that a
    // file can be created or chosen. Otherwise the name kept by the last uncheck comes back
    // through an undo command.
    if (!file_name.isEmpty() || tab->last_file.isEmpty()) {
      tab->stacked_widget->setCurrentIndex(1);
    } else {
      set_glsl_file(which, tab->last_file);
    }
  } else {
    // Unchecking remembers the name in last_file and clears it through a command, which leads to
    // the empty page.
    if (!file_name.isEmpty()) {
      tab->last_file = file_name;
      set_glsl_file(which, QString());
    } else {
      tab->stacked_widget->setCurrentIndex(0);
    }
  }
}

void ShaderEditor::new_source_file(WhichGlslEditor which) {
  FileTab* tab = get_file_tab(which);
  // The user saves or discards the current text here; cancelling stops the whole action.
  if (model == nullptr || tab == nullptr || !tab->editor->confirm_before_closing()) {
    return;
  }
  // Saved or discarded by the user's answer: the new file replaces the text as it is.
  tab->text_released = true;
  // Runs on every return and exception below, so the text is protected again once the action ends.
  const auto keep_text_again = qScopeGuard([tab]() { tab->text_released = false; });
  QInputDialog dialog(this);
  dialog.setWindowTitle(tr("New GLSL file"));
  dialog.setLabelText(tr("File name:"));
  dialog.setInputMode(QInputDialog::TextInput);
  // For example, shader "water" proposes "water.vert.glsl" or "water.frag.glsl".
  dialog.setTextValue(shader_id + (which == VERTEX ? ".vert.glsl" : ".frag.glsl"));
  if (GuiTools::exec_dialog(dialog) != QDialog::Accepted) {
    return;
  }
  QString file_name = dialog.textValue();
  if (file_name.isEmpty()) {
    return;  // Nothing typed: as good as cancelled, rather than a file named ".glsl".
  }
  // "water" becomes "water.glsl"; "water.frag", which has a dot, is kept as typed.
  if (!file_name.contains('.')) {
    file_name += ".glsl";
  }
  try {
    Quest& quest = get_quest();
    // The name is checked before anything is written. The model gets the name only after the file
    // exists, so get_existing_glsl_path finds it.
    Quest::check_valid_file_name(file_name);
    quest.create_file_from_string(quest.get_resource_path(ResourceType::SHADER) + "/" + file_name,
                                  which == VERTEX ? ShaderModel::get_default_vertex_source()
                                                  : ShaderModel::get_default_fragment_source());
    set_glsl_file(which, file_name);
  } catch (const EditorException& ex) {
    GuiTools::show_dialog(ex);
  }
}

QString ShaderEditor::get_file_name_in_folder(const QString& folder, const QString& path) {
  const QString clean_folder = QDir::cleanPath(folder);
  const QString clean_path = QDir::cleanPath(path);
  // The added slash keeps a sibling folder from matching: for the folder "/q/shaders",
  // "/q/shaders2/a.glsl" gives an empty name, "/q/shaders/sub/a.glsl" gives "sub/a.glsl", and the
  // folder itself gives an empty name.
  if (!clean_path.startsWith(clean_folder + '/')) {
    return QString();
  }
  return clean_path.mid(clean_folder.size() + 1);
}

void ShaderEditor::browse_source_file(WhichGlslEditor which) {
  FileTab* tab = get_file_tab(which);
  // Same protocol as new_source_file: the user first decides about the current text, which is then
  // released until the guard below runs.
  if (model == nullptr || tab == nullptr || !tab->editor->confirm_before_closing()) {
    return;
  }
  tab->text_released = true;
  const auto keep_text_again = qScopeGuard([tab]() { tab->text_released = false; });
  try {
    Quest& quest = get_quest();
    const QString path = GuiTools::get_open_file_name(
        this, tr("Open a GLSL file"), QFileInfo(quest.get_shader_data_file_path(shader_id)).absolutePath(),
        tr("GLSL shader file (*.glsl)"));
    if (path.isEmpty()) {
      return;
    }
    // The model stores names relative to the shaders folder, so a file outside it cannot be used.
    const QString file_name = get_file_name_in_folder(quest.get_resource_path(ResourceType::SHADER), path);
    if (file_name.isEmpty()) {
      throw EditorException(tr("Shader GLSL files must be in the shaders directory"));
    }
    set_glsl_file(which, file_name);
  } catch (const EditorException& ex) {
    GuiTools::show_dialog(ex);
  }
}

void ShaderEditor::save_source_file(WhichGlslEditor which) {
  FileTab* tab = get_file_tab(which);
  if (model == nullptr || tab == nullptr) {
    return;
  }
  // The button saves one file: its failure is said here, not past a slot.
  if (tab->editor->try_save()) {
    tab->editor->get_undo_stack().setClean();
    // A save can let through a switch that update_source_editor_tab held back for unsaved text.
    follow_glsl_file(which);
  }
}

void ShaderEditor::source_editor_modification_state_changed(WhichGlslEditor which, bool clean) {
  // Guards the tab index used below, which equals the enum value.
  if (which != VERTEX && which != FRAGMENT) {
    return;
  }
  const QString text = which == VERTEX ? "Vertex shader" : "Fragment shader";
  shader_files_tab_widget->setTabText(which, clean ? text : text + "*");
  // The editor tabs mark a tab from its undo stack's clean state: let them
  // look again at the tab as a whole.
  QUndoStack& undo_stack = get_undo_stack();
  emit undo_stack.cleanChanged(undo_stack.isClean());
  if (clean) {
    // The preview recompiles only when the text matches its file: after a save, or an undo back to
    // the saved state.
    shader_previewer->on_source_changed();
  }
}

bool ShaderEditor::has_unsaved_changes() const {
  // The model's stack or either GLSL text counts. Both editors are created in the constructor, so
  // the dereferences hold for any constructed editor.
  return !get_undo_stack().isClean() || vertex_tab.editor->has_unsaved_changes() ||
         fragment_tab.editor->has_unsaved_changes();
}

void ShaderEditor::save() {
  // The model is saved first, then each text.
  model->save();
  for (const WhichGlslEditor which : { VERTEX, FRAGMENT }) {
    TextEditor* editor = get_glsl_editor(which);
    editor->save();
    editor->get_undo_stack().setClean();
  }
  // The files are switched only once both texts are saved, so neither switch waits on unsaved
  // text.
  for (const WhichGlslEditor which : { VERTEX, FRAGMENT }) {
    follow_glsl_file(which);
  }
}

}  // namespace VelmoraEditor
