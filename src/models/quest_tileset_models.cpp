// The quest's shared tileset models. Quest::get_tileset is the one member of
// the quest that hands out a model of this layer: it is defined here, with
// the model, so that the core library depends on nothing above it.
#include "core/quest.h"
#include "core/editor_exception.h"
#include "models/tileset_model.h"

#include <QDir>
#include <QFileInfo>

namespace VelmoraEditor {

TilesetModel* Quest::get_tileset(const QString& tileset_id) const {
  const auto it = tileset_models.constFind(tileset_id);
  if (it != tileset_models.constEnd() && !it.value().isNull()) {
    return it.value().data();
  }

  const QFileInfo data_file(get_tileset_data_file_path(tileset_id));
  const QDateTime file_time = data_file.exists() ? data_file.lastModified() : QDateTime();
  const qint64 file_size = data_file.exists() ? data_file.size() : -1;
  const auto failure = tileset_failures.constFind(tileset_id);
  if (failure != tileset_failures.constEnd() && failure.value().file_time == file_time &&
      failure.value().file_size == file_size) {
    throw EditorException(failure.value().message);
  }

  // The quest is const to its callers, not to the models it hands out.
  Quest& quest = const_cast<Quest&>(*this);
  TilesetModel* tileset = nullptr;
  try {
    tileset = new TilesetModel(quest, tileset_id, &quest);
  } catch (const EditorException& error) {
    tileset_failures.insert(tileset_id, { error.get_message(), file_time, file_size });
    throw;
  }
  tileset_failures.remove(tileset_id);
  // A model of the old quest must not outlive its root path: it would watch
  // the old files. Users holding a guarded pointer see it become null.
  connect(&quest, &Quest::root_path_changed, tileset, &QObject::deleteLater);
  // A renamed tileset keeps its model, and every user of it, under the new id.
  connect(tileset, &TilesetModel::tileset_id_changed, &quest,
          [&quest, tileset](const QString& old_id, const QString& new_id) {
            if (quest.tileset_models.value(old_id) == tileset) {
              quest.tileset_models.remove(old_id);
            }
            quest.tileset_models.insert(new_id, tileset);
            quest.tileset_failures.remove(old_id);
            quest.tileset_failures.remove(new_id);
          });
  // A deleted tileset leaves the quest: a new one of the same id gets a model of its own.
  connect(&quest, &Quest::file_deleted, tileset, [&quest, tileset](const QString& path) {
    const QString id = tileset->get_tileset_id();
    if (QDir::cleanPath(path) == QDir::cleanPath(quest.get_tileset_data_file_path(id)) &&
        quest.tileset_models.value(id) == tileset) {
      quest.tileset_models.remove(id);
    }
  });
  tileset_models.insert(tileset_id, tileset);
  return tileset;
}

}  // namespace VelmoraEditor
