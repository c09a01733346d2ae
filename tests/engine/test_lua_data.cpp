// The engine's data-file machinery: string literals, the sandbox, big files.
#include "support/test_support.h"

#include <velmora/dialog_resources.h>
#include <velmora/file_tools.h>
#include <velmora/lua_data.h>
#include <velmora/lua_importer.h>
#include <velmora/lua_writer.h>
#include <velmora/map_data.h>
#include <velmora/quest_database.h>

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace Velmora;
using namespace VelmoraEditor;

using WriteFields = std::function<void(LuaWriter&)>;
// Lets QtTest carry a std::function in a data column, so field_lines_data can pass writing code as
// a row.
Q_DECLARE_METATYPE(WriteFields)

namespace {

/** A data class with one entry kind "value" holding one string and one number. */
class ValueFile : public LuaData {
public:
  // texts and numbers run in parallel: entry i is texts[i] with numbers[i]. The export reads
  // numbers[i] for each text, so numbers must be at least as long as texts.
  std::vector<std::string> texts;
  std::vector<double> numbers;
  bool texts_as_lines = false;  // Writes the texts with write_text() instead of write_string().

protected:
  // Entries are collected in locals and copied to the members only after run() succeeds. A refused
  // file therefore leaves texts and numbers as they were, which the refusal tests check.
  bool import_from_lua(LuaImporter& importer) override {
    std::vector<std::string> new_texts;
    std::vector<double> new_numbers;
    // Runs once for each value{...} call. check_fields refuses keys other than text and number,
    // and missing ones default to "" and 0.
    importer.add_entry("value", [&](const LuaTable& table) {
      table.check_fields({ "text", "number" });
      new_texts.push_back(table.opt_string("text", ""));
      new_numbers.push_back(table.opt_number("number", 0.0));
    });
    if (!importer.run()) {
      return false;
    }
    texts = new_texts;
    numbers = new_numbers;
    return true;
  }

  // Writes text before number in each entry, the order that layout_is_stable expects.
  void export_to_lua(LuaWriter& writer) const override {
    for (size_t i = 0; i < texts.size(); ++i) {
      writer.begin_entry("value");
      if (texts_as_lines) {
        writer.write_text("text", texts[i]);
      } else {
        writer.write_string("text", texts[i]);
      }
      writer.write_number("number", numbers[i]);
      writer.end_entry();
    }
  }
};

// Builds a std::string from a pointer and a length, so zero bytes inside are kept.
std::string bytes(const char* data, size_t size) {
  return std::string(data, size);
}

/** What a file gave: one line per "value" entry, and the error, if any. */
struct Reading {
  // One "text / number" line per entry, in reading order. On failure it may still hold the entries
  // read before the error.
  std::vector<std::string> values;
  std::string error;
  // How many pieces split_statements cuts the content into at the given size, counted apart from
  // the run itself.
  size_t pieces = 0;
};

/** Reads "value" entries, cut in pieces of at least min_chunk_size bytes. */
Reading read_values(const std::string& content, size_t min_chunk_size) {
  Reading reading;
  // SIZE_MAX as the size keeps the whole content in one piece.
  reading.pieces = LuaImporter::split_statements(content, min_chunk_size).size();
  LuaImporter importer(content, "cut.dat");
  // Makes the run cut at the same size whose piece count was taken above.
  importer.set_min_chunk_size(min_chunk_size);
  importer.add_entry("value", [&reading](const LuaTable& table) {
    table.check_fields({ "text", "number" });
    // number_to_string formats the value as the writer would, so equal values from a whole and a
    // cut reading give equal lines.
    reading.values.push_back(table.opt_string("text", "") + " / " +
                             LuaWriter::number_to_string(table.opt_number("number", 0)));
  });
  if (!importer.run()) {
    reading.error = importer.get_error().to_string();
  }
  return reading;
}

}  // namespace

class TestLuaData : public QObject {
  Q_OBJECT

private slots:
  void string_literals_read_back_identically_data();
  void string_literals_read_back_identically();
  void numbers_read_back_exactly_data();
  void numbers_read_back_exactly();
  void layout_is_stable();
  void hostile_and_broken_files_are_refused_data();
  void hostile_and_broken_files_are_refused();
  void error_names_file_and_line();
  void big_files_are_split_at_statements();
  void big_file_error_line_is_absolute();
  void top_level_locals_keep_the_file_whole();
  void cut_and_whole_files_read_the_same_data();
  void cut_and_whole_files_read_the_same();
  void hostile_files_are_refused_in_bounded_time_and_memory_data();
  void hostile_files_are_refused_in_bounded_time_and_memory();
  void repeated_imports_give_their_memory_back();
  void failed_export_keeps_the_old_file();
  void big_export_is_written_in_pieces_data();
  void big_export_is_written_in_pieces();
  void export_keeps_permissions_and_follows_links();
  void field_lines_data();
  void field_lines();
  void mapped_files_read_as_read_file_reads_them_data();
  void mapped_files_read_as_read_file_reads_them();
  void file_cut_while_read_is_refused_data();
  void file_cut_while_read_is_refused();
  void file_written_while_read_is_refused_data();
  void file_written_while_read_is_refused();
};

