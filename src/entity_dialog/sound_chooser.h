#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QToolButton;

namespace VelmoraEditor {

class Quest;
class ResourceSelector;

/**
 * \brief A selector of the quest's sounds with a button that plays the
 * selected sound once per click.
 *
 * The button is enabled exactly when the selected sound has a file. Inert
 * until set_quest().
 */
class SoundChooser : public QWidget {
  Q_OBJECT

public:
  explicit SoundChooser(QWidget* parent = nullptr);

  /** Gives the quest to the chooser and its selector (call it once). */
  void set_quest(Quest& quest);
  ResourceSelector& get_selector();
  QString get_selected_id() const;
  /** Selects a sound without playing it; an unknown id changes nothing. */
  void set_selected_id(const QString& id);

signals:
  /** The user activated an entry of the selector; the text is the entry's display text. */
  void activated(const QString& sound_id);

public slots:
  void sound_selector_activated(const QString& text);
  void play_sound_button_clicked();

private:
  void update_play_button();

  ResourceSelector* sound_selector;
  QToolButton* play_sound_button;
  QPointer<Quest> quest;
};

}  // namespace VelmoraEditor
