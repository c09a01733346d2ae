/*
 * Edits one quest text file as plain UTF-8 in a TextEditorWidget, with a status bar showing the
 * cursor's line and column. load() reads the file and records a SHA-256 digest of its bytes;
 * save() compares the file against that digest before overwriting it, then records the digest of
 * what it wrote. Find and replace requests come from a FindTextDialog and are carried out here on
 * the widget. Map scripts also run their map and open its data file with F4, and Lua scripts get
 * syntax highlighting.
 */
#include "scripts/text_editor.h"

#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/file_tools.h"
#include "core/quest.h"
#include "editor_kit/gui_tools.h"
#include "scripts/find_text_dialog.h"
#include "scripts/lua_syntax_highlighter.h"
#include "scripts/text_editor_widget.h"

#include <QAction>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QStringDecoder>
#include <QUndoStack>
#include <QVBoxLayout>

namespace VelmoraEditor {

TextEditor::TextEditor(Quest& quest, const QString& file_path, QWidget* parent) :
  Editor(quest, file_path, parent) {

  set_title(create_title());
  set_icon(create_icon());
  set_select_all_supported(true);
  set_find_supported(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  text_widget = new TextEditorWidget(file_path, *this);
  layout->addWidget(text_widget);
  auto* status_bar = new QStatusBar(this);
  cursor_position_label = new QLabel(status_bar);
  cursor_position_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  cursor_position_label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  status_bar->addPermanentWidget(cursor_position_label);
  layout->addWidget(status_bar);
  update_cursor_position_in_status_bar();
  connect(text_widget, &QPlainTextEdit::cursorPositionChanged,
          this, &TextEditor::update_cursor_position_in_status_bar);

  auto* open_map_action = new QAction(this);
  open_map_action->setShortcut(QKeySequence(tr("F4")));
  // The shortcut works anywhere in the window, not only while the text has focus.
  open_map_action->setShortcutContext(Qt::WindowShortcut);
  connect(open_map_action, &QAction::triggered, this, &TextEditor::open_map_requested);
  addAction(open_map_action);

  QString id;
  // Only map scripts have a map id; open_map_requested() does nothing for other files.
  if (quest.is_map_script(file_path, id)) {
    map_id = id;
    set_run_map_supported(true);
  }

  // A selection makes both cut and copy possible, so one signal drives both.
  connect(text_widget, &QPlainTextEdit::copyAvailable, this, &TextEditor::can_cut_changed);
  connect(text_widget, &QPlainTextEdit::copyAvailable, this, &TextEditor::can_copy_changed);

  // Applies the font and tab settings before the text is loaded.
  settings_changed();

  if (quest.is_script(file_path)) {
    // The highlighter is parented to the document, which owns it.
    new LuaSyntaxHighlighter(text_widget->document());
  }

  text_widget->document()->setModified(false);
  // Throws EditorException if the file cannot be read; the editor is then not built.
  load();
}

QString TextEditor::create_title() const {
  const Quest& quest = get_quest();
  const QString path = get_file_path();
  QString language_id;
  // A dialogs or strings file shows its language too, e.g. "name (en)"; other files show only
  // their name.
  if (quest.is_dialogs_file(path, language_id) || quest.is_strings_file(path, language_id)) {
    return QString("%1 (%2)").arg(get_file_name(), language_id);
  }
  return get_file_name();
}

QIcon TextEditor::create_icon() const {
  const Quest& quest = get_quest();
  const QString path = get_file_path();
  ResourceType resource_type;
  QString element_id;
  // The first match decides: resource elements before map scripts, then other scripts, then shader
  // code.
  if (quest.is_resource_element(path, resource_type, element_id)) {
    return QIcon(":/images/icon_resource_" + quest.get_database().get_lua_name(resource_type) + ".svg");
  }
  QString map_id;
  if (quest.is_map_script(path, map_id)) {
    return QIcon(":/images/icon_script_map.svg");
  }
  if (quest.is_script(path)) {
    return QIcon(":/images/icon_script.svg");
  }
  if (quest.is_shader_code_file(path)) {
    return QIcon(":/images/icon_shader_code.svg");
  }
  return QIcon(":/images/icon_file.svg");
}

void TextEditor::load() {
  const QString path = get_file_path();
  // With no file, the editor is emptied and the digest cleared, so nothing is kept from an earlier
  // file.
  if (path.isEmpty()) {
    text_widget->clear();
    get_undo_stack().clear();
    disk_digest.clear();
    return;
  }

  QFile file(path);
  // Text mode turns "\r\n" into "\n" while reading.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    throw EditorException(tr("Cannot open file '%1'").arg(path));
  }
  // Never more than the limit is read, whatever size the file claims.
  const QByteArray bytes = file.read(max_file_size + 1);
  // Reading one byte over the limit is enough to tell a file that exceeds it.
  if (bytes.size() > max_file_size) {
    throw EditorException(
        tr("Cannot open file '%1': it is too big (at most %2 MiB)").arg(path).arg(max_file_size / (1024 * 1024)));
  }
  QStringDecoder decoder(QStringConverter::Utf8);
  const QString text = decoder.decode(bytes);
  if (decoder.hasError()) {
    // Saving such a text would replace every undecodable byte: refuse rather than damage it.
    throw EditorException(tr("Cannot open file '%1': it is not UTF-8 text").arg(path));
  }
  text_widget->setPlainText(text);
  // Loading is no edit: the tab starts unmodified.
  text_widget->document()->setModified(false);
  // The old text's steps would undo edits that this text never had.
  get_undo_stack().clear();
  disk_digest = digest_of(bytes);
}

QByteArray TextEditor::digest_of(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

bool TextEditor::is_changed_on_disk() const {
  QFile file(get_file_path());
  // Read without text mode, so any byte change alters the digest.
  if (!file.open(QIODevice::ReadOnly)) {
    // Gone or unreadable: there is no other text to lose.
    return false;
  }
  return digest_of(file.readAll()) != disk_digest;
}

void TextEditor::confirm_overwrite_outside_change() const {
  if (!is_changed_on_disk()) {
    return;
  }
  GuiTools::MessageBoxRequest request;
  request.icon = QMessageBox::Warning;
  request.title = tr("File changed on disk");
  request.text = tr("File '%1' was changed by another program since it was opened or saved here.\n"
                    "Overwrite it with the text of this tab?").arg(get_file_name());
  request.buttons = QMessageBox::Save | QMessageBox::Cancel;
  // Cancel is the default, so pressing Enter does not overwrite.
  request.default_button = QMessageBox::Cancel;
  request.button_texts.insert(QMessageBox::Save, tr("Overwrite"));
  if (GuiTools::show_message_box(request) != QMessageBox::Save) {
    // Callers treat this as the user's refusal: the save stops and the file is untouched.
    throw CancelledException();
  }
}

void TextEditor::save() {
  const QString path = get_file_path();
  // A tab with no file has nothing to save.
  if (path.isEmpty()) {
    return;
  }

  // What another program wrote since is lost only with the user's word.
  confirm_overwrite_outside_change();

  // Written beside the file and renamed over it: a failure leaves the old file whole.
  const QByteArray bytes = text_widget->document()->toPlainText().toUtf8();
  try {
    FileTools::write_file(path, bytes);
  } catch (const FileWriteError& error) {
    // Rethrown with the file's name in the message, the caught error passed along with it.
    throw FileWriteError(error.is_opening() ? tr("Cannot open file '%1' for writing").arg(get_file_name())
                                            : tr("Cannot write file '%1'").arg(get_file_name()),
                         error);
  }
  // The written bytes become the new reference, so the next save asks only if another program
  // changes the file again.
  text_widget->document()->setModified(false);
  disk_digest = digest_of(bytes);
}

void TextEditor::path_changed() {
  try {
    // Reloads the text from the new path.
    load();
  } catch (const EditorException&) {
    // The text shown is not that file's: the tab holds no file rather than
    // the old text under the new path, which a save would write there.
    set_file_path(QString());
    throw;
  }
}

bool TextEditor::can_cut() const {
  // A read-only text can be copied but not cut.
  return !text_widget->isReadOnly() && can_copy();
}

void TextEditor::cut() {
  text_widget->cut();
}

bool TextEditor::can_copy() const {
  return text_widget->textCursor().hasSelection();
}

void TextEditor::copy() {
  text_widget->copy();
}

bool TextEditor::can_paste() const {
  // Always reported possible: whether the clipboard holds text is not checked here.
  return true;
}

void TextEditor::paste() {
  text_widget->paste();
}

void TextEditor::select_all() {
  text_widget->selectAll();
}

void TextEditor::unselect_all() {
  // Moving the cursor one character left drops the anchor, which clears the selection.
  text_widget->moveCursor(QTextCursor::Left);
}

void TextEditor::run_map() {
  emit run_map_requested(map_id);
}

void TextEditor::open_map_requested() {
  if (!map_id.isEmpty()) {
    emit open_file_requested(get_quest(), get_quest().get_map_data_file_path(map_id));
  }
}

void TextEditor::find() {
  // Each call opens a new dialog, parented to this editor.
  auto* dialog = new FindTextDialog(this);
  connect(dialog, &FindTextDialog::find_text_requested, this, &TextEditor::find_text_requested);
  connect(dialog, &FindTextDialog::replace_text_requested, this, &TextEditor::replace_text_requested);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

void TextEditor::find_text_requested(const QString& text, QTextDocument::FindFlags flags) {
  // Remembered so the next dialog opens with this text.
  EditorSettings().set_value(EditorSettings::last_text_searched, text);

  if (text_widget->find(text, flags)) {
    return;
  }

  // Wrap around once; when that fails too, nothing moves.
  const QTextCursor previous_cursor = text_widget->textCursor();
  const int horizontal = text_widget->horizontalScrollBar()->value();
  const int vertical = text_widget->verticalScrollBar()->value();
  // Wraps to the end for a backward search, to the start for a forward one.
  text_widget->moveCursor((flags & QTextDocument::FindBackward) ? QTextCursor::End : QTextCursor::Start);
  if (!text_widget->find(text, flags)) {
    // The cursor and both scroll positions are put back, so a failed search leaves the view as it
    // was.
    text_widget->setTextCursor(previous_cursor);
    text_widget->horizontalScrollBar()->setValue(horizontal);
    text_widget->verticalScrollBar()->setValue(vertical);
  }
}

void TextEditor::replace_text_requested(const QString& text_search, const QString& text_replace) {
  QTextCursor cursor = text_widget->textCursor();
  // Replaces only when the selection is exactly the searched text, as left by a successful find.
  if (cursor.selectedText() != text_search) {
    return;  // Find first, then replace what was found.
  }
  cursor.removeSelectedText();
  cursor.insertText(text_replace);
  text_widget->setTextCursor(cursor);
  // After replacing, the next match is searched forward, whatever direction found this one.
  find_text_requested(text_search, QTextDocument::FindFlags());
}

void TextEditor::update_cursor_position_in_status_bar() {
  const QTextCursor cursor = text_widget->textCursor();
  // Shown 1-based as "line:column": block 0, column 4 reads "1:5".
  cursor_position_label->setText(QString("%1:%2").arg(cursor.blockNumber() + 1).arg(cursor.columnNumber() + 1));
}

void TextEditor::reload_settings() {
  settings_changed();
}

void TextEditor::settings_changed() {
  const EditorSettings settings;
  QFont font(settings.get_value_string(EditorSettings::font_family),
             settings.get_value_int(EditorSettings::font_size));
  // If the chosen family is missing, a fixed-width font is picked instead.
  font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
  // Set on the editor, the font is inherited by the text widget and the status bar.
  setFont(font);
  text_widget->set_tab_length(settings.get_value_int(EditorSettings::tab_length));
  text_widget->set_replace_tab_by_spaces(settings.get_value_bool(EditorSettings::replace_tab_by_spaces));
}

}  // namespace VelmoraEditor
