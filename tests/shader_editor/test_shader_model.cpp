// The shader model over the engine's shader data, and the table of preview modes.
#include "core/quest_fixture.h"
#include "support/test_support.h"

#include "core/editor_exception.h"
#include "core/quest.h"
#include "shader_editor/shader_model.h"
#include "shader_editor/shader_preview_mode.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace VelmoraEditor;

class TestShaderModel : public QObject {
  Q_OBJECT

private slots:
  void init();
  void reads_the_data_file();
  void unreadable_files_make_no_model_data();
  void unreadable_files_make_no_model();
  void file_names_signal_only_changes();
  void scaling_factor_signals_every_call_as_a_float();
  void save_writes_and_failure_keeps_memory();
  void default_sources_come_from_the_engine();
  void preview_modes();

private:
  // Path of a shader's data file in the fixture quest; nothing here requires the file to exist.
  QString shader_path(const QString& id) const { return root + "/data/shaders/" + id + ".dat"; }

  // init runs before each test function, so each one gets a new folder and quest and starts from
  // the files written there.
  std::unique_ptr<QTemporaryDir> dir;
  QString root;
  std::unique_ptr<Quest> quest;
};

void TestShaderModel::init() {
  dir = std::make_unique<QTemporaryDir>();
  root = QuestFixture::make_quest(dir->path() + "/quest", QuestFixture::element("shader", "water", "Water") +
                                                              QuestFixture::element("shader", "blank", "Blank"));
  // The water shader names both code files and a factor of 0.5, which reads_the_data_file and the
  // save test start from.
  TestSupport::write_file(shader_path("water"),
                          "shader{\n  vertex_file = \"water.vert.glsl\",\n  fragment_file = \"water.frag.glsl\",\n"
                          "  scaling_factor = 0.5,\n}\n\n");
  // An empty data file, as a newly created shader has.
  TestSupport::write_file(shader_path("blank"), "");
  // The quest is opened only after its shader files are written.
  quest = std::make_unique<Quest>(root);
}

void TestShaderModel::reads_the_data_file() {
  const ShaderModel water(*quest, "water");
  QCOMPARE(&water.get_quest(), quest.get());
  QCOMPARE(water.get_shader_id(), QString("water"));
  QCOMPARE(water.get_vertex_file(), QString("water.vert.glsl"));
  QCOMPARE(water.get_fragment_file(), QString("water.frag.glsl"));
  QCOMPARE(water.get_scaling_factor(), 0.5);

  // A new shader's empty file: no files, no factor.
  const ShaderModel blank(*quest, "blank");
  QCOMPARE(blank.get_vertex_file(), QString());
  QCOMPARE(blank.get_fragment_file(), QString());
  QCOMPARE(blank.get_scaling_factor(), 0.0);
}

void TestShaderModel::unreadable_files_make_no_model_data() {
  // An empty reason always matches, since every string contains the empty string; the missing row
  // then checks only the message prefix.
  QTest::addColumn<QByteArray>("content");  // Null: no file at all.
  QTest::addColumn<QString>("reason");

  QTest::newRow("missing") << QByteArray() << "";
  QTest::newRow("syntax error") << QByteArray("shader{") << "broken.dat:1";
  QTest::newRow("negative factor") << QByteArray("shader{ scaling_factor = -2 }") << "scaling_factor";
}

void TestShaderModel::unreadable_files_make_no_model() {
  QFETCH(QByteArray, content);
  QFETCH(QString, reason);

  // A null array writes nothing, so "broken" has no data file at all.
  if (!content.isNull()) {
    TestSupport::write_file(shader_path("broken"), content);
  }
  // The model is built only for the exception it throws; exception_message returns that
  // exception's text.
  const QString message = TestSupport::exception_message([this]() { ShaderModel(*quest, "broken"); });
  QVERIFY2(message.startsWith("Cannot open shader data file '" + shader_path("broken") + "'"), qPrintable(message));
  QVERIFY2(message.contains(reason), qPrintable(message));
}

void TestShaderModel::file_names_signal_only_changes() {
  ShaderModel water(*quest, "water");
  QSignalSpy vertex_spy(&water, &ShaderModel::vertex_file_changed);
  QSignalSpy fragment_spy(&water, &ShaderModel::fragment_file_changed);

  // A name equal to the current one emits no signal.
  water.set_vertex_file("water.vert.glsl");  // The name it has.
  water.set_fragment_file("water.frag.glsl");
  QCOMPARE(vertex_spy.count(), 0);
  QCOMPARE(fragment_spy.count(), 0);

  // A non-ASCII name with a folder part must come back exactly as it was given.
  const QString accented = QString::fromUtf8("\xc3\xa9t\xc3\xa9/\xe6\xb0\xb4.glsl");
  water.set_vertex_file(accented);
  QCOMPARE(water.get_vertex_file(), accented);
  QCOMPARE(vertex_spy.count(), 1);
  QCOMPARE(vertex_spy.at(0).at(0).toString(), accented);
  QCOMPARE(fragment_spy.count(), 0);

  // A null name clears the fragment file and counts as one change.
  water.set_fragment_file(QString());
  QCOMPARE(water.get_fragment_file(), QString());
  QCOMPARE(fragment_spy.count(), 1);
  QCOMPARE(vertex_spy.count(), 1);
}

