/*
 * Holds a dialog's text and its named string properties, checking each value before storing it so
 * that the dialog can be written to a data file.
 */
#include "velmora/dialog_data.h"
#include "language_text.h"
#include "velmora/lua_writer.h"

namespace Velmora {

namespace {

// Returned by reference for a missing property, so it must outlive every caller.
const std::string empty_string;

}  // namespace

DialogData::DialogData() = default;

const std::string& DialogData::get_text() const {
  return text;
}

bool DialogData::set_text(const std::string& text) {
  // Text that is not valid is refused, and the old text stays.
  if (!LanguageText::is_valid_text(text)) {
    return false;
  }
  this->text = text;
  return true;
}

const DialogData::PropertyMap& DialogData::get_properties() const {
  return properties;
}

bool DialogData::has_property(const std::string& key) const {
  return properties.find(key) != properties.end();
}

const std::string& DialogData::get_property(const std::string& key) const {
  const auto it = properties.find(key);
  return it != properties.end() ? it->second : empty_string;
}

bool DialogData::set_property(const std::string& key, const std::string& value) {
  if (!is_valid_property_key(key) || !LanguageText::is_valid_text(value)) {
    return false;
  }
  // A key already present has its value replaced.
  properties[key] = value;
  return true;
}

bool DialogData::remove_property(const std::string& key) {
  return properties.erase(key) != 0;
}

bool DialogData::is_valid_property_key(const std::string& key) {
  // "id" and "text" are refused because a dialog entry already uses those field names.
  return LuaWriter::is_identifier(key) && key != "id" && key != "text";
}

bool DialogData::operator==(const DialogData& other) const {
  return text == other.text && properties == other.properties;
}

}  // namespace Velmora
