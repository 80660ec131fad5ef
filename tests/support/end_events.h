#pragma once
// The events an object receives while it is destroyed, after its own class has ended: Qt still
// sends a widget its lost focus and, last, QEvent::Destroy when it is a bare QWidget. An event
// filter of another object that acts on such an event calls into what is left of it. Installed
// after those filters, the probe sees every event before them, also those they send themselves.

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <vector>

namespace testenv {

class End_Events : public QObject {
 public:
  // `cls` is the class the watched object has while it is whole.
  End_Events(QObject* watched, const QMetaObject& cls) : cls_(cls) { watched->installEventFilter(this); }

  bool saw(QEvent::Type t) const {
    for (QEvent::Type s : seen_)
      if (s == t) return true;
    return false;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (!watched->metaObject()->inherits(&cls_)) seen_.push_back(e->type());
    return false;
  }

 private:
  const QMetaObject& cls_;
  std::vector<QEvent::Type> seen_;
};

}  // namespace testenv
