#pragma once

#include "models/numeric_string_less.h"
#include "models/pattern_separation.h"

#include <velmora/border_kind.h>
#include <velmora/ground.h>
#include <velmora/pattern_repeat_mode.h>
#include <velmora/pattern_scrolling.h>
#include <velmora/tileset_data.h>

#include <QAbstractListModel>
#include <QColor>
#include <QFileSystemWatcher>
#include <QImage>
#include <QItemSelectionModel>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <map>
#include <vector>

namespace VelmoraEditor {

class Quest;

/**
 * \brief The model of one tileset of the quest: its tile patterns, their
 * properties and pictures, its contours, and the files it comes from.
 *
 * One row per tile pattern, in NumericStringLess order of the ids. The model
 * watches the data file and the tiles image: a changed image is always
 * reloaded; a changed data file is reloaded when automatic refresh is on, and
 * announced either way.
 *
 * Every operation that names a pattern by its row, or takes a value of an
 * enumeration, checks it and throws EditorException before anything changes.
 * The picture operations never throw: they give a null pixmap instead, so
 * that painting code can call them.
 */
class TilesetModel : public QAbstractListModel {
  Q_OBJECT

public:
  /** \throws EditorException when the data file cannot be read. */
  TilesetModel(Quest& quest, const QString& tileset_id, QObject* parent = nullptr);

  const Quest& get_quest() const;
  Quest& get_quest();
  QString get_tileset_id() const;

  bool get_auto_refresh_data_file() const;
  void set_auto_refresh_data_file(bool auto_refresh_data_file);

  /**
   * \brief Reads the data file again.
   *
   * \throws EditorException when it cannot be read; the model then keeps
   * everything it had.
   */
  void load();
  void reload_patterns_image();

  QColor get_background_color() const;
  void set_background_color(const QColor& background_color);

  // QAbstractListModel.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // Id index.
  int get_num_patterns() const;
  bool pattern_exists(int index) const;
  bool pattern_exists(const QString& pattern_id) const;
  int id_to_index(const QString& pattern_id) const;
  QString index_to_id(int index) const;
  QString get_unique_pattern_id(const QString& pattern_id) const;
  static bool is_valid_pattern_id(const QString& pattern_id);

  // Patterns.
  int create_pattern(const QString& pattern_id, const QRect& frame);
  void delete_pattern(int index);
  void delete_patterns(const QList<int>& indexes);
  int set_pattern_id(int index, const QString& new_id);

  // Selection.
  QItemSelectionModel& get_selection_model();
  bool is_selection_empty() const;
  int get_selection_count() const;
  int get_selected_index() const;
  QString get_selected_id() const;
  QList<int> get_selected_indexes() const;
  QStringList get_selected_ids() const;
  void set_selected_index(int index);
  void set_selected_indexes(const QList<int>& indexes);
  void add_to_selected(int index);
  void add_to_selected(const QList<int>& indexes);
  bool is_selected(int index) const;
  void toggle_selected(int index);
  void select_all();
  void clear_selection();

  // Pattern properties.
  Velmora::Ground get_pattern_ground(int index) const;
  bool is_common_pattern_ground(const QList<int>& indexes, Velmora::Ground& ground) const;
  void set_pattern_ground(int index, Velmora::Ground ground);
  int get_pattern_default_layer(int index) const;
  bool is_common_pattern_default_layer(const QList<int>& indexes, int& default_layer) const;
  void set_pattern_default_layer(int index, int default_layer);
  Velmora::PatternRepeatMode get_pattern_repeat_mode(int index) const;
  bool is_common_pattern_repeat_mode(const QList<int>& indexes,
                                     Velmora::PatternRepeatMode& repeat_mode) const;
  void set_pattern_repeat_mode(int index, Velmora::PatternRepeatMode repeat_mode);
  Velmora::PatternScrolling get_pattern_scrolling(int index) const;
  bool is_common_pattern_scrolling(const QList<int>& indexes, Velmora::PatternScrolling& scrolling) const;
  void set_pattern_scrolling(int index, Velmora::PatternScrolling scrolling);

  // Frames.
  bool is_pattern_multi_frame(int index) const;
  bool are_patterns_multi_frame(const QList<int>& indexes) const;
  int get_pattern_num_frames(int index) const;
  bool is_common_pattern_num_frames(const QList<int>& indexes, int& num_frames) const;
  void set_pattern_num_frames(int index, int num_frames);
  PatternSeparation get_pattern_separation(int index) const;
  bool is_common_pattern_separation(const QList<int>& indexes, PatternSeparation& separation) const;
  void set_pattern_separation(int index, PatternSeparation separation);
  int get_pattern_frame_delay(int index) const;
  bool is_common_pattern_frame_delay(const QList<int>& indexes, int& frame_delay) const;
  void set_pattern_frame_delay(int index, int frame_delay);
  bool is_pattern_mirror_loop(int index) const;
  bool is_common_pattern_mirror_loop(const QList<int>& indexes, bool& mirror_loop) const;
  void set_pattern_mirror_loop(int index, bool mirror_loop);
  QRect get_pattern_frame(int index) const;
  QList<QRect> get_pattern_frames(int index) const;
  QRect get_pattern_frames_bounding_box(int index) const;
  void set_pattern_position(int index, const QPoint& position);
  void set_pattern_box(int index, const QRect& box);

