#include "core/natural_sort.h"

namespace VelmoraEditor {
namespace NaturalSort {

namespace {

bool is_digit(QChar character) {
  return character >= QLatin1Char('0') && character <= QLatin1Char('9');
}

/** Position after the run of digits or of other characters that starts at begin. */
qsizetype run_end(QStringView text, qsizetype begin) {
  const bool digits = is_digit(text.at(begin));
  qsizetype end = begin + 1;
  while (end < text.size() && is_digit(text.at(end)) == digits) {
    ++end;
  }
  return end;
}

int sign(int value) {
  return (value > 0) - (value < 0);
}

/** Compares two runs of digits by value, whatever their length. */
int compare_numbers(QStringView left, QStringView right) {
  while (left.size() > 1 && left.front() == QLatin1Char('0')) {
    left = left.mid(1);
  }
  while (right.size() > 1 && right.front() == QLatin1Char('0')) {
    right = right.mid(1);
  }
  if (left.size() != right.size()) {
    return left.size() < right.size() ? -1 : 1;
  }
  return sign(left.compare(right));
}

/** Compares two runs of text without regard to case (Unicode folding, no locale, no copy). */
int compare_texts(QStringView left, QStringView right) {
  return sign(left.compare(right, Qt::CaseInsensitive));
}

}  // namespace

int compare(QStringView left, QStringView right) {
  qsizetype i = 0;
  qsizetype j = 0;
  while (i < left.size() && j < right.size()) {
    const qsizetype left_end = run_end(left, i);
    const qsizetype right_end = run_end(right, j);
    const QStringView left_run = left.mid(i, left_end - i);
    const QStringView right_run = right.mid(j, right_end - j);
    const bool left_digits = is_digit(left_run.front());
    const bool right_digits = is_digit(right_run.front());

    int result = 0;
    if (left_digits && right_digits) {
      result = compare_numbers(left_run, right_run);
    } else if (!left_digits && !right_digits) {
      result = compare_texts(left_run, right_run);
    } else {
      // A number against text: as their first characters compare (digits are never case-folded).
      const QChar left_first = left_digits ? left_run.front() : left_run.front().toCaseFolded();
      const QChar right_first = right_digits ? right_run.front() : right_run.front().toCaseFolded();
      result = left_first < right_first ? -1 : 1;
    }
    if (result != 0) {
      return result;
    }
    i = left_end;
    j = right_end;
  }
  if (i < left.size()) {
    return 1;
  }
  if (j < right.size()) {
    return -1;
  }
  // Equal in natural order: the plain text decides, so only equal strings rank equal.
  return sign(left.compare(right));
}

}  // namespace NaturalSort
}  // namespace VelmoraEditor
