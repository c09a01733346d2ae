#pragma once

#include "core/enum_traits.h"

#include <QAction>
#include <QActionGroup>
#include <QList>
#include <QWidget>

#include <functional>

namespace VelmoraEditor {

/**
 * \brief Builds one action per value of an enumeration that has an EnumTraits table.
 *
 * Mode 0 makes plain actions, 1 checkable ones, 2 checkable and mutually
 * exclusive ones (in a new action group owned by the widget). Each action
 * carries its value as an integer in its data; triggering it calls the
 * callback with the value. The actions are added to the widget.
 */
template <typename E>
QList<QAction*> create_enum_actions(QWidget& widget, int mode,
                                    const std::function<void(E)>& callback = std::function<void(E)>()) {
  QActionGroup* group = nullptr;
  QObject* owner = &widget;
  if (mode == 2) {
    group = new QActionGroup(&widget);
    group->setExclusive(true);
    owner = group;
  }
  QList<QAction*> actions;
  for (const E value : EnumTraits<E>::get_values()) {
    QAction* action =
        new QAction(EnumTraits<E>::get_icon(value), EnumTraits<E>::get_friendly_name(value), owner);
    action->setData(static_cast<int>(value));
    action->setCheckable(mode != 0);
    if (group != nullptr) {
      group->addAction(action);
    }
    if (callback) {
      QObject::connect(action, &QAction::triggered, action, [callback, value]() { callback(value); });
    }
    actions << action;
  }
  widget.addActions(actions);
  return actions;
}

}  // namespace VelmoraEditor
