/*
 * Keeps the editor's view of a quest's properties file. The engine properties object is reset and
 * read again whenever the quest's root path changes. Getters convert the engine's text, date, size
 * and count forms to Qt types, and setters convert back. A failed load empties the properties and
 * keeps the message in load_error, which save checks so that a file that could not be read is not
 * written over. Each setter first compares with the current stored value, so an unchanged value
 * emits nothing.
 */
#include "core/quest_properties.h"
#include "core/data_files.h"
#include "core/editor_exception.h"
#include "core/file_tools.h"
#include "core/quest.h"
#include "core/quest_format.h"
#include "core/size.h"

#include <limits>
#include <string>
#include <vector>

namespace VelmoraEditor {

using FileTools::from_engine_text;
using FileTools::to_engine_text;

namespace {

// Dates are stored as eight digits, year then month then day. A text that does not match this
// gives an invalid QDate.
const QString date_format = QStringLiteral("yyyyMMdd");

QDate date_from_engine(const std::string& text) {
  return QDate::fromString(from_engine_text(text), date_format);
}

std::string date_to_engine(const QDate& date) {
  // An invalid date is stored as an empty string, which reads back as an invalid date again.
  return date.isValid() ? to_engine_text(date.toString(date_format)) : std::string();
}

QStringList list_from_engine(const std::vector<std::string>& list) {
  QStringList result;
  result.reserve(static_cast<qsizetype>(list.size()));
  for (const std::string& text : list) {
    result << from_engine_text(text);
  }
  return result;
}

std::vector<std::string> list_to_engine(const QStringList& list) {
  std::vector<std::string> result;
  result.reserve(static_cast<size_t>(list.size()));
  for (const QString& text : list) {
    result.push_back(to_engine_text(text));
  }
  return result;
}

int players_from_engine(uint64_t count) {
  // The engine keeps counts as uint64_t. Any count above the int maximum reads as that maximum, so
  // the result never wraps to a negative int.
  return count > static_cast<uint64_t>(std::numeric_limits<int>::max())
             ? std::numeric_limits<int>::max()
             : static_cast<int>(count);
}

}  // namespace

QuestProperties::QuestProperties(Quest& quest) :
  quest(quest) {
  // Errors are kept in load_error: the quest reports them to whoever set the root path.
  connect(&quest, &Quest::root_path_changed, this, [this]() {
    // Swallowing the exception keeps it from reaching whoever emitted root_path_changed. reload
    // has already stored the message.
    try {
      reload();
    } catch (const EditorException&) {
    }
  });
  // This call is not wrapped, so a load failure at construction throws out of the constructor to
  // the creator.
  reload();
}

void QuestProperties::reload() {
  // Nothing of the previous quest may survive under a new root path.
  properties = Velmora::QuestProperties();
  load_error.clear();
  // With no valid, existing quest the properties stay at their defaults and load_error stays
  // empty. save then refuses with "No quest".
  if (!quest.is_valid() || !quest.exists()) {
    return;
  }
  const QString path = quest.get_properties_path();
  try {
    // The engine's reason (file:line: what) tells the user where to mend the file.
    DataFiles::load(properties, path, tr("Cannot open file '%1'").arg(path));
  } catch (const EditorException& ex) {
    // Resetting again drops whatever the failed load left in properties.
    properties = Velmora::QuestProperties();
    load_error = ex.get_message();
    // Rethrown so that a direct caller of reload, or the constructor, sees the failure.
    throw;
  }
}

void QuestProperties::save() const {
  if (!quest.is_valid() || !quest.exists()) {
    throw EditorException(tr("No quest"));
  }
  const QString path = quest.get_properties_path();
  // The quest check comes first, so a missing quest reports "No quest" even after an earlier load
  // failure.
  if (!load_error.isEmpty()) {
    throw EditorException(tr("Cannot save file '%1': it could not be read").arg(path));
  }
  DataFiles::save(properties, path, tr("Cannot write file '%1'").arg(path));
}

QString QuestProperties::get_load_error() const {
  return load_error;
}

QString QuestProperties::get_velmora_version() const {
  // There is no setter for this field. It reports the format that the loaded file declared.
  return from_engine_text(properties.get_velmora_version());
}

QString QuestProperties::get_velmora_version_without_patch() const {
  // For example, a declared "2.0.1" gives "2.0".
  return QuestFormat::without_patch(get_velmora_version());
}

// Every setter stores the value in the engine's form, then announces the
// value as it reads back, which is what was stored.

QString QuestProperties::get_write_dir() const {
  return from_engine_text(properties.get_quest_write_dir());
}

void QuestProperties::set_write_dir(const QString& write_dir) {
  // The comparison is against the converted value the getter returns, so a text that converts to
  // the same stored value emits nothing.
  if (write_dir == get_write_dir()) {
    return;
  }
  properties.set_quest_write_dir(to_engine_text(write_dir));
  emit write_dir_changed(get_write_dir());
}

QString QuestProperties::get_title() const {
  return from_engine_text(properties.get_title());
}

void QuestProperties::set_title(const QString& title) {
  if (title == get_title()) {
    return;
  }
  properties.set_title(to_engine_text(title));
  emit title_changed(get_title());
}

QString QuestProperties::get_short_description() const {
  return from_engine_text(properties.get_short_description());
}

void QuestProperties::set_short_description(const QString& short_description) {
  if (short_description == get_short_description()) {
    return;
  }
  properties.set_short_description(to_engine_text(short_description));
  emit short_description_changed(get_short_description());
}

QString QuestProperties::get_long_description() const {
  return from_engine_text(properties.get_long_description());
}

void QuestProperties::set_long_description(const QString& long_description) {
  if (long_description == get_long_description()) {
    return;
  }
  properties.set_long_description(to_engine_text(long_description));
  emit long_description_changed(get_long_description());
}

QString QuestProperties::get_author() const {
  return from_engine_text(properties.get_author());
}

void QuestProperties::set_author(const QString& author) {
  if (author == get_author()) {
    return;
  }
  properties.set_author(to_engine_text(author));
  emit author_changed(get_author());
}

QString QuestProperties::get_quest_version() const {
  return from_engine_text(properties.get_quest_version());
}

void QuestProperties::set_quest_version(const QString& quest_version) {
  if (quest_version == get_quest_version()) {
    return;
  }
  properties.set_quest_version(to_engine_text(quest_version));
  emit quest_version_changed(get_quest_version());
}

QDate QuestProperties::get_initial_release_date() const {
  return date_from_engine(properties.get_initial_release_date());
}

void QuestProperties::set_initial_release_date(const QDate& initial_release_date) {
  // A stored empty date reads as an invalid QDate. Setting a null QDate compares equal to it and
  // changes nothing.
  if (initial_release_date == get_initial_release_date()) {
    return;
  }
  properties.set_initial_release_date(date_to_engine(initial_release_date));
  emit initial_release_date_changed(get_initial_release_date());
}

QString QuestProperties::get_website() const {
  return from_engine_text(properties.get_website());
}

void QuestProperties::set_website(const QString& website) {
  if (website == get_website()) {
    return;
  }
  properties.set_website(to_engine_text(website));
  emit website_changed(get_website());
}

QDate QuestProperties::get_release_date() const {
  return date_from_engine(properties.get_release_date());
}

void QuestProperties::set_release_date(const QDate& release_date) {
  if (release_date == get_release_date()) {
    return;
  }
  properties.set_release_date(date_to_engine(release_date));
  emit release_date_changed(get_release_date());
}

QSize QuestProperties::get_normal_quest_size() const {
  return Size::to_qsize(properties.get_normal_quest_size());
}

void QuestProperties::set_normal_quest_size(const QSize& size) {
  // A size the file could not hold is refused by the engine.
  if (size == get_normal_quest_size() || !properties.set_normal_quest_size(Size::to_velmora_size(size))) {
    return;
  }
  emit normal_size_changed(get_normal_quest_size());
}

QSize QuestProperties::get_min_quest_size() const {
  return Size::to_qsize(properties.get_min_quest_size());
}

void QuestProperties::set_min_quest_size(const QSize& size) {
  // A size the file could not hold is refused by the engine.
  if (size == get_min_quest_size() || !properties.set_min_quest_size(Size::to_velmora_size(size))) {
    return;
  }
  emit min_size_changed(get_min_quest_size());
}

QSize QuestProperties::get_max_quest_size() const {
  return Size::to_qsize(properties.get_max_quest_size());
}

void QuestProperties::set_max_quest_size(const QSize& size) {
  // A size the file could not hold is refused by the engine.
  if (size == get_max_quest_size() || !properties.set_max_quest_size(Size::to_velmora_size(size))) {
    return;
  }
  emit max_size_changed(get_max_quest_size());
}

QString QuestProperties::get_license() const {
  return from_engine_text(properties.get_license());
}

void QuestProperties::set_license(const QString& license) {
  if (license == get_license()) {
    return;
  }
  properties.set_license(to_engine_text(license));
  emit license_changed(get_license());
}

QStringList QuestProperties::get_languages() const {
  return list_from_engine(properties.get_languages());
}

void QuestProperties::set_languages(const QStringList& languages) {
  // QStringList equality depends on order, so reordering the same languages counts as a change and
  // is stored.
  if (languages == get_languages()) {
    return;
  }
  properties.set_languages(list_to_engine(languages));
  emit languages_changed(get_languages());
}

int QuestProperties::get_min_players() const {
  return players_from_engine(properties.get_min_players());
}

void QuestProperties::set_min_players(int min_players) {
  if (min_players == get_min_players()) {
    return;
  }
  // Requests below 2, including 0 and negatives, are stored as 1. Such a request never equals the
  // stored 1, so repeating set_min_players(0) stores 1 again and emits 1 each time.
  properties.set_min_players(min_players >= 2 ? static_cast<uint64_t>(min_players) : 1u);
  emit min_players_changed(get_min_players());
}

int QuestProperties::get_max_players() const {
  return players_from_engine(properties.get_max_players());
}

void QuestProperties::set_max_players(int max_players) {
  if (max_players == get_max_players()) {
    return;
  }
  // Same clamping as set_min_players. Nothing here keeps the maximum at or above the minimum.
  properties.set_max_players(max_players >= 2 ? static_cast<uint64_t>(max_players) : 1u);
  emit max_players_changed(get_max_players());
}

QStringList QuestProperties::get_genres() const {
  return list_from_engine(properties.get_genres());
}

void QuestProperties::set_genres(const QStringList& genres) {
  if (genres == get_genres()) {
    return;
  }
  // Same order-sensitive comparison as set_languages.
  properties.set_genres(list_to_engine(genres));
  emit genres_changed(get_genres());
}

bool QuestProperties::is_dynamic_timestep() const {
  // The boolean flags need no conversion and pass straight through to the engine.
  return properties.is_dynamic_timestep();
}

void QuestProperties::set_dynamic_timestep(bool enable) {
  if (enable == is_dynamic_timestep()) {
    return;
  }
  // Stored directly; the signal then carries the value read back from the engine.
  properties.set_dynamic_timestep(enable);
  emit dynamic_timestep_changed(is_dynamic_timestep());
}

bool QuestProperties::is_subpixel_camera() const {
  return properties.is_subpixel_camera();
}

void QuestProperties::set_subpixel_camera(bool enable) {
  if (enable == is_subpixel_camera()) {
    return;
  }
  properties.set_subpixel_camera(enable);
  emit subpixel_camera_changed(is_subpixel_camera());
}

}  // namespace VelmoraEditor
