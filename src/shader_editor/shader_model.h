#pragma once

#include <velmora/shader_data.h>

#include <QObject>
#include <QString>

namespace VelmoraEditor {

class Quest;

/**
 * \brief One shader of the quest: the names of its vertex and fragment GLSL
 * files and its scaling factor, over the engine's shader data.
 *
 * The properties live in the engine object alone. Each setter announces its
 * change; the file names only when they change, the factor on every call.
 */
class ShaderModel : public QObject {
  Q_OBJECT

public:
  /** \throws EditorException when the shader's data file cannot be read. */
  ShaderModel(const Quest& quest, const QString& shader_id, QObject* parent = nullptr);

  const Quest& get_quest() const;
  QString get_shader_id() const;

  QString get_vertex_file() const;
  void set_vertex_file(const QString& vertex_file);
  QString get_fragment_file() const;
  void set_fragment_file(const QString& fragment_file);
  double get_scaling_factor() const;
  void set_scaling_factor(double scaling_factor);

  /** \throws EditorException when the data file cannot be written. */
  void save() const;

  static QString get_default_vertex_source();
  static QString get_default_fragment_source();

signals:
  void vertex_file_changed(const QString& vertex_file);
  void fragment_file_changed(const QString& fragment_file);
  void scaling_factor_changed(float scaling_factor);

private:
  QString get_data_file_path() const;

  const Quest& quest;
  const QString shader_id;
  Velmora::ShaderData shader;
};

}  // namespace VelmoraEditor
