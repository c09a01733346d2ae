#include "workspace/resource_selector.h"
#include "core/quest.h"
#include "workspace/resource_model.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <algorithm>

namespace VelmoraEditor {

namespace {

/**
 * \brief Draws the rows of the pop-up tree as tall as the entries of the
 * style's other combo boxes, which are menu entries.
 *
 * The tree takes one height for every row from its first row (uniform
 * heights keep long lists fast): a first entry without a picture, such as
 * "<No language>", would otherwise squeeze every row to the height of a line
 * of text.
 */
class PopupRowDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    QStyleOptionMenuItem entry;
    entry.menuItemType = QStyleOptionMenuItem::Normal;
    entry.checkType = QStyleOptionMenuItem::NotCheckable;
    entry.text = item.text;
    entry.icon = item.icon;
    entry.font = item.font;
    entry.fontMetrics = QFontMetrics(item.font);
    entry.maxIconWidth = item.decorationSize.width() + 4;
    const QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    const QSize text_size(entry.fontMetrics.horizontalAdvance(entry.text), entry.fontMetrics.height());
    const QSize entry_size = style->sizeFromContents(QStyle::CT_MenuItem, &entry, text_size, option.widget);
    size.setHeight(std::max(size.height(), entry_size.height()));
    return size;
  }
};

}  // namespace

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
  tree_view->setItemDelegate(new PopupRowDelegate(tree_view));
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
