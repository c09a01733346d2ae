// The persistent settings store: keys, defaults, typed reads and writes.
#include "core/editor_settings.h"
#include "settings_table.h"
#include "support/test_support.h"

#include <QFontDatabase>

using namespace VelmoraEditor;
using SettingsTable::Kind;

// Registers Kind with the meta-type system so addColumn<Kind> and QFETCH can carry it in data
// rows.
Q_DECLARE_METATYPE(VelmoraEditor::SettingsTable::Kind)

namespace {

/** The value of a key read through the typed getter of its kind, as a variant. */
QVariant read_typed(const EditorSettings& settings, const QString& key, Kind kind) {
  // Each kind goes through its own typed getter, so a fault in one getter shows even when
  // get_value is right. Colours become their "#rrggbb" name so they compare as text.
  switch (kind) {
    case Kind::BOOL:
      return settings.get_value_bool(key);
    case Kind::INT:
      return settings.get_value_int(key);
    case Kind::DOUBLE:
      return settings.get_value_double(key);
    case Kind::STRING:
      return settings.get_value_string(key);
    case Kind::STRING_LIST:
      return settings.get_value_string_list(key);
    case Kind::SIZE:
      return settings.get_value_size(key);
    case Kind::COLOR:
      return settings.get_value_color(key).name();
  }
  return QVariant();
}

/** A value as the typed getter of its kind gives it (colours as their name). */
QVariant typed(const QVariant& value, Kind kind) {
  // Converts an expected value the way read_typed does. For COLOR, QColor::fromString parses names
  // such as "white" or "#ff0000". Both sides go through name(), so an invalid colour compares the
  // same on either side.
  switch (kind) {
    case Kind::BOOL:
      return value.toBool();
    case Kind::INT:
      return value.toInt();
    case Kind::DOUBLE:
      return value.toDouble();
    case Kind::STRING:
      return value.toString();
    case Kind::STRING_LIST:
      return value.toStringList();
    case Kind::SIZE:
      return value.toSize();
    case Kind::COLOR:
      return QColor::fromString(value.toString()).name();
  }
  return QVariant();
}

// The default font family depends on the platform, so it is computed at run time rather than taken
// from the table.
QString system_fixed_font_family() {
  return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

}  // namespace

// Runs every settings key from SettingsTable through defaults, typed reads, writes and restore,
// plus the bounds applied to hand-edited numbers.
class TestEditorSettings : public QObject {
  Q_OBJECT

private slots:
  void init();

