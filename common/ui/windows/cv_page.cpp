/*
 * Binds the CV page's controls, found by object name, to handlers that show and edit the selected
 * CV of the current project. Selecting a CV fills the number, value and bit boxes, the
 * loco-specific box, the detail frame and the help box; value and bit edits go through store_cv.
 * Controls are written under Event_Lock_Raised, and each change handler returns while locked(), so
 * the page's own writes don't count as edits. Last_CV_Window says whether arrows and Enter move in
 * the list (0) or by number (1); Suche_changed says whether the filter box holds the user's
 * filter.
 */
#include "common/ui/windows/cv_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTextLayout>
#include <QTreeWidget>
#include <algorithm>
#include <stdexcept>

#include "common/cv/Lokset_Menu.h"
#include "common/cv/cls_undo_coll.h"
#include "common/cv/bit_helpers.h"
#include "common/platform/codepage.h"
#include "common/platform/context.h"
#include "common/platform/twips.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/win_messages.h"
#include "common/ui/windows/cls_CV_List.h"

namespace {

bool locked() { return common_ctx().Event_Lock > 0; }

// Throws logic_error naming the control, so a page built without it fails at construction.
template <class T>
T* need(QWidget* root, const QString& name) {
  T* w = root->findChild<T*>(name);
  if (!w) throw std::logic_error("CV page: control " + name.toStdString() + " missing");
  return w;
}
// Name of an indexed control, e.g. item("chk_CV_Bit", 3) gives chk_CV_Bit(3).
QString item(const char* name, int i) { return QString("%1(%2)").arg(name).arg(i); }

double box_value(const QLineEdit* box) { return vb::Val(box->text().toStdString()); }

// The character code of a key press as the window's character message carries it; Tab keys are
// the focus chain's and never reach a box as characters.
std::optional<Long> typed_char(QEvent* e) {
  // Only called for key presses, so the cast holds. A key that gives no WM_CHAR message yields
  // nothing.
  auto* k = static_cast<QKeyEvent*>(e);
  if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) return std::nullopt;
  auto m = winmsg::From_Event(e);
  if (!m || m->uMsg != winmsg::WM_CHAR) return std::nullopt;
  return m->wParam;
}
// Codes 48 to 57 are the digits 0 to 9.
bool is_digit(Long c) { return c >= 48 && c <= 57; }
// A focus loss that validates the control: the focus moved to another control of the window, not
// to another window or a pop-up.
bool validating_focus_out(QEvent* e) {
  if (e->type() != QEvent::FocusOut) return false;
  const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
  return why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason;
}
// Space and codes 65 through 184, which include the ASCII letters; typed into a CV box, these
// start or extend the filter.
bool moves_to_filter(Long c) { return c == 32 || (c >= 65 && c <= 184); }

}  // namespace

void Select_All_Text(QLineEdit* box) {
  box->setSelection(0, static_cast<int>(box->text().size()));
}

namespace {
// txt_Reed_Dauer_Validate: leaving a switch-input duration box empty writes "0" into it.
class Reed_Dauer_Validate : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Only a focus move within the window counts, so switching windows leaves an empty box empty.
  // The event is always passed on.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (validating_focus_out(event))
      if (auto* box = qobject_cast<QLineEdit*>(watched); box && box->text().isEmpty()) box->setText("0");
    return QObject::eventFilter(watched, event);
  }
};
}  // namespace

// Each of txt_Reed_Dauer(0) to (3) that exists gets a filter parented to the box, so the filter is
// deleted with it.
void Attach_Reed_Dauer_Validate(QWidget* root) {
  for (int i = 0; i < 4; ++i)
    if (auto* box = root->findChild<QLineEdit*>(item("txt_Reed_Dauer", i)))
      box->installEventFilter(new Reed_Dauer_Validate(box));
}

