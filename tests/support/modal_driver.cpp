/*
 * Polls every 5 ms for the active modal widget and pairs each newly active one with the next
 * queued action. poll records the window it acted on and watches it with an event filter until it
 * hides. A window that stays acted on, or stays without an action, longer than the limit fails the
 * test and is dismissed. Actions run through a queued call so that a modal loop they open does not
 * stall the timer. press and dismiss serve as building blocks for the actions.
 */
#include "tests/support/modal_driver.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QWidget>

namespace testenv {

namespace {
std::string describe(QWidget* w) {
  QString s = QString("%1 \"%2\"").arg(w->metaObject()->className(), w->objectName());
  if (!w->windowTitle().isEmpty()) s += " titled \"" + w->windowTitle() + "\"";
  if (auto* box = qobject_cast<QMessageBox*>(w)) s += " saying \"" + box->text() + "\"";
  return s.toStdString();
}
}  // namespace

ModalDriver::ModalDriver(int limit_ms) : limit_ms_(limit_ms) {
  timer_.setInterval(5);
  connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
  timer_.start();
}

ModalDriver::~ModalDriver() {
  if (!actions_.empty())
    ADD_FAILURE() << actions_.size() << " modal-window action(s) found no modal window";
}

ModalDriver& ModalDriver::then(std::function<void(QWidget*)> action) {
  actions_.push_back(std::move(action));
  return *this;
}

void ModalDriver::poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal) return;
  // The same window seen again is either still closing after its action or still waiting with no
  // action left, and both cases only run the clock. A waiting window for which an action has since
  // been queued falls through and gets it.
  if (modal == acted_on_ || (modal == unhandled_ && actions_.empty())) {
    if (since_.elapsed() > limit_ms_) {
      ADD_FAILURE() << (modal == acted_on_ ? "modal window still open after its action: "
                                           : "modal window with no action for it: ")
                    << describe(modal);
      // Both markers are cleared before the dismissal, so a window that stays up is treated as a
      // new one on the next poll.
      acted_on_ = nullptr;
      unhandled_ = nullptr;
      dismiss(modal);
    }
    return;
  }
  if (actions_.empty()) {
    unhandled_ = modal;
    // The clock starts when the window is first seen without an action.
    since_.restart();
    return;
  }
  auto action = std::move(actions_.front());
  actions_.pop_front();
  unhandled_ = nullptr;
  acted_on_ = modal;
  // The filter clears acted_on_ when the window hides, so the same dialog shown again counts as a
  // new step.
  modal->installEventFilter(this);
  since_.restart();
  ++acted_;
  // Run the action after this timer slot has returned: an action that opens another modal
  // window would otherwise block the timer (Qt does not fire a timer inside its own slot).
  QMetaObject::invokeMethod(
      this,
      [action = std::move(action), w = QPointer<QWidget>(modal)] {
        // The QPointer skips the action when the window was destroyed before the queued call ran.
        if (w) action(w);
      },
      Qt::QueuedConnection);
}

bool ModalDriver::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Hide && watched == acted_on_) {
    watched->removeEventFilter(this);
    acted_on_ = nullptr;
  }
  return false;
}

void ModalDriver::press(QWidget* modal, const QString& name_or_text) {
  QStringList seen;
  for (QAbstractButton* b : modal->findChildren<QAbstractButton*>()) {
    QString text = b->text();
    // A text "&OK" matches "OK".
    text.remove('&');
    if (b->objectName() == name_or_text || text == name_or_text) {
      b->click();
      return;
    }
    // Only the buttons checked before a match are gathered, and only for the failure message.
    seen << (b->objectName().isEmpty() ? text : b->objectName());
  }
  ADD_FAILURE() << "no button \"" << name_or_text.toStdString() << "\" on " << describe(modal)
                << "; buttons: " << seen.join(", ").toStdString();
  dismiss(modal);
}

void ModalDriver::dismiss(QWidget* modal) {
  if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  else modal->close();
}

}  // namespace testenv
