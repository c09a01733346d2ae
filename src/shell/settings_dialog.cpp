/*
 * Builds the options dialog in code, loads every field from the stored settings, and keeps each
 * change the user makes as a pending edit keyed by setting name, which reaches the store only on
 * Apply or OK. The constructor builds the form, sets ranges from the settings' bounds, loads the
 * fields and only then connects their signals, so loading records nothing. Each change slot calls
 * record, which stores the value and enables Apply and Reset when some edit differs from the
 * stored value. Reset, Cancel and closing the dialog reload the fields from the store and clear
 * the pending edits; Apply, OK and Restore defaults emit settings_changed after writing.
 */
#include "shell/settings_dialog.h"

#include "editor_kit/color_chooser.h"
#include "editor_kit/editor_style.h"
#include "editor_kit/gui_tools.h"
#include "editor_kit/pair_spin_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace VelmoraEditor {

namespace {

// The order must match the theme combo's items, and change_theme casts the index to Mode: 0
// automatic, 1 light, 2 dark.
const QStringList theme_values = { "automatic", "light", "dark" };
// The order must match the items of the save-files combo; these strings are the values that
// run_quest tests for "yes" and "no".
const QStringList save_files_values = { "ask", "yes", "no" };

/** A tab holding a column of group boxes. */
QWidget* add_tab(QTabWidget* tab_widget, const QString& title, const QList<QGroupBox*>& groups) {
  // The group boxes are created without a parent and are reparented to the tab when added to its
  // layout.
  QWidget* tab = new QWidget(tab_widget);
  QVBoxLayout* layout = new QVBoxLayout(tab);
  for (QGroupBox* group : groups) {
    layout->addWidget(group);
  }
  // The stretch keeps the groups packed at the top of the tab.
  layout->addStretch(1);
  tab_widget->addTab(tab, title);
  return tab;
}

template <typename W>
W* make(QWidget* parent, const char* object_name) {
  // The parent owns the widget, which also carries the object name given.
  W* widget = new W(parent);
  widget->setObjectName(object_name);
  return widget;
}

/** A row that keeps a field at its own width, on the left. */
QHBoxLayout* left_aligned(QWidget* field) {
  // The row has no parent; it becomes owned by the form layout it is added to.
  QHBoxLayout* row = new QHBoxLayout();
  row->addWidget(field);
  row->addStretch(1);
  return row;
}

/** Whether a pending value differs from the stored one, read as the pending value's type. */
bool differs(const QVariant& pending, QVariant stored) {
  // Conversion happens only when the types differ and can be converted: a stored "8" against a
  // pending int 8 becomes 8 and compares equal, while types that cannot convert are compared as
  // they are.
  if (stored.metaType() != pending.metaType() && stored.canConvert(pending.metaType())) {
    // The native store may give values back as text: compare what they mean.
    stored.convert(pending.metaType());
  }
  return stored != pending;
}

}  // namespace

SettingsDialog::SettingsDialog(QWidget* parent) :
  QDialog(parent) {
  // The form comes first, since every later step goes through the ui pointers it fills.
  setup_form();
  // This font is replaced by update(), which loads the stored family.
  ui.font_family_field->setCurrentFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  // The fields' ranges are the bounds that reading the settings holds them to.
  const auto bounds = [](const QString& key) { return *EditorSettings::get_bounds(key); };
  // bounds() dereferences the result of get_bounds without a check, so each key used here needs
  // bounds; the quest size field starts at 0 because "no size" is expressed by the check box
  // instead.
  const Bounds quest_size = bounds(EditorSettings::quest_size);  // Its minimum, -1, means no size.
  ui.quest_size_field->config("x", 0, static_cast<int>(quest_size.max), 80);
  for (const auto& [field, key] : { std::pair(ui.map_grid_size_field, EditorSettings::map_grid_size),
                                    std::pair(ui.sprite_grid_size_field, EditorSettings::sprite_grid_size),
                                    std::pair(ui.tileset_grid_size_field, EditorSettings::tileset_grid_size) }) {
    const Bounds grid_size = bounds(key);
    // Each grid field gets the minimum and maximum of its own key, truncated to int.
    field->config("x", static_cast<int>(grid_size.min), static_cast<int>(grid_size.max), 8);
  }
  for (const auto& [field, key] : { std::pair(ui.font_size_field, EditorSettings::font_size),
                                    std::pair(ui.tab_length_field, EditorSettings::tab_length) }) {
    const Bounds length = bounds(key);
    // Font size and tab length share this path, each limited by its own key's bounds.
    field->setRange(static_cast<int>(length.min), static_cast<int>(length.max));
  }

  for (QComboBox* field : { ui.map_main_zoom_field, ui.map_tileset_zoom_field, ui.sprite_main_zoom_field,
                            ui.sprite_previewer_zoom_field, ui.tileset_zoom_field }) {
    // All five zoom combos get the same five levels.
    initialize_zoom_field(field);
  }

  // Fills every field from the store; the clear makes the dialog start with no pending edit, and
  // update_buttons then disables Apply and Reset.
  update();
  edited_settings.clear();
  update_buttons();

  // Connected last, so that loading the fields above never calls a change slot.
  connect_fields();
}