// The page is this object's parent, so it dies with the page; the pop-up menu is looked up under
// host. Any missing control throws, except lab_bit_info(i), which falls back to txt_Bit_Info(i).
Cv_Page::Cv_Page(QWidget* host, QWidget* page) : QObject(page) {
  setObjectName("Cv_Page");
  lvw_cvs = need<QTreeWidget>(page, "lvw_cvs");
  txt_filter = need<QLineEdit>(page, "txt_filter");
  filter_clr = need<QPushButton>(page, "filter_clr");
  for (int i = 0; i < 3; ++i) opt_alle_cvs[i] = need<QRadioButton>(page, item("opt_alle_cvs", i));
  txt_cv_nummer = need<QLineEdit>(page, "txt_cv_nummer");
  txt_cv_wert = need<QLineEdit>(page, "txt_cv_wert");
  chk_Lokspez = need<QCheckBox>(page, "chk_Lokspez");
  Frame_CV_detail = need<QGroupBox>(page, "Frame_CV_detail");
  for (int i = 0; i < 8; ++i) {
    chk_CV_Bit[i] = need<QCheckBox>(page, item("chk_CV_Bit", i));
    lab_bit_info[i] = page->findChild<QLabel*>(item("lab_bit_info", i));
    if (!lab_bit_info[i]) lab_bit_info[i] = need<QLabel>(page, item("txt_Bit_Info", i));
  }
  Frame_CV_info = need<QGroupBox>(page, "Frame_CV_info");
  txt_Hilfe = need<QWidget>(page, "txt_Hilfe");
  // The help functions cast txt_Hilfe to one of these two types; this check makes that cast hold.
  if (!qobject_cast<QPlainTextEdit*>(txt_Hilfe) && !qobject_cast<QTextEdit*>(txt_Hilfe))
    throw std::logic_error("CV page: txt_Hilfe is no multi-line text box");
  txt_adr = need<QLineEdit>(page, "txt_adr");
  mnu_pop_CV = need<QMenu>(host, "mnu_pop_CV");

  // The list must exist before connect_controls, which connects to its signals.
  CVListObj = std::make_unique<cls_CV_List>();
  CVListObj->Init(this, lvw_cvs);
  connect_controls(host);
}

Cv_Page::~Cv_Page() = default;

void Cv_Page::connect_controls(QWidget* host) {
  using ui::guarded;
  connect(txt_cv_nummer, &QLineEdit::textChanged, this, guarded([this](const QString&) { txt_cv_nummer_Change(); }));
  connect(txt_cv_wert, &QLineEdit::textChanged, this, guarded([this](const QString&) { txt_cv_wert_Change(); }));
  connect(txt_filter, &QLineEdit::textChanged, this, guarded([this](const QString&) { txt_filter_Change(); }));
  connect(filter_clr, &QPushButton::clicked, this, guarded([this](bool) { filter_clr_Click(); }));
  connect(chk_Lokspez, &QCheckBox::toggled, this, guarded([this](bool) { chk_Lokspez_Click(); }));
  // toggled fires for the button turned off and for the one turned on; only the latter runs the
  // handler, so it runs once per switch.
  for (int i = 0; i < 3; ++i)
    connect(opt_alle_cvs[i], &QRadioButton::toggled, this, guarded([this](bool on) {
              if (on) opt_alle_cvs_Click(Get_Option_Index(opt_alle_cvs));
            }));
  for (int i = 0; i < 8; ++i) {
    connect(chk_CV_Bit[i], &QCheckBox::toggled, this, guarded([this, i](bool) { chk_CV_Bit_Click(i); }));
    lab_bit_info[i]->installEventFilter(this);
  }
  if (auto* plain = qobject_cast<QPlainTextEdit*>(txt_Hilfe))
    connect(plain, &QPlainTextEdit::textChanged, this, guarded([this] { txt_Hilfe_Change(); }));
  else if (auto* rich = qobject_cast<QTextEdit*>(txt_Hilfe))
    connect(rich, &QTextEdit::textChanged, this, guarded([this] { txt_Hilfe_Change(); }));
  // textEdited fires only for user edits, not for setText, so this flag records that the user
  // typed in the address box.
  connect(txt_adr, &QLineEdit::textEdited, this, [this](const QString&) { adr_user_changed_ = true; });
  connect(txt_adr, &QLineEdit::textChanged, this, guarded([this](const QString&) { txt_adr_Change(); }));
  // eventFilter emulates click, focus and key handlers for these boxes and for the bit labels.
  for (QLineEdit* box : {txt_cv_nummer, txt_cv_wert, txt_filter, txt_adr}) box->installEventFilter(this);

  connect(CVListObj.get(), &cls_CV_List::OpenSMapp, this, guarded([this] {
            if (Show_SMapp) Show_SMapp();
          }));
  connect(CVListObj.get(), &cls_CV_List::OpenFilter, this, guarded([this] {
            if (Show_Filter) Show_Filter();
          }));
  // Looked up under host, not under the page.
  Attach_Reed_Dauer_Validate(host);
}

