#pragma once
// Sends a leave notice to a widget when it is hidden: a visible widget under the pointer gets one
// the same way when it is destroyed, at a time its own class has already ended.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

class LeaveOnHide : public QObject {
 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Hide) {
      QEvent leave(QEvent::Leave);
      QCoreApplication::sendEvent(o, &leave);
    }
    return false;
  }
};
