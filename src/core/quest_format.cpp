/*
 * Implements the quest format helpers. Version texts are split on dots into a (major, minor) pair
 * of ints for comparison, and is_version checks the text's shape with a regular expression.
 * read_declared runs the engine's Lua importer on a properties file with a reader that only picks
 * out the declared format.
 */
#include "core/quest_format.h"
#include "core/file_tools.h"

#include <velmora/lua_data.h>
#include <velmora/lua_importer.h>

#include <QRegularExpression>
#include <QStringList>

#include <string>
#include <utility>

namespace VelmoraEditor {
namespace QuestFormat {

namespace {

/** Integer value of a version number part; 0 when it is no decimal integer or out of range. */
int parse_version_number(const QString& text) {
  // A sign or any other non-digit makes the part 0. An empty part passes this loop but fails
  // toInt, so it also gives 0.
  for (const QChar character : text) {
    if (character < QLatin1Char('0') || character > QLatin1Char('9')) {
      return 0;
    }
  }
  bool ok = false;
  // A run of digits too large for an int sets ok to false, so it counts as 0.
  const int value = text.toInt(&ok, 10);
  return ok ? value : 0;
}

std::pair<int, int> parse_version(const QString& version) {
  const QStringList parts = version.split('.');
  // QStringList::value gives an empty string for a missing part, so "2" yields (2, 0), and any
  // third part is never read.
  return {parse_version_number(parts.value(0)), parse_version_number(parts.value(1))};
}

/** Reads only the "velmora_version" field of the "quest" entry. */
class DeclaredFormatReader : public Velmora::LuaData {
public:
  std::string version;

protected:
  bool import_from_lua(Velmora::LuaImporter& importer) override {
    std::string found;
    importer.add_entry("quest", [&found](const Velmora::LuaTable& table) {
      found = table.opt_string("velmora_version", std::string());
    });
    // version is set only after a successful run, so a failed import leaves it empty.
    if (!importer.run()) {
      return false;
    }
    version = found;
    return true;
  }

  void export_to_lua(Velmora::LuaWriter& /* writer */) const override {}
};

}  // namespace

bool is_version(const QString& format) {
  static const QRegularExpression pattern("^[0-9]{1,6}(\\.[0-9]{1,6}){0,2}$");
  return pattern.match(format).hasMatch();
}

int compare_with_supported(const QString& format) {
  const std::pair<int, int> version = parse_version(format);
  const std::pair<int, int> supported_version = parse_version(supported);
  // std::pair compares the major numbers first and the minor numbers only on a tie: "1.6" gives
  // (1, 6) < (2, 0), so -1.
  return version < supported_version ? -1 : (supported_version < version ? 1 : 0);
}

QString without_patch(const QString& format) {
  const qsizetype first_dot = format.indexOf('.');
  if (first_dot < 0 || format.indexOf('.', first_dot + 1) < 0) {
    return format;
  }
  // There are at least two dots, so only the text after the last one is dropped: "1.6.2" gives
  // "1.6".
  return format.left(format.lastIndexOf('.'));
}

QString read_declared(const QString& properties_path) {
  DeclaredFormatReader reader;
  if (!reader.import_from_file(FileTools::to_engine_path(properties_path))) {
    return QString();
  }
  return QString::fromStdString(reader.version);
}

}  // namespace QuestFormat
}  // namespace VelmoraEditor
