#pragma once

namespace VelmoraEditor {

/** The application's identity, shared by both modes. */
namespace AppInfo {

/**
 * \brief Sets the application's names, version and organisation.
 *
 * Must come first: the settings store is named after them. Works without
 * an application object.
 */
void set_application_identity();

}  // namespace AppInfo
}  // namespace VelmoraEditor
