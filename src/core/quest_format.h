#pragma once

#include <QString>

namespace VelmoraEditor {

/** The quest format: the one this editor supports, and how another compares with it. */
namespace QuestFormat {

/** The quest format that this editor reads and writes. */
inline const QString supported = QStringLiteral("2.0");

/**
 * \brief Compares a format with the supported one by their major and minor numbers.
 *
 * The major number is the text before the first ".", the minor number the
 * text between the first and the second "."; a part that is missing, not a
 * decimal integer or out of range counts as 0, and a patch number is ignored.
 * \return -1 when the format is older, 1 when it is newer, 0 when it is the same.
 */
int compare_with_supported(const QString& format);

/**
 * \brief Whether a text is a format at all: one to three decimal numbers of
 * at most six digits, separated by dots ("2", "1.6", "1.6.2").
 *
 * A format that is not (bytes that are no text, a number too big to read)
 * must not be taken for an older one: nothing could upgrade it.
 */
bool is_version(const QString& format);

/** A format without its patch number: "1.6.2" gives "1.6"; "1.6" and "2" stay as they are. */
QString without_patch(const QString& format);

/**
 * \brief The format that a quest properties file declares, whatever else the
 * file holds: the files of older formats have properties that the supported
 * format refuses.
 * \return The declared format, or an empty string when the file cannot be read.
 */
QString read_declared(const QString& properties_path);

}  // namespace QuestFormat
}  // namespace VelmoraEditor
