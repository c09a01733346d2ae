#pragma once

#include "velmora/dialog_data.h"
#include "velmora/lua_data.h"

#include <map>
#include <string>

namespace Velmora {

/**
 * \brief The dialogs of one language (file "languages/<language>/text/dialogs.dat").
 *
 * One entry "dialog" per dialog, with the fields id and text and one string
 * field per property; dialogs are kept and written in byte order of their ids.
 * A dialog id is dotted text such as "chest.found.key": not empty, neither
 * starting nor ending with ".", UTF-8. See docs/data-files.md.
 */
class DialogResources : public LuaData {
public:
  using DialogMap = std::map<std::string, DialogData>;

  DialogResources();

  void clear();

  const DialogMap& get_dialogs() const;
  bool has_dialog(const std::string& id) const;
  /** The dialog of an id; an unknown id is a fatal error (test with has_dialog first). */
  const DialogData& get_dialog(const std::string& id) const;
  DialogData& get_dialog(const std::string& id);
  /** Adds a dialog; false when the id cannot be stored or is taken. */
  bool add_dialog(const std::string& id, const DialogData& dialog);
  /** Removes a dialog; false when there is none with this id. */
  bool remove_dialog(const std::string& id);
  /** Renames a dialog, keeping its contents; false when the old id is unknown or the new one invalid or
   * taken. */
  bool set_dialog_id(const std::string& old_id, const std::string& new_id);

  /** Whether a dialog id can be stored. */
  static bool is_valid_id(const std::string& id);

protected:
  bool import_from_lua(LuaImporter& importer) override;
  void export_to_lua(LuaWriter& writer) const override;

private:
  DialogMap dialogs;
};

}  // namespace Velmora
