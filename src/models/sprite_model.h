#pragma once

#include "models/numeric_string_less.h"

#include <velmora/sprite_data.h>

#include <QAbstractItemModel>
#include <QIcon>
#include <QImage>
#include <QItemSelectionModel>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

namespace VelmoraEditor {

class Quest;

/**
 * \brief The model of one sprite data file.
 *
 * A two-level tree: the animations, sorted by name with numbers in numeric
 * order, and under each animation its directions. Every change goes through
 * this model and is announced by a signal of its own; rows are inserted,
 * removed and moved (never reset), and model indexes point at heap-held
 * Index records, so persistent indexes survive renames and moves.
 *
 * The model also cuts the frames and icons that the views draw, caching them
 * until the data they come from changes, and owns the selection that every
 * view of the sprite shares.
 */
class SpriteModel : public QAbstractItemModel {
  Q_OBJECT

public:
  /** The source image of an animation whose frames come from the entities image of the map's tileset. */
  static inline const QString tileset_source_image = QStringLiteral("tileset");

  /** Names an animation (direction -1) or one of its directions. */
  struct Index {
    QString animation_name;
    int direction_nb = -1;

    Index() = default;
    Index(const QString& animation_name, int direction_nb = -1) :
      animation_name(animation_name),
      direction_nb(direction_nb) {}

    bool is_animation_index() const { return !animation_name.isEmpty() && direction_nb < 0; }
    bool is_direction_index() const { return !animation_name.isEmpty() && direction_nb >= 0; }
    bool operator==(const Index& other) const {
      return animation_name == other.animation_name && direction_nb == other.direction_nb;
    }
    bool operator!=(const Index& other) const { return !(*this == other); }
  };

  /** \throws EditorException when the sprite file cannot be read. */
  SpriteModel(const Quest& quest, const QString& sprite_id, QObject* parent = nullptr);
  ~SpriteModel() override;

  const Quest& get_quest() const;
  QString get_sprite_id() const;
  QString get_tileset_id() const;

  // Tree of animations and directions.
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& model_index) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  Qt::ItemFlags flags(const QModelIndex& model_index) const override;
  QVariant data(const QModelIndex& model_index, int role) const override;

  // Animations.
  QString get_default_animation_name() const;
  QStringList get_animation_names() const;
  bool animation_exists(const Index& index) const;
  int get_animation_nb(const Index& index) const;
  Index get_animation_index(int animation_nb) const;
  bool exists(const Index& index) const;
  QModelIndex get_model_index(const Index& index) const;
  int get_animation_num_directions(const Index& index) const;
  Velmora::SpriteAnimationData get_animation_data(const Index& index) const;
  QString get_animation_source_image(const Index& index) const;
  bool is_animation_image_tileset(const Index& index) const;
  quint32 get_animation_frame_delay(const Index& index) const;
  int get_animation_loop_on_frame(const Index& index) const;
  int get_animation_max_num_frames(const Index& index) const;

  // Directions.
  bool direction_exists(const Index& index) const;
  Velmora::SpriteAnimationDirectionData get_direction_data(const Index& index) const;
  QPoint get_direction_position(const Index& index) const;
  QSize get_direction_size(const Index& index) const;
  QPoint get_direction_origin(const Index& index) const;
  int get_direction_num_frames(const Index& index) const;
  int get_direction_num_columns(const Index& index) const;
  QRect get_direction_first_frame_rect(const Index& index) const;
  QList<QRect> get_direction_frames(const Index& index) const;
  QRect get_direction_all_frames_rect(const Index& index) const;
  static QPoint get_direction_default_origin(const QSize& size);

  // Structural changes: each throws EditorException before changing anything.
  void create_animation(const QString& name);
  void insert_animation(const Index& index, const Velmora::SpriteAnimationData& data);
  void delete_animation(const Index& index);
  void set_animation_name(const Index& index, const QString& name);
  int add_direction(const Index& index, const QRect& frame, int num_frames, int num_columns);
  int insert_direction(const Index& index, const Velmora::SpriteAnimationDirectionData& data);
  void delete_direction(const Index& index);
  void move_direction(const Index& index, int new_direction_nb);

  // Property changes: a missing animation or direction, an unchanged value
  // and a value that the file cannot hold are ignored.
  void set_default_animation_name(const QString& name);
  void set_tileset_id(const QString& tileset_id);
  void set_animation_source_image(const Index& index, const QString& src_image);
  void set_animation_frame_delay(const Index& index, quint32 frame_delay);
  void set_animation_loop_on_frame(const Index& index, int loop_on_frame);
  void set_direction_position(const Index& index, const QPoint& position);
  void set_direction_size(const Index& index, const QSize& size);
  void set_direction_origin(const Index& index, const QPoint& origin);
  void set_direction_num_frames(const Index& index, int num_frames);
  void set_direction_num_columns(const Index& index, int num_columns);

