#pragma once

#include "core/editor_exception.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace VelmoraEditor {

/**
 * \brief A deferred change of several quest files.
 *
 * Whoever needs such a change packs it in a Refactoring and hands it to the
 * main window, which saves the other modified files first, runs it and then
 * reloads every open file that the action reports as changed. Copied freely.
 */
class Refactoring {
public:
  /** Performs the change; returns the paths of the files it modified. May throw EditorException. */
  using Action = std::function<QStringList()>;

  explicit Refactoring(const Action& action);

  /** Files that may keep unsaved changes while the action runs. */
  const QSet<QString>& get_files_unsaved_allowed() const;
  bool get_file_unsaved_allowed(const QString& path) const;
  void set_file_unsaved_allowed(const QString& path, bool allowed);

  /** Runs the action (once per call) and returns its list of modified files. */
  QStringList execute() const;

private:
  Action action;
  QSet<QString> files_unsaved_allowed;
};

/**
 * \brief A refactoring that failed after it had changed some files: their
 * tabs must still be reloaded.
 */
class RefactoringFailure : public EditorException {
public:
  RefactoringFailure(const QString& message, const QStringList& modified_paths);

  const QStringList& get_modified_paths() const;

private:
  QStringList modified_paths;
};

}  // namespace VelmoraEditor
