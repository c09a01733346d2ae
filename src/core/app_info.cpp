/*
 * Sets the application's names, version, organisation and desktop file name through Qt's static
 * setters, which need no application object; settings storage is named after the organisation and
 * application names.
 */
#include "core/app_info.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace VelmoraEditor {
namespace AppInfo {

void set_application_identity() {
  QCoreApplication::setApplicationName("velmora-editor");
  QCoreApplication::setApplicationVersion("2.0.1");
  QCoreApplication::setOrganizationName("Velmora Labs");
  QCoreApplication::setOrganizationDomain("velmora.org");
  QGuiApplication::setApplicationDisplayName("Velmora Editor");
  QGuiApplication::setDesktopFileName("org.velmora.editor");
}

}  // namespace AppInfo
}  // namespace VelmoraEditor
