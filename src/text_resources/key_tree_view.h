#pragma once

#include "text_resources/in_place_editors.h"

#include <QAbstractItemDelegate>
#include <QPointer>
#include <QString>
#include <QTreeView>

class QAction;

namespace VelmoraEditor {

class KeyTreeModel;

/**
 * \brief The tree of a language's keys, shared by the dialogs and the strings tabs.
 *
 * Single selection, over the model's own selection model so that the view,
 * the editor and its side panels share one selection. Its four actions (new,
 * duplicate, change key, delete) only emit requests: the editor decides what
 * they do. The keyboard shortcuts act while the view has the focus.
 */
class KeyTreeView : public QTreeView {
  Q_OBJECT

public:
  /** The texts of the four actions, in the menu's words of a kind of text. */
  struct ActionTexts {
    QString create;
    QString duplicate;
    QString change_key;
    QString remove;
  };

  /** Shows the model and shares its selection; a null model shows nothing. */
  void set_key_model(KeyTreeModel* model);

  using QTreeView::edit;

signals:
  void create_requested();
  void duplicate_requested();
  void change_key_requested();
  void delete_requested();

protected:
  KeyTreeView(const ActionTexts& texts, QWidget* parent);

  void contextMenuEvent(QContextMenuEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

protected slots:
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
  QPointer<KeyTreeModel> model;
  InPlaceEditors editors;
  QAction* create_action;
  QAction* duplicate_action;
  QAction* change_key_action;
  QAction* delete_action;
};

}  // namespace VelmoraEditor