  // Pictures (never throw).
  QImage get_patterns_image() const;
  QPixmap get_pattern_image(int index) const;
  QPixmap get_pattern_image_all_frames(int index) const;
  QPixmap get_pattern_icon(int index) const;

  // Contours (border sets).
  int get_num_border_sets() const;
  QStringList get_border_set_ids() const;
  bool border_set_exists(const QString& border_set_id) const;
  bool border_set_patterns_exist(const QString& border_set_id) const;
  QString get_border_set_pattern(const QString& border_set_id, Velmora::BorderKind border_kind) const;
  bool has_border_set_pattern(const QString& border_set_id, Velmora::BorderKind border_kind) const;
  QStringList get_border_set_patterns(const QString& border_set_id) const;
  bool is_border_set_inner(const QString& border_set_id) const;
  void create_border_set(const QString& border_set_id);
  void delete_border_set(const QString& border_set_id);
  void set_border_set_id(const QString& old_id, const QString& new_id);
  void set_border_set_pattern(const QString& border_set_id, Velmora::BorderKind border_kind,
                              const QString& pattern_id);
  void set_border_set_patterns(const QString& border_set_id, const QStringList& pattern_ids);
  void set_border_set_inner(const QString& border_set_id, bool inner);
  static bool is_valid_border_set_id(const QString& border_set_id);
  QPixmap get_border_set_image(const QString& border_set_id) const;
  QPixmap get_border_set_icon(const QString& border_set_id) const;

public slots:
  /**
   * \brief Writes the data file, unless it already holds exactly this content.
   * \throws EditorException when it cannot be written; the old file is then left whole.
   */
  void save() const;

signals:
  void background_color_changed(const QColor& background_color);
  void pattern_created(int new_index, const QString& new_id);
  void pattern_deleted(int old_index, const QString& old_id);
  void pattern_id_changed(int old_index, const QString& old_id, int new_index, const QString& new_id);
  void pattern_position_changed(int index);
  void pattern_ground_changed(int index, Velmora::Ground ground);
  void pattern_default_layer_changed(int index, int default_layer);
  void pattern_repeat_mode_changed(int index, Velmora::PatternRepeatMode repeat_mode);
  void pattern_scrolling_changed(int index, Velmora::PatternScrolling animation);
  void pattern_separation_changed(int index, PatternSeparation separation);
  void pattern_num_frames_changed(int index, int num_frames);
  void pattern_frame_delay_changed(int index, int frame_delay);
  void pattern_mirror_loop_changed(int index, bool mirror_loop);
  void border_set_created(const QString& border_set_id);
  void border_set_deleted(const QString& border_set_id);
  void border_set_id_changed(const QString& old_id, const QString& new_id);
  void border_set_pattern_changed(const QString& border_set_id, Velmora::BorderKind border_kind,
                                  const QString& pattern_id);
  void border_set_inner_changed(const QString& border_set_id, bool inner);
  void tileset_image_file_reloaded();
  void tileset_data_file_changed();
  /** The tileset was renamed (its element or a folder above it): the model follows its files. */
  void tileset_id_changed(const QString& old_id, const QString& new_id);

private:
  /** One row: a pattern id and the pictures cut for it, filled on demand. */
  struct PatternEntry {
    QString id;
    QPixmap image;
    QPixmap image_all_frames;
    QPixmap icon;

    void clear_pictures();
  };

  void data_file_changed();
  void image_file_changed();
  void quest_file_renamed(const QString& old_path, const QString& new_path);
  void quest_file_deleted(const QString& path);
  /** Watches the data file and the tiles image of the current id, those that exist. */
  void watch_files();
  void build_index();

  /** The id of a row; throws EditorException when the row names no pattern. */
  QString check_index(int index) const;
  const Velmora::TilePatternData& get_pattern_data(int index) const;
  Velmora::TilePatternData& get_pattern_data(int index);
  std::string check_border_set(const QString& border_set_id) const;

  /** Frames of a pattern rebuilt from frame 0 as a strip; throws when they leave the engine's limits. */
  std::vector<Velmora::Rectangle> make_strip(int index, int num_frames, PatternSeparation separation) const;
  void check_frames(int index, const std::vector<Velmora::Rectangle>& frames) const;

  template <typename Value, typename Getter>
  bool is_common_value(const QList<int>& indexes, Value& value, Getter getter) const;

  QStringList take_selection();
  void restore_selection(const QStringList& ids);

  Quest& quest;
  QString tileset_id;
  Velmora::TilesetData tileset;
  QImage patterns_image;
  QFileSystemWatcher data_file_watcher;
  QFileSystemWatcher image_file_watcher;
  bool auto_refresh_data_file = true;
  std::map<QString, int, NumericStringLess> ids_to_indexes;
  mutable QList<PatternEntry> entries;
  QItemSelectionModel selection_model;
  bool data_file_refresh_pending = false;
  bool image_file_refresh_pending = false;
};

}  // namespace VelmoraEditor
