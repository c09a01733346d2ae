/*
 * Wraps another QIcon so that Qt draws it through a custom QIconEngine in one flat tint colour.
 * paint() and pixmap() both go through scaledPixmap(), which renders the source's Normal pixmap
 * and, unless that pixmap is at least nine tenths opaque, recolours its opaque shape with the
 * tint. Results live in the shared QPixmapCache under keys made of the source's cache key, size,
 * scale, state and tint; an untinted picture adds the mode as well. tinted() is the entry point
 * and hands the new engine to a QIcon, which owns it.
 */
#include "tinted_icon_engine.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>

namespace StyleKit {

namespace {

/** Nearly every pixel opaque: a ground, a tile or a colour rather than a symbol drawn on nothing. */
bool fills_its_square(const QImage& image) {
  if (image.isNull()) {
    return false;
  }
  const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
  qint64 opaque = 0;
  for (int y = 0; y < pixels.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = 0; x < pixels.width(); ++x) {
      if (qAlpha(line[x]) >= 128) {
        ++opaque;
      }
    }
  }
  // Integer test for "at least nine tenths opaque", in 64 bits so width * height * 9 cannot
  // overflow: a 16x16 image needs opaque * 10 >= 2304, that is at least 231 opaque pixels.
  return opaque * 10 >= qint64(pixels.width()) * pixels.height() * 9;
}

}  // namespace

TintedIconEngine::TintedIconEngine(const QIcon& source, const QColor& color, const QColor& disabled_color) :
    source(source), color(color), disabled_color(disabled_color) {}

QIcon TintedIconEngine::tinted(const QIcon& source, const QColor& color, const QColor& disabled_color) {
  if (source.isNull() || !color.isValid()) {
    return source;
  }
  return QIcon(new TintedIconEngine(source, color, disabled_color));
}

void TintedIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
  const qreal scale = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
  const QPixmap tinted_pixmap = scaledPixmap(rect.size(), mode, state, scale);
  const QSize logical_size = tinted_pixmap.deviceIndependentSize().toSize();
  // Centres the pixmap, which can be smaller than the rect when the source has no larger size: a
  // 16x16 pixmap in a 32x32 rect at (0, 0) lands at (8, 8).
  const QRect target(rect.x() + (rect.width() - logical_size.width()) / 2,
                     rect.y() + (rect.height() - logical_size.height()) / 2, logical_size.width(),
                     logical_size.height());
  painter->drawPixmap(target, tinted_pixmap);
}

QPixmap TintedIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
  return scaledPixmap(size, mode, state, 1.0);
}

QPixmap TintedIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) {
  // An invalid disabled colour falls back to the normal tint, so every mode is then drawn alike.
  const QColor& tint = (mode == QIcon::Disabled && disabled_color.isValid()) ? disabled_color : color;
  // The mode is left out, so Normal, Active and Selected share one tinted entry; Disabled gets its
  // own entry only through a different tint.
  const QString cache_key = QStringLiteral("stylekit-tint-%1-%2x%3-%4-%5-%6")
                                .arg(source.cacheKey())
                                .arg(size.width())
                                .arg(size.height())
                                .arg(scale)
                                .arg(static_cast<int>(state))
                                .arg(tint.rgba());
  // A picture that keeps its colours shows the mode itself: kept for each mode.
  const QString picture_key = cache_key + QStringLiteral("-%1").arg(static_cast<int>(mode));
  QPixmap result;
  if (QPixmapCache::find(cache_key, &result) || QPixmapCache::find(picture_key, &result)) {
    return result;
  }

  // The source's normal picture gives the shape; the tint gives every colour.
  result = source.pixmap(size, scale, QIcon::Normal, state);
  if (result.isNull()) {
    return result;
  }
  if (fills_its_square(result.toImage())) {
    // A picture, not a symbol: tinted, it would be a plain square.
    result = source.pixmap(size, scale, mode, state);
    QPixmapCache::insert(picture_key, result);
    return result;
  }
  QPainter painter(&result);
  // SourceIn keeps each pixel's alpha and replaces its colour, so antialiased edges stay soft.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  // Fills in logical units: at scale 2 a 32x32 pixmap is 16x16 logical, and this rectangle covers
  // all of it.
  painter.fillRect(QRectF(QPointF(0, 0), result.deviceIndependentSize()), tint);
  painter.end();
  QPixmapCache::insert(cache_key, result);
  return result;
}

QSize TintedIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
  return source.actualSize(size, mode, state);
}

QList<QSize> TintedIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
  return source.availableSizes(mode, state);
}

QIconEngine* TintedIconEngine::clone() const {
  return new TintedIconEngine(source, color, disabled_color);
}

QString TintedIconEngine::key() const {
  return QStringLiteral("StyleKit::TintedIconEngine");
}

}  // namespace StyleKit
