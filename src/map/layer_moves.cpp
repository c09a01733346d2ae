#include "map/layer_moves.h"

#include <map>
#include <set>

namespace VelmoraEditor {

namespace {

/** Which places of a layer, numbered as before the moves, still hold their entity. */
class Remaining {
public:
  explicit Remaining(int size) :
    tree(static_cast<size_t>(size) + 1, 0) {
    // Every place holds its entity: the tree of all ones, built in O(n).
    for (int i = 1; i <= size; ++i) {
      tree[static_cast<size_t>(i)] += 1;
      const int parent = i + (i & -i);
      if (parent <= size) {
        tree[static_cast<size_t>(parent)] += tree[static_cast<size_t>(i)];
      }
    }
  }

  int size() const { return static_cast<int>(tree.size()) - 1; }

  void take(int place) {
    for (int i = place + 1; i <= size(); i += i & -i) {
      --tree[static_cast<size_t>(i)];
    }
  }

  /** The number of entities left before a place. */
  int count_before(int place) const {
    int count = 0;
    for (int i = place; i > 0; i -= i & -i) {
      count += tree[static_cast<size_t>(i)];
    }
    return count;
  }

  /** The place of the entity left with this rank (from 0), or -1. */
  int find(int rank) const {
    if (rank < 0) {
      return -1;
    }
    int place = 0;
    int step = 1;
    while (step * 2 <= size()) {
      step *= 2;
    }
    for (; step > 0; step /= 2) {
      const int next = place + step;
      if (next <= size() && tree[static_cast<size_t>(next)] <= rank) {
        place = next;
        rank -= tree[static_cast<size_t>(next)];
      }
    }
    return place < size() ? place : -1;
  }

private:
  std::vector<int> tree;
};

/** A layer during the replay: its counts then, and what went out and came in so far. */
struct LayerState {
  LayerMoves::Counts original;
  int tiles_out = 0;
  int entities_out = 0;
  int tiles_in = 0;
  int entities_in = 0;
  Remaining remaining;

  explicit LayerState(const LayerMoves::Counts& original) :
    original(original),
    remaining(original.num_entities) {
  }

  int num_tiles() const { return original.num_tiles - tiles_out + tiles_in; }
  int num_entities() const { return original.num_entities - entities_out + entities_in; }

  /** The place now of an entity that has not moved yet. */
  int place_now(int original_place, bool tile) const {
    return remaining.count_before(original_place) + (tile ? 0 : tiles_in);
  }

  void take_out(int original_place, bool tile) {
    remaining.take(original_place);
    ++entities_out;
    tiles_out += tile ? 1 : 0;
  }

