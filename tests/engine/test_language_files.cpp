// The engine's dialogs and strings of a language: file layout, checks on import, setters.
#include "support/test_support.h"

#include <velmora/debug.h>
#include <velmora/dialog_resources.h>
#include <velmora/string_resources.h>

#include <QTemporaryDir>

#include <cstring>

using namespace Velmora;

namespace {

// Copies by pointer and size, so zero bytes inside a fixture are kept instead of ending the string
// at the first NUL.
std::string to_std(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Gives the last error of either resource kind as a QString, so QVERIFY2 can show why an import
// was refused.
QString error_of(const LuaData& data) {
  return QString::fromStdString(data.get_last_error().to_string());
}

/** Dialogs in the layout that the engine writes: texts of several lines, properties, odd bytes. */
const QByteArray dialogs_fixture =
    "dialog{\n"
    "  id = \"chest.found.key\",\n"
    "  icon = \"key\",\n"
    "  skip = \"current\",\n"
    "  text = [[\n"
    "You found the \"small key\"!  \n"
    "\tIt opens a door in C:\\dungeon\\.\n"
    "]],\n"
    "}\n\n"
    "dialog{\n"
    "  id = \"chest.found.nothing\",\n"
    "  text = \"Empty.\",\n"
    "}\n\n"
    "dialog{\n"
    "  id = \"empty\",\n"
    "  text = \"\",\n"
    "}\n\n"
    "dialog{\n"
    "  id = \"windows\",\n"
    "  text = \"Line one\\r\\nLine two\\r\\n\",\n"
    "}\n\n"
    "dialog{\n"
    "  id = \"\xc3\xa9l\xc3\xa9ment.\xe6\x97\xa5\xe6\x9c\xac\",\n"
    "  text = [=[\n"
    "\n"
    "Starts with an empty line, holds ]] and ends with a bracket]]=],\n"
    "}\n\n";

// The keys are listed in byte order, and each entry is followed by an empty line. The
// byte-identical export check expects exactly these bytes back. The second value mixes escaped
// quotes, an escaped backslash and multi-byte UTF-8, and the third holds an escaped line feed.
const QByteArray strings_fixture =
    "text{\n"
    "  key = \"menu.quit\",\n"
    "  value = \"Quit\",\n"
    "}\n\n"
    "text{\n"
    "  key = \"menu.start\",\n"
    "  value = \"Start \\\"new\\\" game \\\\o/ \xe2\x86\x92\",\n"
    "}\n\n"
    "text{\n"
    "  key = \"two.lines\",\n"
    "  value = \"one\\ntwo\",\n"
    "}\n\n";

}  // namespace

// QtTest runs each private slot as a test. A slot whose name ends in _data fills the rows that the
// slot of the same name without that ending reads with QFETCH.
class TestLanguageFiles : public QObject {
  Q_OBJECT

private slots:
  void dialogs_read_every_byte();
  void strings_read_every_byte();
  void unchanged_files_are_written_byte_identical_data();
  void unchanged_files_are_written_byte_identical();
  void other_layouts_read_the_same();
  void texts_of_several_lines_are_written_as_they_show();
  void broken_and_hostile_files_are_refused_data();
  void broken_and_hostile_files_are_refused();
  void of_several_wrong_properties_the_same_one_is_named_data();
  void of_several_wrong_properties_the_same_one_is_named();
  void setters_refuse_what_a_file_cannot_hold();
  void renames_keep_contents();
};

// Passes only if every byte of the fixture survives the import: escapes, long strings, a leading
// tab, trailing spaces, carriage returns and a non-ASCII id.
void TestLanguageFiles::dialogs_read_every_byte() {
  DialogResources dialogs;
  QVERIFY2(dialogs.import_from_buffer(to_std(dialogs_fixture), "dialogs.dat"), qPrintable(error_of(dialogs)));

  // The fixture holds five dialog entries, so a dropped or merged entry changes this count.
  QCOMPARE(dialogs.get_dialogs().size(), size_t(5));
  const DialogData& key = dialogs.get_dialog("chest.found.key");
  // Lua drops the line feed that directly follows [[, so the text starts at "You". Inside a long
  // string, quotes and backslashes are literal, and the two trailing spaces and the final line
  // feed before ]] are kept.
  QCOMPARE(key.get_text(),
           std::string("You found the \"small key\"!  \n\tIt opens a door in C:\\dungeon\\.\n"));
  // id and text are fields of the entry, so only the other keys, icon and skip, land in the
  // property map.
  QCOMPARE(key.get_properties(), (DialogData::PropertyMap{ { "icon", "key" }, { "skip", "current" } }));
  QCOMPARE(dialogs.get_dialog("chest.found.nothing").get_text(), std::string("Empty."));
  // An empty quoted string gives an empty text, not an error or a missing dialog.
  QVERIFY(dialogs.get_dialog("empty").get_text().empty());
  // In a quoted string, \r and \n are escapes, so the text holds real carriage returns and line
  // feeds.
  QCOMPARE(dialogs.get_dialog("windows").get_text(), std::string("Line one\r\nLine two\r\n"));
  // A level-one long string closes only at ]=], so the inner ]] is text. Its first line feed is
  // dropped, but the empty line after it remains as a leading "\n". The closing "bracket]]=]"
  // leaves a single "]" at the end.
  QCOMPARE(dialogs.get_dialog("\xc3\xa9l\xc3\xa9ment.\xe6\x97\xa5\xe6\x9c\xac").get_text(),
           std::string("\nStarts with an empty line, holds ]] and ends with a bracket]"));
}

void TestLanguageFiles::strings_read_every_byte() {
  StringResources strings;
  QVERIFY2(strings.import_from_buffer(to_std(strings_fixture), "strings.dat"), qPrintable(error_of(strings)));
  QCOMPARE(strings.get_strings(),
           (StringResources::StringMap{ { "menu.quit", "Quit" },
                                        { "menu.start", "Start \"new\" game \\o/ \xe2\x86\x92" },
                                        { "two.lines", "one\ntwo" } }));
}

// true selects DialogResources and false selects StringResources. The empty rows check that a file
// with no entries exports to zero bytes.
void TestLanguageFiles::unchanged_files_are_written_byte_identical_data() {
  QTest::addColumn<bool>("dialogs");
  QTest::addColumn<QByteArray>("content");
  QTest::newRow("dialogs") << true << dialogs_fixture;
  QTest::newRow("strings") << false << strings_fixture;
  QTest::newRow("no dialog") << true << QByteArray();
  QTest::newRow("no string") << false << QByteArray();
}

// Import followed by export must reproduce the input byte for byte. This only holds because the
// fixtures are already in the writer's exact layout; a fixture written in another layout would
// still pass the read tests but fail here.
void TestLanguageFiles::unchanged_files_are_written_byte_identical() {
  QFETCH(bool, dialogs);
  QFETCH(QByteArray, content);

  // Both objects are handled through LuaData so that the same steps run for either kind. reread is
  // a fresh object of the same kind, and it is filled only from the exported file.
  std::unique_ptr<LuaData> data;
  std::unique_ptr<LuaData> reread;
  if (dialogs) {
    data = std::make_unique<DialogResources>();
    reread = std::make_unique<DialogResources>();
  } else {
    data = std::make_unique<StringResources>();
    reread = std::make_unique<StringResources>();
  }
  QVERIFY2(data->import_from_buffer(to_std(content), "fixture.dat"), qPrintable(error_of(*data)));
  std::string exported;
  QVERIFY(data->export_to_buffer(exported));
  // Any difference here, such as spacing or entry order, means the writer's layout no longer
  // matches the fixture.
  QCOMPARE(QByteArray::fromStdString(exported), content);

  // Through a file too.
  QTemporaryDir dir;
  // QTemporaryDir deletes the folder and the file in it when dir leaves scope at the end of the
  // test.
  const std::string path = (dir.path() + "/fixture.dat").toStdString();
  QVERIFY(data->export_to_file(path));
  QVERIFY(reread->import_from_file(path));
  std::string exported_again;
  QVERIFY(reread->export_to_buffer(exported_again));
  // The round trip through a file must give the same bytes as the buffer export.
  QCOMPARE(exported_again, exported);
}

void TestLanguageFiles::other_layouts_read_the_same() {
  // One entry per line, as the upgrade of older quests writes strings, and fields in another order.
  StringResources strings;
  // The entries use single quotes, one entry per line, and value before key. The import goes by
  // the Lua values, not the layout, and the map orders the keys whatever their order in the file.
  QVERIFY2(strings.import_from_buffer(
               "text{ key = \"b\", value = 'B' }\ntext{ value = \"A\", key = \"a\" }\n", "strings.dat"),
           qPrintable(error_of(strings)));
  QCOMPARE(strings.get_strings(), (StringResources::StringMap{ { "a", "A" }, { "b", "B" } }));

  DialogResources dialogs;
  // Dialog "b" lists text before id and carries an unknown key, mood, which becomes a property.
  // Dialog "a" has no text field.
  QVERIFY2(dialogs.import_from_buffer("dialog{ text = 'Hi', id = 'b', mood = 'happy' }\ndialog{ id = 'a' }\n",
                                      "dialogs.dat"),
           qPrintable(error_of(dialogs)));
  QCOMPARE(dialogs.get_dialog("b").get_text(), std::string("Hi"));
  QCOMPARE(dialogs.get_dialog("b").get_property("mood"), std::string("happy"));
  // A dialog without a text field reads as an empty text.
  QCOMPARE(dialogs.get_dialog("a").get_text(), std::string());
}

// Builds dialogs only through setters, then compares the export against the exact layout. Ids come
// out in byte order, "welcome" before "z.end", with id written first in each entry.
void TestLanguageFiles::texts_of_several_lines_are_written_as_they_show() {
  DialogResources dialogs;
  DialogData welcome;
  // This text holds line feeds, so it is written as a long string with one line feed after [[,
  // which Lua drops again when reading.
  QVERIFY(welcome.set_text("Welcome to Velmora!\nThis is where your quest begins.\n"));
  QVERIFY(welcome.set_property("question", "yes"));
  QVERIFY(dialogs.add_dialog("welcome", welcome));
  DialogData ending;
  // The text holds both ]] and ]=], so the writer uses level two, [==[, whose closing sequence
  // does not occur in it. With no final line feed, the closing ]==] follows "one" on the same
  // line.
  QVERIFY(ending.set_text("No line feed at the end\nof ]=] this ]] one"));
  QVERIFY(dialogs.add_dialog("z.end", ending));

  std::string exported;
  QVERIFY(dialogs.export_to_buffer(exported));
  QCOMPARE(QByteArray::fromStdString(exported), QByteArray("dialog{\n"
                                                           "  id = \"welcome\",\n"
                                                           "  question = \"yes\",\n"
                                                           "  text = [[\n"
                                                           "Welcome to Velmora!\n"
                                                           "This is where your quest begins.\n"
                                                           "]],\n"
                                                           "}\n\n"
                                                           "dialog{\n"
                                                           "  id = \"z.end\",\n"
                                                           "  text = [==[\n"
                                                           "No line feed at the end\n"
                                                           "of ]=] this ]] one]==],\n"
                                                           "}\n\n"));
}

// Each row gives the file kind, its content, the line the error must be reported on, and a part of
// the message.
void TestLanguageFiles::broken_and_hostile_files_are_refused_data() {
  QTest::addColumn<bool>("dialogs");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<int>("line");
  QTest::addColumn<QString>("expected_message");

  // A valid entry of each kind. A row starting with one puts its broken entry on a later line.
  const QByteArray ok_dialog = "dialog{ id = 'a', text = 'A' }\n";
  const QByteArray ok_string = "text{ key = 'a', value = 'A' }\n";

  QTest::newRow("duplicate dialog") << true << ok_dialog + "\ndialog{ id = 'a', text = 'again' }\n"
                                    << 3 << "Duplicate dialog 'a'";
  QTest::newRow("dialog without id") << true << ok_dialog + "dialog{ text = 'x' }\n"
                                     << 2 << "Missing field 'id' in dialog";
  QTest::newRow("empty dialog id") << true << QByteArray("dialog{ id = '', text = 'x' }\n") << 1
                                   << "Empty id in dialog";
  QTest::newRow("dialog id starting with a dot")
      << true << QByteArray("dialog{ id = '.a' }\n") << 1 << "Invalid id '.a' in dialog";
  QTest::newRow("dialog id ending with a dot")
      << true << QByteArray("dialog{ id = 'a.' }\n") << 1 << "Invalid id 'a.' in dialog";
  // '\\255' is a Lua decimal escape that gives one byte of value 255, a byte that never occurs in
  // UTF-8.
  QTest::newRow("dialog id not utf-8")
      << true << QByteArray("dialog{ id = 'a\\255' }\n") << 1 << "Invalid id in dialog (UTF-8 text expected)";
  QTest::newRow("dialog id a number") << true << QByteArray("dialog{ id = 3 }\n") << 1
                                      << "Bad field 'id' in dialog (string expected, got number)";
  // Both bytes are valid Lua escapes, but together they do not form valid UTF-8.
  QTest::newRow("text not utf-8") << true << QByteArray("dialog{ id = 'a', text = '\\192\\175' }\n") << 1
                                  << "Bad field 'text' in dialog (UTF-8 text expected)";
  QTest::newRow("text a table") << true << QByteArray("dialog{ id = 'a', text = {} }\n") << 1
                                << "Bad field 'text' in dialog (string expected, got table)";
  QTest::newRow("property a number") << true << ok_dialog + "dialog{ id = 'b', delay = 3 }\n"
                                     << 2
                                     << "Bad property 'delay' in dialog 'b' (string expected, got number)";
  QTest::newRow("property not an identifier") << true << QByteArray("dialog{ id = 'b', ['a b'] = 'x' }\n")
                                              << 1 << "Invalid property name 'a b' in dialog 'b'";
  // A value without a key gets the integer key 1 in a Lua table constructor, so the import meets a
  // key that is not a string.
  QTest::newRow("property with a number key")
      << true << QByteArray("dialog{ id = 'b', 'x' }\n") << 1 << "field names must be strings";
  QTest::newRow("property not utf-8") << true << QByteArray("dialog{ id = 'b', icon = '\\255' }\n") << 1
                                      << "Bad property 'icon' in dialog 'b' (UTF-8 text expected)";
  // Each file kind defines only its own entry function, so a strings entry in a dialogs file calls
  // a global that does not exist.
  QTest::newRow("strings entry in dialogs") << true << ok_string << 1 << "attempt to call global 'text'";
  // The sandbox has no os table, so indexing it fails before anything can run, and the message is
  // Lua's own.
  QTest::newRow("dialog code") << true
                               << QByteArray("dialog{ id = 'a', text = os.execute('touch /tmp/x') }\n") << 1
                               << "attempt to index global 'os'";
  QTest::newRow("dialog syntax error") << true << ok_dialog + "dialog{ id = 'b', text = [[\nopen\n"
                                       << 4 << "unfinished long string";

  QTest::newRow("duplicate string") << false << ok_string + ok_string << 2 << "Duplicate string 'a'";
  QTest::newRow("string without value")
      << false << QByteArray("text{ key = 'a' }\n") << 1 << "Missing field 'value' in text";
  QTest::newRow("string key ending with a dot")
      << false << QByteArray("text{ key = 'menu.', value = 'x' }\n") << 1 << "Invalid key 'menu.' in text";
  QTest::newRow("string value not utf-8")
      << false << QByteArray("text{ key = 'a', value = '\\237\\160\\128' }\n") << 1
      << "Bad field 'value' in text (UTF-8 text expected)";
  // Strings entries accept only key and value, while a dialog would turn an extra key into a
  // property.
  QTest::newRow("string with another field")
      << false << QByteArray("text{ key = 'a', value = 'b', c = 'd' }\n") << 1 << "Unknown field 'c' in text";
  QTest::newRow("dialog entry in strings") << false << ok_dialog << 1 << "attempt to call global 'dialog'";
  QTest::newRow("endless loop") << false << ok_string + "while true do end\n" << 2 << "too many instructions";
}

// Each row first loads a good fixture, then imports the broken content into the same object. The
// two exports around that import must match, so a refused import may keep none of its own entries.
void TestLanguageFiles::broken_and_hostile_files_are_refused() {
  QFETCH(bool, dialogs);
  QFETCH(QByteArray, content);
  QFETCH(int, line);
  QFETCH(QString, expected_message);

  // A failed import leaves the data as it was.
  DialogResources dialog_data;
  StringResources string_data;
  // data points at whichever object the row uses. Both objects live until the end of this
  // function.
  LuaData* data = &string_data;
  std::string before;
  if (dialogs) {
    QVERIFY(dialog_data.import_from_buffer(to_std(dialogs_fixture), "dialogs.dat"));
    data = &dialog_data;
  } else {
    QVERIFY(string_data.import_from_buffer(to_std(strings_fixture), "strings.dat"));
  }
  QVERIFY(data->export_to_buffer(before));

  QVERIFY(!data->import_from_buffer(to_std(content), "languages/en/text/broken.dat"));
  // The name given to import_from_buffer is reported as given; no file is opened.
  QCOMPARE(QString::fromStdString(data->get_last_error().file), QString("languages/en/text/broken.dat"));
  QCOMPARE(data->get_last_error().line, line);
  // contains is used rather than equality, because the full message also carries the file and line
  // prefix and, for Lua errors, Lua's own wording.
  QVERIFY2(error_of(*data).contains(expected_message), qPrintable(error_of(*data)));

  std::string after;
  QVERIFY(data->export_to_buffer(after));
  QCOMPARE(after, before);
}

/**
 * LuaJIT visits a table in an order that changes from one state to the next:
 * of several wrong properties, each reading names the same one, a key that is
 * no string first, else the first wrong property in byte order of the keys.
 */
void TestLanguageFiles::of_several_wrong_properties_the_same_one_is_named_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("expected_message");

