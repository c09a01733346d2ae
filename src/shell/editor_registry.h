#pragma once

namespace VelmoraEditor {

class EditorTabs;

/** Which editor opens each kind of file: the one place where an editor joins the tabs. */
namespace EditorRegistry {

/**
 * \brief Gives the tabs the editor of every kind that this build has.
 *
 * A kind left out opens no tab: the tabs show an error box naming the kind.
 */
void install_editors(EditorTabs& tabs);

}  // namespace EditorRegistry
}  // namespace VelmoraEditor
