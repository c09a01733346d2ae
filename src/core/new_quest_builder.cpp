/*
 * Fills a new quest folder. It either copies the initial quest from the installed assets or writes
 * a minimal data folder by hand. It then makes one folder per resource type through Quest, and
 * last saves the properties with a random write directory and the chosen title. The steps run in
 * this order and throw EditorException; whatever was already written stays on disk.
 */
#include "core/new_quest_builder.h"
#include "core/editor_exception.h"
#include "core/file_tools.h"
#include "core/quest.h"
#include "core/quest_format.h"
#include "core/quest_properties.h"

#include <velmora/lua_writer.h>
#include <velmora/resource_type.h>

#include <QCoreApplication>
#include <QDir>
#include <QUuid>

namespace VelmoraEditor {
namespace NewQuestBuilder {

namespace {

/** A Lua string literal of a text (quotes, backslashes and line feeds escaped). */
QString quote(const QString& text) {
  // Goes through std::string, which QString::toStdString fills with UTF-8, so non-ASCII titles
  // keep their characters.
  return QString::fromStdString(Velmora::LuaWriter::quote(text.toStdString()));
}

void create_empty_quest(const QString& quest_path) {
  FileTools::create_folder(quest_path + "/data",
                           QCoreApplication::translate("QApplication", "Could not create data directory."));

  // The values are quoted for Lua, so that no translation can break the file.
  const QString properties = QString("quest{ velmora_version = %1, title = %2, }\n")
                                 .arg(quote(QuestFormat::supported),
                                      quote(QCoreApplication::translate("QApplication", "Untitled Quest")));
  FileTools::create_new_file(
      quest_path + "/data/quest.dat",
      QCoreApplication::translate("QApplication", "Could not create quest properties."), properties.toUtf8());

  // A quest without a resource list would open without complaint and lose
  // the first element declared in it.
  FileTools::create_new_file(quest_path + "/data/project_db.dat",
                             QCoreApplication::translate("QApplication", "Could not create resource list."));
}

}  // namespace

void create_initial_quest_files(const NewQuestConfig& config) {
  const QString& quest_path = config.quest_path;
  if (!QDir(quest_path).exists()) {
    FileTools::create_directories(quest_path);
  }

  // Any other mode value copies and writes nothing here; the steps below then work on whatever the
  // folder already holds.
  if (config.contents_mode == 0) {
    const QString assets_path = FileTools::get_assets_path();
    if (assets_path.isEmpty()) {
      throw EditorException(QCoreApplication::translate("QApplication",
                                                        "Could not find the assets directory.\nMake sure "
                                                        "that Velmora Quest Editor is properly installed."));
    }
    FileTools::copy_recursive(assets_path + "/initial_quest/data", quest_path + "/data");
  } else if (config.contents_mode == 1) {
    create_empty_quest(quest_path);
  }

  // Opening the quest loads the properties and resource list just written; set_root_path throws on
  // their load errors.
  Quest quest(quest_path);
  for (const auto& kvp : Velmora::EnumInfoTraits<ResourceType>::names()) {
    quest.create_dir_if_not_exists(quest.get_resource_path(kvp.first));
  }

  QuestProperties properties(quest);
  // A fresh UUID text without braces, so each new quest gets its own write directory.
  properties.set_write_dir(QUuid::createUuid().toString(QUuid::WithoutBraces));
  properties.set_title(config.title);
  properties.save();
}

}  // namespace NewQuestBuilder
}  // namespace VelmoraEditor