  // Pictures: null or empty for a missing animation, direction or image file.
  QImage get_animation_image(const Index& index) const;
  QList<QPixmap> get_direction_all_frames(const Index& index) const;
  QPixmap get_direction_frame(const Index& index, int frame) const;
  QPixmap get_direction_first_frame(const Index& index) const;
  QPixmap get_direction_icon(const Index& index) const;
  QPixmap get_icon() const;
  void set_animation_image_dirty(const Index& index);
  void set_direction_image_dirty(const Index& index);

  // Selection.
  QItemSelectionModel& get_selection_model();
  Index get_selected_index() const;
  void set_selected_index(const Index& index);
  void set_selected_animation(const Index& index);
  void clear_selection();
  bool is_selection_empty() const;

public slots:
  /** \throws EditorException when the file cannot be written. */
  void save() const;

signals:
  void default_animation_changed(const QString& old_default_animation, const QString& new_default_animation);
  void animation_created(const SpriteModel::Index& index);
  void animation_deleted(const SpriteModel::Index& index);
  void animation_name_changed(const SpriteModel::Index& old_index, const SpriteModel::Index& new_index);
  void animation_image_changed(const SpriteModel::Index& index, const QString& src_image);
  void animation_frame_delay_changed(const SpriteModel::Index& index, quint32 frame_delay);
  void animation_loop_on_frame_changed(const SpriteModel::Index& index, int loop_on_frame);
  void direction_added(const SpriteModel::Index& index);
  void direction_deleted(const SpriteModel::Index& index);
  void direction_moved(const SpriteModel::Index& index, int new_direction_nb);
  void direction_position_changed(const SpriteModel::Index& index, const QPoint& position);
  void direction_size_changed(const SpriteModel::Index& index, const QSize& size);
  void direction_origin_changed(const SpriteModel::Index& index, const QPoint& origin);
  void direction_num_frames_changed(const SpriteModel::Index& index, int num_frames);
  void direction_num_columns_changed(const SpriteModel::Index& index, int num_columns);

private:
  /** One direction row, with the pictures cut for it. */
  struct DirectionEntry {
    std::shared_ptr<Index> index;
    mutable QList<QPixmap> frames;  // Empty: not cut yet.
    mutable QPixmap icon;           // Null: not built yet.

    explicit DirectionEntry(const Index& index);
  };

  /** One animation row, with its directions and its source picture. */
  struct AnimationEntry {
    std::shared_ptr<Index> index;
    QList<DirectionEntry> directions;
    mutable QImage image;               // Null when the file is missing or unreadable.
    mutable bool image_loaded = false;  // A missing file is not looked for again on every paint.

    explicit AnimationEntry(const Index& index);
  };

  const Velmora::SpriteAnimationData& get_animation(const Index& index) const;
  Velmora::SpriteAnimationData& get_animation(const Index& index);
  const Velmora::SpriteAnimationDirectionData& get_direction(const Index& index) const;
  Velmora::SpriteAnimationDirectionData& get_direction(const Index& index);
  const AnimationEntry* find_animation_entry(const Index& index) const;
  const DirectionEntry* find_direction_entry(const Index& index) const;

  void build_index_map();
  /** The row that an animation of that name takes; old_row: its current row when renamed, else -1. */
  int get_new_animation_row(const QString& name, int old_row) const;
  void check_animation_exists(const Index& index) const;
  void check_direction_exists(const Index& index) const;
  void check_new_animation_name(const QString& name) const;
  static void check_direction_values(const QSize& size, int num_frames, int num_columns);
  void restore_selection(const Index& index);
  void renumber_directions(AnimationEntry& entry);
  void emit_animation_row_changed(const QString& name);

  const Quest& quest;
  QString sprite_id;
  Velmora::SpriteData sprite;
  QString tileset_id;
  std::map<QString, int, NumericStringLess> names_to_indexes;
  QList<AnimationEntry> animations;
  QItemSelectionModel selection_model;
  mutable std::optional<QIcon> animation_icon;  // Made on first use; dies with the model, never after the application.
};

}  // namespace VelmoraEditor

Q_DECLARE_METATYPE(VelmoraEditor::SpriteModel::Index)