  /** Puts an entity at the end of its part; returns its place. */
  int put_in(bool tile) {
    const int place = tile ? num_tiles() : num_entities();
    ++entities_in;
    tiles_in += tile ? 1 : 0;
    return place;
  }
};

using Layers = std::map<int, LayerState>;

LayerState& layer_state(Layers& layers, int layer, const LayerMoves::Counts& counts) {
  auto it = layers.find(layer);
  if (it == layers.end()) {
    it = layers.emplace(layer, LayerState(counts)).first;
  }
  return it->second;
}

/**
 * Fills the final places: a moved entity goes after the entities left in its
 * part of its new layer and those that came before it; an entity that stayed
 * keeps its rank among those left.
 */
void compute_finals(std::vector<LayerMoves::Move>& moves, Layers& layers) {
  std::map<int, int> tiles_in;
  std::map<int, int> entities_in;
  for (LayerMoves::Move& move : moves) {
    const LayerState& state = layers.at(move.original.layer);
    if (move.after.layer == move.original.layer) {
      move.final = LayerMoves::EntityIndex(move.original.layer,
                                           state.place_now(move.original.index, move.tile));
    }
  }
  for (LayerMoves::Move& move : moves) {
    if (move.after.layer == move.original.layer) {
      continue;
    }
    const int layer = move.after.layer;
    const LayerState& state = layers.at(layer);
    const int tiles_left = state.original.num_tiles - state.tiles_out;
    const int dynamic_left = state.original.num_entities - state.entities_out - tiles_left;
    int place = 0;
    if (move.tile) {
      place = tiles_left + tiles_in[layer]++;
    } else {
      place = tiles_left + state.tiles_in + dynamic_left + entities_in[layer]++;
    }
    move.final = LayerMoves::EntityIndex(layer, place);
  }
}

}  // namespace

std::vector<LayerMoves::Move> LayerMoves::forwards(const std::vector<EntityIndex>& originals,
                                                   const std::vector<bool>& tiles, const std::vector<int>& layers,
                                                   const CountsOf& counts) {
  if (std::set<EntityIndex>(originals.begin(), originals.end()).size() != originals.size()) {
    return {};
  }
  Layers states;
  std::vector<Move> moves(originals.size());
  for (size_t i = 0; i < originals.size(); ++i) {
    Move& move = moves[i];
    move.tile = tiles[i];
    move.original = originals[i];
    LayerState& from = layer_state(states, move.original.layer, counts(move.original.layer));
    move.before = EntityIndex(move.original.layer, from.place_now(move.original.index, move.tile));
    if (layers[i] == move.original.layer) {
      move.after = move.before;
      continue;
    }
    LayerState& to = layer_state(states, layers[i], counts(layers[i]));
    from.take_out(move.original.index, move.tile);
    move.after = EntityIndex(layers[i], to.put_in(move.tile));
    // Moving it back puts it at the end of its part of the former layer, as
    // that layer is just after this move.
    move.returned = EntityIndex(move.original.layer, move.tile ? from.num_tiles() : from.num_entities());
  }
  compute_finals(moves, states);
  return moves;
}

std::vector<LayerMoves::Move> LayerMoves::backwards(const std::vector<EntityIndex>& finals,
                                                    const std::vector<bool>& tiles,
                                                    const std::vector<EntityIndex>& befores,
                                                    const CountsOf& counts) {
  if (finals.size() != befores.size() || finals.size() != tiles.size() ||
      std::set<EntityIndex>(finals.begin(), finals.end()).size() != finals.size()) {
    return {};
  }

  // The layers as they were before the moves: what left them is back, what
  // came in is gone.
  std::map<int, Counts> original_counts;
  const auto original_of = [&](int layer) -> Counts& {
    auto it = original_counts.find(layer);
    if (it == original_counts.end()) {
      it = original_counts.emplace(layer, counts(layer)).first;
    }
    return it->second;
  };
  for (size_t i = 0; i < finals.size(); ++i) {
    if (finals[i].layer == befores[i].layer) {
      continue;
    }
    Counts& from = original_of(befores[i].layer);
    Counts& to = original_of(finals[i].layer);
    ++from.num_entities;
    --to.num_entities;
    from.num_tiles += tiles[i] ? 1 : 0;
    to.num_tiles -= tiles[i] ? 1 : 0;
  }
  for (const auto& kvp : original_counts) {
    if (kvp.second.num_tiles < 0 || kvp.second.num_entities < kvp.second.num_tiles) {
      return {};
    }
  }

  // Each entity that moved was, just before its own move, the entity left at
  // its rank among those of its part that had not moved yet.
  std::vector<EntityIndex> originals(finals.size());
  std::vector<int> layers(finals.size());
  Layers states;
  for (size_t i = 0; i < finals.size(); ++i) {
    layers[i] = finals[i].layer;
    if (finals[i].layer == befores[i].layer) {
      originals[i] = EntityIndex(finals[i].layer, -1);  // Found below, once all have moved.
      continue;
    }
    LayerState& from = layer_state(states, befores[i].layer, original_of(befores[i].layer));
    LayerState& to = layer_state(states, finals[i].layer, original_of(finals[i].layer));
    const int rank = befores[i].index - (tiles[i] ? 0 : from.tiles_in);
    const int first = tiles[i] ? 0 : from.original.num_tiles;
    const int end = tiles[i] ? from.original.num_tiles : from.original.num_entities;
    const int place = from.remaining.find(rank);
    if (place < first || place >= end) {
      return {};
    }
    originals[i] = EntityIndex(befores[i].layer, place);
    from.take_out(place, tiles[i]);
    to.put_in(tiles[i]);
  }

  // Entities listed without a move stay in their layer; their places before
  // come from their places at the end.
  for (size_t i = 0; i < finals.size(); ++i) {
    if (originals[i].index != -1) {
      continue;
    }
    LayerState& state = layer_state(states, finals[i].layer, original_of(finals[i].layer));
    const int rank = finals[i].index - (tiles[i] ? 0 : state.tiles_in);
    const int place = state.remaining.find(rank);
    if (place < 0) {
      return {};
    }
    originals[i] = EntityIndex(finals[i].layer, place);
  }

  std::vector<Move> moves = forwards(originals, tiles, layers, [&](int layer) { return original_of(layer); });
  if (moves.size() != finals.size()) {
    return {};
  }
  for (size_t i = 0; i < moves.size(); ++i) {
    if (moves[i].final != finals[i] || moves[i].before != befores[i]) {
      return {};
    }
  }
  return moves;
}

}  // namespace VelmoraEditor
