// The entity actions of the map view, its context menu and direction
// submenu, and the operations behind them.
#include "core/entity_traits.h"
#include "map/entities/entity_model.h"
#include "map_editor/map_scene.h"
#include "map_editor/map_view.h"

#include <stylekit/qlementine_style.h>

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>

namespace VelmoraEditor {

namespace {

// Field names read from tile entities: the pattern id and the tileset id. Both the context menu
// and change_pattern_of_similar_tiles compare these fields as strings.
const QString tile_pattern_key = "pattern";
const QString tile_tileset_key = "tileset";

}  // namespace

// Fills the actions table under the names that get_action looks up, then builds the layer actions.
// Each action is added to the view with addAction, so its shortcut fires in the given context. An
// empty key sequence leaves the action with no shortcut.
void MapView::build_context_menu_actions() {
  const auto make_action = [this](const QString& name, const QString& icon, const QString& text,
                                  const QKeySequence& shortcut, Qt::ShortcutContext context) {
    // An empty icon path gives a null icon instead of a resource lookup.
    auto* action = new QAction(icon.isEmpty() ? QIcon() : QIcon(icon), text, this);
    if (!shortcut.isEmpty()) {
      action->setShortcut(shortcut);
      action->setShortcutContext(context);
    }
    addAction(action);
    actions.insert(name, action);
    return action;
  };
  // Builds shortcuts from translated text, so a translation can change the key, for example
  // "Ctrl+B".
  const auto key = [](const QString& text) { return QKeySequence(text, QKeySequence::NativeText); };
  // Wraps a selection signal in a slot that reads the selection when the action fires, not when
  // the slot is built. With stop_state set, the view first returns to the idle state, so a drag or
  // an addition in progress ends before the request goes out.
  const auto emit_with_selection = [this](void (MapView::*signal)(const EntityIndexes&), bool stop_state) {
    return [this, signal, stop_state]() {
      if (stop_state) {
        start_state_idle();
      }
      emit(this->*signal)(get_selected_entities());
    };
  };

  // Edit, Resize and Delete use WidgetWithChildrenShortcut, so Return, R and Delete act only while
  // the view or one of its children has focus. The layer and order shortcuts use WindowShortcut
  // and fire anywhere in the window.
  connect(make_action("edit", ":/images/icon_edit.svg", tr("Edit"), QKeySequence(Qt::Key_Return),
                      Qt::WidgetWithChildrenShortcut),
          &QAction::triggered, this, &MapView::edit_selected_entity);
  connect(make_action("resize", ":/images/icon_resize_all.svg", tr("Resize"), key(tr("R")),
                      Qt::WidgetWithChildrenShortcut),
          &QAction::triggered, this, &MapView::start_state_resizing_entities);
  connect(make_action("convert", ":/images/icon_dynamic_tile.svg", tr("Convert to dynamic tile"), QKeySequence(),
                      Qt::WidgetShortcut),
          &QAction::triggered, this, &MapView::convert_selected_tiles);
  // Change pattern keeps the current state (stop_state is false), unlike the border, layer and
  // order actions.
  connect(make_action("change_pattern", ":/images/icon_tile.svg", tr("Change pattern..."), QKeySequence(),
                      Qt::WidgetShortcut),
          &QAction::triggered, this, emit_with_selection(&MapView::change_tiles_pattern_requested, false));
  connect(make_action("change_similar_patterns", ":/images/icon_tile.svg", tr("Change pattern of similar tiles..."),
                      QKeySequence(), Qt::WidgetShortcut),
          &QAction::triggered, this, &MapView::change_pattern_of_similar_tiles);
  connect(make_action("generate_borders", ":/images/icon_border_set.svg", tr("Generate borders around selection"),
                      key(tr("Ctrl+B")), Qt::WindowShortcut),
          &QAction::triggered, this, emit_with_selection(&MapView::generate_borders_requested, true));
  connect(make_action("up", ":/images/icon_go_up.svg", tr("One layer up"), key(tr("+")), Qt::WindowShortcut),
          &QAction::triggered, this, emit_with_selection(&MapView::increase_entities_layer_requested, true));
  connect(make_action("down", ":/images/icon_go_down.svg", tr("One layer down"), key(tr("-")), Qt::WindowShortcut),
          &QAction::triggered, this, emit_with_selection(&MapView::decrease_entities_layer_requested, true));
  connect(make_action("front", ":/images/icon_bring_to_front.svg", tr("Bring to front"), key(tr("T")),
                      Qt::WindowShortcut),
          &QAction::triggered, this, emit_with_selection(&MapView::bring_entities_to_front_requested, true));
  connect(make_action("back", ":/images/icon_bring_to_back.svg", tr("Bring to back"), key(tr("B")),
                      Qt::WindowShortcut),
          &QAction::triggered, this, emit_with_selection(&MapView::bring_entities_to_back_requested, true));
  connect(make_action("lock", ":/images/icon_lock.svg", tr("Lock"), QKeySequence(), Qt::WidgetShortcut),
          &QAction::triggered, this, [this]() { emit set_entities_locked_requested(get_selected_entities(), true); });
  connect(make_action("unlock", ":/images/icon_unlock.svg", tr("Unlock"), QKeySequence(), Qt::WidgetShortcut),
          &QAction::triggered, this, [this]() { emit set_entities_locked_requested(get_selected_entities(), false); });
  connect(make_action("delete", ":/images/icon_delete.svg", tr("Delete"), QKeySequence(QKeySequence::Delete),
                      Qt::WidgetWithChildrenShortcut),
          &QAction::triggered, this, &MapView::remove_selected_entities);
  // Escape is routed to cancel_state_requested from anywhere in the window; this action has no
  // icon.
  connect(make_action("cancel", QString(), tr("Cancel"), QKeySequence(Qt::Key_Escape), Qt::WindowShortcut),
          &QAction::triggered, this, &MapView::cancel_state_requested);

  // Layer actions need the map's layer range, so without a map none are built here.
  build_context_menu_layer_actions();
}

// Rebuilds one checkable, exclusive action per layer, from the minimum to the maximum layer. The
// former group owns its actions, so deleting it deletes them, and clearing layer_actions drops the
// stale pointers. Without a map it returns early and keeps whatever actions were built before.
void MapView::build_context_menu_layer_actions() {
  if (map.isNull()) {
    return;
  }
  delete layer_action_group;
  layer_actions.clear();
  layer_action_group = new QActionGroup(this);
  layer_action_group->setExclusive(true);
  for (int layer = map->get_min_layer(); layer <= map->get_max_layer(); ++layer) {
    auto* action = new QAction(tr("Layer %1").arg(layer), layer_action_group);
    // Only layers 0, 1 and 2 get an icon; layer -1 or 3 shows text only.
    if (layer >= 0 && layer <= 2) {
      action->setIcon(QIcon(QString(":/images/icon_layer_%1.svg").arg(layer)));
    }
    action->setCheckable(true);
    layer_action_group->addAction(action);
    // Each action captures its own layer, so "Layer 2" asks to move whatever is selected at
    // trigger time onto layer 2.
    connect(action, &QAction::triggered, this,
            [this, layer]() { emit set_entities_layer_requested(get_selected_entities(), layer); });
    layer_actions.append(action);
  }
}

// Returns null for a name that is not in the table.
QAction* MapView::get_action(const QString& name) const {
  return actions.value(name);
}

QList<QAction*> MapView::get_layer_actions() const {
  return layer_actions;
}

// Returns a new menu parented to the view on every call. Entity sections appear only with a
// selection and a map. Cut, copy and paste appear whenever common actions are set, even with
// nothing selected.
QMenu* MapView::create_context_menu() {
  auto* menu = new QMenu(this);
  StyleKit::QlementineStyle::setAutoIconColor(menu, StyleKit::AutoIconColor::ForegroundColor);
  const bool has_selection = scene != nullptr && !scene->is_selection_empty() && !map.isNull();
  const EntityIndexes indexes = get_selected_entities();

  if (has_selection) {
    menu->addAction(actions.value("edit"));
    menu->addAction(actions.value("resize"));
    QMenu* direction_menu = create_direction_context_menu(indexes);
    // Reparenting the submenu into this menu ties its lifetime to it, and keeping its window flags
    // keeps it a popup. When the submenu hides, the whole menu closes.
    direction_menu->setParent(menu, direction_menu->windowFlags());
    menu->addMenu(direction_menu);
    connect(direction_menu, &QMenu::aboutToHide, menu, &QMenu::close);
    menu->addSeparator();

    bool tile_actions = false;
    EntityType type;
    // The convert text follows the common type and the count. For example, three static tiles give
    // "Convert to dynamic tiles". The shared action keeps this text after the menu closes.
    if (map->is_common_type(indexes, type) && (type == EntityType::TILE || type == EntityType::DYNAMIC_TILE)) {
      QAction* convert = actions.value("convert");
      const bool several = indexes.size() > 1;
      if (type == EntityType::TILE) {
        convert->setText(several ? tr("Convert to dynamic tiles") : tr("Convert to dynamic tile"));
      } else {
        convert->setText(several ? tr("Convert to static tiles") : tr("Convert to static tile"));
      }
      menu->addAction(convert);
      tile_actions = true;
    }
    // Both pattern actions need every selected entity to be a tile of the first entity's tileset.
    // Changing similar tiles also needs one shared pattern, since that operation starts from the
    // first entity's pattern.
    if (map->are_tiles(indexes)) {
      const QString tileset_id = map->get_entity_field(indexes.first(), tile_tileset_key).toString();
      const QString pattern_id = map->get_entity_field(indexes.first(), tile_pattern_key).toString();
      bool same_tileset = true;
      bool same_pattern = true;
      for (const EntityIndex& index : indexes) {
        same_tileset = same_tileset && map->get_entity_field(index, tile_tileset_key).toString() == tileset_id;
        same_pattern = same_pattern && map->get_entity_field(index, tile_pattern_key).toString() == pattern_id;
      }
      if (same_tileset) {
        menu->addAction(actions.value("change_pattern"));
        if (same_pattern) {
          menu->addAction(actions.value("change_similar_patterns"));
        }
        tile_actions = true;
      }
    }
    // A separator is added only when at least one tile action was added.
    if (tile_actions) {
      menu->addSeparator();
    }
  }

  if (common_actions != nullptr) {
    for (const QString& name : {QStringLiteral("cut"), QStringLiteral("copy"), QStringLiteral("paste")}) {
      if (QAction* action = common_actions->value(name)) {
        menu->addAction(action);
      }
    }
    menu->addSeparator();
  }

  if (has_selection) {
    menu->addAction(actions.value("generate_borders"));
    menu->addSeparator();
    // Checks the layer action for the selection's common layer, offset by the minimum layer. For
    // example, with layers -1 to 2 and common layer 1, position is 2. A mixed selection, or a
    // position outside the built actions, leaves every action unchecked.
    int common_layer = 0;
    const bool one_layer = map->is_common_layer(indexes, common_layer);
    for (int i = 0; i < layer_actions.size(); ++i) {
      layer_actions[i]->setChecked(false);
    }
    const int position = common_layer - map->get_min_layer();
    if (one_layer && position >= 0 && position < layer_actions.size()) {
      layer_actions[position]->setChecked(true);
    }
    menu->addActions(layer_actions);
    for (const char* name : {"up", "down", "front", "back"}) {
      menu->addAction(actions.value(name));
    }
    menu->addSeparator();
    // Lock is enabled only if some selected entity is unlocked, and unlock only if some is locked.
    // A mixed selection enables both.
    bool some_locked = false;
    bool some_unlocked = false;
    for (const EntityIndex& index : indexes) {
      (map->is_entity_locked(index) ? some_locked : some_unlocked) = true;
    }
    actions.value("lock")->setEnabled(some_unlocked);
    actions.value("unlock")->setEnabled(some_locked);
    menu->addAction(actions.value("lock"));
    menu->addAction(actions.value("unlock"));
    menu->addSeparator();
    if (common_actions != nullptr) {
      for (const QString& name : {QStringLiteral("group"), QStringLiteral("ungroup")}) {
        if (QAction* action = common_actions->value(name)) {
          menu->addAction(action);
        }
      }
    }
    menu->addSeparator();
    menu->addAction(actions.value("delete"));
  }
  return menu;
}

// The menu is disabled and empty without a map, when the entities share no direction rules, or
// when the rules give zero directions. Four and eight directions get names in order from right,
// turning through up; for eight, entry 2 is "Up". Any other count is labelled 0 to n-1.
QMenu* MapView::create_direction_context_menu(const EntityIndexes& indexes) {
  auto* menu = new QMenu(tr("Direction"), this);
  StyleKit::QlementineStyle::setAutoIconColor(menu, StyleKit::AutoIconColor::ForegroundColor);
  int num_directions = 0;
  QString no_direction_text;
  if (map.isNull() || !map->is_common_direction_rules(indexes, num_directions, no_direction_text) ||
      num_directions == 0) {
    menu->setEnabled(false);
    return menu;
  }

  QStringList names;
  if (num_directions == 4) {
    names = {tr("Right"), tr("Up"), tr("Left"), tr("Down")};
  } else if (num_directions == 8) {
    names = {tr("Right"), tr("Right-up"), tr("Up"), tr("Left-up"),
             tr("Left"), tr("Left-down"), tr("Down"), tr("Right-down")};
  } else {
    for (int i = 0; i < num_directions; ++i) {
      names.append(QString::number(i));
    }
  }

  // -2 matches no entry, so nothing is checked when the directions differ. The -1 entry means "no
  // direction" and exists only when the rules supply a text for it.
  int common_direction = -2;
  if (!map->is_common_direction(indexes, common_direction)) {
    common_direction = -2;
  }
  auto* group = new QActionGroup(menu);
  group->setExclusive(true);
  // Each entry keeps a copy of the indexes from when the menu was built, and emits them with its
  // own direction.
  const auto add_entry = [this, menu, group, &indexes, common_direction](const QString& text, int direction) {
    QAction* action = menu->addAction(text);
    action->setCheckable(true);
    action->setChecked(direction == common_direction);
    group->addAction(action);
    connect(action, &QAction::triggered, this,
            [this, indexes, direction]() { emit set_entities_direction_requested(indexes, direction); });
  };
  if (!no_direction_text.isEmpty()) {
    add_entry(no_direction_text, -1);
  }
  for (int i = 0; i < num_directions; ++i) {
    add_entry(names[i], i);
  }
  return menu;
}

// Acts only when exactly one entity is selected. The view goes idle before the dialog runs, even
// when no runner is set. The runner gets the map's entity itself. An accepted copy is emitted for
// the receiver to take over; a null result (cancel) emits nothing.
void MapView::edit_selected_entity() {
  if (map.isNull() || scene == nullptr) {
    return;
  }
  const EntityIndexes indexes = get_selected_entities();
  if (indexes.size() != 1) {
    return;
  }
  start_state_idle();
  if (!entity_dialog_runner) {
    return;
  }
  EntityModelPtr edited = entity_dialog_runner(map->get_entity(indexes.first()));
  if (edited != nullptr) {
    emit edit_entity_requested(indexes.first(), edited);
  }
}

// The view only passes the selection on; the receiver decides which way the conversion goes.
void MapView::convert_selected_tiles() {
  emit convert_tiles_requested(get_selected_entities());
}

// Collects every tile and dynamic tile on the map whose pattern and tileset equal those of the
// first selected entity, whether selected or not. Matches come in order: static tiles first, then
// dynamic ones.
void MapView::change_pattern_of_similar_tiles() {
  if (map.isNull()) {
    return;
  }
  const EntityIndexes selection = get_selected_entities();
  if (selection.isEmpty()) {
    return;
  }
  const QString pattern_id = map->get_entity_field(selection.first(), tile_pattern_key).toString();
  const QString tileset_id = map->get_entity_field(selection.first(), tile_tileset_key).toString();
  EntityIndexes similar;
  for (const EntityType type : {EntityType::TILE, EntityType::DYNAMIC_TILE}) {
    for (const EntityIndex& index : map->find_entities_of_type(type)) {
      if (map->get_entity_field(index, tile_pattern_key).toString() == pattern_id &&
          map->get_entity_field(index, tile_tileset_key).toString() == tileset_id) {
        similar.append(index);
      }
    }
  }
  emit change_tiles_pattern_requested(similar);
}

void MapView::remove_selected_entities() {
  // Going idle first ends any state that holds entity indexes before the removal renumbers them.
  start_state_idle();
  emit remove_entities_requested(get_selected_entities());
}

// Refreshes the enabled flags of Edit, Resize, Up and Down. An empty selection returns early and
// leaves the previous flags as they were.
void MapView::map_selection_changed() {
  if (scene == nullptr || map.isNull()) {
    return;
  }
  const EntityIndexes indexes = get_selected_entities();
  if (indexes.isEmpty()) {
    return;
  }
  actions.value("edit")->setEnabled(indexes.size() == 1);
  actions.value("resize")->setEnabled(are_entities_resizable(indexes));
  int layer = 0;
  // With one common layer, Up is disabled at the top layer and Down at the bottom one. A selection
  // that spans several layers enables both.
  if (map->is_common_layer(indexes, layer)) {
    actions.value("up")->setEnabled(layer < map->get_max_layer());
    actions.value("down")->setEnabled(layer > map->get_min_layer());
  } else {
    actions.value("up")->setEnabled(true);
    actions.value("down")->setEnabled(true);
  }
}

}  // namespace VelmoraEditor
