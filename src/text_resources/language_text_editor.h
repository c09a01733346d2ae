#pragma once

#include "editor_kit/editor.h"

#include <QList>
#include <QString>

#include <functional>

class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace VelmoraEditor {

class KeyTreeModel;
class ResourceSelector;

/**
 * \brief What the dialogs and the strings tabs of a language share.
 *
 * The language's id and its description in the resource list (written and
 * saved at once, without undo), and the choice of another language to compare
 * with. A field still being edited when the tab is saved or closed counts as
 * a change: saving hands it over first.
 */
class LanguageTextEditor : public Editor {
  Q_OBJECT

public:
  ~LanguageTextEditor() override;

  QString get_language_id() const;

  bool has_unsaved_changes() const override;
  void save() override;

public slots:
  void update_language_id_field();
  void update_description_to_gui();
  void set_description_from_gui();
  void translation_selector_activated();
  void translation_refresh_requested();

protected:
  LanguageTextEditor(Quest& quest, const QString& language_id, const QString& file_path, QWidget* parent);

  /** Adds the language's group box and the line below it. */
  void add_language_box(QVBoxLayout& layout);
  /** Builds the row that chooses the compared language. */
  QHBoxLayout* make_translation_row();
  /** An icon button of the tab: no text, a fixed size, the icon coloured by the style. */
  static QToolButton* make_icon_button(QWidget* parent, const QString& name, const QString& icon,
                                       const QString& tool_tip);
  /** A column of buttons with a stretch below them. */
  static QVBoxLayout* make_button_column(const QList<QToolButton*>& buttons);
  /** Gives the model, then fills the language fields and the compared language's selector. */
  void set_key_model(KeyTreeModel& model);

  /**
   * \brief Whether an edit typed in the editor's own fields has not reached the
   * model yet; commit_pending_edit() hands it over.
   */
  virtual bool has_pending_edit() const;
  /** The compared language was chosen, cleared, reloaded or failed to load. */
  virtual void translation_changed() = 0;

private:
  bool is_description_pending() const;
  /** Changes the compared language through the call; a failure turns the comparison off. */
  void change_translation(const std::function<void()>& change);

  const QString language_id;
  KeyTreeModel* key_model = nullptr;
  QLabel* language_id_field = nullptr;
  QLineEdit* description_field = nullptr;
  ResourceSelector* translation_field = nullptr;
  QToolButton* translation_refresh_button = nullptr;
};

}  // namespace VelmoraEditor
