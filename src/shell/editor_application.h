#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>

namespace VelmoraEditor {

/**
 * \brief The application object of the editor: the last guard against an
 * error that leaves an event handler.
 *
 * Every handler catches the errors of the user's action itself. One that
 * slips through (a fault of the editor) is caught here, where Qt hands the
 * event over: it is printed to standard error at once and shown in an error
 * box once the event is over, and the editor keeps running with its tabs and
 * their unsaved work. The same message is not shown again while it waits or
 * is on screen, so that a handler failing on every event (a paint) cannot
 * stack up boxes.
 */
class EditorApplication : public QApplication {
  Q_OBJECT

public:
  EditorApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

private:
  void report_error(const QEvent* event, const QString& message);
  void show_pending_errors();

  QStringList pending_errors;
  QString shown_error;
  bool showing_errors = false;
};

}  // namespace VelmoraEditor
