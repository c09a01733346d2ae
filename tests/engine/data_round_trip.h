// What a data class writes, it reads: the checks shared by the tests of the
// engine's data classes.
#pragma once

#include <velmora/lua_data.h>

#include <QTest>

#include <functional>
#include <string>

namespace DataRoundTrip {

/**
 * \brief Checks that the data is written, and that what it wrote reads back
 * into data that writes the very same text. The text is kept in text.
 */
template <typename Data>
void verify_reads_back(const Data& data, std::string& text) {
  text.clear();
  QVERIFY2(data.export_to_buffer(text), data.get_last_error().to_string().c_str());
  Data reread;
  QVERIFY2(reread.import_from_buffer(text, "round_trip.dat"),
           (reread.get_last_error().to_string() + "\n" + text).c_str());
  std::string again;
  QVERIFY(reread.export_to_buffer(again));
  QCOMPARE(QString::fromStdString(again), QString::fromStdString(text));
}

/**
 * \brief Applies a change through the data's setters: a refused change
 * (false) leaves the data as it was, and whatever the data holds afterwards
 * is written and reads back.
 */
template <typename Data>
void verify_change(Data& data, const std::function<bool(Data&)>& change, bool accepted) {
  std::string before;
  verify_reads_back(data, before);
  if (QTest::currentTestFailed()) {
    return;
  }
  QCOMPARE(change(data), accepted);
  std::string after;
  verify_reads_back(data, after);
  if (QTest::currentTestFailed()) {
    return;
  }
  if (accepted) {
    QVERIFY2(after != before, "the accepted change is in the file");
  } else {
    QCOMPARE(QString::fromStdString(after), QString::fromStdString(before));
  }
}

}  // namespace DataRoundTrip
