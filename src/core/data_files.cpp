#include "core/data_files.h"
#include "core/editor_exception.h"
#include "core/file_tools.h"

#include <velmora/lua_data.h>

#include <QByteArray>

#include <string>

namespace VelmoraEditor {
namespace DataFiles {

void load(Velmora::LuaData& data, const QString& path, const QString& failure_message) {
  if (!data.import_from_file(FileTools::to_engine_path(path))) {
    throw EditorException(failure_message + "\n" + QString::fromStdString(data.get_last_error().to_string()));
  }
}

bool save(const Velmora::LuaData& data, const QString& path, const QString& failure_message) {
  // The text of a big map is megabytes: the buffer keeps its memory from one
  // save to the next, since the pages of a fresh one cost more to fault in
  // than writing the text does.
  static thread_local std::string buffer;
  if (!data.export_to_buffer(buffer)) {
    throw EditorException(failure_message + "\n" + QString::fromStdString(data.get_last_error().message));
  }
  try {
    return FileTools::write_file(path, buffer);
  } catch (const FileWriteError& error) {
    throw FileWriteError(failure_message, error);
  }
}

}  // namespace DataFiles
}  // namespace VelmoraEditor
