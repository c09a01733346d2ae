/*
 * Builds a Qt item model of one resource type's elements in a quest, turning slash-separated ids
 * into nested folder items. populate fills it from the quest database and then follows the
 * database's signals to add, remove, move and re-describe entries. The items map finds each entry
 * by id, and the icons map caches icons that data() builds on first request. set_tileset_id
 * empties that cache for the sprite-drawn types. Special values can be inserted at a chosen row
 * under ids the database does not hold.
 */
#include "workspace/resource_model.h"
#include "core/quest.h"
#include "models/sprite_model.h"

#include <exception>

namespace VelmoraEditor {

namespace {

/** The folder part of an id ("a/b" for "a/b/c"), empty at the top. */
QString get_id_folder(const QString& element_id) {
  // Empty segments are skipped, so "a/b/c" gives "a/b", "a//c" gives "a" and "c" gives an empty
  // string.
  QStringList parts = element_id.split('/', Qt::SkipEmptyParts);
  if (!parts.isEmpty()) {
    parts.removeLast();
  }
  return parts.join('/');
}

}  // namespace

ResourceModel::ResourceModel(const Quest& quest, ResourceType resource_type, QObject* parent) :
  QStandardItemModel(parent),
  quest(quest),
  resource_type(resource_type),
  dir_icon(":/images/icon_folder_open.svg") {
}

const Quest& ResourceModel::get_quest() const {
  return quest;
}

const QuestDatabase& ResourceModel::get_database() const {
  return quest.get_database();
}

ResourceType ResourceModel::get_resource_type() const {
  return resource_type;
}

void ResourceModel::populate() {
  // Existing elements are added before the database signals are connected, so the signals deliver
  // only later changes.
  const QStringList element_ids = get_database().get_elements(resource_type);
  for (const QString& element_id : element_ids) {
    add_element(element_id);
  }

  const QuestDatabase& database = get_database();
  connect(&database, &QuestDatabase::element_added, this, &ResourceModel::element_added);
  connect(&database, &QuestDatabase::element_removed, this, &ResourceModel::element_removed);
  connect(&database, &QuestDatabase::element_renamed, this, &ResourceModel::element_renamed);
  connect(&database, &QuestDatabase::element_description_changed, this,
          &ResourceModel::element_description_changed);
}

QString ResourceModel::get_tileset_id() const {
  return tileset_id;
}

void ResourceModel::set_tileset_id(const QString& tileset_id) {
  this->tileset_id = tileset_id;
  // Only these types draw their icons from sprites, which depend on the tileset, so only their
  // cached icons are dropped, and views are told to ask again.
  if (resource_type == ResourceType::SPRITE || resource_type == ResourceType::ITEM ||
      resource_type == ResourceType::ENEMY) {
    icons.clear();
    emit dataChanged(QModelIndex(), QModelIndex(), { Qt::DecorationRole });
  }
}

QModelIndex ResourceModel::get_element_index(const QString& element_id) const {
  const QStandardItem* item = get_element_item(element_id);
  return item != nullptr ? item->index() : QModelIndex();
}

const QStandardItem* ResourceModel::get_element_item(const QString& element_id) const {
  return items.value(element_id, nullptr);
}

QStandardItem* ResourceModel::get_element_item(const QString& element_id) {
  return items.value(element_id, nullptr);
}

// The special value goes straight under the root at the given row; data() gives it an empty icon,
// because the database does not know its id.
void ResourceModel::add_special_value(const QString& id, const QString& text, int row) {
  auto* item = new QStandardItem(text);
  item->setData(id, Qt::UserRole);
  items.insert(id, item);
  invisibleRootItem()->insertRow(row, item);
}

void ResourceModel::remove_id(const QString& id) {
  QStandardItem* item = items.value(id, nullptr);
  if (item == nullptr) {
    return;
  }
  items.remove(id);
  // Top-level items have no parent item, so their row is removed from the invisible root.
  QStandardItem* parent = item->parent() != nullptr ? item->parent() : invisibleRootItem();
  parent->removeRow(item->row());
}

QVariant ResourceModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DecorationRole) {
    return QStandardItemModel::data(index, role);
  }
  const QStandardItem* item = itemFromIndex(index);
  if (item == nullptr) {
    return QVariant();
  }
  // Element entries and special values carry their id in Qt::UserRole; folder items carry none.
  const QString element_id = item->data(Qt::UserRole).toString();
  if (!element_id.isEmpty()) {
    if (!get_database().exists(resource_type, element_id)) {
      return QIcon();  // A special value.
    }
    auto it = icons.find(element_id);
    if (it == icons.end()) {
      // Icons are built only when a view first asks and are kept until the element is removed or
      // renamed, or the tileset changes.
      it = icons.insert(element_id, create_icon(element_id));
    }
    return it.value();
  }
  // A folder keeps its icon only while it has children.
  return item->hasChildren() ? dir_icon : QIcon();
}

void ResourceModel::element_added(ResourceType resource_type, const QString& element_id,
                                  const QString& /* description */) {
  if (resource_type != this->resource_type) {
    return;
  }
  add_element(element_id);
}

void ResourceModel::element_removed(ResourceType resource_type, const QString& element_id) {
  if (resource_type != this->resource_type) {
    return;
  }
  remove_element(element_id);
}

