#pragma once

#include "text_resources/in_place_editors.h"

#include <QAbstractItemDelegate>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTreeWidget>

class QAction;

namespace VelmoraEditor {

class DialogsModel;

/**
 * \brief The properties of the selected dialog, beside the same dialog's
 * properties in the compared language.
 *
 * Columns: key, value, value in the compared language. The rows of the
 * edited language come first, then those that only the compared language
 * has (with the missing picture). Only a value cell can be edited in place;
 * the table changes nothing itself and asks its editor through its signals.
 */
class DialogPropertiesTable : public QTreeWidget {
  Q_OBJECT

public:
  explicit DialogPropertiesTable(QWidget* parent = nullptr);

  void set_model(DialogsModel* model);
  /** The key of the current row, or an empty string. */
  QString get_selected_property() const;
  /** Makes the key's row current; nothing when it has no row. */
  void set_selected_property(const QString& key);
  void clear_table();
  void add_translation_property(const QString& key, const QString& value);

  using QTreeWidget::edit;

signals:
  void create_property_requested();
  void set_property_key_requested();
  void set_property_value_requested(const QString& key, const QString& value);
  void delete_property_requested();
  void set_from_translation_requested();

public slots:
  /** Rebuilds every row from the model's selected dialog. */
  void update();
  void dialog_property_created(const QString& id, const QString& key, const QString& value);
  void dialog_property_deleted(const QString& id, const QString& key);
  void dialog_property_value_changed(const QString& id, const QString& key, const QString& new_value);
  void on_item_double_clicked(QTreeWidgetItem* item, int column);
  void on_item_changed(QTreeWidgetItem* item, int column);

protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

protected slots:
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
  static constexpr int key_column = 0;
  static constexpr int value_column = 1;
  static constexpr int translation_column = 2;

  QPointer<DialogsModel> model;
  QString dialog_id;
  QMap<QString, QTreeWidgetItem*> items;
  InPlaceEditors editors;
  QAction* create_action;
  QAction* set_key_action;
  QAction* delete_action;
  QAction* set_from_translation_action;
};

}  // namespace VelmoraEditor