  void store_is_temporary();
  void table_of_keys();
  void fresh_store_gives_defaults_data();
  void fresh_store_gives_defaults();
  void values_round_trip_data();
  void values_round_trip();
  void font_family_default();
  void keys_without_default();
  void colors();
  void restore_default();
  void stored_numbers_are_bounded_data();
  void stored_numbers_are_bounded();

private:
  void add_key_columns();
};

// init runs before each test function and each data row, so every row starts from an empty store.
void TestEditorSettings::init() {
  QSettings().clear();
}

void TestEditorSettings::store_is_temporary() {
  // Tests never read or write the user's settings.
  QSettings settings;
  // Every row clears this file in init, so it must lie under the test folder and not in the user's
  // real store.
  QVERIFY2(settings.fileName().startsWith(TestSupport::get_settings_folder() + "/"),
           qPrintable(settings.fileName()));
  QCOMPARE(settings.organizationName(), QString("Velmora Labs"));
  QCOMPARE(settings.applicationName(), QString("velmora-editor"));

  EditorSettings editor_settings;
  editor_settings.set_value(EditorSettings::theme, "dark");
  // A write followed by sync must create the file, which shows that this is the path
  // EditorSettings actually uses.
  settings.sync();
  QVERIFY(QFile::exists(settings.fileName()));
}

// Called by both _data functions, so they share one row per table entry, named by its key.
void TestEditorSettings::add_key_columns() {
  QTest::addColumn<QString>("constant");
  QTest::addColumn<QString>("key");
  QTest::addColumn<Kind>("kind");
  QTest::addColumn<QVariant>("default_value");
  QTest::addColumn<QVariant>("other_value");
  for (const SettingsTable::Entry& entry : SettingsTable::entries()) {
    QTest::newRow(qPrintable(entry.key))
        << entry.constant << entry.key << entry.kind << entry.default_value << entry.other_value;
  }
}

void TestEditorSettings::table_of_keys() {
  // The table itself: 53 distinct keys, 47 of them with a default.
  const std::vector<SettingsTable::Entry> entries = SettingsTable::entries();
  QSet<QString> keys;
  for (const SettingsTable::Entry& entry : entries) {
    // Each constant must equal its key text, so the EditorSettings constant names exactly the key
    // that is stored.
    QCOMPARE(entry.constant, entry.key);
    keys.insert(entry.key);
  }
  // A set drops duplicates, so 53 means no two entries share a key. The 47 defaults are counted in
  // restore_default.
  QCOMPARE(keys.size(), 53);
}

void TestEditorSettings::fresh_store_gives_defaults_data() {
  add_key_columns();
}

void TestEditorSettings::fresh_store_gives_defaults() {
  QFETCH(QString, constant);
  QFETCH(Kind, kind);
  QFETCH(QVariant, default_value);

  // The table holds no usable family for this key, so the system fixed font stands in for it.
  if (constant == EditorSettings::font_family) {
    default_value = system_fixed_font_family();
  }
  const EditorSettings settings;
  // An invalid default marks a key that has none; get_value and get_default must then both be
  // invalid.
  if (default_value.isValid()) {
    QCOMPARE(settings.get_value(constant), default_value);
    QCOMPARE(settings.get_default(constant), default_value);
    // QVariant equality converts between numeric types, so 4 and 4.0 would compare equal; checking
    // metaType makes the stored type itself match.
    QCOMPARE(settings.get_value(constant).metaType(), default_value.metaType());
  } else {
    QVERIFY(!settings.get_value(constant).isValid());
    QVERIFY(!settings.get_default(constant).isValid());
  }
  // For a key without a default, the typed getter must give what converting an invalid variant
  // gives: false, 0, an empty string, or QSize(-1, -1).
  QCOMPARE(read_typed(settings, constant, kind), typed(default_value, kind));
  // A read never writes.
  QVERIFY(!QSettings().contains(constant));
}

void TestEditorSettings::values_round_trip_data() {
  add_key_columns();
}

void TestEditorSettings::values_round_trip() {
  QFETCH(QString, constant);
  QFETCH(Kind, kind);
  QFETCH(QVariant, other_value);

  // The default is read before writing so the last comparisons can show that storing a value
  // leaves the default alone.
  const QVariant default_before = EditorSettings().get_default(constant);
  {
    EditorSettings settings;
    // Colours go through set_value_color, so the store holds the name form that get_value_color
    // parses back.
    if (kind == Kind::COLOR) {
      settings.set_value_color(constant, QColor::fromString(other_value.toString()));
    } else {
      settings.set_value(constant, other_value);
    }
    QCOMPARE(read_typed(settings, constant, kind), typed(other_value, kind));
  }
  // Another object made afterwards sees the value; the default stays.
  const EditorSettings settings;
  QCOMPARE(read_typed(settings, constant, kind), typed(other_value, kind));
  QCOMPARE(settings.get_default(constant), default_before);
  QVERIFY(QSettings().contains(constant));
}

void TestEditorSettings::font_family_default() {
  // Computed once the application object exists: never empty in the editor.
  const EditorSettings settings;
  const QString family = settings.get_default_string(EditorSettings::font_family);
  QVERIFY(!family.isEmpty());
  QCOMPARE(family, system_fixed_font_family());
  // With nothing stored, the value falls back to the computed default.
  QCOMPARE(settings.get_value_string(EditorSettings::font_family), family);
}

void TestEditorSettings::keys_without_default() {
  EditorSettings settings;
  QVERIFY(!settings.get_value_bool(EditorSettings::create_scripts_with_default_code));
  QCOMPARE(settings.get_value_string(EditorSettings::current_quest), QString());
  // Readers take (-1, -1) as no quest size.
  QCOMPARE(settings.get_value_size(EditorSettings::quest_size), QSize(-1, -1));

  // A key missing from the table behaves like one with no default. Each getter gives the
  // conversion of an invalid variant.
  const QString unknown = "not_a_setting/anything";
  QVERIFY(!settings.get_value(unknown).isValid());
  QVERIFY(!settings.get_default(unknown).isValid());
  QCOMPARE(settings.get_value_int(unknown), 0);
  QCOMPARE(settings.get_value_double(unknown), 0.0);
  QCOMPARE(settings.get_value_string_list(unknown), QStringList());
  QCOMPARE(settings.get_value_size(unknown), QSize(-1, -1));
  QVERIFY(!settings.get_value_size(unknown).isValid());
  QVERIFY(!settings.get_value_color(unknown).isValid());
  QVERIFY(!settings.get_default_color(unknown).isValid());
  QVERIFY(!settings.get_default_size(unknown).isValid());
  // set_value accepts keys outside the table, and a new object reads them back.
  settings.set_value(unknown, 7);
  QCOMPARE(EditorSettings().get_value_int(unknown), 7);
}

void TestEditorSettings::colors() {
  EditorSettings settings;
  settings.set_value_color(EditorSettings::sprite_origin_color, QColor(Qt::red));
  // The store keeps the colour as "#rrggbb" text.
  QCOMPARE(QSettings().value(EditorSettings::sprite_origin_color).toString(), QString("#ff0000"));
  QCOMPARE(settings.get_value_color(EditorSettings::sprite_origin_color), QColor(Qt::red));
  QCOMPARE(settings.get_default_color(EditorSettings::sprite_origin_color), QColor(Qt::blue));

  // Alpha is not stored.
  settings.set_value_color(EditorSettings::map_grid_color, QColor(16, 32, 48, 100));
  // QColor(16, 32, 48, 100) is stored as "#102030": 16, 32 and 48 become hex 10, 20 and 30, and
  // the alpha of 100 is dropped.
  QCOMPARE(QSettings().value(EditorSettings::map_grid_color).toString(), QString("#102030"));

  // Colour names QColor understands read back too; anything else is no colour.
  settings.set_value(EditorSettings::tileset_grid_color, "white");
  QCOMPARE(settings.get_value_color(EditorSettings::tileset_grid_color), QColor(Qt::white));
  settings.set_value(EditorSettings::tileset_grid_color, "not a colour");
  QVERIFY(!settings.get_value_color(EditorSettings::tileset_grid_color).isValid());
}

void TestEditorSettings::restore_default() {
  EditorSettings settings;
  // Every key is first set to a value other than its default, so a restore that skips a key is
  // caught.
  for (const SettingsTable::Entry& entry : SettingsTable::entries()) {
    settings.set_value(entry.key, entry.other_value);
  }

  settings.restore_default();

  const EditorSettings reader;
  QSettings store;
  int stored_defaults = 0;
  for (const SettingsTable::Entry& entry : SettingsTable::entries()) {
    QVariant expected = entry.default_value;
    if (entry.constant == EditorSettings::font_family) {
      expected = system_fixed_font_family();
    }
    if (expected.isValid()) {
      // Written, not just read back through the fallback.
      QCOMPARE(store.value(entry.key), expected);
      ++stored_defaults;
    } else {
      // A key with no default keeps the value written before the restore.
      QCOMPARE(reader.get_value(entry.key), entry.other_value);
    }
  }
  // 47 of the 53 keys have defaults, so the other 6 keep their earlier values.
  QCOMPARE(stored_defaults, 47);
  QCOMPARE(reader.get_value_string_list(EditorSettings::last_quests), QStringList());
  QCOMPARE(reader.get_value_string(EditorSettings::shader_preview_type), QString("picture"));
  QVERIFY(reader.get_value_bool(EditorSettings::tileset_refactoring_change_pattern_id));
}

// Out-of-range values are written straight into the store, some as the text a hand edit would
// leave. The typed getter must clamp them to the bounds the expected column shows.
void TestEditorSettings::stored_numbers_are_bounded_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<Kind>("kind");
  QTest::addColumn<QVariant>("stored");  // Text as a user editing the store by hand writes it, or a value.
  QTest::addColumn<QVariant>("expected");