void TestLuaData::string_literals_read_back_identically_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::newRow("empty") << QByteArray("");
  QTest::newRow("quote") << QByteArray("say \"hi\"");
  QTest::newRow("single quote") << QByteArray("it's");
  QTest::newRow("backslash") << QByteArray("C:\\quests\\new\\");
  QTest::newRow("newlines") << QByteArray("one\ntwo\r\nthree\n");
  // The explicit size of 5 keeps the zero byte and the digits after it. Lua decimal escapes take
  // up to three digits, so "\0" followed by "123" must not be written as \0123, which reads back
  // as the single byte 123.
  QTest::newRow("nul and digits") << QByteArray("a\0" "123", 5);
  // The size of 9 keeps every control byte, including the ESC that starts a terminal colour
  // sequence.
  QTest::newRow("control bytes") << QByteArray("\x01\x02\x1b[31m\x7f\t", 9);
  QTest::newRow("utf-8") << QByteArray("Élodie — 日本語 🎮");
  QTest::newRow("invalid utf-8") << QByteArray("\xff\xfe\x80", 3);
  QTest::newRow("long bracket") << QByteArray("]] [[ ]==] --[[");
  // A quote that would end a naively written string early, followed by code; read back, it must
  // still be plain text.
  QTest::newRow("lua code") << QByteArray("\") os.execute(\"rm -rf /\") --");
  QTest::newRow("lines") << QByteArray("Welcome!  \n\tIndented, trailing spaces  \n\nÉlodie — 日本語\n");
  // A long string drops a line feed right after its opening bracket, so leading line feeds must
  // survive the writer's choice of form.
  QTest::newRow("first byte a line feed") << QByteArray("\n\nafter two line feeds");
  QTest::newRow("only a line feed") << QByteArray("\n");
  // A final "]" written directly before "]]" would give "b]]]", which closes after "b" and leaves
  // a stray bracket.
  QTest::newRow("lines ending with a bracket") << QByteArray("a\nb]");
  // A final "]=" would join a level-one closing "]=]" in the same way and end the string early.
  QTest::newRow("lines ending with a bracket and equals") << QByteArray("a\nb]=");
  QTest::newRow("lines holding brackets") << QByteArray("a\n]]\n[[\n]=]\n[=[\n");
  QTest::newRow("lines with a carriage return") << QByteArray("a\r\nb\rc\n");
  QTest::newRow("lines with a quote and backslash") << QByteArray("\"quoted\"\nC:\\path\\\n");
  QTest::newRow("lines with lua code") << QByteArray("]]) os.execute('rm -rf /') --[[\n");
}

// Each text is written both as a quoted string and as lines. Export, import and export again must
// give the same text and the same bytes.
void TestLuaData::string_literals_read_back_identically() {
  QFETCH(QByteArray, text);
  // Both as a quoted string and as a text that may become a long string.
  for (const bool as_lines : { false, true }) {
    ValueFile file;
    file.texts_as_lines = as_lines;
    file.texts = { bytes(text.constData(), static_cast<size_t>(text.size())) };
    file.numbers = { 1 };
    std::string exported;
    QVERIFY(file.export_to_buffer(exported));

    ValueFile reread;
    reread.texts_as_lines = as_lines;
    QVERIFY2(reread.import_from_buffer(exported, "test.dat"), reread.get_last_error().to_string().c_str());
    QCOMPARE(reread.texts.size(), size_t(1));
    QCOMPARE(reread.texts[0], file.texts[0]);

    std::string exported_again;
    QVERIFY(reread.export_to_buffer(exported_again));
    // Equal bytes on the second export show that the writer picks the same form for the same text
    // every time.
    QCOMPARE(exported_again, exported);
  }
}

void TestLuaData::numbers_read_back_exactly_data() {
  QTest::addColumn<double>("number");
  QTest::newRow("zero") << 0.0;
  QTest::newRow("negative integer") << -42.0;
  QTest::newRow("fraction") << 0.1;
  QTest::newRow("third") << 1.0 / 3.0;
  QTest::newRow("big") << 1e20;
  QTest::newRow("small") << -2.5e-7;
}

void TestLuaData::numbers_read_back_exactly() {
  QFETCH(double, number);
  // A comma as decimal point in the C locale must not leak into files.
  const char* old_locale = setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old_locale != nullptr ? old_locale : "C";
  // de_DE uses a comma as the decimal separator, so a writer that formats through the C locale
  // would write 0,1, which Lua does not read as one number.
  QVERIFY2(setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr, "the set-up installs the de_DE.UTF-8 locale");

  ValueFile file;
  file.texts = { "x" };
  file.numbers = { number };
  std::string exported;
  QVERIFY(file.export_to_buffer(exported));
  // The original numeric locale is restored before the import, so later tests run in it again.
  setlocale(LC_NUMERIC, saved.c_str());

  ValueFile reread;
  QVERIFY2(reread.import_from_buffer(exported, "test.dat"), exported.c_str());
  QCOMPARE(reread.numbers[0], number);
}

// The exact layout: the kind and "{" on a line, each field on its own line with two spaces before
// it and a comma after it, then "}" and an empty line. 1 is written without a fraction.
void TestLuaData::layout_is_stable() {
  ValueFile file;
  file.texts = { "a", "b" };
  file.numbers = { 1, 2.5 };
  std::string exported;
  QVERIFY(file.export_to_buffer(exported));
  QCOMPARE(QString::fromStdString(exported),
           QString("value{\n  text = \"a\",\n  number = 1,\n}\n\n"
                   "value{\n  text = \"b\",\n  number = 2.5,\n}\n\n"));
}

void TestLuaData::hostile_and_broken_files_are_refused_data() {
  QTest::addColumn<QByteArray>("content");
  // An empty message matches any error, because every string contains the empty string.
  QTest::addColumn<QString>("expected_message");  // Alternatives split by "|".

  QTest::newRow("os.execute") << QByteArray("os.execute('touch /tmp/velmora_pwned')\nvalue{ text = 'x' }\n")
                              << "attempt to index global 'os'";
  QTest::newRow("io.open") << QByteArray("value{ text = io.open('/etc/passwd'):read('*a') }\n")
                           << "attempt to index global 'io'";
  QTest::newRow("require") << QByteArray("require('os')\n") << "attempt to call global 'require'";
  QTest::newRow("load") << QByteArray("load('x = 1')()\n") << "attempt to call global 'load'";
  QTest::newRow("loadstring") << QByteArray("loadstring('x = 1')()\n") << "attempt to call global 'loadstring'";
  QTest::newRow("dofile") << QByteArray("dofile('/etc/passwd')\n") << "attempt to call global 'dofile'";
  // Method calls on strings go through the string metatable. The sandbox leaves ('x'):rep without
  // one, so the huge repeat never starts.
  QTest::newRow("string methods") << QByteArray("value{ text = ('x'):rep(1000000000) }\n") << "attempt to index";
  QTest::newRow("setmetatable") << QByteArray("setmetatable({}, {})\n") << "attempt to call global 'setmetatable'";
  QTest::newRow("endless loop") << QByteArray("while true do end\n") << "too many instructions";
  QTest::newRow("endless recursion") << QByteArray("function f() return f() end f()\n") << "too many instructions";
  // Each doubling copies the whole string: on a busy machine the clock may stop it before the memory limit.
  QTest::newRow("huge string") << QByteArray("local s = 'xxxxxxxxxxxxxxxx'\nwhile true do s = s .. s end\n")
                               << "not enough memory|takes too long";
  // No message is given here: only the refusal, the time and the absence of effects are checked.
  QTest::newRow("huge table") << QByteArray("t = {}\nfor i = 1, 1e9 do t[i] = i end\n") << "";
  QTest::newRow("syntax error") << QByteArray("value{ text = 'a' \n") << "expected";
  QTest::newRow("unknown entry") << QByteArray("value{ text = 'a' }\nbanana{ text = 'b' }\n")
                                 << "attempt to call global 'banana'";
  QTest::newRow("unknown field") << QByteArray("value{ text = 'a', colour = 3 }\n") << "Unknown field 'colour'";
  QTest::newRow("wrong type") << QByteArray("value{ text = 42 }\n")
                              << "Bad field 'text' in value (string expected, got number)";
  QTest::newRow("not a table") << QByteArray("value('x')\n") << "table expected";
  // Starts with the LuaJIT bytecode signature. Only the refusal is checked, whatever the message.
  QTest::newRow("binary chunk") << QByteArray("\x1bLJ\x02\x00\x00", 6) << "";
  // error is not provided in the sandbox, so a file cannot raise an error of its own choosing.
  QTest::newRow("error call") << QByteArray("error('stop')\n") << "attempt to call global 'error'";
}

