/*
 * Checks that Theme names its keys, reads a JSON theme file into its fields and refuses a broken
 * file with an error naming both the key and the path, and that QlementineStyle keeps its theme
 * when a file fails to load. Each test writes its theme files into one temporary folder that lives
 * as long as the test object. refuses_broken_files runs once for each row that
 * refuses_broken_files_data adds.
 */
#include "support/test_support.h"

#include <stylekit/qlementine_style.h>
#include <stylekit/theme.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace StyleKit;
using VelmoraEditor::TestSupport::write_file;

class TestTheme : public QObject {
  Q_OBJECT

private:
  // Shared by every test function; writing a name twice overwrites the file, since write_file
  // truncates.
  QTemporaryDir dir;

  QString write_theme(const QString& name, const QByteArray& content) {
    // The full path is returned because the error messages are checked for it.
    const QString path = dir.filePath(name);
    write_file(path, content);
    return path;
  }

private slots:

  void keys_are_unique_and_complete() {
    const QStringList keys = Theme::keys();
    // An exact count, so adding or dropping a key fails here; the set below has fewer entries than
    // the list when a key repeats.
    QCOMPARE(keys.size(), 66);
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    QVERIFY(!keys.contains("meta"));
    for (const char* named : {"primaryColor", "backgroundColorMain1", "backgroundColorMain3",
                              "statusColorWarning", "statusColorError", "secondaryAlternativeColor",
                              "fontSizeH4", "fontSizeH5", "iconSize", "spacing"}) {
      QVERIFY2(keys.contains(named), named);
    }
  }

  void reads_every_kind_of_value() {
    const QString path =
        write_theme("custom.json",
                    "{\"meta\": {\"name\": \"Custom\", \"version\": \"2.0.0\", \"author\": \"Tests\"},"
                    " \"primaryColor\": \"#8456FF\", \"statusColorWarning\": \"#80ff9749\","
                    " \"fontSizeH4\": 17, \"spacing\": 11, \"iconSize\": 20}");
    QString error;
    const std::optional<Theme> theme = Theme::fromJsonPath(path, &error);
    QVERIFY2(theme.has_value(), qPrintable(error));
    QCOMPARE(theme->name, QString("Custom"));
    QCOMPARE(theme->author, QString("Tests"));
    QCOMPARE(theme->primaryColor, QColor("#8456ff"));
    // An eight-digit colour is read as #AARRGGBB, so the leading 80 is the alpha.
    QCOMPARE(theme->statusColorWarning.alpha(), 0x80);
    QCOMPARE(theme->fontSizeH4, 17);
    // fontH4 follows fontSizeH4 and is bold.
    QCOMPARE(theme->fontH4.pointSize(), 17);
    QVERIFY(theme->fontH4.bold());
    QCOMPARE(theme->spacing, 11);
    // One number gives a square size.
    QCOMPARE(theme->iconSize, QSize(20, 20));
    // Keys left out keep the built-in values.
    QCOMPARE(theme->backgroundColorMain1, Theme().backgroundColorMain1);
    QCOMPARE(theme->borderRadius, Theme().borderRadius);
  }

  void refuses_broken_files_data() {
    // Each row pairs a file's content with a piece of text the error must contain.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message_part");
    QTest::newRow("not json") << QByteArray("{ \"primaryColor\": ") << QString("not valid JSON");
    QTest::newRow("array") << QByteArray("[1, 2]") << QString("JSON object");
    QTest::newRow("bad colour") << QByteArray("{\"primaryColor\": \"purple-ish\"}")
                                << QString("'primaryColor'");
    QTest::newRow("colour as number") << QByteArray("{\"focusColor\": 12}") << QString("'focusColor'");
    QTest::newRow("negative size") << QByteArray("{\"spacing\": -2}") << QString("'spacing'");
    QTest::newRow("fractional size") << QByteArray("{\"borderRadius\": 2.5}") << QString("'borderRadius'");
    // Sizes must be whole and not negative, and too large a one is refused as well; the next row
    // shows iconSize refuses 0.
    QTest::newRow("huge size") << QByteArray("{\"fontSize\": 100000}") << QString("'fontSize'");
    QTest::newRow("empty icon") << QByteArray("{\"iconSize\": 0}") << QString("'iconSize'");
    QTest::newRow("meta not object") << QByteArray("{\"meta\": \"Light\"}") << QString("'meta'");
  }

  void refuses_broken_files() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message_part);
    const QString path = write_theme("broken.json", content);
    QString error;
    QVERIFY(!Theme::fromJsonPath(path, &error).has_value());
    QVERIFY2(error.contains(message_part), qPrintable(error));
    // Besides the key, the error must name the file it came from.
    QVERIFY2(error.contains(path), qPrintable(error));
  }

  void missing_file_is_reported() {
    QString error;
    QVERIFY(!Theme::fromJsonPath(dir.filePath("none.json"), &error).has_value());
    QVERIFY(error.contains("none.json"));
  }

  void style_keeps_its_theme_when_a_file_fails() {
    QlementineStyle style;
    const QString good = write_theme("good.json", "{\"primaryColor\": \"#112233\"}");
    const QString bad = write_theme("bad.json", "{\"primaryColor\": \"nope\"}");
    QSignalSpy spy(&style, &QlementineStyle::themeChanged);
    // A load that succeeds emits themeChanged once.
    QVERIFY(style.setThemeJsonPath(good));
    QCOMPARE(spy.count(), 1);
    // Declared before the call: the failed load is expected to log a warning naming the key, and
    // the test fails if that warning never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("primaryColor"));
    QVERIFY(!style.setThemeJsonPath(bad));
    // The failed load emits nothing and leaves the theme and its path as the good file set them.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(style.theme().primaryColor, QColor("#112233"));
    QCOMPARE(style.themeJsonPath(), good);
  }
};

VELMORA_TEST_MAIN(TestTheme)
#include "test_theme.moc"
