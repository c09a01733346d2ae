#include "core/reference_rewriter.h"
#include "core/editor_exception.h"
#include "core/file_tools.h"
#include "core/quest.h"
#include "core/refactoring.h"

#include <velmora/entity_index.h>
#include <velmora/lua_writer.h>
#include <velmora/map_data.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>
#include <map>

namespace VelmoraEditor {

namespace {

/** How a data file names a resource: one field on a line of its own, every line of which is rewritten. */
struct Reference {
  const char* field;
  bool optional_quotes;  // The old value matches with or without its quotes.
};

/** The fields of a map that name an element of each type. */
const std::map<ResourceType, Reference>& get_map_references() {
  static const std::map<ResourceType, Reference> references = {
      {ResourceType::MAP, {"destination_map", true}},
      // The map's own tileset, in its properties, and that of each tile or
      // dynamic tile that names one itself (generated contours do).
      {ResourceType::TILESET, {"tileset", true}},
      {ResourceType::MUSIC, {"music", true}},
      {ResourceType::ENEMY, {"breed", true}},
      {ResourceType::ENTITY, {"model", true}},
  };
  return references;
}

/** The field of a sprite that names its source image. */
const Reference sprite_image_reference = {"src_image", false};

/** The text of a Lua string literal between its double quotes, as the engine writes it. */
QString to_lua_string_content(const QString& text) {
  const std::string literal = Velmora::LuaWriter::quote(text.toStdString());
  return QString::fromStdString(literal.substr(1, literal.size() - 2));
}

/** Rewrites the lines of a file that set the field of a reference to the old value. */
bool rewrite(const QString& path, const Reference& reference, const QString& old_value,
             const QString& new_value) {
  if (!QFileInfo(path).isFile()) {
    return false;
  }
  const QString field = QString::fromLatin1(reference.field);
  const QString quote = reference.optional_quotes ? "\"?" : "\"";
  const QRegularExpression regex("\n  " + field + " = " + quote +
                                 QRegularExpression::escape(to_lua_string_content(old_value)) + quote +
                                 ",\n");
  // The expression has no capture group, so nothing in the new value can be
  // read as a reference to one.
  const QString replacement = "\n  " + field + " = \"" + to_lua_string_content(new_value) + "\",\n";
  return FileTools::replace_in_file(path, regex, replacement, true);
}

/**
 * \brief A map's text with the teletransporters that lead to a renamed
 * destination rewritten; the text itself when none does.
 *
 * Names are compared and written as the content of Lua string literals, and
 * the new lines are inserted as they stand: nothing in a name is read as a
 * pattern or as a reference to a captured group.
 */
QString rename_destination_in_text(const QString& text, const QString& destination_map_id,
                                   const QString& old_name, const QString& new_name) {
  const QString map_content = to_lua_string_content(destination_map_id);
  const QRegularExpression regex("\n  destination_map = \"?" + QRegularExpression::escape(map_content) +
                                 "\"?,\n  destination = \"" +
                                 QRegularExpression::escape(to_lua_string_content(old_name)) + "\",\n");
  // The engine cannot read a teletransporter without its "destination" line:
  // an empty name is written as an empty string, which leads to the default destination.
  const QString replacement = "\n  destination_map = \"" + map_content + "\",\n  destination = \"" +
                              to_lua_string_content(new_name) + "\",\n";

  QString result;
  qsizetype copied = 0;
  bool matched = false;
  QRegularExpressionMatchIterator it = regex.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    result += QStringView(text).mid(copied, match.capturedStart() - copied);
    result += replacement;
    copied = match.capturedEnd();
    matched = true;
  }
  if (!matched) {
    return text;
  }
  result += QStringView(text).mid(copied);
  return result;
}

/**
 * \brief Rewrites each file of a list in order and collects those that changed.
 * \throws RefactoringFailure naming the file that failed, with those changed before.
 */
QStringList rewrite_each(const QStringList& paths,
                         const std::function<bool(const QString& path)>& rewrite_one) {
  QStringList modified_paths;
  for (const QString& path : paths) {
    try {
      if (rewrite_one(path)) {
        modified_paths << path;
      }
    } catch (const EditorException& ex) {
      QString message = ex.get_message();
      if (!message.contains(path)) {
        message = ReferenceRewriter::tr("Cannot update the references in file '%1':\n%2").arg(path, message);
      }
      throw RefactoringFailure(message, modified_paths);
    }
  }
  return modified_paths;
}

/**
 * \brief The text of a map with the tiles of one tileset's pattern renamed.
 * \return false when no tile uses the pattern (the text is then left alone).
 * \throws EditorException when the map cannot be read or written back.
 */
bool rename_tile_pattern_in_map(const QString& path, const std::string& tileset_id,
                                const std::string& old_pattern_id, const std::string& new_pattern_id,
                                QByteArray& text) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw EditorException(ReferenceRewriter::tr("Cannot open map file '%1'").arg(path));
  }
  const QByteArray old_text = file.readAll();
  file.close();

  Velmora::MapData map;
  if (!map.import_from_buffer(old_text.toStdString(), path.toStdString())) {
    throw EditorException(ReferenceRewriter::tr("Invalid map file: '%1'").arg(path) + '\n' +
                          QString::fromStdString(map.get_last_error().message));
  }

  bool changed = false;
  for (const int layer : map.get_layers_with_entities()) {
    const int num_entities = map.get_num_entities(layer);
    for (int i = 0; i < num_entities; ++i) {
      Velmora::EntityData& entity = map.get_entity(Velmora::EntityIndex(layer, i));
      if (entity.get_type() != Velmora::EntityType::TILE &&
          entity.get_type() != Velmora::EntityType::DYNAMIC_TILE) {
        continue;
      }
      std::string entity_tileset_id = entity.get_string("tileset");
      if (entity_tileset_id.empty()) {
        entity_tileset_id = map.get_tileset_id();
      }
      if (entity_tileset_id == tileset_id && entity.get_string("pattern") == old_pattern_id) {
        changed = entity.set_string("pattern", new_pattern_id) || changed;
      }
    }
  }
  if (!changed) {
    return false;
  }

  std::string buffer;
  if (!map.export_to_buffer(buffer)) {
    throw EditorException(
        ReferenceRewriter::tr("Failed to export map after changing pattern id: '%1'").arg(path) + '\n' +
        QString::fromStdString(map.get_last_error().message));
  }
  text = QByteArray::fromStdString(buffer);
  return true;
}

}  // namespace