// Handlers run inside run_guarded. consumed becomes true when a key handler swallows the
// character; the event then never reaches the box.
bool Cv_Page::eventFilter(QObject* watched, QEvent* event) {
  bool consumed = false;
  const QEvent::Type t = event->type();
  ui::run_guarded([&] {
    if (t == QEvent::FocusIn || t == QEvent::MouseButtonRelease) {
      // Click and GotFocus select the whole text of the number and value boxes; the filter box
      // has its own rule on focus, the address box selects all on a click.
      if (watched == txt_cv_nummer || watched == txt_cv_wert) Select_All_Text(static_cast<QLineEdit*>(watched));
      else if (watched == txt_filter && t == QEvent::FocusIn) txt_filter_GotFocus();
      else if (watched == txt_adr && t == QEvent::MouseButtonRelease) Select_All_Text(txt_adr);
      else if (t == QEvent::MouseButtonRelease)
        for (int i = 0; i < 8; ++i)
          if (watched == lab_bit_info[i]) lab_bit_info_Click(i);
    } else if (t == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(event);
      // KeyDown runs for every key press in the value box, before its character handling.
      if (watched == txt_cv_wert) txt_cv_wert_KeyDown(k->key());
      if (auto c = typed_char(event)) {
        if (watched == txt_cv_nummer) consumed = txt_cv_nummer_KeyPress(*c);
        else if (watched == txt_cv_wert) consumed = txt_cv_wert_KeyPress(*c);
        else if (watched == txt_adr) consumed = txt_adr_KeyPress(*c);
      }
    } else if (t == QEvent::KeyRelease && watched == txt_cv_wert) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // After an arrow key moves the selection, the new value is selected for overtyping.
      if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down) Select_All_Text(txt_cv_wert);
    } else if (watched == txt_adr && validating_focus_out(event)) {
      // Leaving the box validates it, then the box reacts to the lost focus.
      txt_adr_Validate();
      txt_adr_LostFocus();
    }
  });
  if (consumed) return true;
  return QObject::eventFilter(watched, event);
}

// A supplied Set_CV callback replaces the default SetCVWithUndo call.
void Cv_Page::store_cv(Long n, Integer v) {
  if (Set_CV) Set_CV(n, v);
  else SetCVWithUndo(n, v, false);
}

// ---- selection and detail ----

void Cv_Page::Akt_Sel_CV_Change(std::shared_ptr<cls_CV> cv, bool SetNumber, bool SelectInList) {
  // A null CV changes nothing.
  if (!cv) return;
  Akt_Sel_CVobj = cv;
  Akt_Sel_CV = cv->Num();
  // However the CV was chosen (list, number box, keys), the language window shows this one.
  if (Sprachen_Is_Open() && Sprachen_Show_CV) Sprachen_Show_CV(cv);
  // Written under the lock so the number box's change handler doesn't select the CV a second time.
  if (SetNumber) {
    Event_Lock_Raised l;
    txt_cv_nummer->setText(QString::number(Akt_Sel_CV));
  }
  if (SelectInList) CVListObj->Sel_CV_in_List(Akt_Sel_CV);
  {
    // Under the lock too, so showing the value doesn't store it back.
    Event_Lock_Raised l;
    txt_cv_wert->setText(QString::number(cv->Wert()));
  }
  set_CV_Lokspez_Anzeige(cv->Lokspez());
  // Akt_CV_detail reads Akt_Sel_CVobj, which is set above.
  Akt_CV_detail();
  if (Cab_Show_CV) Cab_Show_CV(Akt_Sel_CV);
}

