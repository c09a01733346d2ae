/*
 * Small helpers for views: actions whose shortcut works only while their own widget has the focus,
 * and context menus that are parented to their view, delete themselves when closed and open next
 * to the cursor.
 */
#include "text_resources/widget_actions.h"

#include <stylekit/qlementine_style.h>

#include <QAction>
#include <QIcon>
#include <QMenu>

namespace VelmoraEditor {

QAction* make_widget_action(QWidget& widget, const QString& icon, const QString& text,
                            const QKeySequence& shortcut) {
  auto* action = new QAction(QIcon(icon), text, &widget);
  action->setShortcut(shortcut);
  action->setShortcutContext(Qt::WidgetShortcut);
  widget.addAction(action);
  return action;
}

QMenu* make_context_menu(QWidget& view) {
  auto* menu = new QMenu(&view);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  StyleKit::QlementineStyle::setAutoIconColor(menu, StyleKit::AutoIconColor::TextColor);
  return menu;
}

void popup_context_menu(QMenu& menu, QWidget& viewport, const QPoint& position) {
  // The position is in viewport coordinates and is moved by one pixel each way: a click at (10,
  // 20) opens the menu at the global point of viewport position (11, 21).
  menu.popup(viewport.mapToGlobal(position + QPoint(1, 1)));
}

}  // namespace VelmoraEditor
