// The engine's shader data file, its default sources and the quad that the previewer draws.
#include "data_round_trip.h"
#include "support/test_support.h"

#include <velmora/default_shaders.h>
#include <velmora/shader_data.h>
#include <velmora/vertex_array.h>

#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Velmora;

class TestShaderData : public QObject {
  Q_OBJECT

private slots:
  void files_read_data();
  void files_read();
  void written_layout_reads_back();
  void broken_files_are_refused_data();
  void broken_files_are_refused();
  void setters_refuse_what_a_file_cannot_hold();
  void files_on_disk();
  void default_sources_are_header_then_body();
  void quad_has_six_vertices_of_twenty_bytes();
};

// A missing field reads as an empty file name or a scaling factor of 0.0, and a completely empty
// file is accepted with every field at those defaults.
void TestShaderData::files_read_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QString>("vertex");
  QTest::addColumn<QString>("fragment");
  QTest::addColumn<double>("factor");

  QTest::newRow("empty file") << QByteArray() << "" << "" << 0.0;
  QTest::newRow("empty entry") << QByteArray("shader{}\n") << "" << "" << 0.0;
  QTest::newRow("all fields")
      << QByteArray("shader{\n  vertex_file = \"wave.vert.glsl\",\n  fragment_file = \"wave.frag.glsl\",\n"
                    "  scaling_factor = 2.5,\n}\n")
      << "wave.vert.glsl" << "wave.frag.glsl" << 2.5;
  // The fragment path holds UTF-8 bytes, so the expected value is built with fromUtf8 to compare
  // the same characters.
  QTest::newRow("one line, fragment only")
      << QByteArray("shader{ fragment_file = \"sub/\xc3\xa9t\xc3\xa9.glsl\" }")
      << "" << QString::fromUtf8("sub/\xc3\xa9t\xc3\xa9.glsl") << 0.0;
  // A Lua integer is accepted for the factor and read as 3.0.
  QTest::newRow("integer factor") << QByteArray("shader{ scaling_factor = 3 }") << "" << "" << 3.0;
}

void TestShaderData::files_read() {
  QFETCH(QByteArray, text);
  QFETCH(QString, vertex);
  QFETCH(QString, fragment);
  QFETCH(double, factor);

  ShaderData data;
  QVERIFY2(data.import_from_buffer(text.toStdString(), "shader.dat"), data.get_last_error().to_string().c_str());
  QCOMPARE(QString::fromStdString(data.get_vertex_file()), vertex);
  QCOMPARE(QString::fromStdString(data.get_fragment_file()), fragment);
  QCOMPARE(data.get_scaling_factor(), factor);
  std::string written;
  DataRoundTrip::verify_reads_back(data, written);
}

// Pins the written layout: string fields are escaped, and 0.1 is written in its short form "0.1",
// not with every digit of the double.
void TestShaderData::written_layout_reads_back() {
  ShaderData data;
  QVERIFY(data.set_vertex_file("a.glsl"));
  QVERIFY(data.set_fragment_file("b \"quoted\".glsl"));
  QVERIFY(data.set_scaling_factor(0.1));
  std::string text;
  DataRoundTrip::verify_reads_back(data, text);
  QCOMPARE(QString::fromStdString(text),
           QString("shader{\n  vertex_file = \"a.glsl\",\n  fragment_file = \"b \\\"quoted\\\".glsl\",\n"
                   "  scaling_factor = 0.1,\n}\n\n"));

  // Nothing set: an entry without fields, which reads back as nothing set.
  std::string empty;
  DataRoundTrip::verify_reads_back(ShaderData(), empty);
  QCOMPARE(QString::fromStdString(empty), QString("shader{\n}\n\n"));
}

