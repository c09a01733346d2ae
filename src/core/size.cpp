/*
 * Converts sizes between the engine's Velmora::Size and Qt's QSize, copying width and height
 * unchanged.
 */
#include "core/size.h"

namespace VelmoraEditor {
namespace Size {

QSize to_qsize(const Velmora::Size& size) {
  return QSize(size.width, size.height);
}

Velmora::Size to_velmora_size(const QSize& size) {
  return Velmora::Size(size.width(), size.height());
}

}  // namespace Size
}  // namespace VelmoraEditor
