#pragma once

#include "editor_kit/editor.h"

#include <QTextDocument>

class QLabel;

namespace VelmoraEditor {

class Quest;
class TextEditorWidget;

/**
 * \brief Editing tab of a file of the quest edited as plain text: Lua
 * scripts, GLSL sources and other text files.
 *
 * The text is read and written as UTF-8. Scripts get Lua highlighting, and
 * the script of a map opens that map with F4 and can run the quest on it.
 */
class TextEditor : public Editor {
  Q_OBJECT

public:
  /** \throws EditorException when the file cannot be read. */
  TextEditor(Quest& quest, const QString& file_path, QWidget* parent = nullptr);

  TextEditorWidget& get_text_widget() const { return *text_widget; }

  /**
   * \brief Reads the file into the widget.
   *
   * The undo history of the previous text is dropped: it would not apply to
   * the new one.
   * \throws EditorException when the file cannot be read.
   */
  void load();

  /** The largest file a tab opens: a text editor is no place for more, and reading it would take long. */
  static constexpr qint64 max_file_size = 16 * 1024 * 1024;

  void save() override;
  /**
   * \brief Loads the file of the new path.
   * \throws EditorException when it cannot be read: the tab then holds no file
   * and no text.
   */
  void path_changed() override;
  bool can_cut() const override;
  void cut() override;
  bool can_copy() const override;
  void copy() override;
  bool can_paste() const override;
  void paste() override;
  void select_all() override;
  void unselect_all() override;
  void run_map() override;
  void find() override;
  void reload_settings() override;

  void settings_changed();

private slots:
  void find_text_requested(const QString& text, QTextDocument::FindFlags flags);
  void replace_text_requested(const QString& text_search, const QString& text_replace);
  void open_map_requested();
  void update_cursor_position_in_status_bar();

private:
  QString create_title() const;
  QIcon create_icon() const;
  static QByteArray digest_of(const QByteArray& bytes);
  /** Whether the file on disk differs from what this tab read or wrote last. */
  bool is_changed_on_disk() const;
  /**
   * \brief Asks before a save replaces a file that another program changed.
   * \throws CancelledException when the user keeps the file on disk.
   */
  void confirm_overwrite_outside_change() const;

  TextEditorWidget* text_widget = nullptr;
  QString map_id;
  QLabel* cursor_position_label = nullptr;
  QByteArray disk_digest;  // Of the bytes last read from or written to the file.
};

}  // namespace VelmoraEditor
