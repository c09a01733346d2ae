#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <string>

#include "core/editor_exception.h"

namespace VelmoraEditor {

/**
 * \brief A file or folder that could not be written, made, moved or deleted;
 * an old file is whole.
 *
 * Its message is what failed and, on the line below, the system's reason
 * (FileTools::with_reason). A caller that says what failed in its own words
 * keeps the reason by making the error again with its own first line:
 *
 * \code
 * } catch (const FileWriteError& error) {
 *   throw FileWriteError(tr("Cannot save dialogs data file '%1'").arg(path), error);
 * }
 * \endcode
 *
 * Callers whose messages name the file in their own way tell the two
 * failures of FileTools::write_file apart: the target cannot be written at
 * all, or writing failed.
 */
class FileWriteError : public EditorException {
public:
  /** \param error_number The system's error number (errno) that made it fail, 0 when none is known. */
  FileWriteError(const QString& message, int error_number, bool opening = false);
  /** The same failure, told with another first line. */
  FileWriteError(const QString& message, const FileWriteError& cause);
  /** Whether the target could not be opened for writing (nothing was written). */
  bool is_opening() const;
  /** The system's error number of the failure, 0 when none is known. */
  int get_error_number() const;

private:
  int error_number;
  bool opening;
};

/**
 * \brief File-system helpers that need no open quest.
 *
 * Failures are raised as EditorException with a message translated in the
 * "QApplication" context.
 */
namespace FileTools {

/** Looks for the installed assets folder; an earlier result is kept when none exists. */
void initialize_assets();

/** The installed assets folder, or an empty string; searches once on first use. */
QString get_assets_path();

/**
 * \brief Copies a file or a folder tree.
 *
 * A link to a folder is copied as a link, never followed, so a tree can
 * neither leak out of itself nor loop through a link to its own ancestor.
 */
void copy_recursive(const QString& source_path, const QString& destination_path);

/**
 * \brief Deletes a file or a folder tree; links are removed, never followed.
 * Nothing there is no error.
 * \throws FileWriteError "Failed to delete file '%1'" or "Failed to delete
 * folder '%1'" with the entry that could not be deleted and the system's
 * reason; what was deleted before stays deleted.
 */
void delete_recursive(const QString& path);

/**
 * \brief The paths of the files in a folder tree, relative to it, by name.
 *
 * Links are listed as entries, never followed; a folder that is itself a link
 * holds nothing.
 */
QStringList list_files(const QString& folder);

/** Creates a folder and its missing parents; an existing folder is fine. */
void create_directories(const QString& path);

/**
 * \brief Makes a new file, empty or holding the content; a file already at
 * the path is an error, never truncated.
 * \throws FileWriteError with the message and the system's reason; a file
 * that could not be written whole is removed.
 */
void create_new_file(const QString& path, const QString& failure_message,
                     const QByteArray& content = QByteArray());

/**
 * \brief Makes a folder inside a folder that exists; one already at the path is an error.
 * \throws FileWriteError with the message and the system's reason.
 */
void create_folder(const QString& path, const QString& failure_message);

/**
 * \brief Moves a file or a folder to a new path, in its folder or another
 * one; the caller makes sure that nothing is there yet. Whatever is there
 * all the same stays, and the move fails ("File exists").
 *
 * A file that cannot be moved to another file system at once is copied
 * there, then removed.
 * \throws FileWriteError with the message and the system's reason.
 */
void move_path(const QString& old_path, const QString& new_path, const QString& failure_message);

/**
 * \brief Deletes a file; a link is removed, never followed.
 * \throws FileWriteError with the message and the system's reason.
 */
void delete_file(const QString& path, const QString& failure_message);

/**
 * \brief Deletes an empty folder.
 * \throws FileWriteError with the message and the system's reason.
 */
void delete_folder(const QString& path, const QString& failure_message);

/**
 * \brief Copies a file over a path.
 *
 * The copy is written to a temporary file beside the destination, which
 * replaces the destination only once complete (a link there is replaced,
 * never followed), and takes the source's permissions. On failure the
 * destination is left as it was.
 * \throws EditorException with the message when the source cannot be read,
 * FileWriteError with the message and the system's reason when the copy
 * cannot be written.
 */
void copy_file(const QString& source_path, const QString& destination_path, const QString& failure_message);

/**
 * \brief The system's text for an error number (errno), as the engine gives
 * it: the reason of a failed write, move or deletion.
 */
QString system_error_text(int error_number);

/**
 * \brief The message of a failure: its text, then the system's reason on a
 * line of its own (the text alone when the error number is 0).
 */
QString with_reason(const QString& message, int error_number);

/** A path as the engine's file functions take it (the file system's encoding). */
std::string to_engine_path(const QString& path);

/** An id, a text or a value as the engine holds it (UTF-8). */
inline std::string to_engine_text(const QString& text) {
  return text.toStdString();
}

/** An id, a text or a value that the engine holds (UTF-8). */
inline QString from_engine_text(const std::string& text) {
  return QString::fromStdString(text);
}

/**
 * \brief The one atomic writer of the editor: replaces a file's content
 * without ever leaving it half-written.
 *
 * The content goes to a temporary file beside the target, which is then
 * renamed over it (the engine's writer: a link is followed, permissions are
 * kept). A file that already holds exactly these bytes is not touched, so that
 * no file watcher wakes up.
 * \return true when the file was written, false when it already held the content.
 * \throws FileWriteError "Cannot open file '%1' for writing" when the target
 * is a folder, a read-only file or lies in a missing or read-only folder, and
 * "Cannot write file '%1'" when writing fails, each with the system's reason
 * on the next line; the old file then stays whole.
 */
bool write_file(const QString& path, const QByteArray& content);
/** write_file() of bytes held as the engine holds them, without a copy of them (a big map's file). */
bool write_file(const QString& path, const std::string& content);

/** Writes a text in UTF-8 with write_file. */
bool write_text_file(const QString& path, const QString& text);

/**
 * \brief Reads a text file that is to be rewritten.
 * \throws EditorException "Cannot open file '%1'" when it cannot be read, and
 * "Cannot rewrite file '%1': it is not UTF-8 text" when its bytes are not UTF-8.
 */
QString read_text_file(const QString& path);

/**
 * \brief Rewrites a text file by regular expression.
 *
 * The new text replaces the file through write_file: on failure the old file
 * stays whole.
 * \param all Replace every match (with \1-style group references), or only
 * the first one with the replacement taken literally.
 * \return true when the file was changed, false when its text stayed the same
 * (then nothing is written).
 */
bool replace_in_file(const QString& path, const QRegularExpression& regex,
                     const QString& replacement, bool all);

/** A folder name made from a quest title: lower case, words joined with "-". */
QString to_file_name(const QString& title);

bool is_valid_unix_path(const QString& path);
bool is_valid_windows_path(const QString& path);
bool is_path_valid(const QString& path);

/**
 * \brief Whether a new quest may be created at a path.
 * \return 0: yes; 1: the parent folder does not exist; 2: a file is there;
 * 3: a quest is already there; 4: relative path; 5: empty path;
 * 6: invalid characters.
 */
int check_new_quest_path(const QString& path);

}  // namespace FileTools
}  // namespace VelmoraEditor