// Does nothing for numbers below 1 or with no CV object. Above 1024 the caption shows only the
// number, e.g. CV 1025 gives "Bits CV# 1025", and the bit labels and help box are emptied.
void Cv_Page::Akt_CV_detail() {
  const Long n = Akt_Sel_CV;
  if (n < 1 || !Akt_Sel_CVobj) return;
  cls_CV& cv = *Akt_Sel_CVobj;
  ui::set_caption(Frame_CV_detail, n <= 1024 ? "Bits CV# " + cv.NumStr + " - " + cv.Info() : "Bits CV# " + cv.NumStr);
  show_bits(cv.Wert());
  {
    Event_Lock_Raised l;
    // Indexed CVs have no bit texts: the texts of the CV shown before are not left standing.
    for (int i = 0; i < 8; ++i) ui::set_caption(lab_bit_info[i], n <= 1024 ? cv.BitInfo(i) : std::string());
  }
  if (n <= 1024) {
    set_help_text(cv.Help());
    Size_Help_Box();
  } else {
    set_help_text("");
  }
}

// Only the low byte is shown, e.g. 300 gives 44. The boxes are set under the lock, so
// chk_CV_Bit_Click stores nothing.
void Cv_Page::show_bits(Integer value) {
  const BitFlags bits = Byte_to_Bits(static_cast<Byte>(value & 0xFF));
  Event_Lock_Raised l;
  for (int i = 0; i < 8; ++i) chk_CV_Bit[i]->setChecked(bits.flag[i] == vb::True);
}

// Only the selected CV is shown.
void Cv_Page::Show_CV_Value(cls_CV& cv) {
  if (!Akt_Sel_CVobj || cv.Num() != Akt_Sel_CV) return;
  // The box keeps what the user typed while it reads as this value ("025" while typing 25).
  if (txt_cv_wert->text().isEmpty() || box_value(txt_cv_wert) != static_cast<double>(cv.Wert())) {
    Event_Lock_Raised l;
    txt_cv_wert->setText(QString::number(cv.Wert()));
  }
  show_bits(cv.Wert());
}

bool Cv_Page::CV_Lokspez_Anzeige() const { return chk_Lokspez->isChecked(); }

void Cv_Page::set_CV_Lokspez_Anzeige(bool f) {
  Event_Lock_Raised l;
  chk_Lokspez->setChecked(f);
}

// False when no SprachenOpen callback is set.
bool Cv_Page::Sprachen_Is_Open() const { return SprachenOpen && SprachenOpen(); }

void Cv_Page::Refresh() { CVListObj->redraw_cvs(); }

// ---- help box ----

void Cv_Page::set_help_text(const std::string& text) {
  // The texts keep CR LF line ends; the box shows plain line breaks.
  QString shown = QString::fromStdString(text);
  // CR LF is replaced first so it yields one break, not two.
  shown.replace("\r\n", "\n").replace('\r', '\n');
  if (auto* plain = qobject_cast<QPlainTextEdit*>(txt_Hilfe)) plain->setPlainText(shown);
  else static_cast<QTextEdit*>(txt_Hilfe)->setPlainText(shown);
}

std::string Cv_Page::help_text() const {
  if (auto* plain = qobject_cast<QPlainTextEdit*>(txt_Hilfe)) return plain->toPlainText().toStdString();
  return static_cast<QTextEdit*>(txt_Hilfe)->toPlainText().toStdString();
}

// Counts the lines of the help text when wrapped. Each paragraph is laid out in the usable width
// and counts at least one line, so an empty paragraph counts 1. The width is the box width less
// frame and document margin on both sides, never below 1: 200 px with frame 1 and margin 4 gives
// 190.
int Cv_Page::Get_LineCount() const {
  const QString text = QString::fromStdString(help_text());
  int frame = 0;
  qreal margin = 4;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(txt_Hilfe)) {
    frame = plain->frameWidth();
    margin = plain->document()->documentMargin();
  } else if (auto* rich = qobject_cast<QTextEdit*>(txt_Hilfe)) {
    frame = rich->frameWidth();
    margin = rich->document()->documentMargin();
  }
  const qreal width = std::max<qreal>(1, txt_Hilfe->width() - 2 * frame - 2 * margin);
  int lines = 0;
  for (const QString& para : text.split('\n')) {
    QTextLayout layout(para, txt_Hilfe->font());
    layout.beginLayout();
    int n = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      ++n;
    }
    layout.endLayout();
    lines += std::max(n, 1);
  }
  return lines;
}

