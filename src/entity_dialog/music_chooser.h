#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QToolButton;

namespace VelmoraEditor {

class Quest;
class ResourceSelector;

/**
 * \brief A selector of the quest's musics with a button that plays the
 * selected music or stops it.
 *
 * The button shows "stop" exactly while the selected music is the quest's
 * current music, whoever started it: it follows Quest::current_music_changed.
 * The ids "none" and "same" (special entries that the map editor adds) and a
 * music without a file leave the button disabled. Inert until set_quest().
 */
class MusicChooser : public QWidget {
  Q_OBJECT

public:
  explicit MusicChooser(QWidget* parent = nullptr);

  /** Gives the quest to the chooser and its selector (call it once). */
  void set_quest(Quest& quest);
  ResourceSelector& get_selector();
  QString get_selected_id() const;
  /** Selects a music without playing or stopping anything; an unknown id changes nothing. */
  void set_selected_id(const QString& id);

signals:
  /** The user activated an entry of the selector; the text is the entry's display text. */
  void activated(const QString& music_id);

public slots:
  void music_selector_activated(const QString& text);
  void play_music_button_clicked();
  void quest_music_changed(const QString& music_id);

private:
  void update_play_button();
  bool is_playable(const QString& id) const;

  ResourceSelector* music_selector;
  QToolButton* play_music_button;
  QString previous_music_id;
  QPointer<Quest> quest;
};

}  // namespace VelmoraEditor