void TestLuaData::hostile_and_broken_files_are_refused() {
  QFETCH(QByteArray, content);
  QFETCH(QString, expected_message);

  ValueFile file;
  file.texts = { "kept" };
  file.numbers = { 7 };
  // Removes the marker first, so a file left by an earlier run cannot decide the final check.
  QFile::remove("/tmp/velmora_pwned");

  QElapsedTimer timer;
  timer.start();
  const bool ok = file.import_from_buffer(content.toStdString(), "hostile.dat");
  QVERIFY(!ok);
  // The 15 seconds cover the whole refusal, including the time the instruction and memory limits
  // take to stop the file.
  QVERIFY2(timer.elapsed() < 15000, "the sandbox must stop a hostile file quickly");

  const QString message = QString::fromStdString(file.get_last_error().to_string());
  QVERIFY2(message.startsWith("hostile.dat"), qPrintable(message));
  // Alternatives are separated by "|", and the check passes if the message holds any one of them.
  const QStringList accepted = expected_message.split('|');  // Any one of them.
  QVERIFY2(std::any_of(accepted.begin(), accepted.end(), [&](const QString& part) { return message.contains(part); }),
           qPrintable(message));
  // Without effect: the object is unchanged and nothing ran outside.
  QCOMPARE(file.texts, std::vector<std::string>{ "kept" });
  QCOMPARE(file.numbers, std::vector<double>{ 7 });
  // The marker file would exist only if the os.execute row had run outside the sandbox.
  QVERIFY(!QFile::exists("/tmp/velmora_pwned"));
}

void TestLuaData::error_names_file_and_line() {
  ValueFile file;
  const std::string content = "value{ text = 'a' }\n\n-- comment\nvalue{ text = 'b', number = 'x' }\n";
  QVERIFY(!file.import_from_buffer(content, "data/x.dat"));
  QCOMPARE(file.get_last_error().file, std::string("data/x.dat"));
  QCOMPARE(file.get_last_error().line, 4);
  QCOMPARE(QString::fromStdString(file.get_last_error().to_string()),
           QString("data/x.dat:4: Bad field 'number' in value (number expected, got string)"));
}

void TestLuaData::big_files_are_split_at_statements() {
  // More distinct constants than one Lua function may hold.
  std::string content;
  // Each entry adds a distinct string and a distinct number, so 40,000 entries exceed a single
  // function's limit unless the file is cut.
  const int count = 40000;
  for (int i = 0; i < count; ++i) {
    content += "value{\n  text = \"text number " + std::to_string(i) + "\",\n  number = " +
               std::to_string(i) + ".5,\n}\n\n";
  }
  // 64 KB is the smallest piece. Each piece must start at an entry, and the pieces must cover the
  // content with no gap or overlap.
  const auto chunks = LuaImporter::split_statements(content, 64 * 1024);
  QVERIFY(chunks.size() > 1);
  size_t covered = 0;
  for (const auto& chunk : chunks) {
    // Each piece starts exactly where the previous one ended.
    QCOMPARE(chunk.offset, covered);
    QCOMPARE(content.substr(chunk.offset, 6), std::string("value{"));
    covered += chunk.size;
  }
  QCOMPARE(covered, content.size());

  ValueFile file;
  QVERIFY2(file.import_from_buffer(content, "big.dat"), file.get_last_error().to_string().c_str());
  QCOMPARE(file.texts.size(), size_t(count));
  QCOMPARE(file.texts.back(), "text number " + std::to_string(count - 1));
  // Entry i holds the number i + 0.5, so index 1234 holds 1234.5.
  QCOMPARE(file.numbers[1234], 1234.5);
}

void TestLuaData::big_file_error_line_is_absolute() {
  std::string content;
  for (int i = 0; i < 20000; ++i) {
    // Each entry takes four lines: "value{", the text line, "}" and an empty line.
    content += "value{\n  text = \"" + std::to_string(i) + "\",\n}\n\n";  // 4 lines each
  }
  content += "value{\n  text = 3,\n}\n";
  ValueFile file;
  QVERIFY(!file.import_from_buffer(content, "big.dat"));
  // The error is reported at the entry's first line, counted in the whole file.
  QCOMPARE(file.get_last_error().line, 20000 * 4 + 1);
}

void TestLuaData::top_level_locals_keep_the_file_whole() {
  // A top-level local is visible only in the chunk that declares it. Later pieces would read
  // shared as nil, so the file must stay one piece.
  std::string content = "local shared = 'from a local'\n";
  for (int i = 0; i < 5000; ++i) {
    content += "value{ text = shared, number = " + std::to_string(i) + " }\n";
  }
  QCOMPARE(LuaImporter::split_statements(content, 1024).size(), size_t(1));
  ValueFile file;
  QVERIFY2(file.import_from_buffer(content, "locals.dat"), file.get_last_error().to_string().c_str());
  QCOMPARE(file.texts.back(), std::string("from a local"));

  // Long strings and comments holding entry-like text are not cut inside.
  std::string tricky;
  for (int i = 0; i < 3000; ++i) {
    // Each line holds two entries: the long-string one and the "x\"y" one. The value{ } inside the
    // long string and the comment is text, so 3,000 lines give 6,000 entries, and texts[1] is the
    // second entry of the first line.
    tricky += "value{ text = [==[\n]] value{ text = 'no' }\n]==] } --[[ value{ } ]] value{ text = \"x\\\"y\" }\n";
  }
  ValueFile tricky_file;
  QVERIFY2(tricky_file.import_from_buffer(tricky, "tricky.dat"), tricky_file.get_last_error().to_string().c_str());
  QCOMPARE(tricky_file.texts.size(), size_t(6000));
  QCOMPARE(tricky_file.texts[1], std::string("x\"y"));
}

