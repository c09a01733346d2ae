/*
 * Copies files and folders from a second quest, the source, into the open quest, the destination,
 * showing both in tree views. The source comes from the last one saved in the settings or from a
 * folder chooser, and may never resolve to the destination's folder. Importing reduces the
 * selection to its top-level paths, then import_path() dispatches each one to import_dir() or
 * import_file(). Those two recurse, ask about conflicts and copy each entry's file information and
 * resource declaration into the destination database, which is saved at the end. Per-run state
 * (remembered conflict answers, renamed elements, created paths) is reset at the start of each
 * import.
 */
#include "workspace/import_dialog.h"
#include "core/audio.h"
#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/file_tools.h"
#include "editor_kit/gui_tools.h"
#include "ui_import_dialog.h"

#include <stylekit/qlementine_style.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTimer>

#include <set>

namespace VelmoraEditor {

namespace {

// Shared by every ImportDialog; when it holds a callable, it answers conflict prompts in place of
// any message box.
ImportDialog::OverwriteConfirmationHandler overwrite_confirmation_handler;

/** Whether anything is at a path, a dangling link included. */
bool has_entry(const QString& path) {
  // exists() follows links, so a link whose target is gone reports false; isSymLink() makes it
  // count as occupied anyway.
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

/**
 * \brief Finds the resource element that a file of a quest would belong to:
 * its type, its id and which of the element's files it is (a tileset has its
 * data file, its tiles image and its entities image).
 */
bool find_element_file(const Quest& quest, const QString& path, ResourceType& type, QString& id, int& index) {
  ResourceType folder_type = ResourceType::MAP;
  // Paths outside resource folders, and paths in the language folder, give false and leave the
  // out-parameters untouched.
  if (!quest.is_in_resource_path(path, folder_type) || folder_type == ResourceType::LANGUAGE) {
    return false;
  }
  // The marker is put where the id goes in each element path pattern, so the text before it is the
  // folder and the text after it is the file ending.
  static const QString marker = QStringLiteral("\x01");
  const QString folder = quest.get_resource_path(folder_type) + '/';
  const QStringList patterns = quest.get_resource_element_paths(folder_type, marker);
  int best_index = -1;
  qsizetype best_length = -1;
  for (int i = 0; i < patterns.size(); ++i) {
    const QString& pattern = patterns.at(i);
    const qsizetype position = pattern.indexOf(marker);
    // Patterns without the marker, or not under this type's folder, cannot match the path.
    if (position < 0 || pattern.left(position) != folder) {
      continue;
    }
    const QString ending = pattern.mid(position + marker.size());
    // The longest ending wins: "x.tiles.png" is a tiles image, not some ".png".
    if (path.size() > folder.size() + ending.size() && path.endsWith(ending) && ending.size() > best_length) {
      best_index = i;
      best_length = ending.size();
    }
  }
  if (best_index < 0) {
    return false;
  }
  type = folder_type;
  // The id is what lies between folder and ending; index is the pattern's position, later used to
  // pick the same kind of file from another id's path list.
  id = path.mid(folder.size(), path.size() - folder.size() - best_length);
  index = best_index;
  return true;
}

}  // namespace

ImportDialog::ImportDialog(Quest& quest, QWidget* parent) :
    QDialog(parent), ui(std::make_unique<Ui::ImportDialog>()), destination_quest(quest) {
  ui->setupUi(this);

  // Read-only and unable to open files, the source tree serves only for choosing what to copy.
  ui->source_quest_tree_view->set_read_only(true);
  // The source's descriptions, authors and licences are not edited here either.
  ui->source_quest_tree_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui->source_quest_tree_view->set_opening_files_allowed(false);
  ui->destination_quest_tree_view->set_opening_files_allowed(false);
  ui->destination_quest_field->setText(destination_quest.get_root_path());
  ui->destination_quest_tree_view->set_quest(destination_quest);
  ui->missing_files_count_label->clear();

  QPushButton* import_button = ui->button_box->button(QDialogButtonBox::Apply);
  import_button->setText(tr("Import files"));
  import_button->setIcon(QIcon(":/images/icon_next.svg"));
  for (QWidget* widget : std::initializer_list<QWidget*>{ui->source_quest_browse_button, ui->find_missing_button,
                                                         import_button}) {
    StyleKit::QlementineStyle::setAutoIconColor(widget, StyleKit::AutoIconColor::ForegroundColor);
  }

  connect(ui->source_quest_browse_button, &QToolButton::clicked, this, &ImportDialog::browse_source_quest);
  // Connected before the root path is restored below, so the slot updates the field, the tree and
  // the button for that restored quest too.
  connect(&source_quest, &Quest::root_path_changed, this, &ImportDialog::source_quest_root_path_changed);
  connect(ui->source_quest_tree_view, &QuestTreeView::selected_path_changed, this,
          &ImportDialog::source_quest_selected_path_changed);
  connect(ui->destination_quest_tree_view, &QuestTreeView::rename_file_requested, this,
          &ImportDialog::destination_quest_rename_file_requested);
  connect(ui->find_missing_button, &QPushButton::clicked, this, &ImportDialog::find_missing_button_triggered);
  connect(import_button, &QPushButton::clicked, this, &ImportDialog::import_button_triggered);

  const QString last_source = EditorSettings().get_value_string(EditorSettings::import_last_source_quest);
  const QString destination_root = QFileInfo(destination_quest.get_root_path()).canonicalFilePath();
  // Canonical paths are compared, so a saved source reaching the destination through a link or a
  // relative form is not restored.
  if (!last_source.isEmpty() && QFileInfo(last_source).canonicalFilePath() != destination_root) {
    try {
      source_quest.set_root_path(last_source);
    } catch (const EditorException& ex) {
      ex.print_message();
      reset_source_quest();
    }
  }
  // Without a restored quest, the folder chooser opens right away from the constructor.
  if (!source_quest.exists()) {
    browse_source_quest();
  }
}

ImportDialog::~ImportDialog() = default;

Quest& ImportDialog::get_source_quest() {
  return source_quest;
}

Quest& ImportDialog::get_destination_quest() {
  return destination_quest;
}

// Music played from the source quest is stopped whatever the dialog's result.
void ImportDialog::done(int result) {
  if (Audio::is_playing_music(source_quest)) {
    Audio::stop_music(source_quest);
  }
  QDialog::done(result);
}

QString ImportDialog::source_to_destination_path(const QString& path) const {
  // right() gives the whole path for a count beyond its size.
  return destination_quest.get_root_path() + path.right(path.size() - source_quest.get_root_path().size());
}

// Yes means overwrite, No rename (offered only when allow_rename), Ignore skip and Cancel stop.
// apply_to_all is written only when a check box is shown, or by either handler.
QMessageBox::StandardButton ImportDialog::prompt_overwrite_confirmation(const QString& title, const QString& text,
                                                                        const QString& check_box_text,
                                                                        bool allow_rename, bool& apply_to_all) {
  if (overwrite_confirmation_handler) {
    return overwrite_confirmation_handler(title, text, check_box_text, allow_rename, apply_to_all);
  }

  QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::Ignore | QMessageBox::Cancel;
  if (allow_rename) {
    buttons |= QMessageBox::No;
  }
  if (GuiTools::get_message_box_handler()) {
    // Message boxes are answered by a handler: so is this one, without its check box.
    GuiTools::MessageBoxRequest request;
    request.icon = QMessageBox::Warning;
    request.title = title;
    request.text = text;
    request.buttons = buttons;
    apply_to_all = false;
    return GuiTools::show_message_box(request);
  }

  QMessageBox box(QMessageBox::Warning, title, text, buttons);
  box.button(QMessageBox::Yes)->setText(tr("Overwrite"));
  box.button(QMessageBox::Yes)->setIcon(QIcon());
  box.button(QMessageBox::Ignore)->setText(tr("Skip"));
  if (allow_rename) {
    box.button(QMessageBox::No)->setText(tr("Rename"));
    box.button(QMessageBox::No)->setIcon(QIcon());
  }
  box.setEscapeButton(QMessageBox::Cancel);
  QCheckBox* check_box = nullptr;
  if (!check_box_text.isEmpty()) {
    check_box = new QCheckBox(check_box_text, &box);
    box.setCheckBox(check_box);
  }
  box.exec();
  // With no check box, apply_to_all keeps the caller's value; both callers pass false.
  if (check_box != nullptr) {
    apply_to_all = check_box->isChecked();
  }
  QAbstractButton* clicked = box.clickedButton();
  // Closing with Escape or the window button leaves no clicked button, which counts as Cancel.
  return clicked == nullptr ? QMessageBox::Cancel : box.standardButton(clicked);
}

void ImportDialog::set_overwrite_confirmation_handler(const OverwriteConfirmationHandler& handler) {
  overwrite_confirmation_handler = handler;
}

void ImportDialog::browse_source_quest() {
  const QString last_source = EditorSettings().get_value_string(EditorSettings::import_last_source_quest);
  const QString folder =
      GuiTools::get_existing_directory(this, tr("Select a quest where to import from"), last_source);
  // An empty result means the chooser was cancelled, and the current source stays as it is.
  if (folder.isEmpty()) {
    return;
  }

  // Compared as folders, not as texts: the open quest is never also the source.
  const QString destination_root = QFileInfo(destination_quest.get_root_path()).canonicalFilePath();
  if (folder == destination_quest.get_root_path() || QFileInfo(folder).canonicalFilePath() == destination_root) {
    GuiTools::warning_dialog(tr("Source and destination quest are the same"));
    return;
  }

  // A failing root path, or a folder without a quest, resets the source to an empty path.
  try {
    source_quest.set_root_path(folder);
  } catch (const EditorException& ex) {
    GuiTools::show_dialog(ex);
    reset_source_quest();
    return;
  }
  if (!source_quest.exists()) {
    GuiTools::error_dialog(tr("No source quest was found in folder '%1'").arg(folder));
    reset_source_quest();
  }
}

// Runs on error paths, so a failure here is only printed rather than shown again.
void ImportDialog::reset_source_quest() {
  try {
    source_quest.set_root_path(QString());
  } catch (const EditorException& ex) {
    ex.print_message();
  }
}

void ImportDialog::source_quest_root_path_changed() {
  ui->source_quest_browse_field->setText(source_quest.get_root_path());
  ui->source_quest_tree_view->set_quest(source_quest);
  update_import_button();
  // Only a folder holding a quest is remembered for the next time the dialog opens.
  if (source_quest.exists()) {
    EditorSettings().set_value(EditorSettings::import_last_source_quest, source_quest.get_root_path());
  }
}

void ImportDialog::source_quest_selected_path_changed() {
  update_import_button();
  update_find_missing_button();
  ui->missing_files_count_label->clear();
}

void ImportDialog::update_find_missing_button() {
  ui->find_missing_button->setEnabled(false);
  if (!source_quest.exists()) {
    return;
  }
  const QString selected_path = ui->source_quest_tree_view->get_selected_path();
  // The search is offered with no selection, meaning the whole data folder, or with a folder
  // selected; a selected file disables it.
  ui->find_missing_button->setEnabled(selected_path.isEmpty() || QFileInfo(selected_path).isDir());
}

void ImportDialog::find_missing_button_triggered() {
  if (!source_quest.exists()) {
    return;
  }
  QString path = ui->source_quest_tree_view->get_selected_path();
  if (path.isEmpty()) {
    path = source_quest.get_data_path();
  }
  // Expanding first makes the tree load the folders whose rows are about to be selected.
  ui->source_quest_tree_view->expand_to_path(path);

  QList<QString> candidates;
  find_source_paths_not_in_destination_quest(path, candidates);
  ui->missing_files_count_label->setText(candidates.isEmpty() ? tr("No candidates found")
                                                              : tr("%1 candidates found").arg(candidates.size()));

  ui->source_quest_tree_view->set_selected_paths(candidates);
  // Again once the file model has loaded the rows of folders just expanded,
  // unless another source quest was chosen meanwhile.
  const QString root_path = source_quest.get_root_path();
  // Capturing the root path lets the delayed selection be dropped if the source quest changed
  // within the 100 ms.
  QTimer::singleShot(100, this, [this, candidates, root_path]() {
    if (source_quest.get_root_path() == root_path) {
      ui->source_quest_tree_view->set_selected_paths(candidates);
    }
  });
}

// Links are neither listed nor entered. A folder missing from the destination is listed, and so is
// everything under it, since each child maps to a missing path too. Unlike import_dir(), the
// listing leaves out hidden and system entries.
void ImportDialog::find_source_paths_not_in_destination_quest(const QString& path, QList<QString>& paths) {
  const QFileInfo info(path);
  if (!info.exists() || info.isSymLink()) {
    return;
  }
  if (!has_entry(source_to_destination_path(path))) {
    paths.append(path);
  }
  if (info.isDir()) {
    const QStringList entries =
        QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& entry : entries) {
      find_source_paths_not_in_destination_quest(QString("%1/%2").arg(path, entry), paths);
    }
  }
}

void ImportDialog::update_import_button() {
  QPushButton* import_button = ui->button_box->button(QDialogButtonBox::Apply);
  const QItemSelectionModel* selection = ui->source_quest_tree_view->selectionModel();
  // Counts whole rows, so a row with several selected columns counts once. With zero, the button
  // shows the singular text but is disabled.
  const qsizetype count = selection == nullptr ? 0 : selection->selectedRows().size();
  import_button->setEnabled(count > 0);
  import_button->setText(count <= 1 ? tr("Import 1 item") : tr("Import %1 items").arg(count));
}

void ImportDialog::import_button_triggered() {
  // Cancel in the remembered choices means "not decided yet", so each import starts by asking
  // again.
  file_conflict_choice = QMessageBox::Cancel;
  dir_conflict_choice = QMessageBox::Cancel;
  recently_created_paths.clear();
  renamed_elements.clear();
  ui->missing_files_count_label->clear();

  const QStringList selected_paths = ui->source_quest_tree_view->get_selected_paths();
  // The set drops duplicates and sorts the paths.
  const std::set<QString> all_paths(selected_paths.begin(), selected_paths.end());
  if (all_paths.empty()) {
    return;
  }

  // Importing a folder imports its content: what lies under a selected folder goes with it.
  QList<QString> top_level_paths;
  for (const QString& path : all_paths) {
    bool under_selected_folder = false;
    // Climbs parents until path() returns its input at the root. For "/q/data/maps/a.dat" it
    // checks "/q/data/maps", "/q/data", "/q" and "/", and the file is dropped if any of them is
    // selected.
    for (QString parent = QFileInfo(path).path(); !under_selected_folder;) {
      under_selected_folder = all_paths.count(parent) > 0;
      const QString next = QFileInfo(parent).path();
      if (next == parent) {
        break;
      }
      parent = next;
    }
    if (!under_selected_folder) {
      top_level_paths.append(path);
    }
  }

  // The threshold counts every selected path, nested ones included, not just the top-level ones.
  if (all_paths.size() > 5) {
    GuiTools::MessageBoxRequest request;
    request.icon = QMessageBox::Warning;
    request.title = tr("Import confirmation");
    request.text = tr("%1 items will be imported to your quest.").arg(all_paths.size());
    request.buttons = QMessageBox::Ok | QMessageBox::Cancel;
    request.default_button = QMessageBox::Ok;
    if (GuiTools::show_message_box(request) != QMessageBox::Ok) {
      return;
    }
  }

  try {
    for (const QString& path : std::as_const(top_level_paths)) {
      // "Apply to all" is offered only with two or more top-level paths. A false result, meaning
      // Cancel, stops the loop, and an exception ends the remaining items with a single error
      // dialog.
      if (!import_path(path, top_level_paths.size() >= 2)) {
        break;
      }
    }
  } catch (const EditorException& ex) {
    GuiTools::show_dialog(ex);
  }

  try {
    // Saved even after a cancel or an error, so the file information and declarations added for
    // the files already copied are kept.
    destination_quest.get_database().save();
  } catch (const EditorException& ex) {
    GuiTools::show_dialog(ex);
  }
  ui->destination_quest_tree_view->setFocus();
  // Selection is delayed so the destination tree can show the newly created entries first.
  QTimer::singleShot(200, this, &ImportDialog::select_recently_created_paths);
}

void ImportDialog::select_recently_created_paths() {
  ui->destination_quest_tree_view->set_selected_paths(recently_created_paths);
  for (const QString& path : std::as_const(recently_created_paths)) {
    ui->destination_quest_tree_view->expand_to_path(path);
  }
}

// Throws rather than returning empty, which aborts the whole import run; import_path() calls it
// only for this check.
QString ImportDialog::get_destination_path(const QString& source_path) const {
  // Nothing outside the source quest is read, and nothing outside the open quest is written.
  if (!source_quest.is_in_root_path(source_path)) {
    throw EditorException(tr("Path is not in the source quest: '%1'").arg(source_path));
  }
  const QString destination_path = source_to_destination_path(source_path);
  if (!destination_quest.is_in_root_path(destination_path)) {
    throw EditorException(tr("Path is not in the quest: '%1'").arg(destination_path));
  }
  return destination_path;
}

bool ImportDialog::import_path(const QString& path, bool apply_to_all_allowed) {
  get_destination_path(path);
  const QFileInfo info(path);
  // Links are refused at every level, since import_dir() recurses through this method.
  if (info.isSymLink()) {
    throw EditorException(tr("Cannot import symbolic link '%1'").arg(path));
  }
  if (info.isDir()) {
    return import_dir(info, apply_to_all_allowed);
  }
  return import_file(info, apply_to_all_allowed);
}

bool ImportDialog::import_dir(const QFileInfo& source_info, bool apply_to_all_allowed) {
  const QString source_path = source_info.filePath();
  if (!source_info.isReadable()) {
    throw EditorException(
        QApplication::translate("QApplication", "Source folder cannot be read: '%1'").arg(source_path));
  }

  const QString destination_path = get_destination_path(source_path);
  const QFileInfo destination_info(destination_path);
  // An existing real folder is merged into; an existing file or link throws.
  if (has_entry(destination_path)) {
    // A link is not merged into: what it points to may lie outside the quest.
    if (!destination_info.isDir() || destination_info.isSymLink()) {
      throw EditorException(
          tr("Destination path already exists and is not a directory: '%1'").arg(destination_path));
    }
    ui->destination_quest_tree_view->expand_to_path(destination_path);
    // Folders cannot be renamed, so only overwrite (merge), skip or cancel apply. Ignore returns
    // true to go on with the next item, while Cancel and any other answer return false and stop
    // the whole import.
    QMessageBox::StandardButton answer = dir_conflict_choice;
    if (answer == QMessageBox::Cancel) {
      bool apply_to_all = false;
      answer = prompt_overwrite_confirmation(
          tr("Destination already exists"),
          tr("The destination directory '%1' already exists.\nDo you want to overwrite its content?")
              .arg(destination_path),
          apply_to_all_allowed ? tr("Apply this choice for remaining directories") : QString(), false,
          apply_to_all);
      if (apply_to_all) {
        dir_conflict_choice = answer;
      }
    }
    if (answer == QMessageBox::Ignore) {
      return true;
    }
    if (answer != QMessageBox::Yes) {
      return false;
    }
  }

  // The file information and the folder come before the entries, and the folder's own resource
  // declaration is added before its content is copied.
  import_path_meta_information(source_path, destination_path);
  FileTools::create_directories(destination_path);
  import_resource_element(source_path, destination_path);

  // Hidden and system files are copied too, in case-insensitive name order.
  const QFileInfoList entries =
      QDir(source_path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& entry : entries) {
    const QString entry_path = QString("%1/%2").arg(source_path, entry.fileName());
    // The open quest keeps its own properties and resource list.
    const QString entry_destination = source_to_destination_path(entry_path);
    if (destination_quest.is_properties_path(entry_destination) ||
        destination_quest.is_resource_list_path(entry_destination)) {
      continue;
    }
    // Entries always allow "apply to all", since a folder usually yields many conflicts.
    if (!import_path(entry_path, true)) {
      return false;
    }
  }

  // A folder is added to the created paths only after all of its content went through without a
  // cancel.
  recently_created_paths.append(destination_path);
  return true;
}

bool ImportDialog::import_file(const QFileInfo& source_info, bool apply_to_all_allowed) {
  const QString source_path = source_info.filePath();
  if (!source_info.exists()) {
    throw EditorException(
        QApplication::translate("QApplication", "Source file does not exist: '%1'").arg(source_path));
  }
  if (!source_info.isReadable()) {
    throw EditorException(
        QApplication::translate("QApplication", "Source file cannot be read: '%1'").arg(source_path));
  }

  // If an earlier file of the same element was renamed, this file follows it: a later file of
  // element "x" lands at the same pattern index of the new id's paths instead of clashing.
  QString destination_path = follow_renamed_element(get_destination_path(source_path));
  const QFileInfo destination_info(destination_path);
  if (has_entry(destination_path)) {
    // A real folder at the destination cannot be replaced by a file; a link there is treated as a
    // file and may be overwritten.
    if (destination_info.isDir() && !destination_info.isSymLink()) {
      throw EditorException(tr("Destination path already exists and is a folder: '%1'").arg(destination_path));
    }
    QMessageBox::StandardButton answer = file_conflict_choice;
    if (answer == QMessageBox::Cancel) {
      bool apply_to_all = false;
      answer = prompt_overwrite_confirmation(
          tr("Destination already exists"),
          tr("The destination file '%1' already exists.\nDo you want to overwrite it?").arg(destination_path),
          apply_to_all_allowed ? tr("Apply this choice for remaining files") : QString(), true, apply_to_all);
      if (apply_to_all) {
        file_conflict_choice = answer;
      }
    }
    switch (answer) {
      case QMessageBox::Yes:
        // The copy replaces the file only once it is complete.
        break;
      // Rename picks a path that is free at this moment; the copy below then creates the file
      // there.
      case QMessageBox::No:
        destination_path = get_renamed_path(destination_path);
        break;
      case QMessageBox::Ignore:
        return true;
      default:
        return false;
    }
  }

  import_path_meta_information(source_path, destination_path);
  // Parent folders are created because a single file may be selected without its folder.
  FileTools::create_directories(QFileInfo(destination_path).path());
  FileTools::copy_file(source_path, destination_path,
                       tr("Failed to copy file '%1' to '%2'").arg(source_path, destination_path));
  import_resource_element(source_path, destination_path);
  recently_created_paths.append(destination_path);
  return true;
}

// A file outside any resource element gets the quest's available path. An element gets a new id
// free for all of its files, so the element keeps its files under one name.
QString ImportDialog::get_renamed_path(const QString& destination_path) {
  ResourceType type = ResourceType::MAP;
  QString id;
  int index = 0;
  if (!find_element_file(destination_quest, destination_path, type, id, index)) {
    return destination_quest.get_available_path(destination_path);
  }

  // A free id for the whole element, so that all its files take the same new name.
  QString base = id;
  qint64 counter = 1;
  const qsizetype underscore = id.lastIndexOf('_');
  // A trailing "_N" is taken as a counter: "cave_3" tries "cave_4", "cave_5" and so on, while
  // "cave" tries "cave_2". An id starting with "_" keeps its whole text as the base.
  if (underscore > 0) {
    bool ok = false;
    const QString digits = id.mid(underscore + 1);
    const qint64 number = digits.toLongLong(&ok, 10);
    // The first character must be a digit, so "+3" or " 3", which toLongLong might parse, do not
    // count as counters.
    if (ok && !digits.isEmpty() && digits.at(0).isDigit() && number >= 0) {
      base = id.left(underscore);
      counter = number;
    }
  }
  // The loop has no upper bound and ends at the first id that is neither declared in the database
  // nor present as any of its files.
  for (qint64 n = counter + 1;; ++n) {
    const QString candidate = QString("%1_%2").arg(base, QString::number(n));
    if (destination_quest.get_database().exists(type, candidate)) {
      continue;
    }
    const QStringList paths = destination_quest.get_resource_element_paths(type, candidate);
    bool free = true;
    for (const QString& path : paths) {
      free = free && !has_entry(path);
    }
    if (free) {
      // Keyed by (type, old id), so follow_renamed_element() sends the element's other files to
      // the same new id.
      renamed_elements.insert({int(type), id}, candidate);
      return paths.at(index);
    }
  }
}

QString ImportDialog::follow_renamed_element(const QString& destination_path) const {
  ResourceType type = ResourceType::MAP;
  QString id;
  int index = 0;
  // Files not belonging to a renamed element keep their path.
  if (renamed_elements.isEmpty() || !find_element_file(destination_quest, destination_path, type, id, index)) {
    return destination_path;
  }
  const auto it = renamed_elements.find({int(type), id});
  if (it == renamed_elements.end()) {
    return destination_path;
  }
  return destination_quest.get_resource_element_paths(type, it.value()).at(index);
}

void ImportDialog::import_path_meta_information(const QString& source_path, const QString& destination_path) {
  // The data folder itself has no information, and nothing outside it has.
  QString relative_source = source_quest.get_path_relative_to_data_path(source_path);
  const QString relative_destination = destination_quest.get_path_relative_to_data_path(destination_path);
  // Paths outside the data folder, or the data folder itself, give an empty or data-path relative
  // form and are skipped.
  if (relative_source.isEmpty() || source_quest.is_data_path(source_path) || relative_destination.isEmpty() ||
      destination_quest.is_data_path(destination_path)) {
    return;
  }

  const QuestDatabase& source_database = source_quest.get_database();
  QuestDatabase::FileInfo info = source_database.get_file_info(relative_source);
  // Without information of its own, the nearest ancestor's is used: "sprites/hero/walk.png" may
  // take that of "sprites/hero" or "sprites". The loop ends at the top segment, and the result is
  // passed to set_file_info() even when empty.
  while (info.is_empty() && !relative_source.isEmpty() && relative_source.contains('/')) {
    relative_source = relative_source.section('/', 0, -2);
    info = source_database.get_file_info(relative_source);
  }
  destination_quest.get_database().set_file_info(relative_destination, info);
}

void ImportDialog::import_resource_element(const QString& source_path, const QString& destination_path) {
  ResourceType source_type = ResourceType::MAP;
  QString source_id;
  if (!source_quest.is_resource_element(source_path, source_type, source_id)) {
    return;
  }
  const QString description = source_quest.get_database().get_description(source_type, source_id);
  ResourceType destination_type = ResourceType::MAP;
  QString destination_id;
  // The declaration is added only when the destination path can be an element of the same type. It
  // uses destination_id, which differs from source_id after a rename, and carries the source's
  // description.
  if (!destination_quest.is_potential_resource_element(destination_path, destination_type, destination_id) ||
      destination_type != source_type) {
    return;
  }
  destination_quest.get_database().add(destination_type, destination_id, description);
}

}  // namespace VelmoraEditor
