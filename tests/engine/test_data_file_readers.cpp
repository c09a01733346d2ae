// The two readers of data files, the literal reader and LuaJIT, give the same
// data or the same error (file, line, message) for every data file of the
// project and for texts that try every corner of Lua's syntax.
#include "data_file_readers.h"
#include "support/test_support.h"

#include <velmora/lua_importer.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>

#include <tuple>

using namespace Velmora;
using namespace VelmoraEditor;
using DataFileReaders::Kind;
using DataFileReaders::Reading;

// Registers Kind with Qt's meta-type system so it can be a QTest data column and be fetched with
// QFETCH.
Q_DECLARE_METATYPE(DataFileReaders::Kind)

namespace {

/** The kind of a data file of a quest, from its path; the recorder for the others. */
Kind kind_of(const QString& path) {
  // File names are checked before directories, so a project_db.dat under maps/ is read as a
  // resource list. A directory name matches anywhere in the path. Entity never comes out of here,
  // and unmatched files fall back to the recorder, which accepts any known entry.
  const QString name = QFileInfo(path).fileName();
  if (name == "project_db.dat") {
    return Kind::RESOURCES;
  }
  if (name == "quest.dat") {
    return Kind::QUEST;
  }
  if (name == "dialogs.dat") {
    return Kind::DIALOGS;
  }
  if (name == "strings.dat") {
    return Kind::STRINGS;
  }
  if (path.contains("/maps/")) {
    return Kind::MAP;
  }
  if (path.contains("/tilesets/")) {
    return Kind::TILESET;
  }
  if (path.contains("/sprites/")) {
    return Kind::SPRITE;
  }
  if (path.contains("/shaders/")) {
    return Kind::SHADER;
  }
  return Kind::RECORDER;
}

// Truncates to 2000 characters so that a failure on a large text, such as a 64 KiB string, keeps
// its message readable.
QString describe(const Reading& reading) {
  return QString::fromStdString(reading.to_string()).left(2000);
}

}  // namespace

class TestDataFileReaders : public QObject {
  Q_OBJECT

private slots:
  void project_files_read_the_same_data();
  void project_files_read_the_same();
  void tricky_texts_read_the_same_data();
  void tricky_texts_read_the_same();
  void big_literal_file_is_refused_by_the_memory_limit_data();
  void big_literal_file_is_refused_by_the_memory_limit();
  void numbers_of_the_ffi_are_read_safely_data();
  void numbers_of_the_ffi_are_read_safely();
};

// Every .dat file under the tests' parent folder and under assets becomes a row, named by its path
// relative to the root's parent.
void TestDataFileReaders::project_files_read_the_same_data() {
  QTest::addColumn<QString>("path");

  const QString tests = QDir::cleanPath(VELMORA_TEST_SOURCE_DIR "/..");
  const QString assets = QDir::cleanPath(VELMORA_TEST_SOURCE_DIR "/../../assets");
  int count = 0;
  for (const QString& root : { tests, assets }) {
    QDirIterator it(root, { "*.dat" }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (path.contains("/hostile/")) {
        continue;  // Stopped by the clock or the memory, whichever comes first: see test_lua_data.
      }
      QTest::newRow(qPrintable(QDir(QDir::cleanPath(root + "/..")).relativeFilePath(path))) << path;
      ++count;
    }
  }
  // Guards against the search finding nothing, which would let the test pass with no rows at all.
  QVERIFY2(count > 50, "the data files of the project are found");
}