void TestLuaData::cut_and_whole_files_read_the_same_data() {
  // Each "@" becomes enough entries to pass the size at which files are cut;
  // a "^" first, entries up to a few bytes before that size.
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("cut");  // Whether the file is read in several pieces.

  // The first line starts with "#". Whole and cut readings must agree on whether the [==[ on that
  // line opens a long string, or the ghost entry would appear in only one of them.
  QTest::newRow("first line starting with #")
      << QByteArray("#!/usr/bin/env velmora [==[\n@--]==] value{ text = \"ghost\" }\n@") << true;
  QTest::newRow("byte order mark, then a line starting with #")
      << QByteArray("\xEF\xBB\xBF# [[\n@--]] value{ text = \"ghost\" }\n@") << true;
  // A scan that took bytes from 0x80 for a word boundary would see the keywords end and if inside
  // these names and miscount the nesting of do and end.
  QTest::newRow("names holding keywords after bytes from 0x80")
      << QByteArray("do \xC3\xA9" "end = 1\n@ \xC3\xA9" "if = 2 end\n@value{ text = \"after\" }\n@") << true;
  QTest::newRow("name starting with a byte order mark")
      << QByteArray("@value{ text = \"a\" }\xEF\xBB\xBFvalue{ text = \"bom\" }\n@") << true;
  // Brackets of different levels inside long strings and comments must not end them early. "--[=x"
  // is an ordinary line comment, not a long one.
  QTest::newRow("long strings and comments")
      << QByteArray("@value{ text = [==[\n]] value{ text = 'no' }\n]==] } --[=[ value{ } ]] ]=]\n"
                    "@--[==[\n@\n]==] value{ text = [[a]=]b]] } --[=x value{ text = 'no' }\n@") << true;
  QTest::newRow("escaped quotes and other escapes")
      << QByteArray("@value{ text = \"a\\\"b\\\\\" } value{ text = 'it\\'s' } value{ text = \"\\z\n   x\" }\n"
                    "value{ text = \"\\x22 value{ text = 'no' } \\u{48}\\065\\\n\" } value{ text = \"\\\\\" }\n@") << true;
  // In 0x1e+1 the e is a hex digit, so "+1" is an addition, not an exponent. "1 ..2" joins the two
  // numbers into the text "12".
  QTest::newRow("numbers")
      << QByteArray("@value{ number = 0x1p4 } value{ number = 0x1e+1 } value{ number = 1e+5 } "
                    "value{ number = 0xA.8p0 } value{ number = .5 } value{ text = 1 ..2 }\n@") << true;
  // The padding from "@" lands inside the [[ ]] of a while header, so the only point between
  // statements is after "end".
  QTest::newRow("loop header over a cut")
      << QByteArray("@while value{ text = [[@]] } x do end\n@") << true;
  QTest::newRow("repeat until a call")
      << QByteArray("@repeat value{ text = \"r\" } until true value{ text = \"after\" }\n@") << true;
  QTest::newRow("runtime error before a syntax error")
      << QByteArray("value{ text = 1 }\n@value{ text = = }\n@") << true;
  // f is defined in one piece and called in the next. Globals carry over, and the error must still
  // name the line inside f.
  QTest::newRow("function of one piece failing in another")
      << QByteArray("function f()\n  value{ text = 5 }\nend\n@f()\n") << true;
  QTest::newRow("unmatched bracket in a later piece")
      << QByteArray("@value(\n{ text = 'x' }}\n@") << true;
  // "a, b" only shows what kind of statement it starts once a later token arrives. The statement
  // begins 4 bytes before the cut size, and the row expects the file to stay one piece.
  QTest::newRow("statement starting with a list of names")
      << QByteArray("^a, b{}\nvalue{ text = 'x' }\n@") << false;
  QTest::newRow("list of names of fields and calls")
      << QByteArray("^a.x, b[1], c{}\nvalue{ text = 'x' }\n@") << false;
  QTest::newRow("list of names after a statement ending with a number")
      << QByteArray("^x = 1 a, b{}\nvalue{ text = 'x' }\n@") << false;
  QTest::newRow("list of names, a call with a table holding ;")
      << QByteArray("^a, b{ x = 1; y = 2 }\nc{}\nvalue{ text = 'x' }\n@") << false;
  // The top-level ";" ends the statement, and here the row expects the file to be cut.
  QTest::newRow("list of names, then ; at the top level")
      << QByteArray("^a, b{ x = 1 };\nc{}\nvalue{ text = 'x' }\n@") << true;
  QTest::newRow("list of names assigned, then entries")
      << QByteArray("^a, b = value{ text = 'x' }, 2\nvalue{ text = 'y' }\n@") << true;
  // The function never closes, so no point between statements follows it, and the whole reading
  // ends in a syntax error.
  QTest::newRow("unclosed function at the end")
      << QByteArray("@function f()\n  value{ text = 'x' }\n") << false;
  // The row expects a file with a top-level label to stay in one piece.
  QTest::newRow("label at the top level")
      << QByteArray("@::top:: value{ text = 'x' }\n@") << false;
}

