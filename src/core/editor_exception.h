#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace VelmoraEditor {

/**
 * \brief The editor's error: one user-readable, already translated message.
 *
 * The layer that started an operation catches it and shows it in an error box
 * (GuiTools::show_dialog, in the editor kit: core knows no widgets) or prints
 * it to standard error.
 */
class EditorException : public std::exception {
public:
  explicit EditorException(const QString& message);
  ~EditorException() override;

  const QString& get_message() const;
  const char* what() const noexcept override;

  void print_message() const;

private:
  QString message;
  mutable QByteArray utf8_message;
};

/** The quest's format is newer than the one this editor supports. */
class ObsoleteEditorException : public EditorException {
public:
  explicit ObsoleteEditorException(const QString& quest_format);
  const QString& get_quest_format() const;

private:
  QString quest_format;
};

/** The quest's format is older than the one this editor supports: it can be upgraded. */
class ObsoleteQuestException : public EditorException {
public:
  explicit ObsoleteQuestException(const QString& quest_format);
  const QString& get_quest_format() const;

private:
  QString quest_format;
};

/**
 * \brief The user chose, when asked, not to go on: nothing failed.
 *
 * The caller stops the operation without showing anything; one that does not
 * know it sees an ordinary error.
 */
class CancelledException : public EditorException {
public:
  CancelledException();
};

}  // namespace VelmoraEditor
