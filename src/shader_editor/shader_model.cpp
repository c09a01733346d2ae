/*
 * Wraps one shader's engine data: the constructor loads it from the quest's data file for the
 * shader id, getters convert the engine's std::string names to QString, and setters forward to the
 * engine object and emit a change signal only after it accepts the value. save writes the same
 * file back, asking the quest for its path again on each call.
 */
#include "shader_editor/shader_model.h"
#include "core/data_files.h"
#include "core/editor_exception.h"
#include "core/quest.h"

#include <velmora/default_shaders.h>

namespace VelmoraEditor {

ShaderModel::ShaderModel(const Quest& quest, const QString& shader_id, QObject* parent) :
  QObject(parent),
  quest(quest),
  shader_id(shader_id) {
  // The path is computed once so that the error text names the same file that is read.
  const QString path = get_data_file_path();
  DataFiles::load(shader, path, tr("Cannot open shader data file '%1'").arg(path));
}

const Quest& ShaderModel::get_quest() const {
  return quest;
}

QString ShaderModel::get_shader_id() const {
  return shader_id;
}

QString ShaderModel::get_data_file_path() const {
  return quest.get_shader_data_file_path(shader_id);
}

QString ShaderModel::get_vertex_file() const {
  return QString::fromStdString(shader.get_vertex_file());
}

void ShaderModel::set_vertex_file(const QString& vertex_file) {
  const std::string name = vertex_file.toStdString();
  // A repeated name, or one the engine rejects, returns without a signal, so listeners hear only
  // real changes.
  if (name == shader.get_vertex_file() || !shader.set_vertex_file(name)) {
    return;
  }
  emit vertex_file_changed(vertex_file);
}

QString ShaderModel::get_fragment_file() const {
  return QString::fromStdString(shader.get_fragment_file());
}

void ShaderModel::set_fragment_file(const QString& fragment_file) {
  const std::string name = fragment_file.toStdString();
  if (name == shader.get_fragment_file() || !shader.set_fragment_file(name)) {
    return;
  }
  emit fragment_file_changed(fragment_file);
}

double ShaderModel::get_scaling_factor() const {
  return shader.get_scaling_factor();
}

void ShaderModel::set_scaling_factor(double scaling_factor) {
  // Unlike the file setters, a rejected factor throws; an accepted one emits even when unchanged,
  // narrowed to float.
  if (!shader.set_scaling_factor(scaling_factor)) {
    throw EditorException(tr("Invalid scaling factor: %1").arg(scaling_factor));
  }
  emit scaling_factor_changed(static_cast<float>(scaling_factor));
}

void ShaderModel::save() const {
  const QString path = get_data_file_path();
  DataFiles::save(shader, path, tr("Cannot save shader '%1'").arg(path));
}

QString ShaderModel::get_default_vertex_source() {
  return QString::fromStdString(Velmora::DefaultShaders::get_default_vertex_source());
}

QString ShaderModel::get_default_fragment_source() {
  return QString::fromStdString(Velmora::DefaultShaders::get_default_fragment_source());
}

}  // namespace VelmoraEditor
