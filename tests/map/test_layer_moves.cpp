// The places entities go through when they move between layers one after the
// other, computed without moving them, against moving them for real.
#include "map/layer_moves.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>

using namespace VelmoraEditor;
using EntityIndex = Velmora::EntityIndex;

namespace {

/** Layers of entities, each an id and whether it is a static tile, moved one at a time. */
class Layers {
public:
  void add(int layer, int id, bool tile) {
    std::vector<std::pair<int, bool>>& list = layers[layer];
    list.insert(list.begin() + (tile ? num_tiles(layer) : static_cast<int>(list.size())), { id, tile });
  }

  EntityIndex find(int id) const {
    for (const auto& kvp : layers) {
      for (size_t i = 0; i < kvp.second.size(); ++i) {
        if (kvp.second[i].first == id) {
          return EntityIndex(kvp.first, static_cast<int>(i));
        }
      }
    }
    return EntityIndex();
  }

  int num_tiles(int layer) const {
    const auto it = layers.find(layer);
    if (it == layers.end()) {
      return 0;
    }
    return static_cast<int>(std::count_if(it->second.begin(), it->second.end(),
                                          [](const std::pair<int, bool>& e) { return e.second; }));
  }

  LayerMoves::Counts counts(int layer) const {
    const auto it = layers.find(layer);
    return { num_tiles(layer), it == layers.end() ? 0 : static_cast<int>(it->second.size()) };
  }

  /** Moves an entity to the end of its part of a layer, as the engine does. */
  void move(int id, int layer) {
    const EntityIndex index = find(id);
    if (index.layer == layer) {
      return;
    }
    std::vector<std::pair<int, bool>>& from = layers[index.layer];
    const std::pair<int, bool> entity = from[static_cast<size_t>(index.index)];
    from.erase(from.begin() + index.index);
    add(layer, id, entity.second);
  }

  std::map<int, std::vector<std::pair<int, bool>>> layers;
};

}  // namespace

class TestLayerMoves : public QObject {
  Q_OBJECT

private slots:
  void two_entities_of_a_layer();
  void tiles_go_before_the_dynamic_entities();
  void replays_match_real_moves();
  void backwards_refuses_places_that_do_not_fit();
};

void TestLayerMoves::two_entities_of_a_layer() {
  // (0, 0) and (0, 1) to layer 1: the second is at (0, 0) by its turn.
  const std::vector<LayerMoves::Move> moves = LayerMoves::forwards(
      { EntityIndex(0, 0), EntityIndex(0, 1) }, { false, false }, { 1, 1 },
      [](int layer) { return layer == 0 ? LayerMoves::Counts{ 0, 3 } : LayerMoves::Counts{ 0, 1 }; });
  QCOMPARE(moves.size(), size_t(2));
  QCOMPARE(moves[0].before, EntityIndex(0, 0));
  QCOMPARE(moves[0].after, EntityIndex(1, 1));
  QCOMPARE(moves[1].before, EntityIndex(0, 0));
  QCOMPARE(moves[1].after, EntityIndex(1, 2));
  QCOMPARE(moves[1].final, EntityIndex(1, 2));
  QCOMPARE(moves[1].returned, EntityIndex(0, 1));
  QCOMPARE(moves[0].returned, EntityIndex(0, 2));
}

void TestLayerMoves::tiles_go_before_the_dynamic_entities() {
  // Layer 1 has 2 tiles and 2 dynamic entities; a tile joins its tiles, which
  // pushes a dynamic entity that moves later one place further.
  const std::vector<LayerMoves::Move> moves = LayerMoves::forwards(
      { EntityIndex(0, 0), EntityIndex(1, 3) }, { true, false }, { 1, 0 },
      [](int layer) { return layer == 0 ? LayerMoves::Counts{ 1, 1 } : LayerMoves::Counts{ 2, 4 }; });
  QCOMPARE(moves[0].after, EntityIndex(1, 2));
  QCOMPARE(moves[1].before, EntityIndex(1, 4));
  QCOMPARE(moves[1].after, EntityIndex(0, 0));
}