void TestShaderData::broken_files_are_refused_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QString>("error");

  QTest::newRow("two entries") << QByteArray("shader{}\nshader{}\n") << "shader.dat:2: Duplicate shader entry";
  QTest::newRow("unknown field") << QByteArray("shader{ vertex = \"a.glsl\" }") << "vertex";
  QTest::newRow("factor as text") << QByteArray("shader{ scaling_factor = \"2\" }") << "scaling_factor";
  QTest::newRow("negative factor") << QByteArray("shader{ scaling_factor = -1 }") << "scaling_factor";
  // In Lua, 1/0 evaluates to infinity, which the factor check refuses just like a negative value.
  QTest::newRow("infinite factor") << QByteArray("shader{ scaling_factor = 1/0 }") << "scaling_factor";
  // The byte 0xff never occurs in valid UTF-8, so the path is refused on read.
  QTest::newRow("not UTF-8") << QByteArray("shader{ vertex_file = \"\xff.glsl\" }") << "vertex_file";
  QTest::newRow("other entry") << QByteArray("map{}") << "map";
  QTest::newRow("syntax") << QByteArray("shader{") << "shader.dat:1";
}

void TestShaderData::broken_files_are_refused() {
  QFETCH(QByteArray, text);
  QFETCH(QString, error);

  ShaderData data;
  // Sets values before the import so that the checks after the failure can show nothing was
  // overwritten.
  QVERIFY(data.set_vertex_file("kept.glsl"));
  QVERIFY(data.set_scaling_factor(2.0));
  QVERIFY(!data.import_from_buffer(text.toStdString(), "shader.dat"));
  const QString message = QString::fromStdString(data.get_last_error().to_string());
  QVERIFY2(message.contains(error), qPrintable(message));
  // A failed import leaves the data as it was.
  QCOMPARE(QString::fromStdString(data.get_vertex_file()), QString("kept.glsl"));
  QCOMPARE(data.get_scaling_factor(), 2.0);
}

void TestShaderData::setters_refuse_what_a_file_cannot_hold() {
  ShaderData data;
  // Both paths are cut-off UTF-8 sequences: a two-byte lead with no continuation, and a three-byte
  // lead with only one continuation byte. Both are refused at the setter.
  DataRoundTrip::verify_change<ShaderData>(data, [](ShaderData& d) { return d.set_vertex_file("\xc3"); }, false);
  DataRoundTrip::verify_change<ShaderData>(data, [](ShaderData& d) { return d.set_fragment_file("\xe2\x82"); }, false);
  // Negative and NaN factors are refused, while 1.5 and the default 0.0 are accepted.
  DataRoundTrip::verify_change<ShaderData>(data, [](ShaderData& d) { return d.set_scaling_factor(-0.5); }, false);
  DataRoundTrip::verify_change<ShaderData>(
      data, [](ShaderData& d) { return d.set_scaling_factor(std::numeric_limits<double>::quiet_NaN()); }, false);
  DataRoundTrip::verify_change<ShaderData>(data, [](ShaderData& d) { return d.set_scaling_factor(1.5); }, true);
  DataRoundTrip::verify_change<ShaderData>(data, [](ShaderData& d) { return d.set_vertex_file("v.glsl"); }, true);
  // Back to 0 and empty: the fields leave the file.
  DataRoundTrip::verify_change<ShaderData>(data, [](ShaderData& d) { return d.set_scaling_factor(0.0); }, true);
  DataRoundTrip::verify_change<ShaderData>(data, [](ShaderData& d) { return d.set_vertex_file(""); }, true);
}

// QTemporaryDir removes the folder and s.dat when it goes out of scope.
void TestShaderData::files_on_disk() {
  QTemporaryDir dir;
  const std::string path = (dir.path() + "/s.dat").toStdString();
  ShaderData data;
  // Importing a file that does not exist fails instead of yielding empty data.
  QVERIFY(!data.import_from_file(path));  // Missing.
  QVERIFY(data.set_fragment_file("f.glsl"));
  QVERIFY(data.export_to_file(path));
  ShaderData read;
  QVERIFY(read.import_from_file(path));
  QCOMPARE(read.get_fragment_file(), std::string("f.glsl"));
  // Export into a missing subfolder fails, so export_to_file does not create parent directories.
  QVERIFY(!data.export_to_file((dir.path() + "/missing/s.dat").toStdString()));
}

