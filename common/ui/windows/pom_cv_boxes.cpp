/*
 * Keeps a CV number box and a CV value box consistent: each text change is checked and rewritten,
 * and Edit_Guard stops a box's own rewrite from running the check again. An event filter on both
 * boxes handles arrows, Enter, non-digit keys and focus changes. The checked numbers land in
 * CV_Number and CV_Value, which Refused reads together with the box texts.
 */
#include "common/ui/windows/pom_cv_boxes.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>

#include "common/ui/handler_guard.h"

namespace ui {

Long number_of(const QString& text) {
  // Clamping to ±1e9 before CLng keeps any input within the range of Long.
  const double v = std::clamp(vb::Val(text.toStdString()), -1e9, 1e9);
  return vb::CLng(v);
}

POM_CV_Boxes::POM_CV_Boxes(QObject* context, QLineEdit* number, QLineEdit* value,
                           std::function<Integer(Long)> project_value, std::function<void()> prog)
    : QObject(context), number_(number), value_(value), project_value_(std::move(project_value)), prog_(std::move(prog)) {
  connect(number_, &QLineEdit::textChanged, this, [this] { run_guarded([this] { txt_cv_nummer_Change(); }); });
  connect(value_, &QLineEdit::textChanged, this, [this] { run_guarded([this] { txt_cv_wert_Change(); }); });
  number_->installEventFilter(this);
  value_->installEventFilter(this);
}

bool POM_CV_Boxes::Holds(const QObject* o) const { return o && (o == number_ || o == value_); }

bool POM_CV_Boxes::eventFilter(QObject* watched, QEvent* e) {
  auto* box = Holds(watched) ? static_cast<QLineEdit*>(watched) : nullptr;
  if (!box) return QObject::eventFilter(watched, e);
  switch (e->type()) {
    case QEvent::KeyPress: {
      bool taken = false;
      run_guarded([&] { taken = Key(box, *static_cast<QKeyEvent*>(e)); });
      if (taken) return true;
      break;
    }
    case QEvent::FocusIn:
      Focus_In(box);
      break;
    case QEvent::FocusOut:
      Focus_Out(box);
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, e);
}

void POM_CV_Boxes::txt_cv_nummer_Change() {
  if (Edit_Guard) return;
  const QString text = number_->text();
  if (text.isEmpty()) {
    value_->clear();
    return;
  }
  // The guard covers rewriting the number box and is lifted before the value box is filled, so
  // that box's own check sets CV_Value. Example: "2000" becomes "1024" and shows the project's
  // value of CV 1024. Below 1 both boxes are cleared under the guard, leaving CV_Value as it was.
  Edit_Guard = true;
  Long n = number_of(text);
  if (n >= 1) {
    n = std::min<Long>(n, 1024);
    number_->setText(QString::number(n));
    CV_Number = n;
    Edit_Guard = false;
    value_->setText(QString::number(project_value_ ? project_value_(n) : 0));
  } else {
    CV_Number = n;
    number_->clear();
    value_->clear();
  }
  Edit_Guard = false;
}

void POM_CV_Boxes::txt_cv_wert_Change() {
  if (Edit_Guard) return;
  Edit_Guard = true;
  // Negative values read as 0, and values above 255 become "255". A text that is not the plain
  // number is cleared under the guard: "07" stores 7 but empties the box, so Refused then holds.
  Long v = std::max<Long>(0, number_of(value_->text()));
  if (v > 255) {
    v = 255;
    value_->setText("255");
    value_->selectAll();
  }
  CV_Value = static_cast<Integer>(v);
  if (!value_->text().isEmpty() && value_->text() != QString::number(v)) value_->clear();
  Edit_Guard = false;
}

void POM_CV_Boxes::Step(int delta) {
  const Long n = CV_Number;
  if (delta > 0 && n < 1024) number_->setText(QString::number(n + 1));
  if (delta < 0 && n > 1) number_->setText(QString::number(n - 1));
}

bool POM_CV_Boxes::Key(QLineEdit* box, const QKeyEvent& k) {
  if (box != number_ && box != value_) return false;
  if (k.key() == Qt::Key_Down || k.key() == Qt::Key_Up) {
    // Down raises the number and Up lowers it; the number box's change event then refills the
    // value.
    Step(k.key() == Qt::Key_Down ? 1 : -1);
    if (box == value_) value_->selectAll();
    return true;
  }
  if (k.key() == Qt::Key_Return || k.key() == Qt::Key_Enter) {
    if (box == number_) {
      value_->setFocus();
      value_->selectAll();
    } else if (prog_) {
      prog_();
    }
    return true;
  }
  const QString t = k.text();
  // Any printable non-digit is swallowed, so only digits, Backspace and editing keys reach the
  // box.
  return !t.isEmpty() && !t[0].isDigit() && k.key() != Qt::Key_Backspace && t[0].isPrint();
}

void POM_CV_Boxes::Focus_In(QLineEdit* box) {
  // Deferred through the event loop so the selection is made after the focus change has been
  // processed.
  if (box == number_ || box == value_) QTimer::singleShot(0, box, &QLineEdit::selectAll);
}

void POM_CV_Boxes::Focus_Out(QLineEdit* box) {
  if (box == number_ && CV_Number < 1) number_->setText("1");
  if (box == value_ && value_->text().isEmpty()) value_->setText("0");
}

bool POM_CV_Boxes::Refused() const {
  return CV_Number == 0 || (CV_Number == 1 && CV_Value == 0) || number_->text().isEmpty() || value_->text().isEmpty();
}

}  // namespace ui
