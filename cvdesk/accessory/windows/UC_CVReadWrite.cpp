/*
 * Builds the POM CV panel in twips and keeps its two boxes consistent through a key filter and two
 * text-change handlers. The host sees only ProgCV and ReadCV. Typing a number updates cv_ and
 * empties the value box, and typing a value clamps it into wert_. SetCVWert and ClearCVWert change
 * the value box from code. The updating_ flag, set through the Updating guard, makes the change
 * handlers ignore text the panel writes itself, so a clamp or a clear does not start the handler
 * again.
 */
#include "cvdesk/accessory/windows/UC_CVReadWrite.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "common/platform/vb.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/twips_place.h"
#include "cvdesk/shell/cvdesk_context.h"

namespace {

// Only digits and Backspace reach the boxes; other characters are dropped, other keys pass.
bool dropped_character(const QKeyEvent* k) {
  const QString t = k->text();
  // Keys with no text, such as arrows, pass, and so do Backspace and non-printable characters.
  // Only a printable non-digit, such as a letter or '-', returns true and is swallowed.
  if (t.isEmpty() || k->key() == Qt::Key_Backspace) return false;
  const QChar ch = t.at(0);
  if (!ch.isPrint()) return false;
  return !(ch >= '0' && ch <= '9');
}

bool is_enter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// Select the whole text once the click that gave the focus has placed the cursor.
void select_later(QLineEdit* box) {
  // The box is the context object, so the queued call is dropped if the box is destroyed before it
  // runs.
  QTimer::singleShot(0, box, [box] { box->selectAll(); });
}

// Sets the flag for its own lifetime and then restores the earlier value, so nested guards leave
// it set until the outermost one ends.
struct Updating {
  explicit Updating(bool& f) : f_(f), old_(f) { f_ = true; }
  ~Updating() { f_ = old_; }
  bool& f_;
  bool old_;
};

}  // namespace

UC_CVReadWrite::UC_CVReadWrite(QWidget* parent) : QGroupBox(parent) {
  setObjectName("UC_CVReadWrite");
  setTitle(QString::fromUtf8("POM CV Programmierung"));
  lab_cv = ui::make_twips<QLabel>(this, "lab_cv", 120, 270, 500, 255);
  lab_cv->setText("CV");
  txt_cv = ui::make_twips<QLineEdit>(this, "txt_cv", 120, 510, 750, 315);
  txt_cv->setText("1");
  lab_wert = ui::make_twips<QLabel>(this, "lab_wert", 990, 270, 600, 255);
  lab_wert->setText("Wert");
  txt_wert = ui::make_twips<QLineEdit>(this, "txt_wert", 990, 510, 600, 315);
  cmd_schreiben = ui::make_twips<QPushButton>(this, "cmd_schreiben", 1710, 480, 1170, 375);
  cmd_schreiben->setText("Schreiben");
  cmd_lesen = ui::make_twips<QPushButton>(this, "cmd_lesen", 2970, 480, 1050, 375);
  cmd_lesen->setText("Lesen");
  ui::place_twips(this, 0, 0, 4155, 975);
  cmd_lesen->setVisible(cvdesk::ctx().ExtendedCab);

  for (QLineEdit* box : {txt_cv, txt_wert}) box->installEventFilter(this);
  connect(txt_cv, &QLineEdit::textChanged, this, ui::guarded([this](const QString&) { txt_cv_Change(); }));
  connect(txt_wert, &QLineEdit::textChanged, this, ui::guarded([this](const QString&) { txt_wert_Change(); }));
  connect(cmd_schreiben, &QPushButton::clicked, this, ui::guarded([this](bool) { Write(); }));
  connect(cmd_lesen, &QPushButton::clicked, this, ui::guarded([this](bool) {
            if (ReadCV) ReadCV(cv_);
          }));
}

void UC_CVReadWrite::Write() {
  if (ProgCV) ProgCV(cv_, wert_);
}