void TestDataFileReaders::project_files_read_the_same() {
  QFETCH(QString, path);

  const std::string text = TestSupport::read_file(path).toStdString();
  const Kind kind = kind_of(path);
  // Each file is read twice. Read as its own kind, it goes through the data class's getters and
  // writer. Read as the recorder, every raw entry is dumped down to the bits of its numbers. In
  // both cases the literal-first and LuaJIT-only readings must match.
  for (const Kind reading_kind : { kind, Kind::RECORDER }) {
    const Reading literal = DataFileReaders::read(reading_kind, text, LuaReader::LITERAL);
    const Reading lua = DataFileReaders::read(reading_kind, text, LuaReader::LUA);
    QVERIFY2(DataFileReaders::same(literal, lua),
             qPrintable("literal reader: " + describe(literal) + "\nLuaJIT: " + describe(lua)));
    // The recorder's dump is not a file, so the checks of the writer's layout below apply only to
    // the data class.
    if (reading_kind == Kind::RECORDER) {
      continue;
    }
    // reader is the reader that finished the file: LITERAL if the literal reader handled all of
    // it, LUA if it handed the file over.
    const QString reader = literal.reader == LuaReader::LITERAL ? "the literal reader" : "LuaJIT";
    qInfo().noquote() << QFileInfo(path).fileName() << "read by" << reader;

    if (literal.success) {
      // A file in the writer's layout is read without LuaJIT, and so is what the writer makes of any file.
      if (literal.data == text) {
        QCOMPARE(reader, QString("the literal reader"));
      }
      // Reading the writer's output must go through the literal reader alone and give the same
      // text back, so that output is a fixed point of read and write.
      const Reading written = DataFileReaders::read(kind, literal.data, LuaReader::LITERAL);
      QVERIFY2(written.success, qPrintable(describe(written)));
      QCOMPARE(written.reader == LuaReader::LITERAL ? "literal reader" : "LuaJIT", "literal reader");
      QCOMPARE(written.data, literal.data);
    }
  }
}

