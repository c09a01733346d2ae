#pragma once

#include "text_resources/key_tree_model.h"

#include <velmora/dialog_resources.h>

#include <QMap>

namespace VelmoraEditor {

template <>
struct TextEntries<Velmora::DialogResources> {
  using Value = Velmora::DialogData;
  static const Velmora::DialogResources::DialogMap& get(const Velmora::DialogResources& dialogs) {
    return dialogs.get_dialogs();
  }
  static bool add(Velmora::DialogResources& dialogs, const std::string& id, const Value& dialog) {
    return dialogs.add_dialog(id, dialog);
  }
  static bool set_key(Velmora::DialogResources& dialogs, const std::string& id, const std::string& new_id) {
    return dialogs.set_dialog_id(id, new_id);
  }
  static void remove(Velmora::DialogResources& dialogs, const std::string& id) { dialogs.remove_dialog(id); }
};

/**
 * \brief The model of one language's dialogs file.
 *
 * A one-column tree of the dialog ids (chest.found.key under chest and
 * chest.found). Every change of the dialogs goes through this model, which
 * checks it, changes the engine's data, announces it to the views and emits a
 * signal of its own; the editor makes undo commands of these operations.
 * Another language can be compared: its ids join the tree, and the pictures
 * mark what this language lacks.
 */
class DialogsModel : public KeyTreeModelOf<Velmora::DialogResources> {
  Q_OBJECT

public:
  /** A dialog removed by delete_prefix(): its id and its contents. */
  using RemovedDialog = RemovedEntry;

  /** \throws EditorException when the dialogs file cannot be read. */
  DialogsModel(const Quest& quest, const QString& language_id, QObject* parent = nullptr);

  QVariant data(const QModelIndex& model_index, int role) const override;

  QString index_to_id(const QModelIndex& model_index) const;
  QModelIndex id_to_index(const QString& id) const;

  // Ids.
  static bool is_valid_id(const QString& id);
  bool dialog_exists(const QString& id) const;
  /** The ids covered by a prefix (itself and the ids below it), in byte order of their UTF-8 text. */
  QStringList get_ids(const QString& prefix) const;

  // Contents of a dialog.
  Velmora::DialogData get_dialog_data(const QString& id) const;
  QString get_dialog_text(const QString& id) const;
  QMap<QString, QString> get_dialog_properties(const QString& id) const;
  bool dialog_property_exists(const QString& id, const QString& key) const;
  QString get_dialog_property(const QString& id, const QString& key) const;
  /** Changes the text of a dialog; \throws EditorException when there is no such dialog. */
  void set_dialog_text(const QString& id, const QString& text);
  /**
   * \brief Creates or changes a property of a dialog.
   * \throws EditorException when there is no such dialog or the file cannot hold the key.
   */
  void set_dialog_property(const QString& id, const QString& key, const QString& value);
  void delete_dialog_property(const QString& id, const QString& key);

  // Dialogs, one by one or by prefix. Each \throws EditorException on a refused step.
  void create_dialog(const QString& id, const Velmora::DialogData& data);
  void create_dialog(const QString& id, const QString& text, const QMap<QString, QString>& properties);
  bool can_duplicate_dialogs(const QString& prefix, const QString& new_prefix, QString& id) const;
  void duplicate_dialogs(const QString& prefix, const QString& new_prefix);
  QString set_dialog_id(const QString& id, const QString& new_id);
  bool can_set_dialog_id_prefix(const QString& prefix, const QString& new_prefix, QString& id) const;
  QList<QPair<QString, QString>> set_dialog_id_prefix(const QString& prefix, const QString& new_prefix);
  void delete_dialog(const QString& id);
  QList<RemovedDialog> delete_prefix(const QString& prefix);

  // Selection.
  QString get_selected_id() const;
  void set_selected_id(const QString& id);

  // The compared language.
  bool translated_dialog_exists(const QString& id) const;
  QString get_translated_dialog_text(const QString& id) const;
  QMap<QString, QString> get_translated_dialog_properties(const QString& id) const;
  QString get_translated_dialog_property(const QString& id, const QString& key) const;
  QStringList get_translated_ids(const QString& prefix) const;

signals:
  void dialog_created(const QString& id);
  void dialog_deleted(const QString& id);
  void dialog_id_changed(const QString& id, const QString& new_id);
  void dialog_text_changed(const QString& id, const QString& new_text);
  void dialog_property_created(const QString& id, const QString& key, const QString& value);
  void dialog_property_deleted(const QString& id, const QString& key);
  void dialog_property_changed(const QString& id, const QString& key, const QString& value);

protected:
  QString get_file_path(const QString& language_id) const override;
  QString get_message(Message message, const QString& argument) const override;
};

}  // namespace VelmoraEditor
