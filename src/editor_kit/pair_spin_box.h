/*
 * Two spin boxes and a separator label exposed as one widget: const getters read the boxes, public
 * slots change them one at a time or both at once, and signals report per-box and combined
 * changes. Because the setters are slots, another object's signal can drive them directly, for
 * example one pair's value_changed connected to another pair's set_values(int, int). The spin
 * boxes and the label are held by value, so they live exactly as long as the widget.
 */
#pragma once

#include <QLabel>
#include <QPoint>
#include <QSize>
#include <QSpinBox>
#include <QWidget>

#include <utility>

namespace VelmoraEditor {

/**
 * \brief Two integer fields with a separator: a size, a point or a pair of numbers.
 */
class PairSpinBox : public QWidget {
  Q_OBJECT

public:
  explicit PairSpinBox(QWidget* parent = nullptr);

  int get_first_value() const;
  int get_second_value() const;
  int get_first_max() const;
  int get_second_max() const;
  int get_first_min() const;
  int get_second_min() const;
  int get_first_step() const;
  int get_second_step() const;
  std::pair<int, int> get_values() const;
  QPoint get_point() const;
  QSize get_size() const;
  QString get_separator_text() const;
  bool get_first_enabled() const;
  bool get_second_enabled() const;

signals:
  void first_value_changed(int first_value);
  void second_value_changed(int second_value);
  // Carries both current values; emitted after first_value_changed or second_value_changed.
  void value_changed(int first_value, int second_value);
  // Relayed from either spin box's editingFinished, without arguments.
  void editing_finished();

public slots:
  void set_first_value(int value);
  void set_second_value(int value);
  void set_first_max(int max);
  void set_second_max(int max);
  void set_first_min(int min);
  void set_second_min(int min);
  void set_first_step(int step);
  void set_second_step(int step);
  void set_first_tooltip(const QString& text);
  void set_second_tooltip(const QString& text);
  void set_values(int first_value, int second_value);
  void set_values(const std::pair<int, int>& values);
  void set_point(const QPoint& point);
  void set_size(const QSize& size);
  void set_max(int max);
  void set_min(int min);
  void set_step(int step);
  void set_tooltips(const QString& first_text, const QString& second_text);
  void config(const QString& separator_text, int min, int max, int step);
  void set_first_enabled(bool enabled);
  void set_second_enabled(bool enabled);

private slots:
  // Connected to the spin boxes' valueChanged in the constructor; they read the values from the
  // boxes rather than from the signal.
  void on_first_value_changed();
  void on_second_value_changed();

private:
  QSpinBox first_spin_box;
  QSpinBox second_spin_box;
  QLabel separator_label;
};

}  // namespace VelmoraEditor
