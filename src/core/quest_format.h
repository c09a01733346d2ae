#pragma once

#include <QString>

namespace VelmoraEditor {
namespace QuestFormat {

/** The quest format that this editor reads and writes. */
inline const QString supported = QStringLiteral("2.0");

}  // namespace QuestFormat
}  // namespace VelmoraEditor
