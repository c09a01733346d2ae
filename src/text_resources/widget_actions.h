#pragma once

#include <QKeySequence>
#include <QPoint>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace VelmoraEditor {

/** An action of a widget, its shortcut acting only while the widget has the focus. */
QAction* make_widget_action(QWidget& widget, const QString& icon, const QString& text,
                            const QKeySequence& shortcut = QKeySequence());

/** A context menu of a view, deleted when closed, its icons coloured by the style. */
QMenu* make_context_menu(QWidget& view);

/** Shows a context menu one pixel right of and below a point of the view's viewport. */
void popup_context_menu(QMenu& menu, QWidget& viewport, const QPoint& position);

}  // namespace VelmoraEditor