void TestLuaData::cut_and_whole_files_read_the_same() {
  QFETCH(QByteArray, text);
  QFETCH(bool, cut);

  std::string padding;
  // 3,500 entries of 22 bytes give 77,000 bytes per "@", more than the 65,536-byte cut size.
  for (int i = 0; i < 3500; ++i) {
    padding += "value{ text = \"pad\" }\n";
  }
  const size_t cut_size = 64 * 1024;
  std::string content;
  for (const char c : text) {
    if (c == '@') {
      content += padding;
    } else if (c == '^') {
      const std::string entry = "value{ text = \"pad\" }\n";
      // Adds entries while they stay below cut_size - 4, then pads with spaces to exactly 65,532
      // bytes. This needs "^" to come first in the row, while the content is still shorter than
      // that.
      while (content.size() + entry.size() < cut_size - 4) {
        content += entry;
      }
      content += std::string(cut_size - 4 - content.size(), ' ');
    } else {
      content += c;
    }
  }

  QVERIFY(content.size() > cut_size);
  // SIZE_MAX keeps the whole file in one piece, which makes it the reference reading.
  const Reading whole = read_values(content, SIZE_MAX);
  const Reading pieces = read_values(content, cut_size);
  QCOMPARE(whole.pieces, size_t(1));
  // More than one piece must match the row's flag.
  QCOMPARE(pieces.pieces > 1, cut);
  // Both readings must fail with the same message, or both succeed.
  QCOMPARE(QString::fromStdString(pieces.error), QString::fromStdString(whole.error));
  // A failed import keeps nothing: the entries count when the file is read.
  if (whole.error.empty()) {
    QCOMPARE(pieces.values.size(), whole.values.size());
    QVERIFY(pieces.values == whole.values);
  }
}

void TestLuaData::hostile_files_are_refused_in_bounded_time_and_memory_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("kind");  // "map", "resource list" or "dialogs"

  QTest::newRow("endless concatenation of a big string") << "endless_concatenation.dat" << "map";
  QTest::newRow("one list of 5000 user properties in every tile") << "one_table_in_every_tile.dat" << "map";
  QTest::newRow("a 16 MB string in every tile") << "big_string_in_every_tile.dat" << "map";
  QTest::newRow("ids of 1 MB") << "big_ids.dat" << "resource list";
  QTest::newRow("a 16 MB property in every dialog") << "big_property_in_every_dialog.dat" << "dialogs";
  QTest::newRow("one table of 500,000 properties in every dialog") << "one_table_in_every_dialog.dat"
                                                                   << "dialogs";
}

void TestLuaData::hostile_files_are_refused_in_bounded_time_and_memory() {
  QFETCH(QString, file);
  QFETCH(QString, kind);

  const QString path = QString(VELMORA_TEST_SOURCE_DIR) + "/fixtures/hostile/" + file;
  const std::string content = TestSupport::read_file(path).toStdString();
  // The fixtures are tiny; what they would build when run is what the limits have to stop.
  QVERIFY(!content.empty() && content.size() < 200);
  std::unique_ptr<LuaData> data;
  if (kind == "map") {
    data = std::make_unique<MapData>();
  } else if (kind == "resource list") {
    data = std::make_unique<QuestDatabase>();
  } else {
    data = std::make_unique<DialogResources>();
  }

  // Resetting the peak resident size (VmHWM) lets the growth measured below come from this import
  // alone.
  if (!TestSupport::reset_peak_resident_size()) {
    QSKIP("The system does not let a process reset its peak resident size");
  }
  const qint64 resident_before = TestSupport::process_status_kb("VmRSS");
  QElapsedTimer timer;
  timer.start();
  // Code, which the literal reader hands over to LuaJIT, with its bounds.
  LuaReader reader = LuaReader::LITERAL;
  // reader is written back by the import, so the check below can see which reader ended up running
  // the file.
  QVERIFY(!data->import_from_buffer(content, file.toStdString(), LuaReader::LITERAL, &reader));
  const qint64 elapsed = timer.elapsed();
  QCOMPARE(reader == LuaReader::LUA, true);
  // VmHWM and VmRSS are in kB: the rise of the peak over the earlier resident size, divided by
  // 1024, gives MB.
  const qint64 peak_growth_mb = (TestSupport::process_status_kb("VmHWM") - resident_before) / 1024;

  const QString message = QString::fromStdString(data->get_last_error().to_string());
  QVERIFY2(message.contains("not enough memory to read the file") || message.contains("takes too long"),
           qPrintable(message));
  QVERIFY2(elapsed < 5000, qPrintable(QString("refused after %1 ms").arg(elapsed)));
  // 256 MB is far below the 16 MB per tile or per dialog that the fixtures would build if the
  // limits failed.
  QVERIFY2(peak_growth_mb < 256, qPrintable(QString("%1 MB more at the peak").arg(peak_growth_mb)));
}

void TestLuaData::repeated_imports_give_their_memory_back() {
  // Each import fills some 15 MB of Lua memory (60,000 strings of 200
  // bytes), which must all be given back once the import is over, whether it
  // went well or failed afterwards.
  const std::string fill = "t = {}\ns = '" + std::string(200, 'x') +
      "'\nfor i = 1, 60000 do t[i] = s .. i end\nvalue{ text = 'a' }\n";
  const std::string fill_then_fail = fill + "value{ text = 1 }\n";
  // The ValueFile objects live only inside the lambda, so they are destroyed before each memory
  // reading.
  const auto import_both = [&]() {
    ValueFile good;
    QVERIFY2(good.import_from_buffer(fill, "fill.dat"), good.get_last_error().to_string().c_str());
    QCOMPARE(good.texts, std::vector<std::string>{ "a" });
    ValueFile bad;
    // The same fill followed by an entry with a numeric text, so this import fails only after the
    // memory is filled.
    QVERIFY(!bad.import_from_buffer(fill_then_fail, "fail.dat"));
  };
  // A first round before the baseline, so one-time allocations are not counted as growth.
  import_both();
  const qint64 resident_before = TestSupport::process_status_kb("VmRSS");
  QVERIFY(resident_before > 0);
  for (int i = 0; i < 10; ++i) {
    import_both();
  }
  const qint64 growth_mb = (TestSupport::process_status_kb("VmRSS") - resident_before) / 1024;
  // 10 rounds of 2 imports each fill about 15 MB per import. A rise under 40 MB shows the memory
  // is given back.
  QVERIFY2(growth_mb < 40, qPrintable(QString("%1 MB more after 20 imports").arg(growth_mb)));
}

void TestLuaData::failed_export_keeps_the_old_file() {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/readonly";
  QVERIFY(QDir().mkpath(folder));
  const QString path = folder + "/values.dat";
  TestSupport::write_file(path, "value{\n  text = \"old\",\n  number = 1,\n}\n\n");
  QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

  const std::string file_name = path.toStdString();
  // The callback returns 0 if the export failed with the expected message, 1 if it succeeded, and
  // 2 for any other message. The result is compared outside the callback.
  const int result = TestSupport::run_with_read_only_folder(folder, [&file_name]() {
    ValueFile file;
    file.texts = { "new" };
    file.numbers = { 2 };
    if (file.export_to_file(file_name)) {
      return 1;
    }
    // What failed, then the system's reason on its own line.
    return file.get_last_error().message == "Cannot write file '" + file_name + "'\n" + std::strerror(EACCES)
               ? 0
               : 2;
  });
  QCOMPARE(result, 0);
  QCOMPARE(TestSupport::read_file(path), QByteArray("value{\n  text = \"old\",\n  number = 1,\n}\n\n"));
  // Only the old file is left in the folder: nothing else the export may have made remains there.
  QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList{ "values.dat" });
}

