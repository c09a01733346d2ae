#pragma once

#include "velmora/lua_data.h"

#include <string>

namespace Velmora {

/**
 * \brief A shader of the quest (file "shaders/<id>.dat").
 *
 * At most one entry "shader", with the names of its vertex and fragment GLSL
 * files (relative to the shaders folder, empty when the shader has none) and
 * its scaling factor (the ratio of the output size to the input size; 0 when
 * the shader sets none). An empty file is a shader with none of them.
 * See docs/data-files.md.
 */
class ShaderData : public LuaData {
public:
  ShaderData();

  const std::string& get_vertex_file() const { return vertex_file; }
  /** False, and nothing changes, when the name is not UTF-8. */
  bool set_vertex_file(const std::string& file_name);
  const std::string& get_fragment_file() const { return fragment_file; }
  /** False, and nothing changes, when the name is not UTF-8. */
  bool set_fragment_file(const std::string& file_name);
  double get_scaling_factor() const { return scaling_factor; }
  /** False, and nothing changes, for a negative or infinite factor, or not a number. */
  bool set_scaling_factor(double factor);

  static bool is_valid_file_name(const std::string& file_name);
  static bool is_valid_scaling_factor(double factor);

protected:
  bool import_from_lua(LuaImporter& importer) override;
  void export_to_lua(LuaWriter& writer) const override;

private:
  std::string vertex_file;
  std::string fragment_file;
  double scaling_factor = 0.0;
};

}  // namespace Velmora
