// Widgets of a window found by their object names.
#pragma once

#include <QString>
#include <QWidget>

namespace VelmoraEditor {
namespace TestSupport {

/** The child widget of this type and object name; the test program stops when there is none. */
template <typename T>
T* child(QWidget& parent, const QString& name) {
  T* widget = parent.findChild<T*>(name);
  if (widget == nullptr) {
    qFatal("No widget '%s'", qPrintable(name));
  }
  return widget;
}

}  // namespace TestSupport
}  // namespace VelmoraEditor
