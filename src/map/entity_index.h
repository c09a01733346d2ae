#pragma once

#include <velmora/entity_index.h>

#include <QList>

namespace VelmoraEditor {

/**
 * \brief The place of an entity on a map: its layer, then its position in
 * that layer's list. An index part below 0 names no entity; the invalid
 * index is layer 0, index -1.
 */
using EntityIndex = Velmora::EntityIndex;

/** The indexes that the map model, scene, view and editor pass in their signals. */
using EntityIndexes = QList<EntityIndex>;

}  // namespace VelmoraEditor
