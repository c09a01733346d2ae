// The settings store in a process without a GUI application, as in run mode.
#include "core/editor_settings.h"
#include "settings_table.h"
#include "support/test_support.h"

using namespace VelmoraEditor;

class TestEditorSettingsCore : public QObject {
  Q_OBJECT

private slots:
  void init();
  void font_family_is_left_alone();
  void other_defaults_still_read();
  void restore_default_skips_the_font_family();
};

void TestEditorSettingsCore::init() {
  // Clears the shared default store before each test, because restore_default writes keys there
  // and a leftover key would change the counts checked by later tests.
  QSettings().clear();
  // The font database warns (or worse) when asked without a GUI application.
  QTest::failOnWarning(QRegularExpression(".*"));
}

void TestEditorSettingsCore::font_family_is_left_alone() {
  // The checks below only hold in a process without a GUI application; there the font family is
  // expected to have no default and to read back as an empty string.
  QVERIFY(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr);
  const EditorSettings settings;
  QVERIFY(!settings.get_default(EditorSettings::font_family).isValid());
  QCOMPARE(settings.get_value_string(EditorSettings::font_family), QString());
}

void TestEditorSettingsCore::other_defaults_still_read() {
  const EditorSettings settings;
  int with_default = 0;
  for (const SettingsTable::Entry& entry : SettingsTable::entries()) {
    if (entry.default_value.isValid()) {
      QCOMPARE(settings.get_value(entry.key), entry.default_value);
      ++with_default;
    }
  }
  // The count is exact, so adding or removing a default in the settings table requires changing 46
  // here and in restore_default_skips_the_font_family.
  QCOMPARE(with_default, 46);
}

void TestEditorSettingsCore::restore_default_skips_the_font_family() {
  EditorSettings settings;
  settings.restore_default();
  QSettings store;
  QVERIFY(!store.contains(EditorSettings::font_family));
  // restore_default writes one key for each of the 46 defaults counted above, and the font family
  // adds none.
  QCOMPARE(store.allKeys().size(), 46);
}

VELMORA_TEST_MAIN_CORE(TestEditorSettingsCore)
#include "test_editor_settings_core.moc"
