#include "editor_kit/gui_tools.h"
#include "core/editor_exception.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QLine>
#include <QMessageBox>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPoint>
#include <QVarLengthArray>

#include <algorithm>

namespace VelmoraEditor {
namespace GuiTools {

namespace {

MessageBoxHandler& message_box_handler() {
  static MessageBoxHandler handler;
  return handler;
}

PickerHandler& picker_handler() {
  static PickerHandler handler;
  return handler;
}

void simple_dialog(QMessageBox::Icon icon, const QString& title, const QString& message) {
  MessageBoxRequest request;
  request.icon = icon;
  request.title = title;
  request.text = message;
  show_message_box(request);
}

/** Asks the handler or shows the real file or folder picker. */
QString pick_file(const PickerRequest& request) {
  if (picker_handler()) {
    return picker_handler()(request);
  }
  switch (request.kind) {
    case PickerRequest::Kind::EXISTING_DIRECTORY:
      return QFileDialog::getExistingDirectory(request.parent, request.caption, request.directory,
                                               request.options);
    case PickerRequest::Kind::SAVE_FILE_NAME:
      return QFileDialog::getSaveFileName(request.parent, request.caption, request.directory, request.filter,
                                          nullptr, request.options);
    case PickerRequest::Kind::OPEN_FILE_NAME:
    case PickerRequest::Kind::COLOR:
      break;
  }
  return QFileDialog::getOpenFileName(request.parent, request.caption, request.directory, request.filter,
                                      nullptr, request.options);
}

PickerRequest file_request(PickerRequest::Kind kind, QWidget* parent, const QString& caption,
                           const QString& directory, const QString& filter, QFileDialog::Options options) {
  PickerRequest request;
  request.kind = kind;
  request.parent = parent;
  request.caption = caption;
  request.directory = directory;
  request.filter = filter;
  request.options = options;
  return request;
}

/** The outline of a rectangle on its own border pixels (right and bottom included). */
void draw_outline(QPainter& painter, const QRect& rect) {
  painter.drawRect(QRect(rect.left(), rect.top(), rect.width() - 1, rect.height() - 1));
}

// Grid steps of at least 1 pixel, so that a bad size cannot stall a repaint.
int grid_step(int size) {
  return std::max(1, size);
}

}  // namespace

void set_message_box_handler(const MessageBoxHandler& handler) {
  message_box_handler() = handler;
}

MessageBoxHandler get_message_box_handler() {
  return message_box_handler();
}

QMessageBox::StandardButton show_message_box(const MessageBoxRequest& request) {
  if (message_box_handler()) {
    return message_box_handler()(request);
  }
  QMessageBox box(request.icon, request.title, request.text, request.buttons, request.parent);
  if (request.default_button != QMessageBox::NoButton) {
    box.setDefaultButton(request.default_button);
  }
  for (auto it = request.button_texts.cbegin(); it != request.button_texts.cend(); ++it) {
    if (QAbstractButton* button = box.button(it.key())) {
      button->setText(it.value());
    }
  }
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

void information_dialog(const QString& message) {
  simple_dialog(QMessageBox::Information, QApplication::translate("QMessageBox", "Information"), message);
}

void warning_dialog(const QString& message) {
  simple_dialog(QMessageBox::Warning, QApplication::translate("QMessageBox", "Warning"), message);
}

void error_dialog(const QString& message) {
  simple_dialog(QMessageBox::Critical, QApplication::translate("QMessageBox", "Error"), message);
}

void show_dialog(const EditorException& error) {
  error_dialog(error.get_message());
}

void set_picker_handler(const PickerHandler& handler) {
  picker_handler() = handler;
}

PickerHandler get_picker_handler() {
  return picker_handler();
}

QString get_existing_directory(QWidget* parent, const QString& caption, const QString& directory,
                               QFileDialog::Options options) {
  return pick_file(
      file_request(PickerRequest::Kind::EXISTING_DIRECTORY, parent, caption, directory, QString(), options));
}

QString get_open_file_name(QWidget* parent, const QString& caption, const QString& directory,
                           const QString& filter, QFileDialog::Options options) {
  return pick_file(
      file_request(PickerRequest::Kind::OPEN_FILE_NAME, parent, caption, directory, filter, options));
}

QString get_save_file_name(QWidget* parent, const QString& caption, const QString& directory,
                           const QString& filter, QFileDialog::Options options) {
  return pick_file(
      file_request(PickerRequest::Kind::SAVE_FILE_NAME, parent, caption, directory, filter, options));
}

QColor get_color(const QColor& initial_color, QWidget* parent, const QString& title) {
  if (!picker_handler()) {
    return QColorDialog::getColor(initial_color, parent, title);
  }
  PickerRequest request;
  request.kind = PickerRequest::Kind::COLOR;
  request.parent = parent;
  request.caption = title;
  request.initial_color = initial_color;
  const QString answer = picker_handler()(request);
  return answer.isEmpty() ? QColor() : QColor::fromString(answer);
}

void draw_rectangle_border(QPainter& painter, const QRect& rect, const QColor& color, int thickness) {
  const QBrush brush(color, Qt::SolidPattern);
  painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), thickness), brush);
  painter.fillRect(QRect(rect.left(), rect.bottom() - thickness + 1, rect.width(), thickness), brush);
  painter.fillRect(QRect(rect.left(), rect.top(), thickness, rect.height()), brush);
  painter.fillRect(QRect(rect.right() - thickness + 1, rect.top(), thickness, rect.height()), brush);
}

