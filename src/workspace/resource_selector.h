#pragma once

#include <velmora/resource_type.h>

#include <QComboBox>
#include <QPointer>

class QTreeView;

namespace VelmoraEditor {

class Quest;
class ResourceModel;

using ResourceType = Velmora::ResourceType;

/**
 * \brief A combo box that picks one resource element of one type, in a tree
 * popup where ids with "/" sit in folders.
 *
 * Users follow the combo box's own signals and read get_selected_id().
 * Call order: set_resource_type(), set_quest(), then the special values,
 * the tileset and the selection.
 */
class ResourceSelector : public QComboBox {
  Q_OBJECT

public:
  explicit ResourceSelector(QWidget* parent = nullptr);

  ResourceType get_resource_type() const;
  /** Another type builds a new model: special values are lost. */
  void set_resource_type(ResourceType resource_type);
  void set_quest(const Quest& quest);

  QString get_tileset_id() const;
  void set_tileset_id(const QString& tileset_id);
  void add_special_value(const QString& id, const QString& text, int row);
  void remove_id(const QString& id);

  /** The id of the current entry: an element, a special value, or empty for a folder. */
  QString get_selected_id() const;
  /** Makes an entry current, also inside a folder; an unknown id changes nothing. */
  void set_selected_id(const QString& id);

private:
  void replace_model(ResourceModel* new_model);

  ResourceType resource_type = ResourceType::MAP;
  QPointer<ResourceModel> resource_model;  // Child of the selector.
  QTreeView* popup_view = nullptr;
};

}  // namespace VelmoraEditor