void UC_CVReadWrite::SetCVWert(Integer value) {
  Updating u(updating_);
  txt_wert->setText(QString::number(value));
  wert_ = value;
}

void UC_CVReadWrite::ClearCVWert() {
  Updating u(updating_);
  txt_wert->clear();
}

void UC_CVReadWrite::txt_cv_Change() {
  if (updating_) return;
  const std::string text = txt_cv->text().toStdString();
  if (text.empty()) {
    txt_wert->clear();
    return;
  }
  // An entry that overflows leaves cv_ at its previous value, and the range checks below then act
  // on that value.
  try {
    cv_ = vb::CLng(vb::Val(text));
  } catch (const vb::OverflowError&) {
  }
  if (cv_ >= 1) {
    {
      Updating u(updating_);
      // A number above 1024 is cut back and the box rewritten, e.g. 2000 becomes 1024. The guard
      // keeps that rewrite from reentering this handler.
      if (cv_ > 1024) {
        cv_ = 1024;
        txt_cv->setText("1024");
      }
    }
    // Every accepted number empties the value box; wert_ itself keeps its last value.
    txt_wert->clear();
  } else {
    // A number below 1, e.g. 0, empties both boxes; leaving the number box then puts 1 back.
    Updating u(updating_);
    txt_cv->clear();
    txt_wert->clear();
  }
}

void UC_CVReadWrite::txt_wert_Change() {
  if (updating_) return;
  Updating u(updating_);
  const QString text = txt_wert->text();
  try {
    Integer v = vb::CInt(vb::Val(text.toStdString()));
    if (v < 0) v = 0;
    if (v > 255) {
      v = 255;
      txt_wert->setText("255");
      txt_wert->selectAll();
    }
    wert_ = v;
  } catch (const vb::OverflowError&) {
  }
  // Text that differs from the stored value is removed. For example, '-5' is stored as 0 and '007'
  // as 7, and both leave an empty box. An overflowing entry leaves wert_ unchanged and the box
  // empty.
  if (txt_wert->text() != QString::number(wert_)) txt_wert->clear();
}

bool UC_CVReadWrite::eventFilter(QObject* watched, QEvent* e) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (!box) return QGroupBox::eventFilter(watched, e);
  if (e->type() == QEvent::FocusIn) {
    select_later(box);
  } else if (e->type() == QEvent::FocusOut) {
    // On leaving, a number below 1 becomes 1 and an empty value becomes 0. The number rewrite runs
    // txt_cv_Change, which stores 1 and empties the value box.
    ui::run_guarded([&] {
      if (box == txt_cv && cv_ < 1) txt_cv->setText("1");
      if (box == txt_wert && txt_wert->text().isEmpty()) txt_wert->setText("0");
    });
  } else if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (is_enter(k)) {
      ui::run_guarded([&] {
        if (box == txt_cv) {
          txt_wert->setFocus();
          txt_wert->selectAll();
        } else {
          Write();
        }
      });
      // Returning true consumes Enter, so the line edit never sees it.
      return true;
    }
    if (box == txt_wert && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
      ui::run_guarded([&] {
        const std::string t = txt_cv->text().toStdString();
        const double n = vb::Val(t);
        // Up and Down step the number within 1 to 1024: 5 with Down gives 4, while 1 with Down and
        // 1024 with Up change nothing. The new text runs txt_cv_Change, which empties the value
        // box.
        if (!t.empty() && k->key() == Qt::Key_Down && n > 1) txt_cv->setText(QString::number(static_cast<long>(n) - 1));
        if (!t.empty() && k->key() == Qt::Key_Up && n < 1024) txt_cv->setText(QString::number(static_cast<long>(n) + 1));
        txt_wert->selectAll();
      });
      return true;
    }
    if (dropped_character(k)) return true;
  }
  return QGroupBox::eventFilter(watched, e);
}