// Each row gives the kind to read as, a text, and whether the literal reader finishes it alone. A
// false row can still succeed or fail, but its final data or error must match LuaJIT's.
void TestDataFileReaders::tricky_texts_read_the_same_data() {
  QTest::addColumn<Kind>("kind");
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("literal");  // Whether the literal reader reads it without LuaJIT.

  const auto row = [](const char* name, Kind kind, const QByteArray& text, bool literal) {
    QTest::newRow(name) << kind << text << literal;
  };
  const Kind recorder = Kind::RECORDER;

  // Strings.
  row("each one-letter escape", recorder, R"(value{ text = "\a\b\f\n\r\t\v\\\"\'" })", true);
  row("quotes in the other quotes", recorder, R"(value{ text = 'it"s', other = "it's" })", true);
  // Decimal escapes take at most three digits: \0001 is a NUL followed by '1', and \9x is byte 9
  // followed by 'x'.
  row("decimal escapes", recorder, R"(value{ text = "\0\65\066\255\0001\9x" })", true);
  // 256 does not fit in a byte, so the literal reader does not finish this text.
  row("decimal escape above 255", recorder, R"(value{ text = "\256" })", false);
  row("hexadecimal escapes", recorder, R"(value{ text = "\x41\x7a\xFF\x00" })", true);
  row("hexadecimal escape of one digit", recorder, R"(value{ text = "\x4g" })", false);
  // \z skips every following space and line break, CR LF included.
  row("escape z skips spaces and lines", recorder, "value{ text = \"a\\z   \n\r\n  \t b\\z\" }", true);
  row("unicode escapes", recorder, R"(value{ text = "\u{48}\u{e9}\u{20AC}\u{1F600}\u{0}\u{10FFFF}\u{0000041}" })",
      true);
  row("unicode escape out of range", recorder, R"(value{ text = "\u{110000}" })", false);
  row("unicode escape of a surrogate", recorder, R"(value{ text = "\u{D800}" })", false);
  row("unicode escape without digits", recorder, R"(value{ text = "\u{}" })", false);
  row("unknown escape", recorder, R"(value{ text = "\q" })", false);
  // A backslash before a line break keeps one line feed whatever the line end: \n, \r\n, \n\r and
  // \r each count once.
  row("line continuations", recorder, "value{ text = \"a\\\nb\\\r\nc\\\n\rd\\\re\" }", true);
  row("line break in a quoted string", recorder, "value{ text = \"a\nb\" }", false);
  row("unclosed string", recorder, "value{ text = \"abc }", false);
  row("long string", recorder, "value{ text = [[a 'b' \"c\" \\n]] }", true);
  // One line break right after the opening bracket is dropped, CR LF counting as one.
  row("long string drops its first line break", recorder, "value{ text = [[\nfirst\n]], other = [[\r\nsecond]] }",
      true);
  row("long string keeps its second line break", recorder, "value{ text = [[\n\nx]], other = [[\n\r\n]] }", true);
  row("long string line ends become line feeds", recorder, "value{ text = [[a\r\nb\rc\n\rd\r\re]] }", true);
  row("long brackets of each level", recorder,
      "value{ a = [=[x]=], b = [==[x]==], c = [===[x]===], d = [=====[\nx]=====] }", true);
  row("closing brackets inside long strings", recorder,
      "value{ a = [=[ ]] ]==] ]=], b = [==[ ]=] ]] ]===] ]==], c = [[a]=]b]], d = [[ [[ ]] }", true);
  row("long string ending in a bracket", recorder, "value{ text = [==[a]]==] }", true);
  row("unclosed long string", recorder, "value{ text = [==[ ]=] }", false);
  row("opening bracket without its second bracket", recorder, "value{ text = [=x]=] }", false);
  // sizeof - 1 drops only the array's terminating NUL, keeping the NULs written in the text
  // (inside the strings, or after the entry in nul_outside). A QByteArray built from the pointer
  // alone would stop at the first NUL.
  static const char nul_inside[] = "value{ text = \"a\0b\", other = [[c\0d]] }";
  static const char nul_outside[] = "value{ text = \"a\" }\0";
  row("NUL byte in a string", recorder, QByteArray(nul_inside, sizeof(nul_inside) - 1), true);
  row("NUL byte outside strings", recorder, QByteArray(nul_outside, sizeof(nul_outside) - 1), false);
  row("invalid UTF-8", recorder, "value{ text = \"\xFF\xFE\xC3\", [\"\xE9t\xE9\"] = [[\x80]] }", true);
  // Strings of 65536 bytes each, in quoted and in long form.
  row("64 KiB string", recorder, "value{ text = \"" + QByteArray(65536, 'x') + "\", long = [[" +
      QByteArray(65536, 'y') + "]] }", true);

  // Numbers.
  row("zero and negative zero", recorder, "value{ a = 0, b = -0, c = -0.0, d = - 0x0, e = 0e5 }", true);
  // -0 and 0 are the same key. Since the dump prints numbers with %a, both readers must agree on
  // the one entry left, sign included.
  row("negative zero as a key", recorder, "value{ [-0] = 1, [0] = 2 }", true);
  row("largest numbers", recorder, "value{ a = 1e308, b = -1e308, c = 1.7976931348623157e308 }", true);
  // 1e309 is beyond the largest double, and the literal reader does not finish this text.
  row("number too big for a double", recorder, "value{ a = 1e309 }", false);
  row("hexadecimal numbers", recorder,
      "value{ a = 0x7fffffff, b = 0XFF, c = 0x1p4, d = 0xA.8p0, e = 0x.8, f = 0X1P-2, g = 0xa.P1 }", true);
  row("hexadecimal number of 64 bits", recorder, "value{ a = 0xFFFFFFFFFFFFFFFF, b = 0x1p-1074 }", false);
  // An expression, not a literal: the literal reader stops and LuaJIT decides.
  row("power of two", recorder, "value{ a = 2^53 }", false);
  row("decimal forms", recorder,
      "value{ a = .5, b = 5., c = 1e-5, d = 1E+5, e = 0.1, f = 9007199254740993, g = 0.30000000000000004, "
      "h = 123456789012345678901234567890, i = 2.5e-3, j = 00012, k = 1.e2 }",
      true);
  // Decimal texts at or beside the halfway point between two doubles. They must round the same way
  // in both readers to pass the bitwise %a comparison.
  row("numbers to round", recorder,
      "value{ a = 2.2250738585072014e-308, b = 1.00000000000000011102230246251565404236316680908203125, "
      "c = 1.00000000000000011102230246251565404236316680908203124, d = 7.0e-10, e = 9007199254740992.5 }",
      true);
  // Subnormal values, like the 0x1p-1074 above, are left to LuaJIT.
  row("number below the normal ones", recorder, "value{ a = 4.9e-324, b = 2.2250738585072011e-308 }", false);
  row("malformed numbers", recorder, "value{ a = 3..2 }", false);
  row("numbers with a suffix", recorder, "value{ a = 1LL, b = 2i, c = 0b101 }", false);
  // LuaJIT refuses an exponent of 2^20 or more, whatever it multiplies and however it is written.
  row("exponents LuaJIT calls malformed", recorder, "value{ a = 0e1048576 }", false);
  row("negative exponent LuaJIT calls malformed", recorder, "value{ a = 0e-1048576 }", false);
  row("binary exponent LuaJIT calls malformed", recorder, "value{ a = 0x0p1048576 }", false);
  row("negative binary exponent LuaJIT calls malformed", recorder, "value{ a = 0x0p-1048576 }", false);
  row("exponent with leading zeros LuaJIT calls malformed", recorder, "value{ a = 0e00000001048576 }", false);
  // The same refusal in another entry, for an item of a list that follows a string containing
  // dots.
  row("exponent LuaJIT calls malformed in a list", recorder,
      "quest{ x = \"...\", 0e309333333300000001959691863; 3 }", false);
  // 1048575, one less than 2^20, is the largest exponent taken, in each of its forms, and the
  // literal reader takes them all by itself.
  row("largest exponents", recorder,
      "value{ a = 0e1048575, b = 0e-1048575, c = 0x0p1048575, d = 0e00000001048575, e = 0.0e+1048575 }", true);
  // Comments and line breaks may sit between a unary minus and its number.
  row("unary minus with comments", recorder, "value{ a = - --[[c]] 5, b = -\n7 }", true);
  row("two unary minuses", recorder, "value{ a = - -5 }", false);
  // --5 starts a comment, so a is 6.
  row("comment where a minus looks like one", recorder, "value{ a = --5\n 6 }", true);
  row("operator after a number", recorder, "value{ a = 1 - 1 }", false);

  // Keys and values.
  row("key given twice", recorder, "value{ text = \"a\", text = \"b\" }", true);
  row("key given twice, first with a table", recorder, "value{ text = { 1 }, text = \"b\" }", true);
  row("key given twice, last with a table", recorder, "value{ text = \"a\", text = { 1 } }", true);
  row("key given twice, first with a negative zero", recorder, "value{ a = -0, a = 1, b = 1, b = -0 }", true);
  row("bracketed key and name", recorder,
      "value{ [ \"id\" ] = \"a\", id = \"b\", name = \"c\", [--[[x]]'name'--[[y]]] = \"d\", [ [[id]] ] = 'e' }",
      true);
  row("keys that are no names", recorder, "value{ [\"a b\"] = 1, [\"end\"] = 2, [\"\"] = 3, [\"\\0\"] = 4 }",
      true);
  // A nil assignment leaves its key unset or removes it, and nil items still take their place in
  // the list, so 3 is item 2.
  row("nil values", recorder, "value{ a = nil, b = 1, b = nil, c = nil, c = 2, nil, 3 }", true);
  // [1], "b" and [1.0] all target key 1, and "e" collides with [2]. The readers must agree on
  // which values survive.
  row("items and number keys", recorder,
      "value{ [1] = \"a\", \"b\", [2] = \"c\", [1.0] = \"d\", [3] = {}, \"e\", [1.5] = 5, [-2] = 6 }", true);
  row("item and number key with tables", recorder, "value{ [1] = { 'x' }, 'y', { 'z' }, [2] = 'w' }", true);
  row("boolean keys", recorder, "value{ [true] = 1, [false] = 2, [true] = 3 }", true);
  row("nil key", recorder, "value{ [nil] = 1 }", false);
  row("table as a key", recorder, "value{ [{}] = 1 }", false);
  row("keyword as a key", recorder, "value{ end = 1 }", false);
  row("keyword goto as a key", recorder, "value{ goto = 1 }", false);
  row("global variable as a value", recorder, "value{ text = x }", false);
  row("global variable as an item", recorder, "value{ x }", false);
  row("comparison as an item", recorder, "value{ x == 1 }", false);
  // 300 rounds give keys k0 to k99 three times each, and integer keys 0 to 69 four or five times
  // (0 to 19 five times), each with a new table.
  row("many keys given twice", recorder, [] {
    QByteArray text = "value{ ";
    for (int i = 0; i < 300; ++i) {
      text += "k" + QByteArray::number(i % 100) + " = " + QByteArray::number(i) + ", ";
      text += "[" + QByteArray::number(i % 70) + "] = {" + QByteArray::number(i) + "}, ";
    }
    return text + "}";
  }(), true);
  row("different keys sharing buckets, one given twice", recorder, [] {
    // Enough keys for some of them to share a bucket of the search for keys
    // given twice, in a table small enough to be searched pair by pair.
    QByteArray text = "value{ ";
    for (int i = 0; i < 60; ++i) {
      text += "key_" + QByteArray::number(i) + " = " + QByteArray::number(i) + ", ";
    }
    // Appends key_17 again, key 61, a nil at key 62 and one positional item at key 1.
    return text + "key_17 = 'again', [61] = 1, [62] = nil, 'item' }";
  }(), true);
  row("trailing separators", recorder, "value{ a = 1, } value{ a = 1; } value{ 1, 2; 3; } value{ }", true);
  row("two separators", recorder, "value{ a = 1,, }", false);
  row("separator alone", recorder, "value{ , }", false);
  row("nested tables", recorder, "value{ a = { b = { c = { d = { {}, { {} } } } } }, { {}, { x = 1 } } }", true);
  // 41 levels of tables in all, counting the entry's own, which is beyond what the readers accept.
  row("tables nested too deep", recorder, QByteArray("value{ ") + QByteArray(40, '{') + QByteArray(40, '}') + " }",
      false);

  // Entries and what is between them.
  row("comments between every token", recorder,
      "--[==[ head ]==]value--[[a]]{--b\n text--[[c]]=--[=[d]=]\"t\"--[[e]],--f\n [--[[g]]1--[[h]]]--[[i]]="
      "--[[j]]-- k\n2--[[l]];--[[m]]}--[[n]];--o\nvalue{}--",
      true);
  // Parenthesised calls, with spaces and comments before the parenthesis, are taken by the literal
  // reader too.
  row("call with parentheses", recorder, "value({ text = 'a' }) value ( --[[x]] { } ) ;value{}", true);
  // The same call with its parenthesis on the next line is left to LuaJIT.
  row("parenthesis on the next line", recorder, "value\n({ text = 'a' })", false);
  row("string argument", recorder, "value'x'", false);
  row("two arguments", recorder, "value({}, {})", false);
  row("call of the result", recorder, "value{}{}", false);
  row("field of the result", recorder, "value{}.x = 1", false);
  row("entries on one line", recorder, "value{a=1}value{a=2};value{a=3} value{a=4}", true);
  row("two semicolons", recorder, "value{};;value{}", false);
  row("semicolon first", recorder, ";value{}", false);
  row("unknown entry", recorder, "value{ a = 1 }\nbanana{ b = 2 }\n", false);
  // A byte order mark and a first line beginning with # are skipped with the rest of that line, so
  // the [[ on it opens no long string.
  row("byte order mark and first line starting with #", recorder, "\xEF\xBB\xBF#!velmora [[\nvalue{ a = 1 }",
      true);
  row("CR LF line ends", recorder, "value{\r\n  text = \"a\",\r\n  long = [[\r\nb\r\nc]],\r\n}\r\n\r\n", true);
  row("local variable", recorder, "local x = 1\nvalue{ a = x }", false);
  row("concatenation", recorder, "value{ text = \"a\" .. \"b\" }", false);
  row("function call in a value", recorder, "value{ text = tostring(1) }", false);
  row("syntax error after good entries", recorder, "value{ a = 1 }\nvalue{ a = 2 }\nvalue{ a = }\n", false);
  // A file with nothing in it, or only comments, reads with no entry.
  row("empty file", recorder, "", true);
  row("only comments", recorder, "-- nothing\n--[[ at all ]]", true);

  // The getters of each data class on what the literal reader makes of a table.
  row("quest with lists", Kind::QUEST,
      "quest{ velmora_version = \"2.0\", languages = { \"en\", \"fr\", }, genres = {}, title = 'T', title = 'U' }",
      true);
  // Lists must be plain sequences of strings: a hole, explicit number keys, a name key or a number
  // each keep the literal reader from finishing.
  row("quest list with a hole", Kind::QUEST, "quest{ velmora_version = \"2.0\", languages = { \"en\", nil, \"fr\" } }",
      false);
  row("quest list with number keys", Kind::QUEST,
      "quest{ velmora_version = \"2.0\", languages = { [1] = \"en\", [2] = \"fr\" } }", false);
  row("quest list with a name key", Kind::QUEST, "quest{ velmora_version = \"2.0\", genres = { \"a\", x = \"b\" } }",
      false);
  row("quest list of numbers", Kind::QUEST, "quest{ velmora_version = \"2.0\", genres = { 1 } }", false);
  row("quest field of the wrong type", Kind::QUEST, "quest{ velmora_version = 2 }", false);
  // With min_players given twice, the getters must see the same value that LuaJIT's table keeps.
  row("quest field given twice", Kind::QUEST, "quest{ velmora_version = \"2.0\", min_players = -1, min_players = 2 }",
      true);
  row("sprite directions", Kind::SPRITE,
      "animation{ name = \"walk\", directions = { { x = 0, y = 0, frame_width = 8, frame_height = 8 }, "
      "{ x = 8, y = 0, frame_width = 8, frame_height = 8, num_frames = 2 }, }, frame_to_loop_on = 1 }",
      true);
  row("sprite directions with a hole", Kind::SPRITE,
      "animation{ name = \"walk\", directions = { { x = 0, y = 0, frame_width = 8, frame_height = 8 }, nil, "
      "{ x = 0, y = 0, frame_width = 8, frame_height = 8 } } }",
      false);
  row("sprite directions with number keys", Kind::SPRITE,
      "animation{ name = \"walk\", directions = { [1] = { x = 0, y = 0, frame_width = 8, frame_height = 8 }, "
      "[3] = { x = 0, y = 0, frame_width = 8, frame_height = 8 } } }",
      false);
  row("sprite direction that is no table", Kind::SPRITE, "animation{ name = \"walk\", directions = { 5 } }", false);
  // Repeated fields, a bracketed string key, and user properties with their key and value in
  // either order.
  row("map entities", Kind::MAP,
      "properties{ width = 64, height = 64 }\ntile{ layer = 0, x = 0, y = 0, width = 16, height = 16, "
      "pattern = \"a\", pattern = \"b\" }\nnpc{ layer = 1, x = 8, y = 8, direction = 3, name = \"n\", "
      "user_properties = { { key = \"k\", value = \"v\" }, { value = \"w\", key = \"l\" } } }\n"
      "chest{ layer = 2, x = 0, y = 0, [\"enabled_at_start\"] = false, locked = true, group = 2 }",
      true);
  row("map entity with a number key", Kind::MAP,
      "properties{}\ntile{ layer = 0, x = 0, y = 0, width = 16, height = 16, pattern = \"a\", [1] = 2 }", false);
  row("map entity with a field of the wrong type", Kind::MAP,
      "properties{}\ntile{ layer = 0, x = 0, y = 0.5, width = 16, height = 16, pattern = \"a\" }", false);
  row("map entity with an unknown field", Kind::MAP,
      "properties{}\ntile{ layer = 0, x = 0, y = 0, width = 16, height = 16, pattern = \"a\", colour = 1, "
      "size = 2 }",
      false);
  row("dialog with properties", Kind::DIALOGS,
      "dialog{ id = \"a\", icon = \"key\", text = [[\nHello]] }\ndialog{ id = \"b\", text = \"x\", text = \"y\" }",
      true);
  row("dialog with a property of the wrong type", Kind::DIALOGS, "dialog{ id = \"a\", icon = 1, text = \"\" }",
      false);
  row("tileset", Kind::TILESET,
      "background_color{ red = 1, green = 2, blue = 3 }\ntile_pattern{ id = \"w\", ground = \"deep_water\", "
      "frames = { { x = 0, y = 0, width = 8, height = 8 }, { x = 8, y = 0, width = 8, height = 8 } } }",
      true);
  row("resource list", Kind::RESOURCES,
      "map{ id = \"a\", description = \"A\" }\nfile{ path = \"x.png\", author = \"me\" }", true);
  // Two maps with the same id are an error both readers must report alike.
  row("resource list with a duplicate", Kind::RESOURCES, "map{ id = \"a\" }\nmap{ id = \"a\" }", false);
  row("shader", Kind::SHADER, "shader{ scaling_factor = 0.30000000000000004, vertex_file = \"v.glsl\" }", true);
  // Found by the fuzz target: LuaJIT visits a table in an order of its own, the literal reader in the file's.
  row("shader with two unknown fields", Kind::SHADER,
      "shader{\n  fragment_file = \"scanlines.frag.glsl\",\n  scalingax_layer = 2,\n  tileset = \"overworld\",\n}\n",
      false);
  row("entity text", Kind::ENTITY, "teletransporter{ layer = 0, x = 1, y = 2, width = 16, height = 16, "
      "transition = \"fade\", destination_map = \"m\", destination = \"d\" }", true);
}

