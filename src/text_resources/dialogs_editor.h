#pragma once

#include "text_resources/language_text_editor.h"

#include <QString>

class QGroupBox;
class QLabel;
class QToolButton;

namespace VelmoraEditor {

class DialogPropertiesTable;
class DialogsModel;
class DialogsTreeView;
class PlainTextEdit;

/**
 * \brief The editing tab of a language's dialogs.
 *
 * The tree of dialog ids on the left; on the right the selected dialog's
 * text, the same dialog's text in the compared language and its properties.
 * Every change is an undo command on the dialogs model; a text is handed over
 * when its field loses the focus (or when the tab is saved).
 */
class DialogsEditor : public LanguageTextEditor {
  Q_OBJECT

public:
  /** \throws EditorException when the dialogs file cannot be read. */
  DialogsEditor(Quest& quest, const QString& language_id, QWidget* parent = nullptr);
  ~DialogsEditor() override;

  DialogsModel& get_model();

  /** Makes a property's row current in the properties table, then updates the property buttons. */
  void set_selected_property(const QString& key);
  /** Whether a key is a Lua identifier; shows an error box when it is not. */
  bool validate_custom_property_key(const QString& key);

public slots:
  void update();
  void update_selection();
  void create_dialog_requested();
  void duplicate_requested();
  void change_dialog_id_requested();
  void delete_dialog_requested();
  void update_dialog_view();
  void update_dialog_id_field();
  void update_dialog_text_field();
  void change_dialog_text_requested();
  void update_translation_text_field();
  void update_dialog_cursor_position_label();
  void update_properties_buttons();
  void create_dialog_property_requested();
  void delete_dialog_property_requested();
  void change_dialog_property_key_requested();
  void change_dialog_property_value_requested(const QString& key, const QString& value);
  void set_dialog_property_from_translation_requested();

protected:
  bool has_pending_edit() const override;
  void commit_pending_edit() override;
  void translation_changed() override;

private:
  void build_form();
  /** A property key typed by the user, refused with an error box when it cannot be added to the dialog. */
  bool check_new_property_key(const QString& id, const QString& key);
  /** Creates the selected dialog, which only the compared language has, with one property. */
  void create_dialog_with_property(const QString& id, const QString& key, const QString& value);

  DialogsModel* model = nullptr;
  DialogsTreeView* dialogs_tree_view = nullptr;
  QToolButton* create_button = nullptr;
  QToolButton* set_id_button = nullptr;
  QToolButton* duplicate_button = nullptr;
  QToolButton* delete_button = nullptr;
  QGroupBox* dialog_properties_group_box = nullptr;
  QLabel* dialog_id_field = nullptr;
  QLabel* dialog_cursor_position_label = nullptr;
  PlainTextEdit* dialog_text_field = nullptr;
  PlainTextEdit* translation_text_field = nullptr;
  DialogPropertiesTable* dialog_properties_table = nullptr;
  QToolButton* create_property_button = nullptr;
  QToolButton* set_property_key_button = nullptr;
  QToolButton* delete_property_button = nullptr;
};

}  // namespace VelmoraEditor