// The height is one line height per line, using the larger of the explicit and the wrapped line
// counts. For example, 3 lines at 195 twips give the box 585 twips and the frame 1005.
void Cv_Page::Size_Help_Box() {
  // Errors while sizing are of no consequence to the page.
  try {
    const std::string text = help_text();
    const int c = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    const int lines = std::max(c, Get_LineCount());
    // 195 twips a line as designed; a font with taller lines gets its own line height.
    const int line = std::max(195, static_cast<int>(twips::from_px(QFontMetrics(txt_Hilfe->font()).lineSpacing())));
    const int height = line * lines;
    txt_Hilfe->resize(txt_Hilfe->width(), twips::to_px(height));
    Frame_CV_info->resize(Frame_CV_info->width(), twips::to_px(height + 420));
  } catch (const std::exception&) {
  }
}

void Cv_Page::txt_Hilfe_Change() { Size_Help_Box(); }

// ---- number box ----

void Cv_Page::txt_cv_nummer_Change() {
  if (locked()) return;
  Long n = 0;
  try {
    n = vb::CLng(box_value(txt_cv_nummer));
  } catch (const vb::OverflowError&) {
    n = 0;
  }
  if (n != 0) {
    Last_CV_Window = 1;
    Event_Lock_Raised l;
    if (auto cv = Akt_Project().CVC.Find(n)) Akt_Sel_CV_Change(cv, false, true);
  } else {
    Event_Lock_Raised l;
    txt_cv_wert->clear();
  }
}

// Returns true to swallow the character. Enter (13) moves to the value box with its text selected,
// filter characters go to the filter box, and digits and backspace (8) pass; anything else is
// swallowed.
bool Cv_Page::txt_cv_nummer_KeyPress(Long key) {
  if (key == 13) {
    Select_All_Text(txt_cv_wert);
    txt_cv_wert->setFocus();
    return true;
  }
  if (moves_to_filter(key)) {
    Move_Char_To_Filter(key);
    return true;
  }
  return !(is_digit(key) || key == 8);
}

// ---- value box ----

void Cv_Page::txt_cv_wert_Change() {
  // Empty text, the lock, no selection or the tag Edit leave the value unstored. Otherwise the
  // text is checked against 0 to 255, stored, and the detail redrawn.
  if (locked() || txt_cv_wert->text().isEmpty() || !Akt_Sel_CVobj) return;
  if (ui::Tag(txt_cv_wert) == "Edit") return;
  const Integer v = Check_Text_Range_Tag(*txt_cv_wert, 0, 255);
  store_cv(Akt_Sel_CVobj->Num(), v);
  Akt_CV_detail();
}

// In list mode the arrows move the list selection. In number mode they step the number box within
// 1 to 1024 (Down at 1024 does nothing), and the new text selects the CV through
// txt_cv_nummer_Change.
void Cv_Page::txt_cv_wert_KeyDown(int key) {
  // Errors here are of no consequence.
  try {
    const double n = box_value(txt_cv_nummer);
    if (key == Qt::Key_Down) {
      if (Last_CV_Window == 0) CVListObj->Selected_Down();
      else if (Last_CV_Window == 1 && n < 1024) txt_cv_nummer->setText(QString::fromStdString(vb::Str(n + 1)));
    } else if (key == Qt::Key_Up) {
      if (Last_CV_Window == 0) CVListObj->Selected_Up();
      else if (Last_CV_Window == 1 && n > 1) txt_cv_nummer->setText(QString::fromStdString(vb::Str(n - 1)));
    }
  } catch (const std::exception&) {
  }
}

// The filter check comes first, so letters never reach the box.
bool Cv_Page::txt_cv_wert_KeyPress(Long key) {
  if (moves_to_filter(key)) {
    Move_Char_To_Filter(key);
    return true;
  }
  if (key == 13) {
    Value_Box_Enter();
    return true;
  }
  return !(is_digit(key) || key == 8);
}

// In number mode Set_to_Next_CVObj replaces cv with the next CV. The number box is rewritten only
// when it differs, and that write runs txt_cv_nummer_Change for the new CV unless the lock is
// raised.
void Cv_Page::Value_Box_Enter() {
  if (!Akt_Sel_CVobj) return;
  if (Last_CV_Window == 0) {
    CVListObj->Selected_Down();
  } else if (Last_CV_Window == 1) {
    auto cv = Akt_Sel_CVobj;
    Akt_Project().CVC.Set_to_Next_CVObj(cv);
    Akt_Sel_CVobj = cv;
    Akt_Sel_CV = cv->Num();
    if (box_value(txt_cv_nummer) != static_cast<double>(cv->Num())) txt_cv_nummer->setText(QString::fromStdString(cv->NumStr));
  }
  txt_cv_wert->setFocus();
  Select_All_Text(txt_cv_wert);
}

