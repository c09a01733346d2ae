// The quest's shared tileset models. Quest::get_tileset is the one member of
// the quest that hands out a model of this layer: it is defined here, with
// the model, so that the core library depends on nothing above it.
#include "core/quest.h"
#include "models/tileset_model.h"

namespace VelmoraEditor {

TilesetModel* Quest::get_tileset(const QString& tileset_id) const {
  const auto it = tileset_models.constFind(tileset_id);
  if (it != tileset_models.constEnd() && !it.value().isNull()) {
    return it.value().data();
  }

  // The quest is const to its callers, not to the models it hands out.
  Quest& quest = const_cast<Quest&>(*this);
  auto* tileset = new TilesetModel(quest, tileset_id, &quest);
  // A model of the old quest must not outlive its root path: it would watch
  // the old files. Users holding a guarded pointer see it become null.
  connect(&quest, &Quest::root_path_changed, tileset, &QObject::deleteLater);
  tileset_models.insert(tileset_id, tileset);
  return tileset;
}

}  // namespace VelmoraEditor
