#pragma once

#include "text_resources/key_tree_model.h"

#include <velmora/string_resources.h>

namespace VelmoraEditor {

template <>
struct TextEntries<Velmora::StringResources> {
  using Value = std::string;
  static const Velmora::StringResources::StringMap& get(const Velmora::StringResources& strings) {
    return strings.get_strings();
  }
  static bool add(Velmora::StringResources& strings, const std::string& key, const Value& value) {
    return strings.add_string(key, value);
  }
  static bool set_key(Velmora::StringResources& strings, const std::string& key, const std::string& new_key) {
    return strings.set_string_key(key, new_key);
  }
  static void remove(Velmora::StringResources& strings, const std::string& key) {
    strings.remove_string(key);
  }
};

/**
 * \brief The model of one language's strings file.
 *
 * A tree of the string keys (menu.quit under menu) in three columns: the
 * key's last component, the value, and the value in the compared language.
 * The value column is editable: an edit is handed to the editor as a request
 * (set_value_requested), which decides what it means. Every change of the
 * strings goes through this model, which checks it, changes the engine's
 * data, announces it to the views and emits a signal of its own.
 */
class StringsModel : public KeyTreeModelOf<Velmora::StringResources> {
  Q_OBJECT

public:
  /** The columns: the key's last component, the value, the value in the compared language. */
  static constexpr int key_column = 0;
  static constexpr int value_column = 1;
  static constexpr int translation_column = 2;

  /** A string removed by delete_prefix(): its key and its value. */
  using RemovedString = QPair<QString, QString>;

  /** \throws EditorException when the strings file cannot be read. */
  StringsModel(const Quest& quest, const QString& language_id, QObject* parent = nullptr);

  QVariant data(const QModelIndex& model_index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& model_index) const override;
  bool setData(const QModelIndex& model_index, const QVariant& value, int role = Qt::EditRole) override;

  QString index_to_key(const QModelIndex& model_index) const;
  QModelIndex key_to_index(const QString& key, int column = 0) const;

  // Keys.
  bool string_exists(const QString& key) const;
  /** The keys covered by a prefix (itself and the keys below it), in byte order of their UTF-8 text. */
  QStringList get_keys(const QString& prefix) const;

  // Values.
  QString get_string(const QString& key) const;
  /** Changes the value of a string; \throws EditorException when there is no such string. */
  void set_string(const QString& key, const QString& value);

  // Strings, one by one or by prefix. Each \throws EditorException on a refused step.
  void create_string(const QString& key, const QString& value);
  bool can_duplicate_strings(const QString& prefix, const QString& new_prefix, QString& key) const;
  void duplicate_strings(const QString& prefix, const QString& new_prefix);
  QString set_string_key(const QString& key, const QString& new_key);
  bool can_set_string_key_prefix(const QString& prefix, const QString& new_prefix, QString& key) const;
  QList<QPair<QString, QString>> set_string_key_prefix(const QString& prefix, const QString& new_prefix);
  void delete_string(const QString& key);
  QList<RemovedString> delete_prefix(const QString& prefix);

  // Selection.
  void set_selected_key(const QString& key);

  // The compared language.
  bool translated_string_exists(const QString& key) const;
  QString get_translated_string(const QString& key) const;
  QStringList get_translated_keys(const QString& prefix) const;

signals:
  void string_created(const QString& key);
  void string_deleted(const QString& key);
  void string_key_changed(const QString& key, const QString& new_key);
  void string_value_changed(const QString& key, const QString& new_value);
  void set_value_requested(const QString& key, const QString& value);

protected:
  QString get_file_path(const QString& language_id) const override;
  QString get_message(Message message, const QString& argument) const override;
  void translation_changed(const QString& key) override;
  void translation_id_changed() override;
};

}  // namespace VelmoraEditor