void TestShaderModel::scaling_factor_signals_every_call_as_a_float() {
  ShaderModel water(*quest, "water");
  QSignalSpy spy(&water, &ShaderModel::scaling_factor_changed);
  // Unlike the file names, the factor emits a signal on every call.
  water.set_scaling_factor(0.5);  // Unchanged, announced all the same.
  water.set_scaling_factor(0.1);
  QCOMPARE(spy.count(), 2);
  QCOMPARE(water.get_scaling_factor(), 0.1);
  // The signal carries a float: 0.1f widened to double is not 0.1, while the getter still returns
  // the double 0.1.
  QCOMPARE(spy.at(1).at(0).value<float>(), 0.1f);
  QVERIFY(static_cast<double>(spy.at(1).at(0).value<float>()) != 0.1);

  // A factor that the file cannot hold is refused, and nothing changes.
  QVERIFY(!TestSupport::exception_message([&water]() { water.set_scaling_factor(-1.0); }).isEmpty());
  QCOMPARE(water.get_scaling_factor(), 0.1);
  QCOMPARE(spy.count(), 2);
}

void TestShaderModel::save_writes_and_failure_keeps_memory() {
  ShaderModel water(*quest, "water");
  // An empty vertex name drops that field from the saved text, as the comparison below shows.
  water.set_vertex_file(QString());
  water.set_scaling_factor(3.0);
  // Unsaved changes stay in memory.
  QVERIFY(TestSupport::read_file(shader_path("water")).contains("water.vert.glsl"));
  water.save();
  // The factor 3.0 is written as "3", and the file ends with a blank line, as in the file written
  // by init.
  QCOMPARE(QString::fromUtf8(TestSupport::read_file(shader_path("water"))),
           QString("shader{\n  fragment_file = \"water.frag.glsl\",\n  scaling_factor = 3,\n}\n\n"));
  // A second model reads the saved file, so this value comes from disk, not from memory.
  QCOMPARE(ShaderModel(*quest, "water").get_scaling_factor(), 3.0);

  // The folder is gone: the save fails with the path, the model keeps its values.
  QVERIFY(QDir(root + "/data/shaders").removeRecursively());
  water.set_scaling_factor(4.0);
  const QString message = TestSupport::exception_message([&water]() { water.save(); });
  QVERIFY2(message.startsWith("Cannot save shader '" + shader_path("water") + "'"), qPrintable(message));
  QCOMPARE(water.get_scaling_factor(), 4.0);
}

void TestShaderModel::default_sources_come_from_the_engine() {
  const QString vertex = ShaderModel::get_default_vertex_source();
  const QString fragment = ShaderModel::get_default_fragment_source();
  // Neither source has a version line, so whatever compiles them has to supply one.
  QVERIFY(vertex.startsWith('\n'));
  QVERIFY(vertex.contains("gl_Position = vel_mvp_matrix * vec4(vel_vertex, 0, 1);"));
  QVERIFY(fragment.contains("uniform sampler2D vel_texture;"));
  QVERIFY(!vertex.contains("#version") && !fragment.contains("#version"));
}

void TestShaderModel::preview_modes() {
  using Traits = EnumTraits<ShaderPreviewMode>;
  // Four modes in this order; side by side comes first.
  QCOMPARE(Traits::get_values(),
           QList<ShaderPreviewMode>({ ShaderPreviewMode::SIDE_BY_SIDE, ShaderPreviewMode::INPUT_TEXTURE,
                                      ShaderPreviewMode::OUTPUT_TEXTURE, ShaderPreviewMode::SWIPE }));
  QStringList names;
  for (const ShaderPreviewMode mode : Traits::get_values()) {
    names << Traits::get_friendly_name(mode);
    // No mode has an icon.
    QVERIFY(Traits::get_icon(mode).isNull());
  }
  QCOMPARE(names, QStringList({ "Side by side", "Input texture", "Output texture", "Swipe" }));
  // Values just past either end of the four modes give an empty name rather than failing.
  QCOMPARE(Traits::get_friendly_name(static_cast<ShaderPreviewMode>(4)), QString());
  QCOMPARE(Traits::get_friendly_name(static_cast<ShaderPreviewMode>(-1)), QString());
}

VELMORA_TEST_MAIN(TestShaderModel)
#include "test_shader_model.moc"
