/*
 * Combines two QSpinBox members and a separator QLabel into one horizontal widget that edits a
 * pair of integers. The pair can be read or written as two ints, a std::pair, a QPoint (x first, y
 * second) or a QSize (width first, height second). Every getter and setter forwards to the
 * matching spin box, and the two-box setters call the first box's setter before the second's.
 * Changes come back only through the spin boxes' valueChanged, which the private slots turn into a
 * per-box signal followed by value_changed with both current values; editingFinished of either box
 * is forwarded unchanged.
 */
#include "editor_kit/pair_spin_box.h"

#include <QHBoxLayout>

namespace VelmoraEditor {

PairSpinBox::PairSpinBox(QWidget* parent) : QWidget(parent) {
  // The layout is given this widget, so adding the member widgets reparents them to it; zero
  // margins let the pair line up with single-widget fields in a form.
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(&first_spin_box);
  layout->addWidget(&separator_label);
  layout->addWidget(&second_spin_box);
  // The expanding spacer takes the leftover width, so both boxes keep their fixed size on the left
  // instead of stretching.
  layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

  for (QSpinBox* spin_box : {&first_spin_box, &second_spin_box}) {
    // Minimum and maximum width are both 70, so each box is exactly 70 pixels wide whatever its
    // values; only the height may vary, up to 100.
    spin_box->setMinimumSize(70, 0);
    spin_box->setMaximumSize(70, 100);
    // Either box finishing an edit emits editing_finished, so editing both boxes in turn gives two
    // signals.
    connect(spin_box, &QSpinBox::editingFinished, this, &PairSpinBox::editing_finished);
  }
  // valueChanged carries only the new value of one box; the slots read both boxes themselves so
  // that value_changed always reports the pair as it stands after the change.
  connect(&first_spin_box, &QSpinBox::valueChanged, this, &PairSpinBox::on_first_value_changed);
  connect(&second_spin_box, &QSpinBox::valueChanged, this, &PairSpinBox::on_second_value_changed);
}

int PairSpinBox::get_first_value() const {
  return first_spin_box.value();
}

int PairSpinBox::get_second_value() const {
  return second_spin_box.value();
}

int PairSpinBox::get_first_max() const {
  return first_spin_box.maximum();
}

int PairSpinBox::get_second_max() const {
  return second_spin_box.maximum();
}

int PairSpinBox::get_first_min() const {
  return first_spin_box.minimum();
}

int PairSpinBox::get_second_min() const {
  return second_spin_box.minimum();
}

int PairSpinBox::get_first_step() const {
  return first_spin_box.singleStep();
}

int PairSpinBox::get_second_step() const {
  return second_spin_box.singleStep();
}

std::pair<int, int> PairSpinBox::get_values() const {
  return {first_spin_box.value(), second_spin_box.value()};
}

QPoint PairSpinBox::get_point() const {
  return QPoint(first_spin_box.value(), second_spin_box.value());
}

QSize PairSpinBox::get_size() const {
  return QSize(first_spin_box.value(), second_spin_box.value());
}

QString PairSpinBox::get_separator_text() const {
  return separator_label.text();
}

bool PairSpinBox::get_first_enabled() const {
  return first_spin_box.isEnabled();
}

bool PairSpinBox::get_second_enabled() const {
  return second_spin_box.isEnabled();
}

void PairSpinBox::set_first_value(int value) {
  // QSpinBox clamps the value into its range and emits valueChanged only when the stored value
  // changes, so setting the current value emits nothing.
  first_spin_box.setValue(value);
}

void PairSpinBox::set_second_value(int value) {
  second_spin_box.setValue(value);
}

void PairSpinBox::set_first_max(int max) {
  first_spin_box.setMaximum(max);
}

void PairSpinBox::set_second_max(int max) {
  second_spin_box.setMaximum(max);
}

void PairSpinBox::set_first_min(int min) {
  first_spin_box.setMinimum(min);
}

void PairSpinBox::set_second_min(int min) {
  second_spin_box.setMinimum(min);
}

void PairSpinBox::set_first_step(int step) {
  first_spin_box.setSingleStep(step);
}

void PairSpinBox::set_second_step(int step) {
  second_spin_box.setSingleStep(step);
}

void PairSpinBox::set_first_tooltip(const QString& text) {
  first_spin_box.setToolTip(text);
}

void PairSpinBox::set_second_tooltip(const QString& text) {
  second_spin_box.setToolTip(text);
}

void PairSpinBox::set_values(int first_value, int second_value) {
  // Each set emits on its own: from (1, 2), set_values(3, 4) emits value_changed(3, 2) and then
  // value_changed(3, 4).
  set_first_value(first_value);
  set_second_value(second_value);
}

void PairSpinBox::set_values(const std::pair<int, int>& values) {
  set_values(values.first, values.second);
}

void PairSpinBox::set_point(const QPoint& point) {
  set_values(point.x(), point.y());
}

void PairSpinBox::set_size(const QSize& size) {
  set_values(size.width(), size.height());
}

void PairSpinBox::set_max(int max) {
  set_first_max(max);
  set_second_max(max);
}

void PairSpinBox::set_min(int min) {
  set_first_min(min);
  set_second_min(min);
}

void PairSpinBox::set_step(int step) {
  set_first_step(step);
  set_second_step(step);
}

void PairSpinBox::set_tooltips(const QString& first_text, const QString& second_text) {
  set_first_tooltip(first_text);
  set_second_tooltip(second_text);
}

void PairSpinBox::config(const QString& separator_text, int min, int max, int step) {
  // Minimum is set before maximum on both boxes; current values are clamped into the new range,
  // which can emit value_changed for each box that moves.
  separator_label.setText(separator_text);
  set_min(min);
  set_max(max);
  set_step(step);
}

void PairSpinBox::set_first_enabled(bool enabled) {
  first_spin_box.setEnabled(enabled);
}

void PairSpinBox::set_second_enabled(bool enabled) {
  second_spin_box.setEnabled(enabled);
}

void PairSpinBox::on_first_value_changed() {
  emit first_value_changed(first_spin_box.value());
  // Emitted after the per-box signal, so a listener of both sees the single value first and then
  // the pair.
  emit value_changed(first_spin_box.value(), second_spin_box.value());
}

void PairSpinBox::on_second_value_changed() {
  emit second_value_changed(second_spin_box.value());
  emit value_changed(first_spin_box.value(), second_spin_box.value());
}

}  // namespace VelmoraEditor
