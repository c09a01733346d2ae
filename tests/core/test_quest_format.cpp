// The quest format: how another format compares with the supported one, and
// the format that a properties file declares whatever else it holds.
#include "core/quest_format.h"
#include "support/test_support.h"

#include <QTemporaryDir>

using namespace VelmoraEditor;

class TestQuestFormat : public QObject {
  Q_OBJECT

private slots:
  // Each slot named with "_data" fills a table that the slot of the same name without the suffix
  // runs once per row.
  void compare_with_supported_data();
  void compare_with_supported();
  void without_patch_data();
  void without_patch();
  void read_declared_data();
  void read_declared();
};

void TestQuestFormat::compare_with_supported_data() {
  QTest::addColumn<QString>("format");
  QTest::addColumn<int>("comparison");
  QTest::addColumn<bool>("version");  // Whether it is a format at all: what is not must not be upgraded.
  QTest::newRow("same") << "2.0" << 0 << true;
  QTest::newRow("same with a patch") << "2.0.5" << 0 << true;
  QTest::newRow("major only") << "2" << 0 << true;
  QTest::newRow("older minor") << "1.6" << -1 << true;
  QTest::newRow("older major") << "0.9" << -1 << true;
  QTest::newRow("newer minor") << "2.1" << 1 << true;
  QTest::newRow("newer major") << "3.0" << 1 << true;
  // If compared as text, "2.10" would sort below "2.0". Compared as numbers, minor 10 is above
  // minor 0, so the result is 1, newer.
  QTest::newRow("minor compared as a number") << "2.10" << 1 << true;
  // From here on the inputs are not versions. The expected comparison is -1 or 0, and no row
  // expects 1, the "newer" result.
  QTest::newRow("no number at all") << "abc" << -1 << false;
  QTest::newRow("sign") << "+3.0" << -1 << false;
  QTest::newRow("out of range") << "99999999999.0" << -1 << false;
  // Bytes that are not valid UTF-8 come before the digits. The whole text is rejected instead of
  // being read from its valid tail.
  QTest::newRow("bytes that are no text") << QString::fromUtf8("\xff\xfe" "2.0") << -1 << false;
  // Four parts and an empty part both compare as equal, yet is_version refuses them, so only the
  // second check tells them apart from "2.0".
  QTest::newRow("four parts") << "2.0.0.1" << 0 << false;
  QTest::newRow("empty part") << "2..0" << 0 << false;
  QTest::newRow("empty") << "" << -1 << false;
}

void TestQuestFormat::compare_with_supported() {
  QFETCH(QString, format);
  QFETCH(int, comparison);
  QFETCH(bool, version);
  // Both functions get the same input, so each row fixes the ordering and the validity together.
  QCOMPARE(QuestFormat::compare_with_supported(format), comparison);
  QCOMPARE(QuestFormat::is_version(format), version);
}

void TestQuestFormat::without_patch_data() {
  QTest::addColumn<QString>("format");
  QTest::addColumn<QString>("expected");
  // Only a third part is dropped. Formats with one or two parts, and the empty string, come back
  // unchanged.
  QTest::newRow("patch") << "1.6.2"
                         << "1.6";
  QTest::newRow("no patch") << "1.6"
                            << "1.6";
  QTest::newRow("major only") << "2"
                              << "2";
  QTest::newRow("empty") << ""
                         << "";
}

void TestQuestFormat::without_patch() {
  QFETCH(QString, format);
  QFETCH(QString, expected);
  QCOMPARE(QuestFormat::without_patch(format), expected);
}

void TestQuestFormat::read_declared_data() {
  QTest::addColumn<QByteArray>("content");  // Null: no file.
  QTest::addColumn<QString>("declared");
  QTest::newRow("supported file") << QByteArray("quest{ velmora_version = \"2.0\", title = \"T\" }\n")
                                  << "2.0";
  QTest::newRow("fields of an older format")
      << QByteArray("quest{ velmora_version = \"1.5\", title_bar = \"Old\", write_dir = \"old\" }\n")
      << "1.5";
  QTest::newRow("no version") << QByteArray("quest{ title = \"T\" }\n") << "";
  // A truncated file must give an empty string instead of throwing, since any exception would fail
  // the row.
  QTest::newRow("broken file") << QByteArray("quest{ velmora_version = ") << "";
  // QByteArray() is null, unlike an empty literal, so only this row skips writing the file in
  // read_declared.
  QTest::newRow("no file") << QByteArray() << "";
}

void TestQuestFormat::read_declared() {
  QFETCH(QByteArray, content);
  QFETCH(QString, declared);
  // Each row gets a fresh temporary folder, removed when it goes out of scope, so no file leaks
  // from one row to the next.
  QTemporaryDir dir;
  const QString path = dir.filePath("quest.dat");
  if (!content.isNull()) {
    TestSupport::write_file(path, content);
  }
  QCOMPARE(QuestFormat::read_declared(path), declared);
}

VELMORA_TEST_MAIN_CORE(TestQuestFormat)
#include "test_quest_format.moc"
