#pragma once

#include <velmora/quest_properties.h>

#include <QDate>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

namespace VelmoraEditor {

class Quest;

/**
 * \brief The properties of a quest (file "data/quest.dat").
 *
 * Wraps the engine's properties and reloads when the quest's root path
 * changes. Each setter announces the value that it stored.
 *
 * Nothing of a previous quest survives a reload, and a file that failed to
 * load refuses to be saved, so that its content is never overwritten.
 */
class QuestProperties : public QObject {
  Q_OBJECT

public:
  explicit QuestProperties(Quest& quest);

  void save() const;
  /** The message of the last failed reload, empty when it loaded (or there was nothing to load). */
  QString get_load_error() const;

  QString get_velmora_version() const;
  QString get_velmora_version_without_patch() const;

  QString get_write_dir() const;
  void set_write_dir(const QString& write_dir);
  QString get_title() const;
  void set_title(const QString& title);
  QString get_short_description() const;
  void set_short_description(const QString& short_description);
  QString get_long_description() const;
  void set_long_description(const QString& long_description);
  QString get_author() const;
  void set_author(const QString& author);
  QString get_quest_version() const;
  void set_quest_version(const QString& quest_version);
  QDate get_initial_release_date() const;
  void set_initial_release_date(const QDate& initial_release_date);
  QString get_website() const;
  void set_website(const QString& website);
  QDate get_release_date() const;
  void set_release_date(const QDate& release_date);
  QSize get_normal_quest_size() const;
  void set_normal_quest_size(const QSize& size);
  QSize get_min_quest_size() const;
  void set_min_quest_size(const QSize& size);
  QSize get_max_quest_size() const;
  void set_max_quest_size(const QSize& size);
  QString get_license() const;
  void set_license(const QString& license);
  QStringList get_languages() const;
  void set_languages(const QStringList& languages);
  int get_min_players() const;
  void set_min_players(int min_players);
  int get_max_players() const;
  void set_max_players(int max_players);
  QStringList get_genres() const;
  void set_genres(const QStringList& genres);
  bool is_dynamic_timestep() const;
  void set_dynamic_timestep(bool enable);
  bool is_subpixel_camera() const;
  void set_subpixel_camera(bool enable);

signals:
  void write_dir_changed(const QString& write_dir);
  void title_changed(const QString& title);
  void short_description_changed(const QString& short_description);
  void long_description_changed(const QString& long_description);
  void author_changed(const QString& author);
  void quest_version_changed(const QString& quest_version);
  void initial_release_date_changed(const QDate& initial_release_date);
  void website_changed(const QString& website);
  void release_date_changed(const QDate& release_date);
  void normal_size_changed(const QSize& size);
  void min_size_changed(const QSize& size);
  void max_size_changed(const QSize& size);
  void license_changed(const QString& license);
  void languages_changed(const QStringList& languages);
  void min_players_changed(int min_players);
  void max_players_changed(int max_players);
  void genres_changed(const QStringList& genres);
  void dynamic_timestep_changed(bool enable);
  void subpixel_camera_changed(bool enable);

public slots:
  /**
   * \brief Reads the properties file of the quest again.
   * \throws EditorException "Cannot open file '%1'" when it cannot be read;
   * the properties are then empty and cannot be saved.
   */
  void reload();

private:
  Quest& quest;
  Velmora::QuestProperties properties;
  QString load_error;
};

}  // namespace VelmoraEditor