void ResourceModel::element_renamed(ResourceType resource_type, const QString& old_id, const QString& new_id) {
  if (resource_type != this->resource_type) {
    return;
  }
  QStandardItem* item = items.value(old_id, nullptr);
  if (item == nullptr) {
    return;
  }
  items.remove(old_id);
  icons.remove(old_id);
  // A cached icon under the new id is dropped too, so the moved element gets a fresh one.
  icons.remove(new_id);

  if (get_id_folder(old_id) == get_id_folder(new_id)) {
    // Same folder: the entry keeps its place and answers to its new id.
    items.insert(new_id, item);
    item->setData(new_id, Qt::UserRole);
    item->setText(get_element_text(new_id));
    return;
  }

  // Another folder: the entry moves there, and whatever shows it (the current
  // entry of a combo box, a selection) follows it.
  QStandardItem* new_item = create_element_item(new_id);
  get_dir_item_of(new_id)->appendRow(new_item);
  // The old index is read after the new entry is placed, because a new folder created there can be
  // inserted above the old entry and shift its row.
  const QModelIndex old_index = item->index();
  // Persistent indexes are moved to the new entry before the old row is removed; removing first
  // would invalidate them and lose the current entry or selection.
  changePersistentIndex(old_index, new_item->index());
  QStandardItem* old_parent = item->parent() != nullptr ? item->parent() : invisibleRootItem();
  old_parent->removeRow(old_index.row());
}

void ResourceModel::element_description_changed(ResourceType resource_type, const QString& element_id,
                                                 const QString& new_description) {
  if (resource_type != this->resource_type) {
    return;
  }
  QStandardItem* item = items.value(element_id, nullptr);
  if (item != nullptr) {
    // An emptied description shows the id, as a new entry would.
    item->setText(new_description.isEmpty() ? get_element_text(element_id) : new_description);
  }
}

void ResourceModel::add_element(const QString& element_id) {
  get_dir_item_of(element_id)->appendRow(create_element_item(element_id));
}

void ResourceModel::remove_element(const QString& element_id) {
  const QModelIndex index = get_element_index(element_id);
  if (!index.isValid()) {
    return;
  }
  QStandardItem* item = itemFromIndex(index);
  items.remove(element_id);
  icons.remove(element_id);
  QStandardItem* parent = item->parent() != nullptr ? item->parent() : invisibleRootItem();
  parent->removeRow(index.row());
}

// Folders are kept in order by inserting before the first child, folder or entry, whose text sorts
// after the name; with children "b" and "d", folder "c" goes to row 1.
QStandardItem* ResourceModel::find_or_create_dir_item(QStandardItem& parent, const QString& dir_name) {
  for (int row = 0; row < parent.rowCount(); ++row) {
    QStandardItem* child = parent.child(row);
    const QString text = child->text();
    if (text == dir_name) {
      return child;
    }
    if (text.compare(dir_name) > 0) {
      QStandardItem* dir_item = create_dir_item(dir_name);
      parent.insertRow(row, dir_item);
      return dir_item;
    }
  }
  QStandardItem* dir_item = create_dir_item(dir_name);
  parent.appendRow(dir_item);
  return dir_item;
}

QStandardItem* ResourceModel::get_dir_item_of(const QString& element_id) {
  QStringList parts = element_id.split('/', Qt::SkipEmptyParts);
  QStandardItem* item = invisibleRootItem();
  // Every part but the last is a folder: "a/b/c" walks through "a" then "b" and returns "b"'s
  // item, while "c" returns the invisible root.
  for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
    item = find_or_create_dir_item(*item, parts.at(i));
  }
  return item;
}

QStandardItem* ResourceModel::create_element_item(const QString& element_id) {
  auto* item = new QStandardItem(get_element_text(element_id));
  item->setData(element_id, Qt::UserRole);
  items.insert(element_id, item);
  return item;
}

QStandardItem* ResourceModel::create_dir_item(const QString& dir_name) {
  auto* item = new QStandardItem(dir_name);
  // Folders only group entries, so they cannot be selected.
  item->setSelectable(false);
  return item;
}

QString ResourceModel::get_element_text(const QString& element_id) const {
  const QString description = get_database().get_description(resource_type, element_id);
  if (!description.isEmpty()) {
    return description;
  }
  // Without a description the last id segment is shown, "c" for "a/b/c".
  return element_id.section('/', -1, -1, QString::SectionSkipEmpty);
}

QIcon ResourceModel::create_icon(const QString& element_id) const {
  // The fallback icon file is named after the resource type's Lua name.
  const QIcon default_icon(":/images/icon_resource_" + get_database().get_lua_name(resource_type) + ".svg");

  QPixmap pixmap;
  try {
    switch (resource_type) {
      case ResourceType::ENEMY: {
        SpriteModel sprite(quest, "enemies/" + element_id);
        sprite.set_tileset_id(tileset_id);
        pixmap = sprite.get_icon();
        break;
      }

      case ResourceType::ITEM: {
        SpriteModel sprite(quest, "entities/items");
        sprite.set_tileset_id(tileset_id);
        // All items share the sprite "entities/items", where each item is an animation named by
        // its id, drawn in its first direction.
        pixmap = sprite.get_direction_icon(SpriteModel::Index(element_id, 0));
        break;
      }

      case ResourceType::SPRITE:
        // A sprite id with no sprite file leaves the pixmap null instead of building a model for
        // it.
        if (quest.exists(quest.get_sprite_path(element_id))) {
          SpriteModel sprite(quest, element_id);
          sprite.set_tileset_id(tileset_id);
          pixmap = sprite.get_icon();
        }
        break;

      default:
        break;
    }
  } catch (const std::exception&) {
    // A sprite that cannot be read (EditorException) shows the type's own icon.
    pixmap = QPixmap();
  }
  // A null pixmap, from a missing sprite, a type without sprite icons or a failed read, falls back
  // to the type's own icon.
  return pixmap.isNull() ? default_icon : QIcon(pixmap);
}

}  // namespace VelmoraEditor