  QByteArray wrong_properties;
  // The names are not in byte order, and each gets a number, its length, as its value, so all
  // eight are wrong. Of them, "beta" comes first in byte order.
  for (const char* name : {"zeta", "kappa", "omega", "beta", "sigma", "delta", "lambda", "theta"}) {
    wrong_properties +=
        QByteArray(", ") + name + " = " + QByteArray::number(static_cast<int>(std::strlen(name)));
  }
  // "beta" must be named whatever order the table is visited in.
  QTest::newRow("wrong values") << "dialog{ id = 'a', text = 'A'" + wrong_properties + " }\n"
                                << "Bad property 'beta' in dialog 'a' (string expected, got number)";
  // 'a b' sorts before "beta" because 'a' comes before 'b', so the invalid name is reported even
  // though it is written last.
  QTest::newRow("a wrong name before them")
      << "dialog{ id = 'a'" + wrong_properties + ", ['a b'] = 'x' }\n"
      << "Invalid property name 'a b' in dialog 'a' (a Lua identifier is expected)";
  // "alpha" sorts before "beta", so the property whose value is not UTF-8 is reported instead.
  QTest::newRow("text that is no UTF-8 after them")
      << "dialog{ id = 'a'" + wrong_properties + ", alpha = '\\255' }\n"
      << "Bad property 'alpha' in dialog 'a' (UTF-8 text expected)";
  // A numeric key is reported before any wrongly named or wrongly valued property, whatever the
  // byte order of the names.
  QTest::newRow("a key that is no string") << "dialog{ id = 'a'" + wrong_properties + ", [3] = 'x' }\n"
                                           << "Invalid field in dialog 'a' (field names must be strings)";
}

