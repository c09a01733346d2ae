#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace VelmoraEditor {
namespace TestSupport {

/**
 * \brief Plays the user in front of the next popup menu: notes what it
 * offers, then chooses an entry by its text, or closes it.
 *
 * Checks every few milliseconds, on a timer of its own, whether a menu is
 * up; so it also answers a menu that another timer's handler opened with
 * exec(). An entry of a submenu is found too.
 */
class PopupMenuAnswerer : public QObject {
public:
  /** Chooses the entry with that text; an empty text closes the menu. */
  explicit PopupMenuAnswerer(const QString& choice = QString()) : choice(choice) {
    timer.setInterval(5);
    connect(&timer, &QTimer::timeout, this, &PopupMenuAnswerer::check);
    timer.start();
  }

  /** Whether a menu came up and was answered. */
  bool is_done() const { return done; }

  /** The entries of the menu, with "/" between a submenu and its entries and "-" for separators. */
  const QStringList& get_texts() const { return texts; }
  /** The texts of the entries that were disabled. */
  const QStringList& get_disabled_texts() const { return disabled_texts; }
  /** The texts of the entries that were checked. */
  const QStringList& get_checked_texts() const { return checked_texts; }

private:
  void check() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr || !menu->isVisible()) {
      return;
    }
    timer.stop();
    done = true;
    QAction* chosen = nullptr;
    note(*menu, QString(), chosen);
    menu->close();
    if (chosen != nullptr) {
      chosen->trigger();
    }
  }

  void note(QMenu& menu, const QString& prefix, QAction*& chosen) {
    for (QAction* action : menu.actions()) {
      if (action->isSeparator()) {
        texts << prefix + "-";
        continue;
      }
      const QString text = prefix + action->text();
      texts << text;
      if (!action->isEnabled()) {
        disabled_texts << text;
      }
      if (action->isChecked()) {
        checked_texts << text;
      }
      if (action->menu() != nullptr) {
        note(*action->menu(), text + "/", chosen);
      } else if (!choice.isEmpty() && action->text() == choice && chosen == nullptr) {
        chosen = action;
      }
    }
  }

  QTimer timer;
  QString choice;
  bool done = false;
  QStringList texts;
  QStringList disabled_texts;
  QStringList checked_texts;
};

}  // namespace TestSupport
}  // namespace VelmoraEditor
