/*
 * Holds a shader's vertex and fragment file names and a scaling factor, checking each on set and
 * reading or writing them as one "shader" entry. Import parses into a temporary object and copies
 * into this one only when the whole run succeeds, so a failed import leaves the old values in
 * place. Export leaves out empty names and a zero factor, and import defaults them back to "" and
 * 0.0, so they read back the same.
 */
#include "velmora/shader_data.h"
#include "utf8.h"
#include "velmora/lua_importer.h"
#include "velmora/lua_writer.h"

#include <cmath>
#include <memory>

namespace Velmora {

ShaderData::ShaderData() = default;

bool ShaderData::is_valid_file_name(const std::string& file_name) {
  return Utf8::is_valid(file_name);
}

bool ShaderData::is_valid_scaling_factor(double factor) {
  // NaN and infinities fail isfinite, so only finite values of 0 or more pass; 0.0 itself is
  // accepted.
  return std::isfinite(factor) && factor >= 0.0;
}

bool ShaderData::set_vertex_file(const std::string& file_name) {
  if (!is_valid_file_name(file_name)) {
    return false;
  }
  vertex_file = file_name;
  return true;
}

bool ShaderData::set_fragment_file(const std::string& file_name) {
  if (!is_valid_file_name(file_name)) {
    return false;
  }
  fragment_file = file_name;
  return true;
}

bool ShaderData::set_scaling_factor(double factor) {
  if (!is_valid_scaling_factor(factor)) {
    return false;
  }
  scaling_factor = factor;
  return true;
}

bool ShaderData::import_from_lua(LuaImporter& importer) {
  auto shader = std::make_unique<ShaderData>();
  bool seen = false;
  // seen rejects a second "shader" entry if this callback is called again within the same run.
  importer.add_entry("shader", [&shader, &seen](const LuaTable& table) {
    if (seen) {
      table.error("Duplicate shader entry");
    }
    seen = true;
    table.check_fields({ "vertex_file", "fragment_file", "scaling_factor" });
    const auto read_file_name = [&table](const char* key) {
      std::string name = table.opt_string(key, "");
      if (!is_valid_file_name(name)) {
        table.error("Bad field '" + std::string(key) + "' in shader (UTF-8 text is expected)");
      }
      return name;
    };
    shader->vertex_file = read_file_name("vertex_file");
    shader->fragment_file = read_file_name("fragment_file");
    const double factor = table.opt_number("scaling_factor", 0.0);
    if (!is_valid_scaling_factor(factor)) {
      table.error("Bad field 'scaling_factor' in shader (a number of 0 or more is expected)");
    }
    shader->scaling_factor = factor;
  });

  if (!importer.run()) {
    return false;
  }
  // Reached only when the run succeeded, so all three values are replaced together; on failure
  // they stay as they were.
  vertex_file = std::move(shader->vertex_file);
  fragment_file = std::move(shader->fragment_file);
  scaling_factor = shader->scaling_factor;
  return true;
}

void ShaderData::export_to_lua(LuaWriter& writer) const {
  writer.begin_entry("shader");
  if (!vertex_file.empty()) {
    writer.write_string("vertex_file", vertex_file);
  }
  if (!fragment_file.empty()) {
    writer.write_string("fragment_file", fragment_file);
  }
  // Exact comparison against the import default: leaving 0.0 out reads back as 0.0, and -0.0,
  // which passes the range check, also compares equal and is left out.
  if (scaling_factor != 0.0) {
    writer.write_number("scaling_factor", scaling_factor);
  }
  writer.end_entry();
}

}  // namespace Velmora
