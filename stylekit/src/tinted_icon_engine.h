#pragma once

#include <QColor>
#include <QIcon>
#include <QIconEngine>

namespace StyleKit {

/**
 * \brief Draws another icon in one flat colour, keeping its shape (alpha).
 *
 * The style wraps the icons of the controls it draws with it when automatic
 * icon colouring is on, so that symbols (drawn on a transparent ground)
 * follow the theme. A picture that fills its whole square (a ground, a tile,
 * a colour) carries its meaning in its colours and is drawn as it is: tinted,
 * every such picture would be the same plain square.
 */
class TintedIconEngine : public QIconEngine {
public:
  TintedIconEngine(const QIcon& source, const QColor& color, const QColor& disabled_color);

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
  QIconEngine* clone() const override;
  QString key() const override;

  /** An icon drawn in \a color (and \a disabled_color when disabled). */
  static QIcon tinted(const QIcon& source, const QColor& color, const QColor& disabled_color);

private:
  QIcon source;
  QColor color;
  QColor disabled_color;
};

}  // namespace StyleKit