// toStdString copies by size, so NUL bytes in the text reach both readers.
void TestDataFileReaders::tricky_texts_read_the_same() {
  QFETCH(Kind, kind);
  QFETCH(QByteArray, text);
  QFETCH(bool, literal);

  const std::string content = text.toStdString();
  const Reading by_literal_reader = DataFileReaders::read(kind, content, LuaReader::LITERAL);
  const Reading by_lua = DataFileReaders::read(kind, content, LuaReader::LUA);
  QVERIFY2(DataFileReaders::same(by_literal_reader, by_lua),
           qPrintable("literal reader: " + describe(by_literal_reader) + "\nLuaJIT: " + describe(by_lua)));
  // Whether the literal reader finished alone must match the row.
  QCOMPARE(by_literal_reader.reader == LuaReader::LITERAL, literal);
}

// Each entry is repeated until the file reaches 16 MiB, twice the 8 MiB memory limit set below.
void TestDataFileReaders::big_literal_file_is_refused_by_the_memory_limit_data() {
  QTest::addColumn<QByteArray>("entry");  // Repeated until the file is 16 MB.

  // Each entry is 236 bytes, so about 71 thousand entries, and the callback keeps their strings.
  QTest::newRow("entries that keep their strings")
      << "map{ id = \"map\", description = \"" + QByteArray(200, 'd') + "\" }\n";
  // Two bytes per item gives about 8.4 million numbers in one table.
  QTest::newRow("one table of many items") << QByteArray("1,");
}

