#include "map/map_model.h"
#include "core/data_files.h"
#include "core/editor_exception.h"
#include "core/quest.h"
#include "core/size.h"
#include "models/tileset_model.h"

namespace VelmoraEditor {

MapModel::MapModel(Quest& quest, const QString& map_id, QObject* parent) :
  QObject(parent),
  quest(quest),
  map_id(map_id) {

  const QString path = quest.get_map_data_file_path(map_id);
  DataFiles::load(map, path, tr("Cannot open map data file '%1'").arg(path));

  const QString tileset_id = get_tileset_id();
  if (!tileset_id.isEmpty()) {
    set_tileset(quest.get_tileset(tileset_id));
  }
}

const Quest& MapModel::get_quest() const {
  return quest;
}

Quest& MapModel::get_quest() {
  return quest;
}

QString MapModel::get_map_id() const {
  return map_id;
}

void MapModel::save() const {
  const QString path = quest.get_map_data_file_path(map_id);
  DataFiles::save(map, path, tr("Cannot save map data file '%1'").arg(path));
}

QSize MapModel::get_size() const {
  return Size::to_qsize(map.get_size());
}

void MapModel::set_size(const QSize& size) {
  const Velmora::Size velmora_size = Size::to_velmora_size(size);
  if (velmora_size == map.get_size() || !map.set_size(velmora_size)) {
    return;
  }
  emit size_changed(size);
}

int MapModel::get_min_layer() const {
  return map.get_min_layer();
}

int MapModel::get_max_layer() const {
  return map.get_max_layer();
}

bool MapModel::is_valid_layer(int layer) const {
  return map.is_valid_layer(layer);
}

void MapModel::remove_entities_of_layers(int first, int last) {
  // Only the layers that hold entities: a layer range read from a file may
  // span billions of layers and end at the largest int.
  for (const int layer : map.get_layers_with_entities()) {
    if (layer < first || layer > last) {
      continue;
    }
    for (int i = map.get_num_entities(layer) - 1; i >= 0; --i) {
      map.remove_entity(Velmora::EntityIndex(layer, i));
    }
  }
}

void MapModel::set_min_layer(int min_layer) {
  // A range the file could not hold (lowest above highest) is refused.
  if (min_layer == map.get_min_layer() || min_layer > map.get_max_layer()) {
    return;
  }
  if (min_layer > map.get_min_layer()) {
    remove_entities_of_layers(map.get_min_layer(), min_layer - 1);
  }
  map.set_min_layer(min_layer);
  emit layer_range_changed(min_layer, map.get_max_layer());
}

void MapModel::set_max_layer(int max_layer) {
  if (max_layer == map.get_max_layer() || max_layer < map.get_min_layer()) {
    return;
  }
  if (max_layer < map.get_max_layer()) {
    remove_entities_of_layers(max_layer + 1, map.get_max_layer());
  }
  map.set_max_layer(max_layer);
  emit layer_range_changed(map.get_min_layer(), max_layer);
}

QString MapModel::get_tileset_id() const {
  return QString::fromStdString(map.get_tileset_id());
}

void MapModel::set_tileset_id(const QString& tileset_id) {
  const std::string utf8_id = tileset_id.toStdString();
  if (utf8_id == map.get_tileset_id()) {
    return;
  }
  map.set_tileset_id(utf8_id);
  set_tileset(tileset_id.isEmpty() ? nullptr : quest.get_tileset(tileset_id));
  notify_tileset_changed();
  emit tileset_id_changed(tileset_id);
}

QPointer<TilesetModel> MapModel::get_tileset_model() const {
  return tileset_model;
}

void MapModel::set_tileset(const QPointer<TilesetModel>& tileset_model) {
  if (this->tileset_model != nullptr) {
    this->tileset_model->disconnect(this);
  }
  if (tileset_model != nullptr) {
    connect(tileset_model, &TilesetModel::modelReset, this,
            &MapModel::notify_tileset_changed);
  }
  this->tileset_model = tileset_model;
}

void MapModel::notify_tileset_changed() {
  // The entities that follow the tileset (tiles) refresh here once they are models.
}

}  // namespace VelmoraEditor
