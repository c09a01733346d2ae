/*
 * Keeps a copy of the action and a set of paths allowed to stay unsaved; execute runs the action
 * on every call and returns its paths. RefactoringFailure carries the paths already changed
 * alongside its message.
 */
#include "core/refactoring.h"

namespace VelmoraEditor {

Refactoring::Refactoring(const Action& action) : action(action) {}

const QSet<QString>& Refactoring::get_files_unsaved_allowed() const {
  return files_unsaved_allowed;
}

bool Refactoring::get_file_unsaved_allowed(const QString& path) const {
  return files_unsaved_allowed.contains(path);
}

// Adding a present path or removing an absent one changes nothing.
void Refactoring::set_file_unsaved_allowed(const QString& path, bool allowed) {
  if (allowed) {
    files_unsaved_allowed.insert(path);
  } else {
    files_unsaved_allowed.remove(path);
  }
}

QStringList Refactoring::execute() const {
  return action();
}

RefactoringFailure::RefactoringFailure(const QString& message, const QStringList& modified_paths) :
    EditorException(message), modified_paths(modified_paths) {}

const QStringList& RefactoringFailure::get_modified_paths() const {
  return modified_paths;
}

}  // namespace VelmoraEditor
