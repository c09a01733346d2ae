#pragma once

#include "core/entity_traits.h"
#include "map/entities/entity_drawing.h"
#include "map/entities/size_rule.h"
#include "map/entity_index.h"

#include <velmora/entity_data.h>

#include <QCoreApplication>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>

namespace VelmoraEditor {

class EntityModel;
class MapModel;
class Quest;
class QuestDatabase;
class SpriteModel;
class TilesetModel;

using EntityModelPtr = std::unique_ptr<EntityModel>;

/**
 * \brief The editor's model of one entity of a map, with one subclass per
 * entity type (map/entities).
 *
 * A model lives in one of two states. On a map, its index is valid and every
 * read and write goes to the map's own engine record at that index (the map
 * model owns the model). Off a map (just created, cloned, pasted, or removed
 * and held by an undo command), its index is invalid and it works on a record
 * of its own. The map model moves a model between the two states with
 * added_to_map() and about_to_be_removed_from_map().
 *
 * The factories build the subclass of a type and run its hooks in a fixed
 * order, so that a model loaded from the map, created, cloned or pasted ends
 * up in the same state for the same data.
 *
 * A big map holds a hundred thousand of these, so a model keeps only what
 * every entity needs: a map-loaded model has no record of its own, and the
 * rarely set state (the no-direction label, the subtypes, and the drawing
 * descriptions and caches of the types that draw themselves) lives in a part
 * made on first need (Extras). It is no QObject: it has no signals, and its
 * texts are translated in the map model's context.
 */
class EntityModel {
  Q_DECLARE_TR_FUNCTIONS(VelmoraEditor::MapModel)

public:
  virtual ~EntityModel();
  EntityModel(const EntityModel&) = delete;
  EntityModel& operator=(const EntityModel&) = delete;

  // Factories.
  /**
   * \brief The model of the subclass of a type.
   *
   * With a valid index, the type is that of the map's entity at the index
   * (EditorException when there is none). Null, with a critical log message,
   * for a type that map files cannot hold.
   */
  static EntityModelPtr create(MapModel& map, const EntityIndex& index, EntityType type);
  /** The model of the map's entity at an index. */
  static EntityModelPtr create(MapModel& map, const EntityIndex& index);
  /** A new model off the map, with the initial values of its type. */
  static EntityModelPtr create(MapModel& map, EntityType type);
  /**
   * \brief A new model off the map from an entity text (one entry of a map file).
   *
   * The text is outside input: it is read by the engine's sandboxed reader,
   * like every data file. Null for a blank text or one the engine refuses;
   * then \p error (when given) receives the engine's reason, with its line,
   * or stays empty for a blank text.
   */
  static EntityModelPtr create(MapModel& map, const QString& text, QString* error = nullptr);
  /** The map's entity at an index, cloned off the map. */
  static EntityModelPtr clone(MapModel& map, const EntityIndex& index);
  /** A copy off the map: same type, same engine record and name. */
  EntityModelPtr clone() const;

  /**
   * \brief Cuts a text holding several entity texts (the map editor's
   * clipboard) into one text per entity.
   *
   * Each entity text ends with a line that holds only "}": the engine writes
   * every other line of an entity indented and every string on one line.
   * A rest after the last such line that is not blank is a text of its own.
   */
  static QStringList split_entity_texts(const QString& text);

  // Map membership and the engine record.
  MapModel* get_map();
  const MapModel* get_map() const;
  /** The map's quest; EditorException once the map is gone. */
  Quest& get_quest() const;
  const QuestDatabase& get_database() const;
  QString get_map_tileset_id() const;
  /** The map's tileset model, or null. */
  TilesetModel* get_map_tileset() const;
  EntityIndex get_index() const;
  bool is_on_map() const;
  /** The current data: the map's record while on the map, else the model's own. */
  Velmora::EntityData& get_entity();
  const Velmora::EntityData& get_entity() const;
  /** Copies a record into the model's own record and refreshes the model from it. */
  void set_entity(const Velmora::EntityData& data);
  /**
   * \brief Called by the map model right after it inserted this model's
   * record at the index and put the model in its list.
   * \return whether the map registered the model's name.
   */
  bool added_to_map(const EntityIndex& index);
  /** Called by the map model before it removes the entity: the model takes its record back. */
  void about_to_be_removed_from_map();
  /** Called by the map model when the entity's place changed. */
  void index_changed(const EntityIndex& index);
  /** ensure_name_unique(), then ensure_default_destination_unique(). */
  void ensure_valid_on_map();
  /** Gives a name that another entity of the map has a numbered variant of it ("chest_2"). */
  void ensure_name_unique();
  /**
   * \brief ensure_name_unique(), also counting as taken the names of entities
   * being added to the map with this one.
   */
  void ensure_name_unique(const QSet<QString>& names_being_added);
  /** Clears the "default" flag of a destination when the map already has a default destination. */
  void ensure_default_destination_unique();
  /** The entity text of the current data; empty when the engine cannot write it. */
  QString to_string() const;

