#pragma once

#include <QString>

namespace Velmora {
class LuaData;
}

namespace VelmoraEditor {

/**
 * \brief The one load and save path of the models of engine data files.
 *
 * Every model that keeps an engine data object (the resource list, the quest
 * properties, tilesets, sprites, maps, dialogs, strings, shaders) reads and
 * writes it here, with its own first line of message:
 *
 * \code
 * void DialogsModel::save() const {
 *   DataFiles::save(resources, path, tr("Cannot save dialogs file '%1'").arg(path));
 * }
 * \endcode
 *
 * The path is converted once (FileTools::to_engine_path); a save exports to a
 * buffer and writes it with FileTools::write_file, the one atomic writer, which
 * leaves a file that already holds the content untouched (its watchers do not
 * wake up). Failures keep the reason on a second line: the engine's, or the
 * system's when the file cannot be written.
 */
namespace DataFiles {

/**
 * \brief Reads a data file into an engine object.
 * \throws EditorException with the message and, on the next line, the engine's
 * reason (file:line: what); the object is then unchanged.
 */
void load(Velmora::LuaData& data, const QString& path, const QString& failure_message);

/**
 * \brief Writes an engine object to its data file.
 * \return true when the file was written, false when it already held this content.
 * \throws EditorException with the message and, on the next line, the value
 * the engine refused, or FileWriteError with the message and, on the next line,
 * the system's reason why the file could not be written. The old file then
 * stays whole.
 */
bool save(const Velmora::LuaData& data, const QString& path, const QString& failure_message);

}  // namespace DataFiles
}  // namespace VelmoraEditor