// The key is a codepage 1252 byte, converted to UTF-8. While the user's filter is in use the
// character is appended; otherwise it replaces the box text.
void Cv_Page::Move_Char_To_Filter(Long key) {
  const QString ch = QString::fromStdString(cp1252::to_utf8(std::string(1, static_cast<char>(key))));
  if (Suche_changed) {
    txt_filter->setText(txt_filter->text() + ch);
  } else {
    txt_filter->setText(ch);
    Suche_changed = true;
  }
  txt_filter->setFocus();
  // Pending events, such as the focus handler that selects all the filter text, run first; then
  // the selection is cleared and the cursor set to the end, so the next character appends.
  QApplication::processEvents();
  txt_filter->deselect();
  txt_filter->setCursorPosition(static_cast<int>(txt_filter->text().size()));
}

// ---- bits and loco-specific box ----

void Cv_Page::chk_CV_Bit_Click(int) {
  // The eight boxes are read back into a byte. An unchanged value stores nothing, and the value
  // box is rewritten under the lock so it doesn't store again.
  if (locked() || !Akt_Sel_CVobj) return;
  BitFlags flags;
  for (int i = 0; i < 8; ++i) flags.flag[i] = vb::Bool(chk_CV_Bit[i]->isChecked());
  const Integer v = Bits_to_Byte(flags);
  if (v == Akt_Sel_CVobj->Wert()) return;
  store_cv(Akt_Sel_CVobj->Num(), v);
  Event_Lock_Raised l;
  txt_cv_wert->setText(QString::number(v));
}

void Cv_Page::chk_Lokspez_Click() { Apply_Lokspez_Box(); }

void Cv_Page::Apply_Lokspez_Box() {
  // The CV is looked up again by number. Checking the box is refused, and the box cleared, when
  // TRDecoder_Aktiv() and the CV's TQLokspez() are both false. If set_Lokspez doesn't take the
  // value, the box shows the CV's actual state; the list row is then redrawn.
  if (locked() || !Akt_Sel_CVobj || Akt_Sel_CV == 0) return;
  cls_project& p = Akt_Project();
  auto cv = p.CVC.Find(Akt_Sel_CV);
  if (!cv) return;
  const bool box = chk_Lokspez->isChecked();
  if (box && !p.CDecoder.TRDecoder_Aktiv() && !cv->TQLokspez()) {
    set_CV_Lokspez_Anzeige(false);
    return;
  }
  cv->set_Lokspez(box);
  if (cv->Lokspez() != box) set_CV_Lokspez_Anzeige(cv->Lokspez());
  CVListObj->Redraw_CV(*cv);
}

void Cv_Page::lab_bit_info_Click(int index) {
  // Only while the language window is open and a CV is selected.
  if (locked() || !Sprachen_Is_Open() || !Akt_Sel_CVobj) return;
  if (Sprachen_Show_Bit) Sprachen_Show_Bit(Akt_Sel_CVobj, index);
}

// ---- filter and view ----

void Cv_Page::txt_filter_GotFocus() {
  // Text the user filtered by is selected for overtyping. Otherwise the box is cleared, which
  // txt_filter_Change ignores while Suche_changed is false.
  if (Suche_changed) Select_All_Text(txt_filter);
  else txt_filter->clear();
}

void Cv_Page::txt_filter_Change() {
  if (locked()) return;
  // An empty box not yet used for filtering leaves the list alone; any other text becomes the
  // user's filter.
  if (!Suche_changed && txt_filter->text().isEmpty()) return;
  Suche_changed = true;
  CVListObj->Filtertext = txt_filter->text().toStdString();
  CVListObj->redraw_cvs();
}

void Cv_Page::filter_clr_Click() {
  if (locked()) return;
  // Suche_changed is already set here, so the clear redraws the list with an empty filter.
  txt_filter->clear();
  txt_filter->setFocus();
}

// Hands the chosen option index to the free function of the same name.
void Cv_Page::opt_alle_cvs_Click(int index) {
  if (locked()) return;
  ::opt_alle_cvs_Click(index);
}