void TestDataFileReaders::big_literal_file_is_refused_by_the_memory_limit() {
  // A file of literals that needs more than the memory limit (made small
  // here: the same, scaled down, as a file of a gigabyte) is refused by the
  // limit, not by the system running out of memory: by the literal reader,
  // which hands the entry's error over to LuaJIT for its line, then by LuaJIT.
  QFETCH(QByteArray, entry);

  const size_t file_size = 16 * 1024 * 1024;
  // The items are wrapped in one map entry whose description is that table. The loop stops at the
  // first size at or above 16 MiB.
  std::string content = entry == "1," ? "map{ id = \"x\", description = { " : "";
  while (content.size() < file_size) {
    content += entry.toStdString();
  }
  content += entry == "1," ? "} }" : "";
  const size_t memory_limit = 8 * 1024 * 1024;

  // Growth is measured from the peak resident size, so the peak must be reset first. Where that is
  // not possible the test skips rather than measure an older peak.
  if (!TestSupport::reset_peak_resident_size()) {
    QSKIP("The system does not let a process reset its peak resident size");
  }
  // VmRSS and VmHWM are the current and peak resident sizes, in kB, from the process status.
  const qint64 resident_before = TestSupport::process_status_kb("VmRSS");
  std::vector<std::string> kept;
  // Both importers get the same limit and the same map callback. The callback copies both strings,
  // so memory grows with each entry read.
  const auto add_entry = [&kept](LuaImporter& importer) {
    importer.set_memory_limit(memory_limit);
    importer.add_entry("map", [&kept](const LuaTable& table) {
      kept.push_back(table.get_string("id"));
      kept.push_back(table.get_string("description"));
    });
  };
  LuaImporter literal_importer(content, "big.dat", LuaReader::LITERAL);
  add_entry(literal_importer);
  QVERIFY(!literal_importer.run());
  // If the literal reader asks to start over, the file goes on to LuaJIT and the literal reader's
  // error is not checked; otherwise that error must be the memory one.
  if (!literal_importer.must_start_over()) {
    QVERIFY2(literal_importer.get_error().message == "not enough memory to read the file",
             literal_importer.get_error().to_string().c_str());
  }
  // Drops what the literal run kept, so the LuaJIT run starts from the same memory.
  kept.clear();
  LuaImporter lua_importer(content, "big.dat", LuaReader::LUA);
  add_entry(lua_importer);
  QVERIFY(!lua_importer.run());
  // LuaJIT's message only has to contain the text, since it may carry more around it.
  QVERIFY2(lua_importer.get_error().message.find("not enough memory to read the file") != std::string::npos,
           lua_importer.get_error().to_string().c_str());
  // The file itself, and at most the limit on each reader's side.
  const qint64 growth_mb = (TestSupport::process_status_kb("VmHWM") - resident_before) / 1024;
  // Peak growth since before both runs, in whole MB, truncated by integer division.
  QVERIFY2(growth_mb < 64, qPrintable(QString("%1 MB more at the peak").arg(growth_mb)));
}

