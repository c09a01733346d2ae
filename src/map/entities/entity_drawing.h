#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace VelmoraEditor {

/**
 * \brief How entities draw themselves: the descriptions each type sets and the
 * drawing steps that do not need the map (shapes, compiled-in pictures, type
 * icons).
 *
 * The painter's origin is the entity's top-left corner and one unit is one
 * map pixel. Pictures made for the map are drawn at one eighth of their size
 * (or at the image description's scale), so that they stay sharp when the
 * view zooms in.
 */
namespace EntityDrawing {

/** A sprite to draw. */
struct SpriteInfo {
  bool enabled = true;   ///< Carried with the description; drawing does not consult it.
  QString sprite_id;     ///< Empty: none.
  QString animation;     ///< One the sprite lacks means its default animation.
  int direction = 0;     ///< Used when the entity has no "direction" field.
  int frame = 0;         ///< A negative value counts from the end (-1: the last frame).
  bool tiled = false;    ///< Tile the frame over the entity instead of drawing it once.
};

/** A box to draw. */
struct ShapeInfo {
  bool enabled = false;
  QColor background_color;    ///< Invalid: no fill.
  QColor border_color;        ///< Invalid: no border.
  QPixmap pixmap;             ///< Drawn at one eighth of its size; null: none.
  bool tiled_pixmap = false;  ///< Tile the picture instead of centring it.
};

/** A part of a compiled-in picture. */
struct SubImage {
  QString file_name;       ///< Empty: none.
  QRect src_rect;
  mutable QPixmap pixmap;  ///< The part, cut by the first drawing that finds the image.
};

/** Compiled-in pictures: one for the entity, one per direction. */
struct ImageInfo {
  SubImage main_image;
  QList<SubImage> images_by_direction;  ///< Position = direction.
  double scale = 1.0;                   ///< Image pixels per map pixel.
};

/**
 * \brief An enabled shape: a fill (an invalid colour for none), a border and
 * a compiled-in picture (an empty name for none), centred or tiled.
 */
ShapeInfo make_shape(const QColor& background, const QColor& border, const QString& picture,
                     bool tiled_picture = false);

/** The scale at which shapes and icons draw their pictures. */
constexpr int picture_scale = 8;

/** Draws the shape over the size; false (and nothing drawn) when it is not enabled. */
bool draw_shape(QPainter& painter, const ShapeInfo& shape, const QSize& size);

/**
 * \brief Draws a picture part tiled over the size at a scale, cutting it out
 * of its image on first use.
 *
 * False when the part names no file or its image is missing (tried again on
 * the next drawing).
 */
bool draw_image(QPainter& painter, const SubImage& part, double scale, const QSize& size);

/** Tiles a picture over the size at one eighth of its size. */
void draw_tiled_picture(QPainter& painter, const QPixmap& picture, const QSize& size);

/**
 * \brief Tiles a picture over the rectangle (0, 0, width, height) of the
 * painter's units, copy after copy from (0, 0), but only the copies that
 * meet the painter's clip when it has one.
 *
 * A tile may be two thousand million pixels a side: drawn whole, its
 * coordinates would overflow the painter's. Drawn from the first copy at or
 * before the clip's corner, they stay near what the clip shows, and every
 * copy lies where tiling the whole rectangle puts it.
 */
void draw_tiled(QPainter& painter, const QPixmap& picture, qint64 width, qint64 height);

/**
 * \brief A compiled-in picture, loaded once for the whole editor (a big map
 * has thousands of entities of a few types); null when there is none, or
 * without a GUI application (a map opened to be read or rewritten).
 */
QPixmap get_picture(const QString& file_name);

/** The icon of an entity type, ":/images/entity_<type name>.png". */
QPixmap get_type_icon(const QString& type_name);

/** The mark of a tile whose picture cannot be found. */
QPixmap get_missing_tile_mark();

}  // namespace EntityDrawing

}  // namespace VelmoraEditor
