/*
 * Sets the wait cursor as an application override on construction and restores it in the
 * destructor, but only when shown.
 */
#include "editor_kit/busy_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace VelmoraEditor {

BusyCursor::BusyCursor(bool shown) : shown(shown) {
  if (shown) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
}

BusyCursor::~BusyCursor() {
  if (shown) {
    QGuiApplication::restoreOverrideCursor();
  }
}

}  // namespace VelmoraEditor