void TestLuaData::big_export_is_written_in_pieces_data() {
  // 30,000 lies well past the first megabyte of output, so earlier pieces have already gone to the
  // disk when the failure comes.
  QTest::addColumn<int>("failing_entry");  // The entry whose writing fails, -1 for none.

  QTest::newRow("whole file") << -1;
  QTest::newRow("failing after pieces were written") << 30000;
}

void TestLuaData::big_export_is_written_in_pieces() {
  // A file of megabytes goes to the disk piece after piece: the same bytes as
  // one written whole, and a failure late in it leaves the old file.
  QFETCH(int, failing_entry);

  // Throws LuaDataException at the chosen entry. The checks below expect export_to_file to turn
  // this into its last error, prefixed with the path.
  class FailingFile : public ValueFile {
  public:
    int failing_entry = -1;

  protected:
    void export_to_lua(LuaWriter& writer) const override {
      for (size_t i = 0; i < texts.size(); ++i) {
        if (static_cast<int>(i) == failing_entry) {
          throw LuaDataException("cannot write entry " + std::to_string(i));
        }
        writer.begin_entry("value");
        writer.write_string("text", texts[i]);
        writer.write_number("number", numbers[i]);
        writer.end_entry();
      }
    }
  };

  QTemporaryDir dir;
  const QString path = dir.path() + "/values.dat";
  TestSupport::write_file(path, "value{\n  text = \"old\",\n  number = 1,\n}\n\n");
  FailingFile file;
  file.failing_entry = failing_entry;
  // 40,000 entries give more than 1 MB of output, as checked below.
  for (int i = 0; i < 40000; ++i) {
    file.texts.push_back("text number " + std::to_string(i));
    file.numbers.push_back(i);
  }

  const bool written = file.export_to_file(path.toStdString());
  QCOMPARE(written, failing_entry < 0);
  if (written) {
    // Makes sure the buffer export runs to the end, so it can be compared with the file written in
    // pieces.
    file.failing_entry = -1;
    std::string whole;
    QVERIFY(file.export_to_buffer(whole));
    QVERIFY(whole.size() > 1024 * 1024);
    QCOMPARE(TestSupport::read_file(path).toStdString(), whole);
  } else {
    // The message is the path, ": ", then the text of the exception.
    QCOMPARE(file.get_last_error().to_string(), path.toStdString() + ": cannot write entry 30000");
    QCOMPARE(TestSupport::read_file(path), QByteArray("value{\n  text = \"old\",\n  number = 1,\n}\n\n"));
  }
  // Neither a completed nor a failed export leaves any file other than values.dat in the folder.
  QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList{ "values.dat" });
}

