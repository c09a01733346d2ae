// The editor's error type and the two quest format errors.
#include "core/editor_exception.h"
#include "support/test_support.h"

using namespace VelmoraEditor;
using TestSupport::capture_stderr;

// Checks EditorException and its two format errors: the stored message, the UTF-8 text of what(),
// the line printed to stderr, and the order in which handlers must be written to tell them apart.
class TestEditorException : public QObject {
  Q_OBJECT

private slots:
  void message_data();
  void message();
  void what_is_encoded_once();
  void format_errors_data();
  void format_errors();
  void handlers_catch_the_format_errors();
};

// The rows cover an accented path, so what() must give UTF-8 and not Latin-1 bytes. They also
// cover a message with a line break, and a null QString, which must still give a non-null, empty
// what() string.
void TestEditorException::message_data() {
  QTest::addColumn<QString>("message");
  QTest::newRow("plain") << QString("File 'maps/first.dat' does not exist");
  QTest::newRow("accented") << QString("Cannot open 'cartes/forêt_été.dat'");
  QTest::newRow("several lines") << QString("Line 1\nLine 2");
  QTest::newRow("empty") << QString();
}

void TestEditorException::message() {
  QFETCH(QString, message);
  const EditorException ex(message);
  QCOMPARE(ex.get_message(), message);
  QVERIFY(ex.what() != nullptr);
  // QByteArray(const char*) stops at the first zero byte, so this compares the whole encoded
  // message only because what() is zero-terminated right after the UTF-8 bytes.
  QCOMPARE(QByteArray(ex.what()), message.toUtf8());
  // Exactly the UTF-8 bytes and one newline, nothing before.
  QCOMPARE(capture_stderr([&ex] { ex.print_message(); }), message.toUtf8() + "\n");
}

// `first` is read again after the second call to what(), so the buffer returned by the first call
// has to stay valid for as long as the exception lives.
void TestEditorException::what_is_encoded_once() {
  const EditorException ex("Cannot save 'été'");
  const char* first = ex.what();
  QCOMPARE(ex.what(), first);
  QCOMPARE(QString::fromUtf8(first), QString("Cannot save 'été'"));

  // Works through the standard base class too.
  const std::exception& base = ex;
  // The call goes through the virtual std::exception::what(), so it must reach the override and
  // give the same text.
  QCOMPARE(base.what(), first);
}

// `newer` picks ObsoleteEditorException, for a quest format newer than the editor's 2.0, or
// ObsoleteQuestException, for an obsolete format. Each row carries the whole expected message with
// the format inserted.
void TestEditorException::format_errors_data() {
  QTest::addColumn<bool>("newer");
  QTest::addColumn<QString>("format");
  QTest::addColumn<QString>("message");
  QTest::newRow("newer") << true << QString("2.1.3")
                         << QString(
                                "The format of this quest (2.1.3) is not supported by this version of the "
                                "quest editor (2.0).");
  QTest::newRow("older") << false << QString("1.6")
                         << QString(
                                "The format of this quest (1.6) is obsolete.\nPlease upgrade your quest  "
                                "data files to Velmora 2.0.");
}

void TestEditorException::format_errors() {
  QFETCH(bool, newer);
  QFETCH(QString, format);
  QFETCH(QString, message);
  if (newer) {
    const ObsoleteEditorException ex(format);
    QCOMPARE(ex.get_message(), message);
    QCOMPARE(ex.get_quest_format(), format);
    QCOMPARE(QByteArray(ex.what()), message.toUtf8());
  } else {
    const ObsoleteQuestException ex(format);
    QCOMPARE(ex.get_message(), message);
    QCOMPARE(ex.get_quest_format(), format);
    QVERIFY(ex.get_message().endsWith("Velmora 2.0."));
  }
}

// ObsoleteQuestException is caught by a plain EditorException handler, as checked below, so the
// base handler has to come last or the format errors would be reported as "other".
void TestEditorException::handlers_catch_the_format_errors() {
  // The opening of a quest tells the three apart, most derived first.
  const auto kind_of = [](const std::function<void()>& thrower) -> QString {
    try {
      thrower();
    } catch (const ObsoleteEditorException& ex) {
      return "editor " + ex.get_quest_format();
    } catch (const ObsoleteQuestException& ex) {
      return "quest " + ex.get_quest_format();
    } catch (const EditorException& ex) {
      return "other " + ex.get_message();
    }
    // This is reached only if the thrower returns without throwing; the empty string then fails
    // every comparison.
    return QString();
  };
  QCOMPARE(kind_of([] { throw ObsoleteEditorException("3.0"); }), QString("editor 3.0"));
  QCOMPARE(kind_of([] { throw ObsoleteQuestException("1.5"); }), QString("quest 1.5"));
  QCOMPARE(kind_of([] { throw EditorException("No quest"); }), QString("other No quest"));

  // A plain handler shows their message.
  try {
    throw ObsoleteQuestException("1.6");
  } catch (const EditorException& ex) {
    // Only the start is checked, since the rest of the message names the editor's version.
    QVERIFY(ex.get_message().startsWith("The format of this quest (1.6) is obsolete."));
  }
}

VELMORA_TEST_MAIN(TestEditorException)
#include "test_editor_exception.moc"
