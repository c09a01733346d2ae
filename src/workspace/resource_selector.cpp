#include "workspace/resource_selector.h"
#include "core/quest.h"
#include "workspace/resource_model.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QTreeView>

namespace VelmoraEditor {

ResourceSelector::ResourceSelector(QWidget* parent) :
  QComboBox(parent) {
  setMaxVisibleItems(100);
}

ResourceType ResourceSelector::get_resource_type() const {
  return resource_type;
}

void ResourceSelector::set_resource_type(ResourceType resource_type) {
  if (resource_type == this->resource_type) {
    return;
  }
  this->resource_type = resource_type;
  if (resource_model == nullptr) {
    return;
  }

  const QString tileset_id = resource_model->get_tileset_id();
  replace_model(new ResourceModel(resource_model->get_quest(), resource_type, this));
  resource_model->populate();
  resource_model->set_tileset_id(tileset_id);
}

void ResourceSelector::set_quest(const Quest& quest) {
  replace_model(new ResourceModel(quest, resource_type, this));

  auto* tree_view = new QTreeView(this);
  tree_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_view->setAlternatingRowColors(true);
  tree_view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  tree_view->setHeaderHidden(true);
  tree_view->setUniformRowHeights(true);

  // Setting a view drops the old one, and with it a delegate that it owns.
  const QPointer<QAbstractItemDelegate> delegate = itemDelegate();
  setView(tree_view);
  if (delegate != nullptr) {
    setItemDelegate(delegate);
  }
  popup_view = tree_view;

  resource_model->populate();
}

QString ResourceSelector::get_tileset_id() const {
  return resource_model != nullptr ? resource_model->get_tileset_id() : QString();
}

void ResourceSelector::set_tileset_id(const QString& tileset_id) {
  if (resource_model == nullptr) {
    return;
  }
  resource_model->set_tileset_id(tileset_id);
  update();  // The current entry's icon too.
}

void ResourceSelector::add_special_value(const QString& id, const QString& text, int row) {
  if (resource_model != nullptr) {
    resource_model->add_special_value(id, text, row);
  }
}

void ResourceSelector::remove_id(const QString& id) {
  if (resource_model != nullptr) {
    resource_model->remove_id(id);
  }
}

QString ResourceSelector::get_selected_id() const {
  if (resource_model == nullptr) {
    return QString();
  }
  return currentData(Qt::UserRole).toString();
}

void ResourceSelector::set_selected_id(const QString& id) {
  if (resource_model == nullptr) {
    return;
  }
  const QModelIndex index = resource_model->get_element_index(id);
  if (!index.isValid()) {
    return;
  }
  setRootModelIndex(index.parent());
  setCurrentIndex(index.row());
  setRootModelIndex(resource_model->invisibleRootItem()->index());
  if (popup_view != nullptr) {
    popup_view->expand(index.parent());
  }
}

void ResourceSelector::replace_model(ResourceModel* new_model) {
  // The combo box deletes a replaced model that is its child; a guarded
  // pointer tells whether that happened.
  const QPointer<ResourceModel> old_model = resource_model;
  resource_model = new_model;
  setModel(new_model);
  delete old_model.data();
}

}  // namespace VelmoraEditor
