/*
 * Pairs a music resource selector with a play/stop tool button. set_quest() gives the quest to the
 * selector and connects the button, the selector's activation and the quest's current-music
 * signal; until then the button stays disabled, because is_playable() needs a quest. Every change
 * ends in update_play_button(), which recomputes the icon, tooltip and enabled state from the
 * selected id and the quest's current music instead of keeping a flag of its own.
 */
#include "entity_dialog/music_chooser.h"
#include "core/audio.h"
#include "core/quest.h"
#include "editor_kit/editor_style.h"
#include "workspace/resource_selector.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

namespace VelmoraEditor {

namespace {

/** The ids of the map editor's special entries: no music, and the music that plays already. */
bool is_special_music_id(const QString& id) {
  return id.isEmpty() || id == "none" || id == "same";
}

}  // namespace

MusicChooser::MusicChooser(QWidget* parent) :
  QWidget(parent),
  music_selector(new ResourceSelector()),
  play_music_button(new QToolButton()) {
  music_selector->setObjectName("music_selector");
  play_music_button->setObjectName("play_music_button");
  music_selector->set_resource_type(ResourceType::MUSIC);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(music_selector);
  layout->addWidget(play_music_button);
  update_play_button();
  StyleKit::QlementineStyle::setAutoIconColor(play_music_button, StyleKit::AutoIconColor::ForegroundColor);
}

void MusicChooser::set_quest(Quest& quest) {
  this->quest = &quest;
  music_selector->set_quest(quest);
  // Qt::UniqueConnection keeps a repeated set_quest() with the same quest from connecting the
  // handlers twice.
  connect(play_music_button, &QToolButton::clicked, this, &MusicChooser::play_music_button_clicked,
          Qt::UniqueConnection);
  connect(music_selector, &ResourceSelector::textActivated, this, &MusicChooser::music_selector_activated,
          Qt::UniqueConnection);
  connect(&quest, &Quest::current_music_changed, this, &MusicChooser::quest_music_changed, Qt::UniqueConnection);
  update_play_button();
}

ResourceSelector& MusicChooser::get_selector() {
  return *music_selector;
}

QString MusicChooser::get_selected_id() const {
  return music_selector->get_selected_id();
}

void MusicChooser::set_selected_id(const QString& id) {
  music_selector->set_selected_id(id);
  update_play_button();
}

void MusicChooser::music_selector_activated(const QString& text) {
  if (quest == nullptr) {
    return;
  }
  const QString id = get_selected_id();
  // Activating an id other than the last one seen stops the quest's current music; activating the
  // same id again only re-emits activated. previous_music_id starts empty, so the first activation
  // of a non-empty id stops the music.
  if (id != previous_music_id) {
    previous_music_id = id;
    Audio::stop_music(*quest);
    update_play_button();
  }
  emit activated(text);
}

void MusicChooser::play_music_button_clicked() {
  if (quest == nullptr) {
    return;
  }
  const QString id = get_selected_id();
  if (is_special_music_id(id)) {
    return;
  }
  // The quest's signal of its current music updates the button.
  if (Audio::get_current_music_id(*quest) == id) {
    Audio::stop_music(*quest);
  } else {
    Audio::play_music(*quest, id);
  }
}

void MusicChooser::quest_music_changed(const QString& /* music_id */) {
  update_play_button();
}

bool MusicChooser::is_playable(const QString& id) const {
  return quest != nullptr && !is_special_music_id(id) && quest->exists(quest->get_music_path(id));
}

void MusicChooser::update_play_button() {
  // The play look is set first and is replaced by the stop look only when the selected music is
  // the current one, so each call leaves the icon and tooltip consistent.
  play_music_button->setIcon(QIcon(":/images/icon_start.svg"));
  play_music_button->setToolTip(tr("Play music"));
  const QString id = get_selected_id();
  if (!is_playable(id)) {
    play_music_button->setEnabled(false);
    return;
  }
  play_music_button->setEnabled(true);
  if (Audio::get_current_music_id(*quest) == id) {
    play_music_button->setIcon(QIcon(":/images/icon_stop.svg"));
    play_music_button->setToolTip(tr("Stop music"));
  }
}

}  // namespace VelmoraEditor
