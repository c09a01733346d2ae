#pragma once

#include <QInputDialog>

namespace VelmoraEditor {

class SpriteModel;

/**
 * \brief Asks for the name of a new animation, or a new name for an existing
 * one; refuses, and stays open on, an empty name or one that another
 * animation has.
 */
class GetAnimationNameDialog : public QInputDialog {
  Q_OBJECT

public:
  GetAnimationNameDialog(const SpriteModel& model, QWidget* parent = nullptr);
  GetAnimationNameDialog(const SpriteModel& model, const QString& animation_name, QWidget* parent = nullptr);

  QString get_animation_name() const;
  void set_animation_name(const QString& animation_name);

  void done(int result) override;

private:
  const SpriteModel& model;
  QString initial_name;
};

}  // namespace VelmoraEditor
