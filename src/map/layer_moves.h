#pragma once

#include <velmora/entity_index.h>

#include <functional>
#include <vector>

namespace VelmoraEditor {

/**
 * \brief The places that entities go through when they move to other layers
 * one after the other, computed without moving them.
 *
 * Each move takes an entity out of its layer and puts it at the end of its
 * part of the new layer (a static tile after the static tiles, a dynamic
 * entity after everything), as the engine does; the entities after it in its
 * old layer move down by one. The map model moves many entities at once by
 * putting each directly at its final place, and reports the places of each
 * single move from here. Every computation is O(log n) per move.
 */
class LayerMoves {
public:
  using EntityIndex = Velmora::EntityIndex;

  /** The number of static tiles and of entities of a layer. */
  struct Counts {
    int num_tiles = 0;
    int num_entities = 0;
  };
  using CountsOf = std::function<Counts(int layer)>;

  /** One entity's move and the places it goes through. */
  struct Move {
    bool tile = false;     ///< A static tile (else a dynamic entity).
    EntityIndex original;  ///< Before all the moves.
    EntityIndex before;    ///< Just before its own move.
    EntityIndex after;     ///< Just after its own move (before, for a move to its own layer).
    EntityIndex final;     ///< Once all the entities have moved.
    /**
     * When the moves are undone, one after the other from the last: its place
     * once back on its former layer, at the end of its part, before it goes
     * back to its former place (before.index) in that part.
     */
    EntityIndex returned;
  };

  /**
   * \brief Replays moves forwards.
   * \param originals The entities' places, all different, before the moves.
   * \param tiles Whether each is a static tile.
   * \param layers The layer each one moves to, in the order of the moves.
   * \param counts The layers as they are before the moves.
   * \return The moves, or an empty list when two places are equal.
   */
  static std::vector<Move> forwards(const std::vector<EntityIndex>& originals, const std::vector<bool>& tiles,
                                    const std::vector<int>& layers, const CountsOf& counts);

  /**
   * \brief Replays moves from what is left of them: where each entity is once
   * all have moved, and where each was just before its own move.
   * \param counts The layers as they are after the moves.
   * \return The moves, or an empty list when the places do not fit together
   * (they are not those of moves made from this state).
   */
  static std::vector<Move> backwards(const std::vector<EntityIndex>& finals, const std::vector<bool>& tiles,
                                     const std::vector<EntityIndex>& befores, const CountsOf& counts);
};

}  // namespace VelmoraEditor
