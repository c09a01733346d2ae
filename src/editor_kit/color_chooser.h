#pragma once

#include <QColor>
#include <QPushButton>

namespace VelmoraEditor {

/**
 * \brief A button that shows a colour and opens a colour picker when clicked.
 */
class ColorChooser : public QPushButton {
  Q_OBJECT

public:
  explicit ColorChooser(QWidget* parent = nullptr);

  QColor get_color() const;
  void set_color(const QColor& color);

signals:
  void color_changed(const QColor& color);

public slots:
  void pick_color_requested();

private:
  void update_style_sheet();

  QColor color;
};

}  // namespace VelmoraEditor