void SettingsDialog::setup_form() {
  setObjectName("VelmoraEditor__SettingsDialog");
  setWindowTitle(tr("Options"));
  resize(655, 482);

  QVBoxLayout* main_layout = new QVBoxLayout(this);
  ui.tab_widget = make<QTabWidget>(this, "tab_widget");
  main_layout->addWidget(ui.tab_widget);
  ui.button_box = make<QDialogButtonBox>(this, "button_box");
  ui.button_box->setOrientation(Qt::Horizontal);
  ui.button_box->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply |
                                    QDialogButtonBox::Reset | QDialogButtonBox::RestoreDefaults);
  main_layout->addWidget(ui.button_box);
  // accept and reject both end in the done override, which writes or drops the pending edits.
  connect(ui.button_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui.button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);

  QTabWidget* tabs = ui.tab_widget;

  // General.
  QGroupBox* appearance = new QGroupBox(tr("Appearance"));
  QFormLayout* appearance_layout = new QFormLayout(appearance);
  ui.theme_field = make<QComboBox>(appearance, "theme_field");
  ui.theme_field->setMinimumWidth(150);
  // Item order is the one theme_values and the Mode cast rely on.
  ui.theme_field->addItems({ tr("Automatic"), tr("Light mode"), tr("Dark mode") });
  QHBoxLayout* theme_row = new QHBoxLayout();
  theme_row->addWidget(ui.theme_field);
  theme_row->addStretch(1);
  appearance_layout->addRow(tr("Theme:"), theme_row);

  QGroupBox* files = new QGroupBox(tr("Files"));
  QFormLayout* files_layout = new QFormLayout(files);
  ui.working_directory_field = make<QLineEdit>(files, "working_directory_field");
  ui.working_directory_button = make<QPushButton>(files, "working_directory_button");
  ui.working_directory_button->setText(tr("Browse..."));
  QHBoxLayout* working_directory_row = new QHBoxLayout();
  working_directory_row->addWidget(ui.working_directory_field);
  working_directory_row->addWidget(ui.working_directory_button);
  files_layout->addRow(tr("Working directory:"), working_directory_row);
  ui.restore_last_files_field = make<QCheckBox>(files, "restore_last_files_field");
  ui.restore_last_files_field->setText(tr("Restore open tabs at startup"));
  files_layout->addRow(ui.restore_last_files_field);

  QGroupBox* running = new QGroupBox(tr("Running"));
  QFormLayout* running_layout = new QFormLayout(running);
  ui.save_files_field = make<QComboBox>(running, "save_files_field");
  // Item order is the one save_files_values relies on.
  ui.save_files_field->addItems({ tr("Ask"), tr("Yes"), tr("No") });
  QHBoxLayout* save_files_row = new QHBoxLayout();
  save_files_row->addWidget(ui.save_files_field);
  save_files_row->addStretch(1);
  running_layout->addRow(tr("Save modified files before running:"), save_files_row);
  ui.audio_field = make<QCheckBox>(running, "audio_field");
  ui.audio_field->setText(tr("Audio"));
  running_layout->addRow(ui.audio_field);
  ui.quest_size_check_box = make<QCheckBox>(running, "quest_size_check_box");
  ui.quest_size_check_box->setText(tr("Quest size:"));
  // The size field sits beside its check box, and both update_quest_size and change_quest_size tie
  // its enabled state to the box.
  ui.quest_size_field = make<PairSpinBox>(running, "quest_size_field");
  QHBoxLayout* quest_size_row = new QHBoxLayout();
  quest_size_row->addWidget(ui.quest_size_check_box);
  quest_size_row->addWidget(ui.quest_size_field);
  quest_size_row->addStretch(1);
  running_layout->addRow(quest_size_row);
  ui.force_software_rendering_field = make<QCheckBox>(running, "force_software_rendering_field");
  ui.force_software_rendering_field->setText(tr("Force Software Rendering"));
  running_layout->addRow(ui.force_software_rendering_field);
  ui.suspend_unfocused_field = make<QCheckBox>(running, "suspend_unfocused_field");
  ui.suspend_unfocused_field->setText(tr("Suspend when unfocused"));
  running_layout->addRow(ui.suspend_unfocused_field);

  add_tab(tabs, tr("General"), { appearance, files, running });

  // Text editor.
  QGroupBox* font = new QGroupBox(tr("Font"));
  QFormLayout* font_layout = new QFormLayout(font);
  ui.font_family_field = make<QFontComboBox>(font, "font_family_field");
  // Only monospaced families are offered.
  ui.font_family_field->setFontFilters(QFontComboBox::MonospacedFonts);
  font_layout->addRow(tr("Family:"), ui.font_family_field);
  ui.font_size_field = make<QSpinBox>(font, "font_size_field");
  font_layout->addRow(tr("Size:"), ui.font_size_field);

  QGroupBox* tabulation = new QGroupBox(tr("Tabulation"));
  QFormLayout* tabulation_layout = new QFormLayout(tabulation);
  ui.tab_length_field = make<QSpinBox>(tabulation, "tab_length_field");
  tabulation_layout->addRow(tr("Length:"), ui.tab_length_field);
  ui.replace_tab_by_spaces = make<QCheckBox>(tabulation, "replace_tab_by_spaces");
  ui.replace_tab_by_spaces->setText(tr("Replace by space"));
  tabulation_layout->addRow(ui.replace_tab_by_spaces);

  // Created without a parent; add_tab reparents it. Its checked state is the
  // external_text_editor_enabled setting, and unchecking it disables the command row inside.
  ui.editor_group_box = make<QGroupBox>(nullptr, "editor_group_box");
  ui.editor_group_box->setTitle(tr("External Editor"));
  ui.editor_group_box->setCheckable(true);
  ui.editor_group_box->setChecked(false);
  QFormLayout* editor_layout = new QFormLayout(ui.editor_group_box);
  ui.editor_cmd_field = make<QLineEdit>(ui.editor_group_box, "editor_cmd_field");
  ui.editor_cmd_field->setPlaceholderText(tr("executable %f %p"));
  ui.editor_browse_button = make<QPushButton>(ui.editor_group_box, "editor_browse_button");
  ui.editor_browse_button->setText(tr("..."));
  QHBoxLayout* editor_row = new QHBoxLayout();
  editor_row->addWidget(ui.editor_cmd_field);
  editor_row->addWidget(ui.editor_browse_button);
  editor_layout->addRow(tr("Command:"), editor_row);

  add_tab(tabs, tr("Text editor"), { font, tabulation, ui.editor_group_box });

  // One grid group: "Show at opening", style; size, colour (and an optional third row).
  const auto make_grid_group = [this](QGroupBox* group, QFormLayout* layout, const QString& prefix,
                                      QCheckBox*& show_field, PairSpinBox*& size_field,
                                      GridStyleSelector*& style_field, ColorChooser*& color_field) {
    // The prefix builds names such as "map_grid_size_field"; the temporary byte array lasts until
    // the end of the full expression, after the name has been stored.
    show_field = make<QCheckBox>(group, (prefix + "_grid_show_at_opening_field").toLatin1().constData());
    show_field->setText(tr("Show at opening"));
    size_field = make<PairSpinBox>(group, (prefix + "_grid_size_field").toLatin1().constData());
    style_field = make<GridStyleSelector>(group, (prefix + "_grid_style_field").toLatin1().constData());
    color_field = make<ColorChooser>(group, (prefix + "_grid_color_field").toLatin1().constData());
    // Row 0 holds the show box over columns 0–1, a spacer, then style label and field; row 1 holds
    // size and colour. The grid is returned so that a caller can add a row 2.
    QGridLayout* grid = new QGridLayout();
    grid->addWidget(show_field, 0, 0, 1, 2);
    grid->addItem(new QSpacerItem(20, 1, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    grid->addWidget(new QLabel(tr("Style:"), group), 0, 3);
    grid->addWidget(style_field, 0, 4);
    grid->addWidget(new QLabel(tr("Default size:"), group), 1, 0);
    grid->addWidget(size_field, 1, 1);
    grid->addWidget(new QLabel(tr("Color:"), group), 1, 3);
    grid->addWidget(color_field, 1, 4);
    layout->addRow(new QLabel(tr("Grid:"), group));
    layout->addRow(grid);
    return grid;
  };

  // Map editor.
  QGroupBox* map_main = new QGroupBox(tr("Main graphics view"));
  QFormLayout* map_main_layout = new QFormLayout(map_main);
  ui.map_main_zoom_field = make<QComboBox>(map_main, "map_main_zoom_field");
  map_main_layout->addRow(tr("Default zoom:"), left_aligned(ui.map_main_zoom_field));
  // The ui pointers are passed by reference, and make_grid_group fills them.
  make_grid_group(map_main, map_main_layout, "map", ui.map_grid_show_at_opening_field, ui.map_grid_size_field,
                  ui.map_grid_style_field, ui.map_grid_color_field);
  QGroupBox* map_tileset = new QGroupBox(tr("Tileset graphics view"));
  QFormLayout* map_tileset_layout = new QFormLayout(map_tileset);
  ui.map_tileset_zoom_field = make<QComboBox>(map_tileset, "map_tileset_zoom_field");
  map_tileset_layout->addRow(tr("Default zoom:"), left_aligned(ui.map_tileset_zoom_field));
  add_tab(tabs, tr("Map editor"), { map_main, map_tileset });

  // Sprite editor.
  QGroupBox* sprite_main = new QGroupBox(tr("Main graphics view"));
  QFormLayout* sprite_main_layout = new QFormLayout(sprite_main);
  ui.sprite_main_zoom_field = make<QComboBox>(sprite_main, "sprite_main_zoom_field");
  sprite_main_layout->addRow(tr("Default zoom:"), left_aligned(ui.sprite_main_zoom_field));
  QGridLayout* sprite_grid =
      make_grid_group(sprite_main, sprite_main_layout, "sprite", ui.sprite_grid_show_at_opening_field,
                      ui.sprite_grid_size_field, ui.sprite_grid_style_field, ui.sprite_grid_color_field);
  ui.sprite_auto_detect_grid_field = make<QCheckBox>(sprite_main, "sprite_auto_detect_grid_field");
  ui.sprite_auto_detect_grid_field->setText(tr("Auto detect size"));
  // The auto-detect box takes row 2 under the size, in the first two columns.
  sprite_grid->addWidget(ui.sprite_auto_detect_grid_field, 2, 0, 1, 2);
  QGroupBox* sprite_previewer = new QGroupBox(tr("Previewer graphics view"));
  QFormLayout* sprite_previewer_layout = new QFormLayout(sprite_previewer);
  ui.sprite_previewer_zoom_field = make<QComboBox>(sprite_previewer, "sprite_previewer_zoom_field");
  sprite_previewer_layout->addRow(tr("Default zoom:"), left_aligned(ui.sprite_previewer_zoom_field));
  ui.sprite_origin_show_at_opening_field =
      make<QCheckBox>(sprite_previewer, "sprite_origin_show_at_opening_field");
  ui.sprite_origin_show_at_opening_field->setText(tr("Show at opening"));
  ui.sprite_origin_color_field = make<ColorChooser>(sprite_previewer, "sprite_origin_color_field");
  // The origin grid repeats row 0 of the grid groups so that its columns line up with them.
  QGridLayout* origin_grid = new QGridLayout();
  origin_grid->addWidget(ui.sprite_origin_show_at_opening_field, 0, 0, 1, 2);
  origin_grid->addItem(new QSpacerItem(20, 1, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
  origin_grid->addWidget(new QLabel(tr("Color:"), sprite_previewer), 0, 3);
  origin_grid->addWidget(ui.sprite_origin_color_field, 0, 4);
  sprite_previewer_layout->addRow(new QLabel(tr("Origin:"), sprite_previewer));
  sprite_previewer_layout->addRow(origin_grid);
  add_tab(tabs, tr("Sprite editor"), { sprite_main, sprite_previewer });

  // Tileset editor.
  QGroupBox* tileset_view = new QGroupBox(tr("Graphics view"));
  QFormLayout* tileset_layout = new QFormLayout(tileset_view);
  ui.tileset_zoom_field = make<QComboBox>(tileset_view, "tileset_zoom_field");
  tileset_layout->addRow(tr("Default zoom:"), left_aligned(ui.tileset_zoom_field));
  make_grid_group(tileset_view, tileset_layout, "tileset", ui.tileset_grid_show_at_opening_field,
                  ui.tileset_grid_size_field, ui.tileset_grid_style_field, ui.tileset_grid_color_field);
  add_tab(tabs, tr("Tileset editor"), { tileset_view });

  // The dialog opens on the General tab.
  tabs->setCurrentIndex(0);
}

void SettingsDialog::connect_fields() {
  // Reset, Restore defaults and Apply are wired here; OK and Cancel already are, in setup_form.
  connect(ui.button_box->button(QDialogButtonBox::Reset), &QPushButton::clicked, this, &SettingsDialog::reset);
  connect(ui.button_box->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
          &SettingsDialog::restore_default);
  connect(ui.button_box->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &SettingsDialog::apply);

  // A single member pointer serves every combo: the signal has one overload taking the new index.
  const auto index_changed = &QComboBox::currentIndexChanged;

  // General.
  connect(ui.theme_field, index_changed, this, &SettingsDialog::change_theme);
  connect(ui.working_directory_field, &QLineEdit::textChanged, this, &SettingsDialog::change_working_directory);
  connect(ui.restore_last_files_field, &QCheckBox::toggled, this, &SettingsDialog::change_restore_last_files);
  connect(ui.save_files_field, index_changed, this, &SettingsDialog::change_save_files);
  connect(ui.audio_field, &QCheckBox::toggled, this, &SettingsDialog::change_audio);
  // The check box and the size field share one slot, which reads both of them.
  connect(ui.quest_size_check_box, &QCheckBox::toggled, this, &SettingsDialog::change_quest_size);
  connect(ui.quest_size_field, &PairSpinBox::value_changed, this, &SettingsDialog::change_quest_size);
  connect(ui.force_software_rendering_field, &QCheckBox::toggled, this, &SettingsDialog::change_force_software);
  connect(ui.suspend_unfocused_field, &QCheckBox::toggled, this, &SettingsDialog::change_suspend_unfocused);

  // Text editor.
  connect(ui.font_family_field, &QFontComboBox::currentTextChanged, this, &SettingsDialog::change_font_family);
  connect(ui.font_size_field, &QSpinBox::valueChanged, this, &SettingsDialog::change_font_size);
  connect(ui.tab_length_field, &QSpinBox::valueChanged, this, &SettingsDialog::change_tab_length);
  connect(ui.replace_tab_by_spaces, &QCheckBox::toggled, this, &SettingsDialog::change_replace_tab_by_spaces);
  connect(ui.editor_group_box, &QGroupBox::toggled, this, &SettingsDialog::change_external_editor_enabled);
  connect(ui.editor_cmd_field, &QLineEdit::textChanged, this, &SettingsDialog::change_external_editor_cmd);

  // Map editor.
  connect(ui.map_main_zoom_field, index_changed, this, &SettingsDialog::change_map_main_zoom);
  // The show-at-opening boxes use clicked, which fires only on user clicks; toggled and the other
  // signals also fire when update() sets a field, which drop_pending_edits counts on clearing
  // afterwards.
  connect(ui.map_grid_show_at_opening_field, &QCheckBox::clicked, this,
          &SettingsDialog::change_map_grid_show_at_opening);
  connect(ui.map_grid_size_field, &PairSpinBox::value_changed, this, &SettingsDialog::change_map_grid_size);
  connect(ui.map_grid_style_field, index_changed, this, &SettingsDialog::change_map_grid_style);
  connect(ui.map_grid_color_field, &ColorChooser::color_changed, this, &SettingsDialog::change_map_grid_color);
  connect(ui.map_tileset_zoom_field, index_changed, this, &SettingsDialog::change_map_tileset_zoom);

  // Sprite editor.
  connect(ui.sprite_main_zoom_field, index_changed, this, &SettingsDialog::change_sprite_main_zoom);
  connect(ui.sprite_grid_show_at_opening_field, &QCheckBox::clicked, this,
          &SettingsDialog::change_sprite_grid_show_at_opening);
  connect(ui.sprite_grid_size_field, &PairSpinBox::value_changed, this, &SettingsDialog::change_sprite_grid_size);
  connect(ui.sprite_grid_style_field, index_changed, this, &SettingsDialog::change_sprite_grid_style);
  connect(ui.sprite_grid_color_field, &ColorChooser::color_changed, this,
          &SettingsDialog::change_sprite_grid_color);
  connect(ui.sprite_auto_detect_grid_field, &QCheckBox::clicked, this,
          &SettingsDialog::change_sprite_auto_detect_grid);
  connect(ui.sprite_previewer_zoom_field, index_changed, this, &SettingsDialog::change_sprite_previewer_zoom);
  connect(ui.sprite_origin_show_at_opening_field, &QCheckBox::clicked, this,
          &SettingsDialog::change_sprite_origin_show_at_opening);
  connect(ui.sprite_origin_color_field, &ColorChooser::color_changed, this,
          &SettingsDialog::change_sprite_origin_color);

  // Tileset editor.
  connect(ui.tileset_zoom_field, index_changed, this, &SettingsDialog::change_tileset_zoom);
  connect(ui.tileset_grid_show_at_opening_field, &QCheckBox::clicked, this,
          &SettingsDialog::change_tileset_grid_show_at_opening);
  connect(ui.tileset_grid_size_field, &PairSpinBox::value_changed, this,
          &SettingsDialog::change_tileset_grid_size);
  connect(ui.tileset_grid_style_field, index_changed, this, &SettingsDialog::change_tileset_grid_style);
  connect(ui.tileset_grid_color_field, &ColorChooser::color_changed, this,
          &SettingsDialog::change_tileset_grid_color);

  connect(ui.working_directory_button, &QPushButton::clicked, this, &SettingsDialog::browse_working_directory);
  connect(ui.editor_browse_button, &QPushButton::pressed, this, &SettingsDialog::browse_external_editor);
}

void SettingsDialog::initialize_zoom_field(QComboBox* field) {
  // Item data are zoom factors, matched exactly against the stored double: a stored 1.5 matches no
  // item.
  field->addItem(tr("25 %"), 0.25);
  field->addItem(tr("50 %"), 0.5);
  field->addItem(tr("100 %"), 1.0);
  field->addItem(tr("200 %"), 2.0);
  field->addItem(tr("400 %"), 4.0);
}

// OK writes the pending edits; Cancel, Escape and closing the window reload the fields instead,
// which also sends a previewed theme back to the stored one through change_theme.
void SettingsDialog::done(int result) {
  if (result == QDialog::Accepted) {
    apply();
  } else {
    drop_pending_edits();
  }
  QDialog::done(result);
}

void SettingsDialog::reset() {
  // Reset writes nothing and only reloads the fields.
  drop_pending_edits();
}

void SettingsDialog::restore_default() {
  GuiTools::MessageBoxRequest request;
  request.icon = QMessageBox::Question;
  request.parent = this;
  request.title = tr("Restore default settings");
  request.text = tr("Do you really want to restore default settings?");
  request.buttons = QMessageBox::Ok | QMessageBox::Cancel;
  request.default_button = QMessageBox::Ok;
  if (GuiTools::show_message_box(request) != QMessageBox::Ok) {
    return;
  }
  // The store is reset first, so the reload that follows shows the defaults.
  settings.restore_default();
  drop_pending_edits();
  emit settings_changed();
}

void SettingsDialog::apply() {
  // Every recorded key is written, including those whose value equals the stored one.
  for (auto it = edited_settings.constBegin(); it != edited_settings.constEnd(); ++it) {
    settings.set_value(it.key(), it.value());
  }
  drop_pending_edits();
  // Emitted on each apply, even when no value changed.
  emit settings_changed();
}

void SettingsDialog::drop_pending_edits() {
  // The reload comes before the clear: setting fields may call connected change slots that record
  // the stored values, and the clear then discards those entries.
  update();
  edited_settings.clear();
  update_buttons();
}

// Reloads every field from the store, tab by tab.
void SettingsDialog::update() {
  update_theme();
  update_working_directory();
  update_restore_last_files();
  update_save_files();
  update_audio();
  update_quest_size();
  update_force_software();
  update_suspend_unfocused();

  update_font_family();
  update_font_size();
  update_tab_length();
  update_replace_tab_by_spaces();
  update_external_editor_enabled();
  update_external_editor_cmd();

  update_map_main_zoom();
  update_map_grid_show_at_opening();
  update_map_grid_size();
  update_map_grid_style();
  update_map_grid_color();
  update_map_tileset_zoom();

  update_sprite_main_zoom();
  update_sprite_grid_show_at_opening();
  update_sprite_grid_size();
  update_sprite_grid_style();
  update_sprite_grid_color();
  update_sprite_auto_detect_grid();
  update_sprite_previewer_zoom();
  update_sprite_origin_show_at_opening();
  update_sprite_origin_color();

  update_tileset_zoom();
  update_tileset_grid_show_at_opening();
  update_tileset_grid_size();
  update_tileset_grid_style();
  update_tileset_grid_color();
}

void SettingsDialog::update_buttons() {
  // Apply and Reset are enabled only when some edit differs from the stored value: font size 10
  // stored, changed to 12 and back to 10, leaves an entry but no pending edit.
  bool pending = false;
  for (auto it = edited_settings.constBegin(); it != edited_settings.constEnd(); ++it) {
    if (differs(it.value(), settings.get_value(it.key()))) {
      pending = true;
      break;
    }
  }

  QPushButton* apply_button = ui.button_box->button(QDialogButtonBox::Apply);
  QPushButton* reset_button = ui.button_box->button(QDialogButtonBox::Reset);
  if (!pending) {
    // Focus is moved to OK before the buttons are disabled, so it never stays on a disabled
    // button.
    QWidget* focus = ui.button_box->focusWidget();
    if (focus == apply_button || focus == reset_button) {
      ui.button_box->button(QDialogButtonBox::Ok)->setFocus();
    }
  }
  apply_button->setEnabled(pending);
  reset_button->setEnabled(pending);
}

void SettingsDialog::record(const QString& key, const QVariant& value) {
  // A later edit of the same key replaces the earlier one.
  edited_settings.insert(key, value);
  update_buttons();
}

void SettingsDialog::browse_working_directory() {
  const QString directory = GuiTools::get_existing_directory(this, tr("Working directory"),
                                                             ui.working_directory_field->text(),
                                                             QFileDialog::ShowDirsOnly);
  // An empty result means the dialog was cancelled.
  if (directory.isEmpty()) {
    return;
  }
  // setText already records through the textChanged slot; the call below records the same key
  // again, and the map keeps one entry.
  ui.working_directory_field->setText(directory);
  record(EditorSettings::working_directory, directory);
}

void SettingsDialog::browse_external_editor() {
  const QString file = GuiTools::get_open_file_name(this, tr("Select external editor"), QString());
  if (file.isEmpty()) {
    return;
  }
  // Only the text is set; the edit is recorded through the textChanged slot.
  ui.editor_cmd_field->setText(file);
}

// General.

void SettingsDialog::update_theme() {
  // An unknown stored value gives -1, shown as the first item, Automatic.
  const int index = theme_values.indexOf(settings.get_value_string(EditorSettings::theme));
  ui.theme_field->setCurrentIndex(index < 0 ? 0 : index);
}

void SettingsDialog::change_theme() {
  // An empty selection, index -1, is read as automatic.
  const int index = qMax(0, ui.theme_field->currentIndex());
  record(EditorSettings::theme, theme_values.value(index));
  // The theme is previewed at once when the application style is an EditorStyle; with any other
  // style the choice is only recorded.
  if (EditorStyle* style = qobject_cast<EditorStyle*>(QApplication::style())) {
    style->set_mode(static_cast<Mode>(index));
  }
}

void SettingsDialog::update_working_directory() {
  ui.working_directory_field->setText(settings.get_value_string(EditorSettings::working_directory));
}

void SettingsDialog::change_working_directory() {
  record(EditorSettings::working_directory, ui.working_directory_field->text());
}

void SettingsDialog::update_restore_last_files() {
  ui.restore_last_files_field->setChecked(settings.get_value_bool(EditorSettings::restore_last_files));
}

void SettingsDialog::change_restore_last_files() {
  record(EditorSettings::restore_last_files, ui.restore_last_files_field->isChecked());
}

void SettingsDialog::update_save_files() {
  // An unknown stored value is shown as Ask.
  const int index = save_files_values.indexOf(settings.get_value_string(EditorSettings::save_files_before_running));
  ui.save_files_field->setCurrentIndex(index < 0 ? 0 : index);
}

void SettingsDialog::change_save_files() {
  record(EditorSettings::save_files_before_running, save_files_values.value(qMax(0, ui.save_files_field->currentIndex())));
}

void SettingsDialog::update_audio() {
  ui.audio_field->setChecked(settings.get_value_bool(EditorSettings::audio));
}

void SettingsDialog::change_audio() {
  record(EditorSettings::audio, ui.audio_field->isChecked());
}

void SettingsDialog::update_quest_size() {
  const QSize size = settings.get_value_size(EditorSettings::quest_size);
  // A negative width or height means no size: the box is unchecked and the disabled field shows
  // 320×240 as its placeholder.
  const bool enabled = size.width() >= 0 && size.height() >= 0;
  ui.quest_size_check_box->setChecked(enabled);
  ui.quest_size_field->setEnabled(enabled);
  ui.quest_size_field->set_size(enabled ? size : QSize(320, 240));
}

void SettingsDialog::change_quest_size() {
  const bool enabled = ui.quest_size_check_box->isChecked();
  ui.quest_size_field->setEnabled(enabled);
  // An unchecked box records (-1, -1), the stored form of "no size".
  record(EditorSettings::quest_size, enabled ? ui.quest_size_field->get_size() : QSize(-1, -1));
}

void SettingsDialog::update_force_software() {
  ui.force_software_rendering_field->setChecked(settings.get_value_bool(EditorSettings::force_software_rendering));
}

void SettingsDialog::change_force_software() {
  record(EditorSettings::force_software_rendering, ui.force_software_rendering_field->isChecked());
}

void SettingsDialog::update_suspend_unfocused() {
  ui.suspend_unfocused_field->setChecked(settings.get_value_bool(EditorSettings::suspend_unfocused));
}

void SettingsDialog::change_suspend_unfocused() {
  record(EditorSettings::suspend_unfocused, ui.suspend_unfocused_field->isChecked());
}

// Text editor.

void SettingsDialog::update_font_family() {
  ui.font_family_field->setCurrentFont(QFont(settings.get_value_string(EditorSettings::font_family)));
}

void SettingsDialog::change_font_family() {
  // The family is recorded from the current font rather than from the combo's text.
  record(EditorSettings::font_family, ui.font_family_field->currentFont().family());
}

void SettingsDialog::update_font_size() {
  ui.font_size_field->setValue(settings.get_value_int(EditorSettings::font_size));
}

void SettingsDialog::change_font_size() {
  record(EditorSettings::font_size, ui.font_size_field->value());
}

void SettingsDialog::update_tab_length() {
  ui.tab_length_field->setValue(settings.get_value_int(EditorSettings::tab_length));
}

void SettingsDialog::change_tab_length() {
  record(EditorSettings::tab_length, ui.tab_length_field->value());
}

void SettingsDialog::update_replace_tab_by_spaces() {
  ui.replace_tab_by_spaces->setChecked(settings.get_value_bool(EditorSettings::replace_tab_by_spaces));
}

void SettingsDialog::change_replace_tab_by_spaces() {
  record(EditorSettings::replace_tab_by_spaces, ui.replace_tab_by_spaces->isChecked());
}

void SettingsDialog::update_external_editor_enabled() {
  ui.editor_group_box->setChecked(settings.get_value_bool(EditorSettings::external_text_editor_enabled));
}

void SettingsDialog::change_external_editor_enabled() {
  record(EditorSettings::external_text_editor_enabled, ui.editor_group_box->isChecked());
}

void SettingsDialog::update_external_editor_cmd() {
  ui.editor_cmd_field->setText(settings.get_value_string(EditorSettings::external_text_editor_cmd));
}

void SettingsDialog::change_external_editor_cmd() {
  record(EditorSettings::external_text_editor_cmd, ui.editor_cmd_field->text());
}

// Shared by the editors' views.

void SettingsDialog::update_zoom_field(QComboBox* field, const QString& key) {
  // An exact match only: a zoom that is not offered shows an empty field.
  const double zoom = settings.get_value_double(key);
  int index = -1;
  for (int i = 0; i < field->count(); ++i) {
    // Exact comparison works for these levels, since 0.25 to 4.0 are exact in binary and stored
    // values come from the same items.
    if (field->itemData(i).toDouble() == zoom) {
      index = i;
      break;
    }
  }
  // No match clears the selection.
  field->setCurrentIndex(index);
}

void SettingsDialog::change_zoom_field(QComboBox* field, const QString& key) {
  // With no item selected, currentData is invalid and records 0.0; this happens when
  // update_zoom_field clears the field, and drop_pending_edits discards it afterwards.
  record(key, field->currentData().toDouble());
}

void SettingsDialog::update_grid_style_field(GridStyleSelector* field, const QString& key) {
  // The stored int is cast straight to GridStyle, the same int the change slots record.
  field->set_selected_value(static_cast<GridStyle>(settings.get_value_int(key)));
}

void SettingsDialog::update_color_field(ColorChooser* field, const QString& key) {
  // Colours are read back through get_value_color from the text that the change slots write.
  field->set_color(settings.get_value_color(key));
}

// Map editor.

void SettingsDialog::update_map_main_zoom() {
  update_zoom_field(ui.map_main_zoom_field, EditorSettings::map_main_zoom);
}

void SettingsDialog::change_map_main_zoom() {
  change_zoom_field(ui.map_main_zoom_field, EditorSettings::map_main_zoom);
}

void SettingsDialog::update_map_grid_show_at_opening() {
  ui.map_grid_show_at_opening_field->setChecked(settings.get_value_bool(EditorSettings::map_grid_show_at_opening));
}

void SettingsDialog::change_map_grid_show_at_opening() {
  record(EditorSettings::map_grid_show_at_opening, ui.map_grid_show_at_opening_field->isChecked());
}

void SettingsDialog::update_map_grid_size() {
  ui.map_grid_size_field->set_size(settings.get_value_size(EditorSettings::map_grid_size));
}

void SettingsDialog::change_map_grid_size() {
  record(EditorSettings::map_grid_size, ui.map_grid_size_field->get_size());
}

void SettingsDialog::update_map_grid_style() {
  update_grid_style_field(ui.map_grid_style_field, EditorSettings::map_grid_style);
}

void SettingsDialog::change_map_grid_style() {
  record(EditorSettings::map_grid_style, static_cast<int>(ui.map_grid_style_field->get_selected_value()));
}

void SettingsDialog::update_map_grid_color() {
  update_color_field(ui.map_grid_color_field, EditorSettings::map_grid_color);
}

void SettingsDialog::change_map_grid_color() {
  // Stored as "#rrggbb" text, so any alpha of the chosen colour is dropped.
  record(EditorSettings::map_grid_color, ui.map_grid_color_field->get_color().name(QColor::HexRgb));
}

void SettingsDialog::update_map_tileset_zoom() {
  update_zoom_field(ui.map_tileset_zoom_field, EditorSettings::map_tileset_zoom);
}

void SettingsDialog::change_map_tileset_zoom() {
  change_zoom_field(ui.map_tileset_zoom_field, EditorSettings::map_tileset_zoom);
}

// Sprite editor.

void SettingsDialog::update_sprite_main_zoom() {
  update_zoom_field(ui.sprite_main_zoom_field, EditorSettings::sprite_main_zoom);
}

void SettingsDialog::change_sprite_main_zoom() {
  change_zoom_field(ui.sprite_main_zoom_field, EditorSettings::sprite_main_zoom);
}

void SettingsDialog::update_sprite_grid_show_at_opening() {
  ui.sprite_grid_show_at_opening_field->setChecked(
      settings.get_value_bool(EditorSettings::sprite_grid_show_at_opening));
}

void SettingsDialog::change_sprite_grid_show_at_opening() {
  record(EditorSettings::sprite_grid_show_at_opening, ui.sprite_grid_show_at_opening_field->isChecked());
}

void SettingsDialog::update_sprite_grid_size() {
  ui.sprite_grid_size_field->set_size(settings.get_value_size(EditorSettings::sprite_grid_size));
}

void SettingsDialog::change_sprite_grid_size() {
  // Recorded as a QSize, which differs compares against the stored value converted to that type.
  record(EditorSettings::sprite_grid_size, ui.sprite_grid_size_field->get_size());
}

void SettingsDialog::update_sprite_grid_style() {
  update_grid_style_field(ui.sprite_grid_style_field, EditorSettings::sprite_grid_style);
}

void SettingsDialog::change_sprite_grid_style() {
  record(EditorSettings::sprite_grid_style, static_cast<int>(ui.sprite_grid_style_field->get_selected_value()));
}

void SettingsDialog::update_sprite_grid_color() {
  update_color_field(ui.sprite_grid_color_field, EditorSettings::sprite_grid_color);
}

void SettingsDialog::change_sprite_grid_color() {
  record(EditorSettings::sprite_grid_color, ui.sprite_grid_color_field->get_color().name(QColor::HexRgb));
}

void SettingsDialog::update_sprite_auto_detect_grid() {
  ui.sprite_auto_detect_grid_field->setChecked(settings.get_value_bool(EditorSettings::sprite_auto_detect_grid));
}

void SettingsDialog::change_sprite_auto_detect_grid() {
  // The auto-detect choice is a plain bool, independent of the size beside it.
  record(EditorSettings::sprite_auto_detect_grid, ui.sprite_auto_detect_grid_field->isChecked());
}

void SettingsDialog::update_sprite_previewer_zoom() {
  update_zoom_field(ui.sprite_previewer_zoom_field, EditorSettings::sprite_previewer_zoom);
}

void SettingsDialog::change_sprite_previewer_zoom() {
  change_zoom_field(ui.sprite_previewer_zoom_field, EditorSettings::sprite_previewer_zoom);
}

void SettingsDialog::update_sprite_origin_show_at_opening() {
  ui.sprite_origin_show_at_opening_field->setChecked(
      settings.get_value_bool(EditorSettings::sprite_origin_show_at_opening));
}

void SettingsDialog::change_sprite_origin_show_at_opening() {
  record(EditorSettings::sprite_origin_show_at_opening, ui.sprite_origin_show_at_opening_field->isChecked());
}

void SettingsDialog::update_sprite_origin_color() {
  update_color_field(ui.sprite_origin_color_field, EditorSettings::sprite_origin_color);
}

void SettingsDialog::change_sprite_origin_color() {
  // The origin colour is stored in the same text form as the grid colours.
  record(EditorSettings::sprite_origin_color, ui.sprite_origin_color_field->get_color().name(QColor::HexRgb));
}

// Tileset editor.

void SettingsDialog::update_tileset_zoom() {
  update_zoom_field(ui.tileset_zoom_field, EditorSettings::tileset_zoom);
}

void SettingsDialog::change_tileset_zoom() {
  change_zoom_field(ui.tileset_zoom_field, EditorSettings::tileset_zoom);
}

void SettingsDialog::update_tileset_grid_show_at_opening() {
  ui.tileset_grid_show_at_opening_field->setChecked(
      settings.get_value_bool(EditorSettings::tileset_grid_show_at_opening));
}

void SettingsDialog::change_tileset_grid_show_at_opening() {
  record(EditorSettings::tileset_grid_show_at_opening, ui.tileset_grid_show_at_opening_field->isChecked());
}

void SettingsDialog::update_tileset_grid_size() {
  ui.tileset_grid_size_field->set_size(settings.get_value_size(EditorSettings::tileset_grid_size));
}

void SettingsDialog::change_tileset_grid_size() {
  // The tileset grid size is kept within the bounds set for its key in the constructor.
  record(EditorSettings::tileset_grid_size, ui.tileset_grid_size_field->get_size());
}

void SettingsDialog::update_tileset_grid_style() {
  update_grid_style_field(ui.tileset_grid_style_field, EditorSettings::tileset_grid_style);
}

void SettingsDialog::change_tileset_grid_style() {
  record(EditorSettings::tileset_grid_style, static_cast<int>(ui.tileset_grid_style_field->get_selected_value()));
}

void SettingsDialog::update_tileset_grid_color() {
  update_color_field(ui.tileset_grid_color_field, EditorSettings::tileset_grid_color);
}

void SettingsDialog::change_tileset_grid_color() {
  // The last of the three grid colours; all three go through the same text form and the same
  // reading path.
  record(EditorSettings::tileset_grid_color, ui.tileset_grid_color_field->get_color().name(QColor::HexRgb));
}

}  // namespace VelmoraEditor
