#pragma once

#include <QList>
#include <QPersistentModelIndex>

class QAbstractItemView;
class QModelIndex;
class QWidget;

namespace VelmoraEditor {

/**
 * \brief The cells where a view opened an editor in place, so that the view
 * can tell an editor that it still holds from one that it has let go of.
 *
 * Handing a value over runs an undo command at once, which may take the
 * edited row away (an emptied string is deleted) or rebuild the rows (a
 * dialog of the compared language is created): the view then lets go of the
 * editor with the row, and the delegate's request to close it, which comes
 * right after, has nothing left to close.
 */
class InPlaceEditors {
public:
  /** Notes the cell of an editor that the view has just opened. */
  void opened(const QModelIndex& index);
  /** Whether the view still holds this editor in one of the noted cells. */
  bool holds(const QAbstractItemView& view, const QWidget* editor);

private:
  QList<QPersistentModelIndex> cells;
};

}  // namespace VelmoraEditor