// Each reading builds a new DialogResources, so the table may be visited in a different order.
// Forty readings make an order-dependent choice of error likely to show up. endsWith is used
// because the message starts with the file and line.
void TestLanguageFiles::of_several_wrong_properties_the_same_one_is_named() {
  QFETCH(QByteArray, content);
  QFETCH(QString, expected_message);

  for (int reading = 0; reading < 40; ++reading) {
    DialogResources data;
    QVERIFY(!data.import_from_buffer(to_std(content), "dialogs.dat"));
    QVERIFY2(error_of(data).endsWith(expected_message),
             qPrintable(QString::number(reading) + ": " + error_of(data)));
  }
}

void TestLanguageFiles::setters_refuse_what_a_file_cannot_hold() {
  const std::string not_utf8 = "\xff";
  DialogResources dialogs;
  DialogData dialog;
  // The setters refuse text that is not UTF-8, while a carriage return and a line feed are
  // accepted.
  QVERIFY(!dialog.set_text("caf" + not_utf8));
  QVERIFY(dialog.set_text("caf\xc3\xa9\r\n"));
  // These names are refused: the empty one, the two field names, one with a space, one starting
  // with a digit, and the keyword end. Import refuses each of them as a property name too.
  for (const std::string key : { "", "id", "text", "two words", "1st", "end" }) {
    QVERIFY2(!dialog.set_property(key, "x"), key.c_str());
  }
  QVERIFY(!dialog.set_property("icon", not_utf8));
  // An empty value is allowed. Since every earlier set_property call failed, icon is the only
  // property.
  QVERIFY(dialog.set_property("icon", ""));
  QVERIFY(dialog.get_properties().size() == 1);
  // Refused ids: empty, a leading or trailing dot, a lone dot, and bytes that are not UTF-8. A
  // double dot inside the id and a space are accepted below.
  for (const std::string& id : std::vector<std::string>{ "", ".a", "a.", ".", "a" + not_utf8 }) {
    QVERIFY2(!dialogs.add_dialog(id, dialog), id.c_str());
  }
  QVERIFY(dialogs.add_dialog("a..b", dialog));
  QVERIFY(dialogs.add_dialog("with space", dialog));
  // The id is already taken, so the add fails even with different content.
  QVERIFY(!dialogs.add_dialog("a..b", DialogData()));

  StringResources strings;
  QVERIFY(!strings.add_string("a.", "x"));
  QVERIFY(!strings.add_string("a", not_utf8));
  // Tab, quote and backslash are valid UTF-8, so they are accepted; the writer escapes them in the
  // file.
  QVERIFY(strings.add_string("a", "\t\"\\"));
  QVERIFY(!strings.set_string("a", not_utf8));
  // set_string changes only a key that already exists and never adds one.
  QVERIFY(!strings.set_string("missing", "x"));
  QCOMPARE(strings.get_string("a"), std::string("\t\"\\"));

  // What the setters let in, the file holds and reads back.
  std::string exported;
  // Whatever the setters accepted must export to a file that imports back equal to it. This ties
  // the setter checks to the import checks.
  QVERIFY(dialogs.export_to_buffer(exported));
  DialogResources dialogs_reread;
  QVERIFY2(dialogs_reread.import_from_buffer(exported, "dialogs.dat"), qPrintable(error_of(dialogs_reread)));
  QCOMPARE(dialogs_reread.get_dialogs(), dialogs.get_dialogs());
  QVERIFY(strings.export_to_buffer(exported));
  StringResources strings_reread;
  QVERIFY2(strings_reread.import_from_buffer(exported, "strings.dat"), qPrintable(error_of(strings_reread)));
  QCOMPARE(strings_reread.get_strings(), strings.get_strings());
}