void TestLayerMoves::replays_match_real_moves() {
  QRandomGenerator random(19);
  for (int round = 0; round < 300; ++round) {
    Layers layers;
    const int num_layers = 1 + random.bounded(3);
    int num_entities = 0;
    for (int layer = 0; layer < num_layers; ++layer) {
      const int count = random.bounded(7);
      for (int i = 0; i < count; ++i) {
        layers.add(layer, num_entities++, random.bounded(2) == 0);
      }
    }
    if (num_entities == 0) {
      continue;
    }

    // A few distinct entities, each to a random layer (its own included, and
    // one beyond the layers that hold entities).
    std::vector<int> ids(static_cast<size_t>(num_entities));
    std::iota(ids.begin(), ids.end(), 0);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(random.generate()));
    ids.resize(static_cast<size_t>(1 + random.bounded(num_entities)));
    std::vector<EntityIndex> originals;
    std::vector<bool> tiles;
    std::vector<int> targets;
    for (const int id : ids) {
      const EntityIndex index = layers.find(id);
      originals.push_back(index);
      tiles.push_back(layers.layers[index.layer][static_cast<size_t>(index.index)].second);
      targets.push_back(random.bounded(num_layers + 1));
    }

    const Layers before_moves = layers;
    const std::vector<LayerMoves::Move> moves =
        LayerMoves::forwards(originals, tiles, targets, [&](int layer) { return before_moves.counts(layer); });
    QCOMPARE(moves.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
      QCOMPARE(moves[i].original, originals[i]);
      QCOMPARE(moves[i].before, layers.find(ids[i]));
      layers.move(ids[i], targets[i]);
      QCOMPARE(moves[i].after, layers.find(ids[i]));
      if (moves[i].before.layer != targets[i]) {
        // Moving it back now would put it at the end of its part there.
        Layers back = layers;
        back.move(ids[i], moves[i].before.layer);
        QCOMPARE(moves[i].returned, back.find(ids[i]));
      }
    }
    std::vector<EntityIndex> finals;
    std::vector<EntityIndex> befores;
    for (size_t i = 0; i < ids.size(); ++i) {
      QCOMPARE(moves[i].final, layers.find(ids[i]));
      finals.push_back(moves[i].final);
      befores.push_back(moves[i].before);
    }

    // From what is left of the moves, the same moves.
    const std::vector<LayerMoves::Move> replayed =
        LayerMoves::backwards(finals, tiles, befores, [&](int layer) { return layers.counts(layer); });
    QCOMPARE(replayed.size(), moves.size());
    for (size_t i = 0; i < moves.size(); ++i) {
      QCOMPARE(replayed[i].original, moves[i].original);
      QCOMPARE(replayed[i].after, moves[i].after);
      QCOMPARE(replayed[i].returned, moves[i].returned);
    }
  }
}

void TestLayerMoves::backwards_refuses_places_that_do_not_fit() {
  const auto counts = [](int layer) { return layer == 0 ? LayerMoves::Counts{ 0, 2 } : LayerMoves::Counts{ 0, 1 }; };
  // Layer 1's only entity came from layer 0, where it was at (0, 1).
  QCOMPARE(LayerMoves::backwards({ EntityIndex(1, 0) }, { false }, { EntityIndex(0, 1) }, counts).size(), size_t(1));
  // It cannot have been at (0, 5), nor a tile among the dynamic entities.
  QVERIFY(LayerMoves::backwards({ EntityIndex(1, 0) }, { false }, { EntityIndex(0, 5) }, counts).empty());
  QVERIFY(LayerMoves::backwards({ EntityIndex(1, 0) }, { true }, { EntityIndex(0, 1) }, counts).empty());
  // A layer cannot have lost more than it held.
  QVERIFY(LayerMoves::backwards({ EntityIndex(1, 0), EntityIndex(1, 1) }, { false, false },
                                { EntityIndex(0, 0), EntityIndex(0, 0) }, counts)
              .empty());
  // Two entries of one entity.
  QVERIFY(LayerMoves::backwards({ EntityIndex(1, 0), EntityIndex(1, 0) }, { false, false },
                                { EntityIndex(0, 0), EntityIndex(0, 1) }, counts)
              .empty());
}

QTEST_APPLESS_MAIN(TestLayerMoves)
#include "test_layer_moves.moc"
