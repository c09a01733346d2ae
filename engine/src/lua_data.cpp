#include "velmora/lua_data.h"
#include "velmora/file_tools.h"
#include "velmora/lua_importer.h"
#include "velmora/lua_writer.h"

namespace Velmora {

std::string LuaDataError::to_string() const {
  std::string result = file;
  if (line > 0) {
    result += ":" + std::to_string(line);
  }
  if (!result.empty()) {
    result += ": ";
  }
  return result + message;
}

LuaData::LuaData() = default;

LuaData::LuaData(const LuaData& other) :
  last_error(other.last_error != nullptr ? std::make_unique<LuaDataError>(*other.last_error) : nullptr) {
}

LuaData& LuaData::operator=(const LuaData& other) {
  if (this != &other) {
    last_error = other.last_error != nullptr ? std::make_unique<LuaDataError>(*other.last_error) : nullptr;
  }
  return *this;
}

LuaData::~LuaData() = default;

const LuaDataError& LuaData::get_last_error() const {
  static const LuaDataError no_error;
  return last_error != nullptr ? *last_error : no_error;
}

void LuaData::set_last_error(LuaDataError error) const {
  last_error = std::make_unique<LuaDataError>(std::move(error));
}

bool LuaData::import_from_file(const std::string& file_name) {
  // Mapped, not copied: a big map is read many times a session.
  FileTools::ReadOnlyFile file;
  std::string error;
  if (!file.open(file_name, error)) {
    set_last_error(LuaDataError{ file_name, 0, error });
    return false;
  }
  return import_text(file.text(), file_name, LuaReader::LITERAL, nullptr, &file);
}

bool LuaData::import_from_buffer(const std::string& buffer, const std::string& file_name) {
  return import_from_buffer(buffer, file_name, LuaReader::LITERAL, nullptr);
}

bool LuaData::import_from_buffer(const std::string& buffer, const std::string& file_name, LuaReader first_reader,
                                 LuaReader* reader) {
  return import_text(buffer, file_name, first_reader, reader, nullptr);
}

bool LuaData::import_text(std::string_view buffer, const std::string& file_name, LuaReader first_reader,
                          LuaReader* reader, const FileTools::ReadOnlyFile* file) {
  try {
    LuaImporter importer(buffer, file_name, first_reader);
    importer.set_source_file(file);
    bool success = import_from_lua(importer);
    if (reader != nullptr) {
      *reader = importer.get_reader();
    }
    if (!success && importer.must_start_over()) {
      // The literal reader handed the file over after some entries: LuaJIT
      // reads it from the start, with entries that have seen nothing yet.
      LuaImporter lua_importer(buffer, file_name, LuaReader::LUA);
      lua_importer.set_source_file(file);
      success = import_from_lua(lua_importer);
      if (reader != nullptr) {
        *reader = LuaReader::LUA;
      }
      if (!success) {
        set_last_error(lua_importer.get_error());
        return false;
      }
    } else if (!success) {
      set_last_error(importer.get_error());
      return false;
    }
  } catch (const std::exception& exception) {
    set_last_error(LuaDataError{ file_name, 0, exception.what() });
    return false;
  }
  last_error.reset();
  return true;
}

bool LuaData::export_to_buffer(std::string& buffer) const {
  buffer.clear();
  try {
    LuaWriter writer(buffer);
    export_to_lua(writer);
    writer.finish();
  } catch (const std::exception& exception) {
    set_last_error(LuaDataError{ std::string(), 0, exception.what() });
    buffer.clear();
    return false;
  }
  return true;
}

bool LuaData::export_to_file(const std::string& file_name) const {
  // Written piece after piece: a big map is never whole in memory. The
  // temporary file is made with the first piece, so that a small file fails
  // as before: data that cannot be written back first.
  FileTools::AtomicFileWriter file(file_name);
  std::string buffer;
  buffer.reserve(264 * 1024);  // A piece: what the writer hands over at a time, and an entry more.
  std::string error;
  bool write_failed = false;
  try {
    LuaWriter writer(buffer, [&file, &error, &write_failed](std::string& text) {
      if (!write_failed && !file.write(text, error)) {
        write_failed = true;
      }
      text.clear();
    });
    export_to_lua(writer);
    writer.finish();
  } catch (const std::exception& exception) {
    set_last_error(LuaDataError{ file_name, 0, exception.what() });
    return false;
  }
  if (write_failed || !file.commit(buffer, error)) {
    set_last_error(LuaDataError{ file_name, 0, error });
    return false;
  }
  return true;
}

}  // namespace Velmora
