#pragma once

#include <velmora/size.h>

#include <QSize>

namespace VelmoraEditor {

/** Conversions of sizes between the engine and Qt. */
namespace Size {

QSize to_qsize(const Velmora::Size& size);
Velmora::Size to_velmora_size(const QSize& size);

}  // namespace Size
}  // namespace VelmoraEditor