  using S = EditorSettings;
  // The five zoom keys share the bounds 0.25 and 4.0. "nan", "-inf", negative numbers and text
  // that is not a number give 0.25; "inf" and 1e308 give 4.0; 0.75 is kept.
  for (const QString& key : {S::map_main_zoom, S::map_tileset_zoom, S::sprite_main_zoom,
                             S::sprite_previewer_zoom, S::tileset_zoom}) {
    const QByteArray name = key.toUtf8();
    QTest::addRow("%s not a number", name.constData())
        << key << Kind::DOUBLE << QVariant("nan") << QVariant(0.25);
    QTest::addRow("%s infinite", name.constData()) << key << Kind::DOUBLE << QVariant("inf") << QVariant(4.0);
    QTest::addRow("%s minus infinite", name.constData())
        << key << Kind::DOUBLE << QVariant("-inf") << QVariant(0.25);
    QTest::addRow("%s huge", name.constData()) << key << Kind::DOUBLE << QVariant("1e308") << QVariant(4.0);
    QTest::addRow("%s negative", name.constData()) << key << Kind::DOUBLE << QVariant("-4") << QVariant(0.25);
    QTest::addRow("%s garbage", name.constData()) << key << Kind::DOUBLE << QVariant("abc") << QVariant(0.25);
    QTest::addRow("%s between the bounds", name.constData())
        << key << Kind::DOUBLE << QVariant(0.75) << QVariant(0.75);
  }
  // Font size stays within 4 to 72; 13 is kept.
  QTest::newRow("font size huge") << S::font_size << Kind::INT << QVariant("2147483647") << QVariant(72);
  QTest::newRow("font size zero") << S::font_size << Kind::INT << QVariant("0") << QVariant(4);
  QTest::newRow("font size kept") << S::font_size << Kind::INT << QVariant(13) << QVariant(13);
  // Tab length stays within 1 to 9999. "1e12" is beyond an int and still gives 9999, zero gives 1,
  // and "nan" gives the lower bound.
  QTest::newRow("tab length huge") << S::tab_length << Kind::INT << QVariant("2147483647") << QVariant(9999);
  QTest::newRow("tab length beyond an int")
      << S::tab_length << Kind::INT << QVariant("1e12") << QVariant(9999);
  QTest::newRow("tab length negative") << S::tab_length << Kind::INT << QVariant("-8") << QVariant(1);
  QTest::newRow("tab length zero") << S::tab_length << Kind::INT << QVariant(0) << QVariant(1);
  QTest::newRow("tab length not a number") << S::tab_length << Kind::INT << QVariant("nan") << QVariant(1);
  // The grid style keys stay within 0 to 3.
  for (const QString& key : {S::map_grid_style, S::sprite_grid_style, S::tileset_grid_style}) {
    const QByteArray name = key.toUtf8();
    QTest::addRow("%s unknown", name.constData()) << key << Kind::INT << QVariant("999") << QVariant(3);
    QTest::addRow("%s negative", name.constData()) << key << Kind::INT << QVariant("-1") << QVariant(0);
  }
  // Each side of a grid size is clamped on its own to 8..99999, so (2, 40) becomes (8, 40).
  // Unparsable "@Size(" text gives the lower bound (8, 8).
  for (const QString& key : {S::map_grid_size, S::sprite_grid_size, S::tileset_grid_size}) {
    const QByteArray name = key.toUtf8();
    QTest::addRow("%s huge", name.constData())
        << key << Kind::SIZE << QVariant(QSize(2147483647, 2147483647)) << QVariant(QSize(99999, 99999));
    QTest::addRow("%s negative", name.constData())
        << key << Kind::SIZE << QVariant(QSize(-16, -16)) << QVariant(QSize(8, 8));
    QTest::addRow("%s one side too small", name.constData())
        << key << Kind::SIZE << QVariant(QSize(2, 40)) << QVariant(QSize(8, 40));
    QTest::addRow("%s garbage", name.constData())
        << key << Kind::SIZE << QVariant("@Size(") << QVariant(QSize(8, 8));
  }
  // (-1, -1) is the quest size that means none.
  QTest::newRow("quest size huge") << S::quest_size << Kind::SIZE << QVariant(QSize(2147483647, 2147483647))
                                   << QVariant(QSize(99999, 99999));
  // For the quest size, a negative size gives (-1, -1), meaning no size, rather than a lower
  // bound; (0, 480) shows that zero is kept.
  QTest::newRow("quest size negative")
      << S::quest_size << Kind::SIZE << QVariant(QSize(-16, -16)) << QVariant(QSize(-1, -1));
  QTest::newRow("quest size kept") << S::quest_size << Kind::SIZE << QVariant(QSize(0, 480))
                                   << QVariant(QSize(0, 480));
  // The sprite direction stays within 0 to 999999.
  QTest::newRow("shader preview direction huge")
      << S::shader_preview_sprite_direction << Kind::INT << QVariant("2147483647") << QVariant(999999);
  QTest::newRow("shader preview direction negative")
      << S::shader_preview_sprite_direction << Kind::INT << QVariant("-3") << QVariant(0);
}

void TestEditorSettings::stored_numbers_are_bounded() {
  QFETCH(QString, key);
  QFETCH(Kind, kind);
  QFETCH(QVariant, stored);
  QFETCH(QVariant, expected);

  // The value is written through QSettings directly, bypassing set_value, so only the read can
  // apply the bounds.
  QSettings().setValue(key, stored);
  // The settings object is made after the write, so it reads the value just stored.
  const EditorSettings settings;
  // Read within the bounds of the key's settings field.
  QCOMPARE(read_typed(settings, key, kind), expected);
}

VELMORA_TEST_MAIN(TestEditorSettings)
#include "test_editor_settings.moc"
