#pragma once

#include "text_resources/language_text_editor.h"

#include <QString>

class QLineEdit;
class QToolButton;

namespace VelmoraEditor {

class StringsModel;
class StringsTreeView;

/**
 * \brief The editing tab of a language's strings.
 *
 * One tree of keys whose value column is edited in place: emptying a value
 * deletes the string, a value typed on a key this language lacks creates it.
 * The compared language's values show in a third column while one is chosen.
 */
class StringsEditor : public LanguageTextEditor {
  Q_OBJECT

public:
  /** \throws EditorException when the strings file cannot be read. */
  StringsEditor(Quest& quest, const QString& language_id, QWidget* parent = nullptr);

  StringsModel& get_model();

public slots:
  void update();
  void update_selection();
  void create_string_requested();
  void duplicate_string_requested();
  void change_string_key_requested();
  void delete_string_requested();
  void set_value_requested(const QString& key, const QString& value);

protected:
  bool has_pending_edit() const override;
  void commit_pending_edit() override;
  void translation_changed() override;

private:
  void build_form();
  /** The line edit of a value cell being edited in place, or null. */
  QLineEdit* get_value_editor() const;

  StringsModel* model = nullptr;
  StringsTreeView* strings_tree_view = nullptr;
  QToolButton* create_button = nullptr;
  QToolButton* set_key_button = nullptr;
  QToolButton* duplicate_button = nullptr;
  QToolButton* delete_button = nullptr;
};

}  // namespace VelmoraEditor