void TestLuaData::export_keeps_permissions_and_follows_links() {
  QTemporaryDir dir;
  const QString real = dir.path() + "/real.dat";
  const QString link = dir.path() + "/link.dat";
  TestSupport::write_file(real, "");
  // The mode is rw-r--r--. The export must write through the link into real.dat and keep these
  // bits.
  QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  QVERIFY(QFile::link(real, link));

  ValueFile file;
  file.texts = { "through the link" };
  file.numbers = { 3 };
  QVERIFY(file.export_to_file(link.toStdString()));
  // The link must still be a link: if the export had replaced it with a new file, real.dat would
  // not hold the new text.
  QVERIFY(QFileInfo(link).isSymLink());
  QVERIFY(TestSupport::read_file(real).contains("through the link"));
  // Only the read and write bits are compared, so any other bits do not matter. Group and others
  // must still lack write access.
  QCOMPARE(QFile::permissions(real) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                       QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
           QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

void TestLuaData::field_lines_data() {
  // What a field is written as: each field is put together in one piece where it
  // can, and written part by part where it cannot; both give the one layout.
  QTest::addColumn<WriteFields>("write");
  QTest::addColumn<QString>("expected");

  const std::string long_name(70, 'n');
  const std::string long_text(300, 't');
  // The smallest 32-bit value, written in full with its sign.
  QTest::newRow("integer") << WriteFields([](LuaWriter& writer) { writer.write_int("x", -2147483648LL); })
                           << "  x = -2147483648,\n";
  // The largest value a long long can hold.
  QTest::newRow("biggest integer")
      << WriteFields([](LuaWriter& writer) { writer.write_int("big", 9223372036854775807LL); })
      << "  big = 9223372036854775807,\n";
  QTest::newRow("booleans") << WriteFields([](LuaWriter& writer) {
    writer.write_bool("on", true);
    writer.write_bool("off", false);
  }) << "  on = true,\n  off = false,\n";
  QTest::newRow("string") << WriteFields([](LuaWriter& writer) { writer.write_string("pattern", "wall.left"); })
                          << "  pattern = \"wall.left\",\n";
  QTest::newRow("empty string") << WriteFields([](LuaWriter& writer) { writer.write_string("name", ""); })
                                << "  name = \"\",\n";
  // The byte 1 is written as \001 with three digits, so a digit after it cannot join the escape.
  // The size of 7 keeps that byte.
  QTest::newRow("string with escapes")
      << WriteFields([](LuaWriter& writer) { writer.write_string("text", std::string("a\"b\\c\n\x01", 7)); })
      << "  text = \"a\\\"b\\\\c\\n\\001\",\n";
  QTest::newRow("long string")
      << WriteFields([long_text](LuaWriter& writer) { writer.write_string("text", long_text); })
      << QString::fromStdString("  text = \"" + long_text + "\",\n");
  QTest::newRow("long name") << WriteFields([long_name](LuaWriter& writer) { writer.write_int(long_name, 1); })
                             << QString::fromStdString("  " + long_name + " = 1,\n");
  // A keyword cannot be a bare field name in Lua, so it is written as a quoted key in brackets.
  QTest::newRow("keyword name") << WriteFields([](LuaWriter& writer) { writer.write_int("end", 1); })
                                << "  [\"end\"] = 1,\n";
  QTest::newRow("name starting with a digit")
      << WriteFields([](LuaWriter& writer) { writer.write_string("1st", "x"); }) << "  [\"1st\"] = \"x\",\n";
  QTest::newRow("name with a space") << WriteFields([](LuaWriter& writer) { writer.write_bool("a b", true); })
                                     << "  [\"a b\"] = true,\n";
  // The same lines through keys made ready once.
  QTest::newRow("key, integers") << WriteFields([](LuaWriter& writer) {
    const LuaWriter::Key key("width");
    // The values straddle changes in digit count (9/10, 99/100, 9999/10000), include negatives,
    // and end at the 32-bit minimum.
    for (const long long value : { 0LL, 7LL, 10LL, 99LL, 100LL, 9999LL, 10000LL, -1LL, -2147483648LL }) {
      writer.write_int(key, value);
    }
  }) << "  width = 0,\n  width = 7,\n  width = 10,\n  width = 99,\n  width = 100,\n  width = 9999,\n"
        "  width = 10000,\n  width = -1,\n  width = -2147483648,\n";
  QTest::newRow("key, strings and booleans") << WriteFields([](LuaWriter& writer) {
    const LuaWriter::Key key("pattern");
    writer.write_string(key, "wall.left");
    writer.write_string(key, "");
    writer.write_string(key, "a\"b\n");
    writer.write_bool(key, true);
    writer.write_bool(key, false);
  }) << "  pattern = \"wall.left\",\n  pattern = \"\",\n  pattern = \"a\\\"b\\n\",\n"
        "  pattern = true,\n  pattern = false,\n";
  QTest::newRow("key, keyword") << WriteFields([](LuaWriter& writer) { writer.write_int(LuaWriter::Key("end"), 1); })
                                << "  [\"end\"] = 1,\n";
  QTest::newRow("key, long name") << WriteFields([long_name](LuaWriter& writer) {
    const LuaWriter::Key key(long_name);
    writer.write_int(key, 12);
    writer.write_string(key, "x");
  }) << QString::fromStdString("  " + long_name + " = 12,\n  " + long_name + " = \"x\",\n");
  // 100,000 bytes: a string bigger than a piece of the writer's output, according to the row name.
  const std::string huge_text(100000, 'h');
  QTest::newRow("key, string bigger than a piece")
      << WriteFields([huge_text](LuaWriter& writer) { writer.write_string(LuaWriter::Key("text"), huge_text); })
      << QString::fromStdString("  text = \"" + huge_text + "\",\n");
  QTest::newRow("long kind") << WriteFields([long_name](LuaWriter& writer) {
    // An entry with no fields is its kind and "{", then "}" and an empty line.
    writer.begin_entry(long_name + long_name);
    writer.end_entry();
  }) << QString::fromStdString(long_name + long_name + "{\n}\n\n");
}

void TestLuaData::field_lines() {
  QFETCH(WriteFields, write);
  QFETCH(QString, expected);
  std::string output;
  LuaWriter writer(output);
  write(writer);
  // The output is compared only after finish() has been called.
  writer.finish();
  QCOMPARE(QString::fromStdString(output), expected);
}

void TestLuaData::mapped_files_read_as_read_file_reads_them_data() {
  QTest::addColumn<QByteArray>("content");
  // Codes 1 and 2 test failure paths, and code 3 puts a file one byte over the limit.
  QTest::addColumn<int>("kind");  // 0 a file, 1 a folder, 2 nothing, 3 a file over the size allowed
  QTest::addColumn<size_t>("max_size");

  // 256 MB, a limit none of the rows comes near.
  const size_t any = 256u * 1024u * 1024u;
  QTest::newRow("small file") << QByteArray("value{ text = \"a\" }\n") << 0 << any;
  QTest::newRow("empty file") << QByteArray() << 0 << any;
  // The text fills its pages exactly, so the zero byte that must follow it falls outside them.
  QTest::newRow("one page exactly") << QByteArray(4096, 'x') << 0 << any;
  QTest::newRow("a page and a byte") << QByteArray(4097, 'y') << 0 << any;
  QTest::newRow("zero bytes inside") << QByteArray("a\0b\0", 4) << 0 << any;
  QTest::newRow("as big as allowed") << QByteArray(100, 'z') << 0 << size_t(100);
  QTest::newRow("bigger than allowed") << QByteArray(101, 'z') << 3 << size_t(100);
  QTest::newRow("folder") << QByteArray() << 1 << any;
  QTest::newRow("missing file") << QByteArray() << 2 << any;
}

void TestLuaData::mapped_files_read_as_read_file_reads_them() {
  QFETCH(QByteArray, content);
  QFETCH(int, kind);
  QFETCH(size_t, max_size);
  QTemporaryDir dir;
  const QString path = dir.path() + "/file.dat";
  if (kind == 1) {
    QVERIFY(QDir().mkpath(path));
  } else if (kind != 2) {
    TestSupport::write_file(path, content);
  }

  std::string expected;
  std::string expected_error;
  // read_file is the reference: the mapped file must match its success, its error text and its
  // bytes.
  const bool expected_success = FileTools::read_file(path.toStdString(), expected, expected_error, max_size);
  QCOMPARE(expected_success, kind == 0);

  FileTools::ReadOnlyFile file;
  std::string error;
  QCOMPARE(file.open(path.toStdString(), error, max_size), expected_success);
  QCOMPARE(error, expected_error);
  QCOMPARE(std::string(file.text()), expected);
  // A zero byte follows the text, as it follows a std::string's, for the readers.
  QCOMPARE(file.text().data()[file.text().size()], '\0');
  QVERIFY(!file.has_changed());
}

void TestLuaData::file_cut_while_read_is_refused_data() {
  QTest::addColumn<int>("reader");  // LuaReader
  QTest::addColumn<int>("kept_size");

  QTest::newRow("literal reader, cut to a piece") << int(LuaReader::LITERAL) << 5000;
  QTest::newRow("literal reader, emptied") << int(LuaReader::LITERAL) << 0;
  QTest::newRow("LuaJIT, cut to a piece") << int(LuaReader::LUA) << 5000;
}

void TestLuaData::file_cut_while_read_is_refused() {
  // Another program cuts the file shorter while it is mapped: the bytes it no
  // longer holds read as zeros instead of ending the process, and the import
  // fails whatever it read.
  QFETCH(int, reader);
  QFETCH(int, kept_size);
  QTemporaryDir dir;
  const QString path = dir.path() + "/values.dat";
  QByteArray content;
  // 2,000 entries come to well over 5,000 bytes, so cutting the file to 5,000 removes most of
  // them.
  for (int i = 0; i < 2000; ++i) {
    content += "value{ text = \"text number " + QByteArray::number(i) + "\", number = " + QByteArray::number(i) +
               " }\n";
  }
  TestSupport::write_file(path, content);

  FileTools::ReadOnlyFile file;
  std::string error;
  QVERIFY(file.open(path.toStdString(), error));
  QCOMPARE(file.text().size(), size_t(content.size()));
  // The file is shortened after it has been mapped, so the mapping is longer than the file.
  QVERIFY(QFile::resize(path, kept_size));

  int entries = 0;
  LuaImporter importer(file.text(), "values.dat", static_cast<LuaReader>(reader));
  // Lets the importer check the file for changes while it reads.
  importer.set_source_file(&file);
  importer.add_entry("value", [&entries](const LuaTable&) { ++entries; });
  QVERIFY(!importer.run());
  // The change ends the import with an error rather than asking for the import to start over.
  QVERIFY(!importer.must_start_over());
  QCOMPARE(importer.get_error().to_string(), std::string("values.dat: the file changed while it was read"));
  QVERIFY(file.has_changed());
  // Fewer than 2,000 entries: the entries lost past the cut cannot all have been read.
  QVERIFY(entries < 2000);
  // What the file still holds reads as it did; what it lost, as zeros or as
  // it was, never as anything else; a zero follows the text.
  QCOMPARE(QByteArray(file.text().data(), kept_size), content.left(kept_size));
  for (int i = kept_size; i < content.size(); ++i) {
    if (file.text()[i] != '\0' && file.text()[i] != content[i]) {
      QFAIL(qPrintable(QString("Byte %1 reads as neither").arg(i)));
    }
  }
  QCOMPARE(file.text().data()[file.text().size()], '\0');
}

void TestLuaData::file_written_while_read_is_refused_data() {
  QTest::addColumn<int>("reader");  // LuaReader
  QTest::addColumn<int>("last_bytes");  // The file's bytes after its whole pages.
  QTest::addColumn<QString>("change");

  QTest::newRow("grown, last page partly used") << int(LuaReader::LITERAL) << 404 << "grow";
  QTest::newRow("grown, whole pages") << int(LuaReader::LITERAL) << 0 << "grow";
  QTest::newRow("emptied, then written longer") << int(LuaReader::LITERAL) << 404 << "rewrite longer";
  QTest::newRow("emptied, then written longer, whole pages") << int(LuaReader::LITERAL) << 0
                                                             << "rewrite longer";
  QTest::newRow("written again, same size") << int(LuaReader::LITERAL) << 404 << "same size";
  QTest::newRow("LuaJIT, grown") << int(LuaReader::LUA) << 404 << "grow";
  QTest::newRow("LuaJIT, written again, same size") << int(LuaReader::LUA) << 0 << "same size";
}

void TestLuaData::file_written_while_read_is_refused() {
  // Another program (a text editor saving in place) writes the file again
  // while it is read: the reader never sees a byte past the size the file had
  // when it was opened, and the import fails whatever it read.
  QFETCH(int, reader);
  QFETCH(int, last_bytes);
  QFETCH(QString, change);
  const int page_size = static_cast<int>(sysconf(_SC_PAGESIZE));
  // With 4,096-byte pages and 404 last bytes, the size is 12,692.
  const int size = 3 * page_size + last_bytes;
  QTemporaryDir dir;
  const QString path = dir.path() + "/values.dat";
  QByteArray content;
  // Entries are added until they come within 64 bytes of size, then spaces pad the content to
  // exactly size.
  for (int i = 0; content.size() < size - 64; ++i) {
    content += "value{ text = \"text number " + QByteArray::number(i) + "\", number = " + QByteArray::number(i) +
               " }\n";
  }
  content += QByteArray(size - content.size(), ' ');
  TestSupport::write_file(path, content);
  {
    // Saved a while ago: a write now moves its time of modification.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Moving the modification time an hour back ensures that the write during the import changes
    // it, even on a filesystem whose timestamps are coarse.
    QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
  }

  // Names from the first bytes on, and far past the old end: a scan that
  // trusted the page after the text would run into them.
  QByteArray new_content = change == "same size" ? QByteArray(content).replace("text number", "TEXT NUMBER") :
                                                   QByteArray(size + 2 * page_size, 'x');
  FileTools::ReadOnlyFile file;
  std::string error;
  QVERIFY(file.open(path.toStdString(), error));
  QCOMPARE(file.text().size(), size_t(size));

  int entries = 0;
  LuaImporter importer(file.text(), "values.dat", static_cast<LuaReader>(reader));
  importer.set_source_file(&file);
  // The write happens when the first entry is read, so the file changes after reading has started.
  importer.add_entry("value", [&](const LuaTable&) {
    if (++entries == 1) {
      QFile writer(path);
      // "rewrite longer" empties the file and writes more than before. The other changes overwrite
      // in place from the first byte: "grow" makes the file longer, and "same size" replaces the
      // bytes.
      const QIODevice::OpenMode mode = change == "rewrite longer" ? QIODevice::WriteOnly | QIODevice::Truncate :
                                                                    QIODevice::ReadWrite;
      if (writer.open(mode)) {
        writer.write(new_content);
      }
    }
  });
  QVERIFY(!importer.run());
  QVERIFY(!importer.must_start_over());
  QCOMPARE(importer.get_error().to_string(), std::string("values.dat: the file changed while it was read"));
  // The write did reach the disk, so the refusal comes from a real change.
  QCOMPARE(TestSupport::read_file(path), new_content);
  // After the text, only zeros up to the end of its page, whatever the file holds now.
  const char* const text = file.text().data();
  // The end of the page holding the end of the text. 12,692 bytes with 4,096-byte pages gives
  // 16,384. A size of 12,288 also gives 16,384, so a whole extra page must read as zeros.
  const int page_end = (size / page_size + 1) * page_size;
  QCOMPARE(QByteArray(text + size, page_end - size), QByteArray(page_end - size, '\0'));
}

VELMORA_TEST_MAIN_CORE(TestLuaData)
#include "test_lua_data.moc"