void draw_rectangle_border_double(QPainter& painter, const QRect& rect, const QColor& color) {
  draw_rectangle_border(painter, rect, color, 2);
  painter.setPen(QPen(QBrush(Qt::black), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  draw_outline(painter, rect);
  draw_outline(painter, rect.adjusted(2, 2, -2, -2));
}

void draw_grid(QPainter& painter, const QRect& rect, const QSize& size, const QColor& color,
               GridStyle style) {
  if (style == GridStyle::INTERSECT_POINT) {
    draw_grid_point(painter, rect, size, color);
    return;
  }

  // 64-bit positions: stepping past the end of a rectangle near the limits of
  // int must not wrap around.
  const qint64 step_x = grid_step(size.width());
  const qint64 step_y = grid_step(size.height());
  const int left = rect.left();
  const int top = rect.top();
  const int right = rect.right();
  const int bottom = rect.bottom();

  QVarLengthArray<QLine, 100> lines;
  if (style == GridStyle::INTERSECT_CROSS) {
    for (qint64 x = left; x < right; x += step_x) {
      for (qint64 y = top; y < bottom; y += step_y) {
        const int cx = static_cast<int>(x);
        const int cy = static_cast<int>(y);
        lines.append(QLine(cx - 2, cy, cx + 2, cy));
        lines.append(QLine(cx, cy - 2, cx, cy + 2));
      }
    }
  } else {
    for (qint64 x = left; x < right; x += step_x) {
      lines.append(QLine(static_cast<int>(x), top, static_cast<int>(x), bottom));
    }
    for (qint64 y = top; y < bottom; y += step_y) {
      lines.append(QLine(left, static_cast<int>(y), right, static_cast<int>(y)));
    }
  }

  const Qt::PenStyle pen_style = style == GridStyle::DASHED ? Qt::DashLine : Qt::SolidLine;
  painter.setPen(QPen(QBrush(color), 0, pen_style, Qt::SquareCap, Qt::BevelJoin));
  painter.drawLines(lines.constData(), static_cast<int>(lines.size()));
}

void draw_grid_point(QPainter& painter, const QRect& rect, const QSize& size, const QColor& color) {
  const qint64 step_x = grid_step(size.width());
  const qint64 step_y = grid_step(size.height());

  QVarLengthArray<QPoint, 100> points;
  for (qint64 x = rect.left(); x < rect.right(); x += step_x) {
    for (qint64 y = rect.top(); y < rect.bottom(); y += step_y) {
      points.append(QPoint(static_cast<int>(x), static_cast<int>(y)));
    }
  }

  painter.setPen(QPen(QBrush(color), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  painter.drawPoints(points.constData(), static_cast<int>(points.size()));
}

QBrush get_checkered_brush() {
  // Built once and shared: every copy keeps the same pixmap.
  static const QBrush brush = [] {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QBrush light(QColor("#D8D8D8"));
    const QBrush dark(QColor("#B8B8B8"));
    painter.fillRect(0, 0, 8, 8, light);
    painter.fillRect(8, 8, 8, 8, light);
    painter.fillRect(8, 0, 8, 8, dark);
    painter.fillRect(0, 8, 8, 8, dark);
    painter.end();
    return QBrush(pixmap);
  }();
  return brush;
}

}  // namespace GuiTools
}  // namespace VelmoraEditor
