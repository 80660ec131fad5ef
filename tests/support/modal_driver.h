#pragma once
// Drives modal windows from inside their own event loop (QDialog::exec, a message box), so a test
// can run code that shows one without blocking:
//
//   testenv::ModalDriver modal;
//   modal.then([](QWidget* w) { testenv::ModalDriver::press(w, "btn_ok"); });
//   dialog.exec();  // the driver presses btn_ok on it
//
// Each queued action runs, in order, on the next modal window that becomes the active one (a
// message box opened over a dialog is one step, the dialog again after it closes the next). A
// modal window for which no action is left, or one still open after its action, fails the test
// once the time limit has passed and is closed, so a test never hangs on a modal window.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>

class QWidget;

namespace testenv {

class ModalDriver : public QObject {
 public:
  explicit ModalDriver(int limit_ms = 5000);
  ~ModalDriver() override;  // fails the test when queued actions were not used

  ModalDriver& then(std::function<void(QWidget* modal)> action);
  int acted() const { return acted_; }
  std::size_t pending() const { return actions_.size(); }

  // Clicks the button of the window with that objectName or text ("&" marks ignored); fails the
  // test when there is none.
  static void press(QWidget* modal, const QString& name_or_text);
  // Closes the window as Cancel/Escape would (a dialog is rejected).
  static void dismiss(QWidget* modal);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void poll();

  int limit_ms_;
  QTimer timer_;
  std::deque<std::function<void(QWidget*)>> actions_;
  QPointer<QWidget> acted_on_;   // the window the last action ran on, until it hides
  QPointer<QWidget> unhandled_;  // a modal window with no action left for it
  QElapsedTimer since_;
  int acted_ = 0;
};

}  // namespace testenv