ReferenceRewriter::ReferenceRewriter(const Quest& quest) : quest(quest) {}

bool ReferenceRewriter::has_references(ResourceType type) {
  return get_map_references().count(type) != 0;
}

bool ReferenceRewriter::rewrite_in_map(ResourceType type, const QString& map_id, const QString& old_id,
                                       const QString& new_id) const {
  const auto it = get_map_references().find(type);
  if (it == get_map_references().end()) {
    return false;
  }
  return rewrite(quest.get_map_data_file_path(map_id), it->second, old_id, new_id);
}

bool ReferenceRewriter::rewrite_image_in_sprite(const QString& sprite_id, const QString& old_image,
                                                const QString& new_image) const {
  return rewrite(quest.get_sprite_path(sprite_id), sprite_image_reference, old_image, new_image);
}

QStringList ReferenceRewriter::rewrite_in_maps(ResourceType type, const QString& old_id,
                                               const QString& new_id) const {
  const auto it = get_map_references().find(type);
  if (it == get_map_references().end()) {
    return QStringList();
  }
  QStringList paths;
  for (const QString& map_id : quest.get_database().get_elements(ResourceType::MAP)) {
    paths << quest.get_map_data_file_path(map_id);
  }
  const Reference& reference = it->second;
  return rewrite_each(paths, [&](const QString& path) { return rewrite(path, reference, old_id, new_id); });
}

QStringList ReferenceRewriter::rewrite_image_in_sprites(const QString& old_image,
                                                        const QString& new_image) const {
  QStringList paths;
  for (const QString& sprite_id : quest.get_database().get_elements(ResourceType::SPRITE)) {
    paths << quest.get_sprite_path(sprite_id);
  }
  return rewrite_each(paths, [&](const QString& path) {
    return rewrite(path, sprite_image_reference, old_image, new_image);
  });
}

QList<ReferenceRewriter::FileText> ReferenceRewriter::prepare_tile_pattern_rename(
    const QString& tileset_id, const QString& old_pattern_id, const QString& new_pattern_id) const {
  QList<FileText> files;
  if (old_pattern_id == new_pattern_id) {
    return files;
  }
  for (const QString& map_id : quest.get_database().get_elements(ResourceType::MAP)) {
    const QString path = quest.get_map_data_file_path(map_id);
    if (!QFileInfo::exists(path)) {
      continue;
    }
    QByteArray text;
    if (rename_tile_pattern_in_map(path, tileset_id.toStdString(), old_pattern_id.toStdString(),
                                   new_pattern_id.toStdString(), text)) {
      files.append({path, text});
    }
  }
  return files;
}

bool ReferenceRewriter::rewrite_destination_in_map(const QString& map_id, const QString& destination_map_id,
                                                   const QString& old_name, const QString& new_name) const {
  const QString path = quest.get_map_data_file_path(map_id);
  if (!QFileInfo(path).isFile()) {
    return false;
  }
  const QString old_text = FileTools::read_text_file(path);
  const QString text = rename_destination_in_text(old_text, destination_map_id, old_name, new_name);
  return text != old_text && FileTools::write_text_file(path, text);
}

QList<ReferenceRewriter::FileText> ReferenceRewriter::prepare_destination_rename(
    const QString& destination_map_id, const QString& old_name, const QString& new_name) const {
  QList<FileText> files;
  if (old_name == new_name) {
    return files;
  }
  for (const QString& map_id : quest.get_database().get_elements(ResourceType::MAP)) {
    const QString path = quest.get_map_data_file_path(map_id);
    if (map_id == destination_map_id || !QFileInfo(path).isFile()) {
      continue;
    }
    const QString old_text = FileTools::read_text_file(path);
    const QString text = rename_destination_in_text(old_text, destination_map_id, old_name, new_name);
    if (text != old_text) {
      files.append({path, text.toUtf8()});
    }
  }
  return files;
}

QStringList ReferenceRewriter::write_files(const QList<FileText>& files) {
  QStringList paths;
  for (const FileText& file : files) {
    paths << file.path;
  }
  int next = 0;
  return rewrite_each(paths, [&](const QString& path) { return FileTools::write_file(path, files.at(next++).text); });
}

}  // namespace VelmoraEditor