void TestLanguageFiles::renames_keep_contents() {
  DialogResources dialogs;
  QVERIFY(dialogs.import_from_buffer(to_std(dialogs_fixture), "dialogs.dat"));
  // A copy taken before the rename, so it can be compared after the entry moves.
  const DialogData key = dialogs.get_dialog("chest.found.key");

  // Each refused rename leaves the map as it was: a target id already in use, an id ending with a
  // dot, or a source that does not exist.
  QVERIFY(!dialogs.set_dialog_id("chest.found.key", "empty"));   // Taken.
  QVERIFY(!dialogs.set_dialog_id("chest.found.key", "chest."));  // Invalid.
  QVERIFY(!dialogs.set_dialog_id("missing", "new"));
  QVERIFY(dialogs.set_dialog_id("chest.found.key", "chest.key"));
  QVERIFY(!dialogs.has_dialog("chest.found.key"));
  // The rename moves the whole dialog, so its text and properties are unchanged under the new id.
  QVERIFY(dialogs.get_dialog("chest.key") == key);
  QVERIFY(dialogs.remove_dialog("chest.key"));
  QVERIFY(!dialogs.remove_dialog("chest.key"));
  // get_dialog on a missing id throws VelmoraFatal instead of returning an empty dialog.
  QVERIFY_THROWS_EXCEPTION(VelmoraFatal, dialogs.get_dialog("chest.key"));

  StringResources strings;
  QVERIFY(strings.import_from_buffer(to_std(strings_fixture), "strings.dat"));
  // A rename onto a key that is already in use is refused, so "menu.start" keeps its own value.
  QVERIFY(!strings.set_string_key("menu.quit", "menu.start"));
  QVERIFY(strings.set_string_key("menu.quit", "menu.exit"));
  QCOMPARE(strings.get_string("menu.exit"), std::string("Quit"));
  QVERIFY(!strings.has_string("menu.quit"));
  QVERIFY(strings.remove_string("menu.exit"));
  // The fixture held three strings; after one rename and one removal, two remain.
  QCOMPARE(strings.get_strings().size(), size_t(2));
}

VELMORA_TEST_MAIN_CORE(TestLanguageFiles)
#include "test_language_files.moc"
