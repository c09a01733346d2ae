#pragma once

#include <map>
#include <string>

namespace Velmora {

/**
 * \brief One dialog of a language: a text and named properties.
 *
 * The text is UTF-8 and may span lines. A property's key is a Lua identifier
 * other than "id" and "text" (the fields of the dialog entry), its value UTF-8
 * text. The setters refuse what the dialogs file could not hold.
 */
class DialogData {
public:
  using PropertyMap = std::map<std::string, std::string>;

  DialogData();

  const std::string& get_text() const;
  /** Sets the text; false (nothing changed) when it is not UTF-8. */
  bool set_text(const std::string& text);

  const PropertyMap& get_properties() const;
  bool has_property(const std::string& key) const;
  /** The value of a property; empty when the dialog has no such property. */
  const std::string& get_property(const std::string& key) const;
  /** Adds or replaces a property; false (nothing changed) when the key or value cannot be stored. */
  bool set_property(const std::string& key, const std::string& value);
  /** Removes a property; false when there is none with this key. */
  bool remove_property(const std::string& key);

  /** Whether a property key can be stored: a Lua identifier other than "id" and "text". */
  static bool is_valid_property_key(const std::string& key);

  bool operator==(const DialogData& other) const;
  bool operator!=(const DialogData& other) const { return !(*this == other); }

private:
  std::string text;
  PropertyMap properties;
};

}  // namespace Velmora
