/*
 * Fills the editor tabs' table of factories, one per editor kind, so that the tabs can build an
 * editor without knowing the concrete editor types. The tabs' constructor calls install_editors
 * once, and every kind of the enumeration gets a factory here.
 */
#include "shell/editor_registry.h"

#include "map_editor/map_editor.h"
#include "scripts/text_editor.h"
#include "shader_editor/shader_editor.h"
#include "shell/editor_tabs.h"
#include "shell/image_editor.h"
#include "sprite_editor/sprite_editor.h"
#include "text_resources/dialogs_editor.h"
#include "text_resources/strings_editor.h"
#include "tileset_editor/tileset_editor.h"
#include "workspace/quest_properties_editor.h"

namespace VelmoraEditor {
namespace EditorRegistry {

namespace {

/** A factory for an editor built from the quest and one string (a path or a language id). */
template <typename E>
EditorTabs::EditorFactory make_factory() {
  // The returned factory needs E to have a constructor taking the quest and one string, and passes
  // both to it unchanged.
  return [](Quest& quest, const QString& argument) -> std::unique_ptr<Editor> {
    return std::make_unique<E>(quest, argument);
  };
}

}  // namespace

void install_editors(EditorTabs& tabs) {
  using Kind = EditorTabs::EditorKind;
  tabs.set_editor_factory(Kind::TEXT, make_factory<TextEditor>());
  tabs.set_editor_factory(Kind::IMAGE, make_factory<ImageEditor>());
  tabs.set_editor_factory(Kind::DIALOGS, make_factory<DialogsEditor>());
  tabs.set_editor_factory(Kind::STRINGS, make_factory<StringsEditor>());
  tabs.set_editor_factory(Kind::SPRITE, make_factory<SpriteEditor>());
  tabs.set_editor_factory(Kind::TILESET, make_factory<TilesetEditor>());
  tabs.set_editor_factory(Kind::MAP, make_factory<MapEditor>());
  tabs.set_editor_factory(Kind::SHADER, make_factory<ShaderEditor>());
  // The quest properties editor takes only the quest, so its factory drops the string argument.
  tabs.set_editor_factory(Kind::QUEST_PROPERTIES, [](Quest& quest, const QString&) -> std::unique_ptr<Editor> {
    return std::make_unique<QuestPropertiesEditor>(quest);
  });
}

}  // namespace EditorRegistry
}  // namespace VelmoraEditor
