#pragma once

#include <velmora/resource_type.h>

#include <QHash>
#include <QIcon>
#include <QStandardItemModel>
#include <QString>

namespace VelmoraEditor {

class Quest;
class QuestDatabase;

using ResourceType = Velmora::ResourceType;

/**
 * \brief The elements of one resource type as a tree (ids with "/" sit in
 * folder rows), kept in step with the resource list, plus special values that
 * the using editor adds ("none" shown as "<No music>").
 *
 * Each element item shows its description (or the last part of its id) and
 * holds its id in the user role. Icons are drawn from the element's sprite
 * where the type has one, on first request.
 */
class ResourceModel : public QStandardItemModel {
  Q_OBJECT

public:
  ResourceModel(const Quest& quest, ResourceType resource_type, QObject* parent = nullptr);

  const Quest& get_quest() const;
  const QuestDatabase& get_database() const;
  ResourceType get_resource_type() const;

  /** Adds every element of the type, then follows the resource list. */
  void populate();

  QString get_tileset_id() const;
  /** The tileset whose entities image sprite icons use; icons are drawn again. */
  void set_tileset_id(const QString& tileset_id);

  QModelIndex get_element_index(const QString& element_id) const;
  const QStandardItem* get_element_item(const QString& element_id) const;
  QStandardItem* get_element_item(const QString& element_id);
  void add_special_value(const QString& id, const QString& text, int row);
  void remove_id(const QString& id);

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private slots:
  void element_added(ResourceType resource_type, const QString& element_id, const QString& description);
  void element_removed(ResourceType resource_type, const QString& element_id);
  void element_renamed(ResourceType resource_type, const QString& old_id, const QString& new_id);
  void element_description_changed(ResourceType resource_type, const QString& element_id,
                                   const QString& new_description);

private:
  void add_element(const QString& element_id);
  void remove_element(const QString& element_id);
  QStandardItem* find_or_create_dir_item(QStandardItem& parent, const QString& dir_name);
  QStandardItem* get_dir_item_of(const QString& element_id);
  QStandardItem* create_element_item(const QString& element_id);
  QStandardItem* create_dir_item(const QString& dir_name);
  QString get_element_text(const QString& element_id) const;
  QIcon create_icon(const QString& element_id) const;

  const Quest& quest;
  const ResourceType resource_type;
  QHash<QString, QStandardItem*> items;
  mutable QHash<QString, QIcon> icons;
  QIcon dir_icon;
  QString tileset_id;
};

}  // namespace VelmoraEditor
