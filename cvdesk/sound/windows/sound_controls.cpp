/*
 * Shared control helpers of the sound pages. List refills and quiet selections keep a list's
 * handler from running. The volume sliders convert to and from CV values. A time box cleans its
 * text and writes its CV. Flag boxes show and write one CV bit. Make_Element copies a designed
 * element 0 into element i of a control array. Every CV write goes through
 * sound_params::Write_Cv_From_Control.
 */
#include "cvdesk/sound/windows/sound_controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QStringList>

#include "common/cv/Mod_CVs.h"
#include "common/platform/twips.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/mod_functions.h"
#include "cvdesk/sound/windows/band_slider.h"

namespace sound_controls {

namespace {

// Drawing off while a list is refilled, on again at the end.
class Updates_Off {
 public:
  // Keeps the widget's earlier drawing state, so a list that was already not drawing stays that
  // way.
  explicit Updates_Off(QWidget* w) : w_(w), was_(w->updatesEnabled()) { w_->setUpdatesEnabled(false); }
  ~Updates_Off() { w_->setUpdatesEnabled(was_); }

 private:
  QWidget* w_;
  bool was_;
};

}  // namespace

void Fill_Sample_List(QComboBox* list, const sound_params::Sample_Lines& lines) {
  // Declared before the blocker, so it is destroyed after it: signals come back first, and drawing
  // comes back last.
  const Updates_Off off(list);
  const QSignalBlocker quiet(list);
  QStringList texts;
  texts.reserve(static_cast<int>(lines.texts.size()) + 1);
  texts << QStringLiteral("-");
  for (const auto& t : lines.texts) texts << QString::fromStdString(t);
  list->clear();
  list->addItems(texts);
  // lines.selected is taken as a list index where 0 is the "-" line, so text k of lines.texts sits
  // at index k + 1.
  list->setCurrentIndex(lines.selected);
}

void Refill_Keeping_Selection(QComboBox* list, const std::vector<std::string>& lines) {
  const Updates_Off off(list);
  const QSignalBlocker quiet(list);
  // Read before clear() resets the index.
  const int selected = list->currentIndex();
  QStringList texts;
  for (const auto& t : lines) texts << QString::fromStdString(t);
  list->clear();
  list->addItems(texts);
  list->setCurrentIndex(selected > 0 && selected < list->count() ? selected : 0);
}

void Select_Quietly(QComboBox* list, int line) {
  const QSignalBlocker quiet(list);
  list->setCurrentIndex(line);
}

void Show_Volume(QSlider* slider, Byte v) { slider->setValue(CVWert_to_SliderPos(v)); }

// Turns a slider position back into the CV value that Show_Volume would show at that position.
Integer Volume_Of(const QSlider* slider) { return SliderPos_to_CVWert(static_cast<Integer>(slider->value())); }

void Show_Number(QLineEdit* box, Integer v) { box->setText(QString::number(v)); }

void Connect_Time_Box(QLineEdit* box, QObject* context, std::function<Long()> cv) {
  QObject::connect(box, &QLineEdit::textChanged, context, ui::guarded([box, cv](const QString& text) {
                     if (Locked()) return;
                     const auto r = sound_params::Time_Box_Change(text.toStdString());
                     using A = sound_params::Time_Box::Action;
                     if (r.action == A::Nothing) return;
                     // A refused last character is cut off and the cursor put at the end, and
                     // nothing is written. setText fires textChanged again inside the lock's
                     // scope.
                     if (r.action == A::Drop_Last) {
                       Event_Lock_Raised lock;
                       box->setText(text.left(text.size() - 1));
                       box->setCursorPosition(static_cast<int>(box->text().size()));
                       return;
                     }
                     // A corrected text replaces the box's text under the same lock, and the value
                     // is still written below.
                     if (r.corrected) {
                       Event_Lock_Raised lock;
                       box->setText(QString::fromStdString(*r.corrected));
                       box->setCursorPosition(static_cast<int>(box->text().size()));
                     }
                     // cv() is called only at write time, so the CV number follows state that
                     // changes after the box was connected.
                     sound_params::Write_Cv_From_Control(cv(), r.value);
                   }));
}

void Show_Flag(QCheckBox* box, Long cv, Integer bit) {
  box->setChecked(Get_Bit(Akt_Project().CV(cv), bit) == 1);
}

void Write_Flag(const QCheckBox* box, Long cv, Integer bit) {
  // The CV is read at click time, and only the box's bit is changed before the write.
  const Integer v = Akt_Project().CV(cv);
  sound_params::Write_Cv_From_Control(cv, Change_Bit(v, bit, box->isChecked()));
}

QWidget* Make_Element(QWidget* first, int i, Single pitch) {
  QWidget* parent = first->parentWidget();
  QWidget* made = nullptr;
  if (auto* s = qobject_cast<QSlider*>(first)) {
    // The Band_Slider check sits inside the QSlider branch, so a Band_Slider is copied as its own
    // kind. Both kinds are held as QSlider* for the range and step copies.
    auto* n = qobject_cast<Band_Slider*>(first) ? new Band_Slider(parent) : new QSlider(parent);
    n->setOrientation(s->orientation());
    n->setRange(s->minimum(), s->maximum());
    n->setSingleStep(s->singleStep());
    n->setPageStep(s->pageStep());
    made = n;
  } else if (qobject_cast<QComboBox*>(first)) {
    // A new list starts empty; items are not copied.
    made = new QComboBox(parent);
  } else if (auto* e = qobject_cast<QLineEdit*>(first)) {
    auto* n = new QLineEdit(parent);
    n->setReadOnly(e->isReadOnly());
    n->setAlignment(e->alignment());
    made = n;
  } else if (auto* c = qobject_cast<QCheckBox*>(first)) {
    made = new QCheckBox(c->text(), parent);
  } else if (auto* l = qobject_cast<QLabel*>(first)) {
    // The label's text is not copied; callers set it.
    auto* n = new QLabel(parent);
    n->setAlignment(l->alignment());
    n->setWordWrap(l->wordWrap());
    made = n;
  } else {
    // Any other widget kind is a design fault.
    throw std::logic_error("sound page: no further elements of " + first->objectName().toStdString());
  }
  // "Sli_X(0)" gives base "Sli_X", so element i is named "Sli_X(i)". A name without "(" is used
  // whole.
  const QString base = first->objectName().section('(', 0, 0);
  made->setObjectName(Element(base.toUtf8().constData(), i));
  made->setFont(first->font());
  made->setToolTip(first->toolTip());
  made->setFocusPolicy(first->focusPolicy());
  // Element i goes pitch × i twips below element 0: pitch 480 and i 3 give 1440 twips. A pitch of
  // 0 leaves it on element 0 for callers that place it themselves.
  made->setGeometry(first->geometry().translated(0, twips::to_px(pitch * static_cast<Single>(i))));
  made->show();
  return made;
}

}  // namespace sound_controls