  // Identity.
  EntityType get_type() const;
  QString get_type_name() const;
  bool is_dynamic() const;
  QString get_name() const;
  bool has_name() const;
  /** Sets the name in the model and in the current data; does not check that it is unique. */
  void set_name(const QString& name);

  // Specific properties ("fields"), by their keys in map files.
  bool has_field(const QString& key) const;
  /** A QString, an int or a bool by the field's kind; an invalid QVariant for a key the type lacks. */
  QVariant get_field(const QString& key) const;
  /**
   * \brief Stores a value converted to the field's kind, then calls
   * notify_field_changed() in every case.
   *
   * Nothing is stored for a key the type lacks, nor for a name that a field
   * naming a value of an enumeration ("transition", "ground") does not allow.
   */
  void set_field(const QString& key, const QVariant& value);
  bool is_field_optional(const QString& key) const;
  bool is_field_unset(const QString& key) const;
  /** The keys of the type's fields, in ascending order. */
  QStringList get_field_keys() const;

  // Common properties of the current data.
  int get_layer() const;
  /** The record's layer only; moving the entity between layers is the map model's business. */
  void set_layer(int layer);
  bool is_enabled_at_start() const;
  void set_enabled_at_start(bool enabled);
  bool is_locked() const;
  void set_locked(bool locked);
  /** 0 means no group. */
  int get_group() const;
  void set_group(int group);

  // Direction.
  bool has_direction_field() const;
  int get_num_directions() const;
  void set_num_directions(int num_directions);
  bool is_no_direction_allowed() const;
  void set_no_direction_allowed(bool allowed);
  QString get_no_direction_text() const;
  void set_no_direction_text(const QString& text);
  int get_direction() const;
  void set_direction(int direction);

  // Subtype.
  bool has_subtype_field() const;
  QList<std::pair<QString, QString>> get_existing_subtypes() const;
  void set_existing_subtypes(const QList<std::pair<QString, QString>>& subtypes);
  QString get_subtype() const;
  void set_subtype(const QString& subtype);

  // User properties, in the record's order.
  int get_user_property_count() const;
  std::pair<QString, QString> get_user_property(int i) const;
  bool set_user_property(int i, const std::pair<QString, QString>& property);
  bool add_user_property(const std::pair<QString, QString>& property);
  bool remove_user_property(int i);
  static bool is_valid_user_property_key(const QString& key);

  // Flags kept by the model only.
  bool is_traversable() const;
  void set_traversable(bool traversable);
  bool get_has_preferred_layer() const;
  void set_has_preferred_layer(bool has_preferred_layer);
  int get_preferred_layer() const;
  void set_preferred_layer(int preferred_layer);

  // Geometry: the position is the place of the origin point on the map.
  QPoint get_xy() const;
  void set_xy(const QPoint& xy);
  QPoint get_origin() const;
  /** Also writes "origin_x" and "origin_y" when the type has both. */
  void set_origin(const QPoint& origin);
  bool has_origin_fields() const;
  /** The position minus the origin. */
  QPoint get_top_left() const;
  void set_top_left(const QPoint& top_left);
  /** The corner just past the last pixel: the top-left corner plus the size. */
  QPoint get_bottom_right() const;
  void set_bottom_right(const QPoint& bottom_right);
  /** The top-left corner plus half the size (each half rounded down). */
  QPoint get_center() const;
  void set_center(const QPoint& center);
  /**
   * \brief The rectangle at the top-left corner with the entity's size, its
   * right and bottom held within int (Rectangle::clamped): a tile of two
   * thousand million pixels a side away from the origin ends beyond.
   */
  QRect get_bounding_box() const;
  QSize get_size() const;
  int get_width() const;
  int get_height() const;
  /** Also writes "width" and "height" when the type has both; any size is stored. */
  void set_size(const QSize& size);
  void set_width(int width);
  void set_height(int height);
  bool has_size_fields() const;

  // Size rules: the sizes the entity may take.
  /** The unit of which valid widths and heights are multiples. */
  QSize get_base_size() const;
  void set_base_size(const QSize& base_size);
  ResizeMode get_resize_mode() const;
  void set_resize_mode(ResizeMode resize_mode);
  /** FREE for true, FIXED for false. */
  void set_resizable(bool resizable);
  /** Whether the map editor may resize it: a rule other than FIXED, and not locked. */
  bool is_resizable() const;
  /** Whether the current size follows the entity's rule. */
  bool is_size_valid() const;
  /** Whether a size follows the entity's rule (SizeRule of its base size and mode). */
  virtual bool is_size_valid(const QSize& size) const;
  /** A size the type accepts, for when nothing closer is valid. */
  virtual QSize get_valid_size() const;
  /** The size itself when valid, else its snapped size when valid, else get_valid_size(). */
  QSize get_closest_valid_size(const QSize& size) const;
  /** The size snapped to the entity's rule (SizeRule::closest_snapped); not always valid. */
  QSize get_closest_snapped_size(const QSize& size) const;

