// Feeds the same bytes to both readers of data files, the literal reader
// first (as every import does) and LuaJIT alone, and stops on any difference:
// other data, another error, another file or line in the error.
//
// The first byte chooses what the file is read as (a data class of the
// engine, or the recorder of any entry); the others are the file.
#include "data_file_readers.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  const auto kind = static_cast<DataFileReaders::Kind>(data[0] % DataFileReaders::num_kinds);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const DataFileReaders::Reading literal = DataFileReaders::read(kind, text, Velmora::LuaReader::LITERAL);
  const DataFileReaders::Reading lua = DataFileReaders::read(kind, text, Velmora::LuaReader::LUA);
  if (!DataFileReaders::same(literal, lua) && !DataFileReaders::lua_may_say(kind, text, literal)) {
    std::fprintf(stderr, "The readers differ on a file read as kind %d.\nLiteral reader first: %s\nLuaJIT: %s\n",
                 static_cast<int>(kind), literal.to_string().c_str(), lua.to_string().c_str());
    std::abort();
  }
  return 0;
}
