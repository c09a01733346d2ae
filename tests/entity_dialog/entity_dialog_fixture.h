// A quest for the entity dialog's tests: the sample quest (for its tileset)
// with a map holding every entity type, a map of the edge cases, and a
// destination map. Some resources that the maps name are declared, others
// are deliberately not.
#pragma once

#include "core/quest_fixture.h"

#include <QTemporaryDir>

namespace VelmoraEditor {
namespace EntityDialogFixture {

/** Entities whose stored values the rows cannot show as they are. */
inline const QByteArray edge_map =
    "properties{\n  x = 0,\n  y = 0,\n  width = 320,\n  height = 240,\n  min_layer = 0,\n  max_layer = 2,\n"
    "  tileset = \"overworld\",\n}\n\n"
    "block{\n  layer = 0,\n  x = 8,\n  y = 13,\n  name = \"block_unlimited\",\n  max_moves = -1,\n"
    "  maximum_moves = 2,\n}\n\n"
    "block{\n  layer = 0,\n  x = 24,\n  y = 13,\n  name = \"block_once\",\n  max_moves = -1,\n"
    "  maximum_moves = 1,\n}\n\n"
    "destructible{\n  layer = 0,\n  x = 40,\n  y = 13,\n  name = \"bush_harmless\",\n"
    "  damage_on_enemies = 0,\n}\n\n"
    "chest{\n  layer = 0,\n  x = 56,\n  y = 13,\n  name = \"chest_by_script\",\n  opening_method = \"none\",\n}\n\n"
    "npc{\n  layer = 0,\n  x = 72,\n  y = 13,\n  name = \"npc_item\",\n  behavior = \"item#\",\n  direction = 9,\n"
    "  subtype = \"7\",\n}\n\n"
    "npc{\n  layer = 0,\n  x = 88,\n  y = 13,\n  name = \"npc_odd_behavior\",\n  behavior = \"dialog#a#b\",\n"
    "  direction = 3,\n}\n\n"
    "pickable{\n  layer = 0,\n  x = 104,\n  y = 13,\n  name = \"pickable_variant_0\",\n  treasure_name = \"rupee\",\n"
    "  treasure_variant = 0,\n}\n\n"
    "teletransporter{\n  layer = 0,\n  x = 120,\n  y = 8,\n  width = 16,\n  height = 16,\n"
    "  name = \"to_unsaved\",\n  transition = \"fade\",\n  destination_map = \"dungeons/cave\",\n"
    "  destination = \"only_unsaved\",\n}\n\n";

/** The destination map: named destinations in mixed case, and a named enemy. */
inline const QByteArray cave_map =
    "properties{\n  x = 0,\n  y = 0,\n  width = 320,\n  height = 240,\n  min_layer = 0,\n  max_layer = 2,\n"
    "  tileset = \"overworld\",\n}\n\n"
    "destination{\n  layer = 0,\n  x = 16,\n  y = 13,\n  name = \"beta\",\n  direction = 1,\n}\n\n"
    "destination{\n  layer = 0,\n  x = 32,\n  y = 13,\n  name = \"Zeta\",\n  direction = 1,\n}\n\n"
    "enemy{\n  layer = 0,\n  x = 48,\n  y = 13,\n  name = \"alpha_enemy\",\n  direction = 1,\n  breed = \"slime\",\n}\n\n"
    "destination{\n  layer = 0,\n  x = 64,\n  y = 13,\n  name = \"alpha\",\n  direction = 1,\n}\n\n";

/**
 * \brief Writes the quest into a temporary folder and returns its root.
 *
 * Maps: "every" (one entity of each type), "edge" and "dungeons/cave".
 * Declared: items sword, bomb, heart, rupee, bow; enemy slime; sound stairs;
 * font 8_bit; custom entity lever. Named but not declared: the tileset castle,
 * the item small_key, the sounds switch and stone, every sprite.
 */
inline QString make_quest(const QTemporaryDir& dir) {
  const QString root = TestSupport::copy_sample_quest(dir);
  QByteArray resources = TestSupport::read_file(root + "/data/project_db.dat");
  resources += QuestFixture::element("map", "every") + QuestFixture::element("map", "edge") +
               QuestFixture::element("map", "dungeons/cave");
  for (const QByteArray item : { "sword", "bomb", "heart", "rupee", "bow" }) {
    resources += QuestFixture::element("item", item);
  }
  resources += QuestFixture::element("enemy", "slime") + QuestFixture::element("sound", "stairs") +
               QuestFixture::element("font", "8_bit") + QuestFixture::element("entity", "lever");
  TestSupport::write_file(root + "/data/project_db.dat", resources);
  TestSupport::write_file(root + "/data/maps/every.dat",
                          TestSupport::read_file(QString(VELMORA_TEST_SOURCE_DIR) +
                                                 "/../engine/fixtures/every_entity_type.dat"));
  TestSupport::write_file(root + "/data/maps/edge.dat", edge_map);
  TestSupport::write_file(root + "/data/maps/dungeons/cave.dat", cave_map);
  return root;
}

}  // namespace EntityDialogFixture
}  // namespace VelmoraEditor