  // Drawing.
  using DrawSpriteInfo = EntityDrawing::SpriteInfo;
  using DrawShapeInfo = EntityDrawing::ShapeInfo;
  using SubImage = EntityDrawing::SubImage;
  using DrawImageInfo = EntityDrawing::ImageInfo;

  /**
   * \brief Draws the entity; the painter's origin is its top-left corner,
   * one unit one map pixel.
   *
   * The first step that draws ends it: the sprite of the "sprite" field, the
   * sprite description, the shape, the direction's image or the main image,
   * and last the type icon. Never fails: a step that cannot draw (a sprite
   * or a picture that is missing) yields to the next one. The sprite, its
   * frame and the pictures are loaded once and kept.
   */
  virtual void draw(QPainter& painter) const;
  /**
   * \brief The picture that draw() would draw once at the top-left corner
   * and nothing else, or null when the entity draws otherwise: lets a view
   * draw many entities without a call per entity through draw().
   */
  virtual const QPixmap* get_plain_picture() const;
  /** The sprite step: the "sprite" field's sprite, else the sprite description's. */
  bool draw_as_sprite(QPainter& painter) const;
  /**
   * \brief Draws a frame of a sprite; false when the sprite is not declared,
   * has no file, cannot be read, or has no such animation (nor a default one)
   * or direction (nor direction 0).
   *
   * A sprite that cannot be read is not read again until the sprite
   * description or the map's tileset changes, or reload_sprite().
   */
  bool draw_as_sprite(QPainter& painter, const QString& sprite_id, const QString& animation, int direction,
                      int frame) const;
  /** The shape step; true when the shape description is enabled. */
  bool draw_as_shape(QPainter& painter) const;
  /** The image step: the direction's image, else the main image; true when one drew. */
  bool draw_as_image(QPainter& painter) const;
  bool draw_as_image(QPainter& painter, const SubImage& part) const;
  /** The type icon tiled over the entity at one eighth of its size; always true. */
  bool draw_as_icon(QPainter& painter) const;
  DrawSpriteInfo get_draw_sprite_info() const;
  /** Also drops the sprite and its frame, so that the next drawing takes them again. */
  void set_draw_sprite_info(const DrawSpriteInfo& info);
  DrawShapeInfo get_draw_shape_info() const;
  void set_draw_shape_info(const DrawShapeInfo& info);
  DrawImageInfo get_draw_image_info() const;
  void set_draw_image_info(const DrawImageInfo& info);
  /** Drops the sprite's frame, so that the next drawing takes it again (after a change of direction). */
  void reload_sprite();

  // Hooks of the subclasses; every override calls the base version first.
  /**
   * \brief Called by the map model when its tileset changed or reloaded: the
   * sprite takes the new tileset and its frame is taken again.
   */
  virtual void notify_tileset_changed(const QString& tileset_id);
  /** Called by the map editor just before it adds the entity to the map. */
  virtual void notify_being_added();
  /** Called by set_name(). */
  virtual void notify_name_changed(const QString& name);
  /** Called after every set_field(), and by the factory and set_entity() for every field. */
  virtual void notify_field_changed(const QString& key, const QVariant& value);
  /** Called by the factory for a model created off the map: the top-left corner goes to (0, 0). */
  virtual void set_initial_values();

protected:
  EntityModel(MapModel& map, const EntityIndex& index, EntityType type);

  /** notify_field_changed() for every field of the current data, in ascending key order. */
  virtual void notify_all_fields_changed();

private:
  struct Extras;
  struct Drawing;

  const Velmora::EntityField* find_field(const QString& key) const;
  QVariant get_field(const Velmora::EntityField& field) const;
  MapModel& get_existing_map() const;
  Extras& get_extras();
  Drawing& get_drawing() const;

  QPointer<MapModel> map;
  EntityIndex index;
  std::unique_ptr<Velmora::EntityData> stored_entity;  // Off the map only.
  QString name;
  QPoint origin;
  QSize size;
  QSize base_size;
  ResizeMode resize_mode = ResizeMode::FIXED;
  bool has_preferred_layer = false;
  bool no_direction_allowed = false;
  bool traversable = true;
  int preferred_layer = 0;
  int num_directions = 1;
  std::unique_ptr<Extras> extras;
  // Filled by the drawing, which is const.
  mutable std::unique_ptr<Drawing> drawing;
};

}  // namespace VelmoraEditor
