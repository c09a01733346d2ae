#pragma once

#include "text_resources/key_tree_view.h"

namespace VelmoraEditor {

class StringsModel;

/** The tree of string keys of the strings tab, with the value columns and their header. */
class StringsTreeView : public KeyTreeView {
  Q_OBJECT

public:
  explicit StringsTreeView(QWidget* parent = nullptr);

  void set_model(StringsModel* model);

signals:
  void create_string_requested();
  void duplicate_string_requested();
  void set_string_key_requested();
  void delete_string_requested();
};

}  // namespace VelmoraEditor
