#pragma once

#include <velmora/map_data.h>

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

namespace VelmoraEditor {

class Quest;
class TilesetModel;

/**
 * \brief The model of one map of the quest.
 *
 * Wraps the engine's map data read from the map data file. Every change goes
 * through the model and is announced by a signal of its own; a setter given
 * the current value changes nothing and emits nothing.
 *
 * The map's tileset model is the quest's shared one (Quest::get_tileset),
 * held by a guarded pointer: it becomes null when the quest drops its shared
 * models, so every user tests it before use.
 */
class MapModel : public QObject {
  Q_OBJECT

public:
  /**
   * \brief Loads the map data file of a map of the quest.
   *
   * An empty file loads as an empty map.
   * \throws EditorException when the file cannot be read, or when the map's
   * tileset cannot be opened.
   */
  MapModel(Quest& quest, const QString& map_id, QObject* parent = nullptr);

  const Quest& get_quest() const;
  Quest& get_quest();
  QString get_map_id() const;

  QSize get_size() const;
  void set_size(const QSize& size);

  int get_min_layer() const;
  int get_max_layer() const;
  bool is_valid_layer(int layer) const;
  /**
   * \brief Changes the lowest layer.
   *
   * Raising it removes the entities of the layers that leave the map.
   */
  void set_min_layer(int min_layer);
  /**
   * \brief Changes the highest layer.
   *
   * Lowering it removes the entities of the layers that leave the map.
   */
  void set_max_layer(int max_layer);

  QString get_tileset_id() const;
  /** Also takes the quest's shared model of the new tileset (none for an empty id). */
  void set_tileset_id(const QString& tileset_id);
  /** The map's tileset model, null when the map has none or the quest dropped it. */
  QPointer<TilesetModel> get_tileset_model() const;

public slots:
  /** \throws EditorException when the map data file cannot be written. */
  void save() const;

signals:
  void size_changed(const QSize& size);
  void layer_range_changed(int min_layer, int max_layer);
  void tileset_id_changed(const QString& tileset_id);

private:
  void set_tileset(const QPointer<TilesetModel>& tileset_model);
  void notify_tileset_changed();
  /** Removes the entities of the layers from \p first to \p last. */
  void remove_entities_of_layers(int first, int last);

  Quest& quest;
  const QString map_id;
  Velmora::MapData map;
  QPointer<TilesetModel> tileset_model;
};

}  // namespace VelmoraEditor
