/*
 * Pairs a sound ResourceSelector with a button that plays the selected sound. The chooser does
 * nothing until set_quest() hands the quest to it and to its selector and connects both widgets.
 * After each selection change, update_play_button() recomputes whether the button is enabled. The
 * button is enabled only when a quest is set, a sound id is selected and that sound's file exists.
 */
#include "entity_dialog/sound_chooser.h"
#include "core/audio.h"
#include "core/quest.h"
#include "workspace/resource_selector.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

namespace VelmoraEditor {

SoundChooser::SoundChooser(QWidget* parent) :
  QWidget(parent),
  sound_selector(new ResourceSelector()),
  play_sound_button(new QToolButton()) {
  sound_selector->setObjectName("sound_selector");
  play_sound_button->setObjectName("play_sound_button");
  sound_selector->set_resource_type(ResourceType::SOUND);
  play_sound_button->setIcon(QIcon(":/images/icon_start.svg"));
  play_sound_button->setToolTip(tr("Play sound"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(sound_selector);
  layout->addWidget(play_sound_button);
  update_play_button();
}

void SoundChooser::set_quest(Quest& quest) {
  this->quest = &quest;
  sound_selector->set_quest(quest);
  // Qt::UniqueConnection makes a repeated set_quest() leave one connection, so one click still
  // plays the sound once.
  connect(play_sound_button, &QToolButton::clicked, this, &SoundChooser::play_sound_button_clicked,
          Qt::UniqueConnection);
  connect(sound_selector, &ResourceSelector::textActivated, this, &SoundChooser::sound_selector_activated,
          Qt::UniqueConnection);
  update_play_button();
}

ResourceSelector& SoundChooser::get_selector() {
  return *sound_selector;
}

QString SoundChooser::get_selected_id() const {
  return sound_selector->get_selected_id();
}

void SoundChooser::set_selected_id(const QString& id) {
  sound_selector->set_selected_id(id);
  update_play_button();
}

void SoundChooser::sound_selector_activated(const QString& text) {
  // Before set_quest(), activations neither update the button nor emit activated().
  if (quest == nullptr) {
    return;
  }
  update_play_button();
  emit activated(text);
}

void SoundChooser::play_sound_button_clicked() {
  if (quest == nullptr) {
    return;
  }
  const QString id = get_selected_id();
  if (!id.isEmpty()) {
    Audio::play_sound(*quest, id);
  }
}

void SoundChooser::update_play_button() {
  const QString id = get_selected_id();
  // quest is a QPointer, so it reads null once the quest object is destroyed, and the next update
  // then disables the button.
  play_sound_button->setEnabled(quest != nullptr && !id.isEmpty() && quest->exists(quest->get_sound_path(id)));
}

}  // namespace VelmoraEditor
