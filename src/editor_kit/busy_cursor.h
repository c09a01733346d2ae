#pragma once

namespace VelmoraEditor {

/**
 * \brief Shows the busy cursor over the whole application while it lives,
 * for a piece of work long enough for the user to wonder (a big map opened,
 * saved, selected or moved at once); the former cursor comes back when it
 * goes, also when the work throws.
 *
 * The work runs in the GUI thread, which handles no event meanwhile: the
 * caller decides beforehand, from the size of the work, whether it may take
 * that long.
 */
class BusyCursor {
public:
  explicit BusyCursor(bool shown = true);
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

private:
  bool shown;
};

}  // namespace VelmoraEditor