void TestShaderData::default_sources_are_header_then_body() {
  const std::string& vertex_header = DefaultShaders::get_default_vertex_compat_header();
  const std::string& vertex = DefaultShaders::get_default_vertex_source();
  const std::string& fragment_header = DefaultShaders::get_default_fragment_compat_header();
  const std::string& fragment = DefaultShaders::get_default_fragment_source();

  // Each of the four texts is longer than two characters, starts and ends with a newline, and
  // contains no #version line.
  for (const std::string* text : { &vertex_header, &vertex, &fragment_header, &fragment }) {
    QVERIFY(text->size() > 2);
    QCOMPARE(text->front(), '\n');
    QCOMPARE(text->back(), '\n');
    QVERIFY(text->find("#version") == std::string::npos);
  }
  // Each full source begins with its header verbatim. The header ends in a newline, and the next
  // character is another newline, which leaves one empty line before the body.
  QCOMPARE(vertex.substr(0, vertex_header.size()), vertex_header);
  QCOMPARE(fragment.substr(0, fragment_header.size()), fragment_header);
  // An empty line between the header and the body.
  QCOMPARE(vertex.substr(vertex_header.size(), 1), std::string("\n"));
  QCOMPARE(fragment.substr(fragment_header.size(), 1), std::string("\n"));
  // Built once: the same text every time.
  QCOMPARE(&DefaultShaders::get_default_vertex_source(), &vertex);

  // The vertex source must mention every attribute, uniform and varying listed here, and the
  // fragment source the names in the next list.
  for (const char* name : { "vel_mvp_matrix", "vel_uv_matrix", "vel_vertex", "vel_tex_coord", "vel_color",
                            "vel_vtex_coord", "vel_vcolor" }) {
    QVERIFY2(vertex.find(name) != std::string::npos, name);
  }
  for (const char* name : { "vel_texture", "vel_vcolor_only", "vel_alpha_mult", "vel_vtex_coord", "vel_vcolor",
                            "FragColor" }) {
    QVERIFY2(fragment.find(name) != std::string::npos, name);
  }
}

void TestShaderData::quad_has_six_vertices_of_twenty_bytes() {
  // The numeric value of the TRIANGLES primitive type is pinned at 4.
  VertexArray array(VertexArray::PrimitiveType::TRIANGLES);
  QCOMPARE(static_cast<int>(array.get_primitive_type()), 4);
  // The texture rectangle has a height of -1, which flips v. A vertex at y = 0 gets v = 1, as
  // checked by v == 1 - y below.
  array.add_quad({ 0, 0, 1, 1 }, { 0, 1, 1, -1 }, Color::white);
  // A quad drawn as separate triangles is two triangles of three vertices each, giving 6.
  QCOMPARE(array.vertex_count(), size_t(6));

  // Read as the previewer reads the buffer: 20 bytes per vertex.
  const auto* bytes = reinterpret_cast<const unsigned char*>(array.data());
  // Each vertex is 20 bytes: x, y, u and v as 4-byte floats at offsets 0, 4, 8 and 12, then 4
  // colour bytes at offset 16. White makes every colour byte 255.
  int corners = 0;
  for (size_t i = 0; i < array.vertex_count(); ++i) {
    float x, y, u, v;
    std::memcpy(&x, bytes + i * 20, 4);
    std::memcpy(&y, bytes + i * 20 + 4, 4);
    std::memcpy(&u, bytes + i * 20 + 8, 4);
    std::memcpy(&v, bytes + i * 20 + 12, 4);
    QVERIFY(x == 0.0f || x == 1.0f);
    QVERIFY(y == 0.0f || y == 1.0f);
    QCOMPARE(u, x);
    QCOMPARE(v, 1.0f - y);
    for (int c = 0; c < 4; ++c) {
      QCOMPARE(int(bytes[i * 20 + 16 + c]), 255);
    }
    // Each corner sets its own bit at index x*2+y. (0,0) sets bit 0, (0,1) bit 1, (1,0) bit 2 and
    // (1,1) bit 3, so all four together give 0xf.
    corners |= 1 << int(x * 2 + y);
  }
  QCOMPARE(corners, 0xf);  // Every corner of the square is used.
}

VELMORA_TEST_MAIN_CORE(TestShaderData)
#include "test_shader_data.moc"
