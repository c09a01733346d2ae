#pragma once

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace VelmoraEditor {
namespace TestSupport {

/**
 * \brief Plays the user in front of the next modal dialog of a type.
 *
 * Checks every few milliseconds, while a modal dialog runs its own event
 * loop, whether the dialog is up and ready; then calls the answer once, which
 * fills the dialog and closes it. A test thus never waits on a modal dialog.
 */
class ModalDialogAnswerer : public QObject {
public:
  using Ready = std::function<bool(QWidget&)>;
  using Answer = std::function<void(QWidget&)>;

  template <typename Dialog>
  static ModalDialogAnswerer* answer(const std::function<void(Dialog&)>& answer,
                                     const std::function<bool(Dialog&)>& ready = nullptr) {
    auto* answerer = new ModalDialogAnswerer(
        [ready](QWidget& widget) {
          auto* dialog = qobject_cast<Dialog*>(&widget);
          return dialog != nullptr && (!ready || ready(*dialog));
        },
        [answer](QWidget& widget) { answer(*qobject_cast<Dialog*>(&widget)); });
    return answerer;
  }

  /** Whether the answer was given. */
  bool is_done() const { return done; }

  /** Drops the answers not given yet, so that no later test meets them. */
  static void cancel_all() {
    for (const QPointer<ModalDialogAnswerer>& answerer : pending()) {
      delete answerer.data();
    }
    pending().clear();
  }

private:
  ModalDialogAnswerer(const Ready& ready, const Answer& answer) :
    ready(ready),
    answer_function(answer) {
    timer.setInterval(5);
    connect(&timer, &QTimer::timeout, this, &ModalDialogAnswerer::check);
    timer.start();
    // Owned by the application: it lives until it has answered.
    setParent(QCoreApplication::instance());
    pending().append(this);
  }

  static QList<QPointer<ModalDialogAnswerer>>& pending() {
    static QList<QPointer<ModalDialogAnswerer>> answerers;
    return answerers;
  }

  void check() {
    QWidget* widget = QApplication::activeModalWidget();
    if (widget == nullptr || !ready(*widget)) {
      return;
    }
    timer.stop();
    done = true;
    answer_function(*widget);
    deleteLater();
  }

  QTimer timer;
  Ready ready;
  Answer answer_function;
  bool done = false;
};

}  // namespace TestSupport
}  // namespace VelmoraEditor