void TestDataFileReaders::numbers_of_the_ffi_are_read_safely_data() {
  QTest::addColumn<Kind>("kind");
  QTest::addColumn<QByteArray>("text");  // A valid file, read before and after the line below.
  QTest::addColumn<QByteArray>("line");  // Added at the top of the file.

  // LuaJIT's lexer loads its FFI library the first time it meets one of
  // these numbers; the files must read as without them, time after time.
  const QString data = QDir::cleanPath(VELMORA_TEST_SOURCE_DIR "/../../assets/initial_quest/data");
  // Each tuple holds a row name, the kind to read as and the file's bytes; first_map.dat is read
  // both as a map and raw by the recorder.
  QList<std::tuple<QString, Kind, QByteArray>> files;
  for (const auto& file : QList<QPair<Kind, QString>>{
           { Kind::QUEST, "quest.dat" },
           { Kind::RESOURCES, "project_db.dat" },
           { Kind::MAP, "maps/first_map.dat" },
           { Kind::TILESET, "tilesets/overworld.dat" },
           { Kind::SPRITE, "sprites/hero.dat" },
           { Kind::DIALOGS, "languages/en/text/dialogs.dat" },
           { Kind::STRINGS, "languages/en/text/strings.dat" },
           { Kind::SHADER, "shaders/scanlines.dat" },
           { Kind::RECORDER, "maps/first_map.dat" },
       }) {
    files.append({ file.second, file.first, TestSupport::read_file(data + "/" + file.second) });
  }
  // 300 tiles of 16 pixels, 20 per row: i = 299 lands at x = 19 * 16 = 304 and y = 14 * 16 = 224,
  // inside the 320 by 240 map.
  QByteArray map = "properties{ x = 0, y = 0, width = 320, height = 240, min_layer = 0, max_layer = 2, "
                   "tileset = \"overworld\" }\n";
  for (int i = 0; i < 300; ++i) {
    map += "tile{ layer = 0, x = " + QByteArray::number(i % 20 * 16) + ", y = " + QByteArray::number(i / 20 * 16) +
        ", width = 16, height = 16, pattern = \"grass\" }\n";
  }
  files.append({ "map of 300 tiles", Kind::MAP, map });

  // Local statements, which the literal reader does not take, holding complex, signed and unsigned
  // 64-bit literals.
  const QList<QByteArray> lines = { "local unused = 2i", "local unused = 3LL", "local unused = 4ULL",
                                    "local unused = 0x10LL", "local unused = { 0x7fULL, 1.5i, -2LL }" };
  // Each file gets one row per line plus one with garbage, so the 10 files give 60 rows.
  for (const auto& file : files) {
    for (const QByteArray& line : lines) {
      QTest::newRow(qPrintable(std::get<0>(file) + ", " + line)) << std::get<1>(file) << std::get<2>(file) << line;
    }
    // With a loop that leaves garbage, so that the collector runs a few
    // times before the entries, however small the file.
    QTest::newRow(qPrintable(std::get<0>(file) + ", with garbage"))
        << std::get<1>(file) << std::get<2>(file)
        << QByteArray("local unused = 2i for i = 1, 3000 do local garbage = { i, {} } end");
  }
}

void TestDataFileReaders::numbers_of_the_ffi_are_read_safely() {
  QFETCH(Kind, kind);
  QFETCH(QByteArray, text);
  QFETCH(QByteArray, line);

  // The expected data comes from the file alone, read through the literal reader.
  const Reading expected = DataFileReaders::read(kind, text.toStdString(), LuaReader::LITERAL);
  QVERIFY2(expected.success, qPrintable(describe(expected)));
  // The extra line is a local statement, so every reading below must end in LuaJIT, whichever
  // reader starts.
  const std::string with_line = line.toStdString() + "\n" + text.toStdString();
  // Eight rounds from both starting readers would show any result that changes from one read to
  // the next.
  for (int i = 0; i < 8; ++i) {
    for (const LuaReader first_reader : { LuaReader::LITERAL, LuaReader::LUA }) {
      const Reading reading = DataFileReaders::read(kind, with_line, first_reader);
      QVERIFY2(reading.success, qPrintable(describe(reading)));
      QCOMPARE(reading.data, expected.data);
      QVERIFY(reading.reader == LuaReader::LUA);
    }
  }
}

// Runs with no GUI application, since these tests use no widgets.
QTEST_GUILESS_MAIN(TestDataFileReaders)
#include "test_data_file_readers.moc"
