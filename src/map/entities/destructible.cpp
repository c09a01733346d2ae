#include "map/entities/destructible.h"
#include "core/editor_exception.h"
#include "models/tile_pattern_enum_traits.h"

namespace VelmoraEditor {

Destructible::Destructible(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::DESTRUCTIBLE) {
  set_origin(QPoint(8, 13));
}

void Destructible::update_ground() {
  try {
    const Velmora::Ground ground = EnumTraits<Velmora::Ground>::get_by_lua_name(get_field("ground").toString());
    set_traversable(EnumTraits<Velmora::Ground>::is_traversable(ground));
  } catch (const EditorException&) {
    // The map data refuses grounds it does not know: only a field still
    // unset gets here, and the traversability stays as it was.
  }
}

void Destructible::notify_field_changed(const QString& key, const QVariant& value) {
  EntityModel::notify_field_changed(key, value);
  if (key == "ground") {
    update_ground();
  }
}

}  // namespace VelmoraEditor
