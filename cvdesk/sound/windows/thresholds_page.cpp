/*
 * Builds and runs the speed-threshold page. The constructor takes the selector and the designed
 * element 0 of both columns, steam and diesel. FillSoundSequenceList refills the selector and
 * builds the page. LoadThresholdPage shows the rows of the current set in one column.
 * Sli_Schwell_Change keeps the rows in order and writes moved thresholds. Every value set by code
 * happens under Loading_Raised, during which the row rule returns, so only a user's move cascades.
 */
#include "cvdesk/sound/windows/thresholds_page.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <exception>

#include "common/cv/cls_Lokset.h"
#include "common/platform/twips.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/sstab.h"
#include "cvdesk/shell/windows/frm_main.h"
#include "cvdesk/sound/thresholds.h"
#include "cvdesk/sound/windows/band_slider.h"
#include "cvdesk/sound/windows/sound_controls.h"

using sound_controls::Element;
using sound_controls::Need;

namespace {

// Vertical distance in twips from one row to the next, used as the Make_Element pitch.
constexpr Single kRowPitch = 480;

// A step of the build or of the row rule that fails (a set index the project refuses, a row that
// was never made) is skipped; the next step runs.
template <class F>
void step(F f) {
  // Only std::exception is caught; whatever the step did before throwing stays.
  try {
    f();
  } catch (const std::exception&) {
  }
}

bool loading() { return cvdesk::ctx().Page_Update_Busy; }

Single top_twips(const QWidget* w) { return static_cast<Single>(twips::from_px(w->y())); }

void set_top(QWidget* w, Single top) { w->move(w->x(), twips::to_px(top)); }

// The closing row's slider leaves the focus order; it can still be dragged.
void set_closing(Band_Slider* s, bool closing) { s->setFocusPolicy(closing ? Qt::NoFocus : Qt::StrongFocus); }

// For a set of type 2 the selector is emptied and the page is not built.
bool cv_set_current() { return Akt_Lokset().Settyp == 2; }

}  // namespace

Thresholds_Page::Thresholds_Page(Frm_Main& w) : QObject(w.SSTab1().page(5)), w_(&w) {
  setObjectName("Thresholds_Page");
  QWidget* page = w.SSTab1().page(5);
  Com_Soundablauf = Need<QComboBox>(page, "Com_Soundablauf");
  Lab_Setumschaltung = Need<QLabel>(page, "Lab_Setumschaltung");
  VScr_Stufen = Need<QScrollBar>(page, "VScr_Stufen");
  take_column(steam_, false);
  take_column(diesel_, true);
  // Skips index -1, which an emptied list reports.
  connect(Com_Soundablauf, &QComboBox::currentIndexChanged, this, ui::guarded([this](int i) {
            if (i >= 0) Com_Soundablauf_Click();
          }));
  connect(VScr_Stufen, &QScrollBar::valueChanged, this, ui::guarded([this](int) { VScr_Stufen_Scroll(); }));
}

void Thresholds_Page::take_column(Column& c, bool diesel) {
  QWidget* page = w_->SSTab1().page(5);
  c.diesel = diesel;
  c.frame = Need<QGroupBox>(page, diesel ? "FrameDiesel" : "FrameDampf");
  c.label.push_back(Need<QLabel>(c.frame, Element(diesel ? "Lab_Di_Stufe" : "Lab_Da_Stufe", 0)));
  c.slider.push_back(Need<Band_Slider>(c.frame, Element(diesel ? "Sli_Di_Schwell" : "Sli_Da_Schwell", 0)));
  c.text.push_back(Need<QLineEdit>(c.frame, Element(diesel ? "txt_Di_Schwell" : "txt_Da_Schwell", 0)));
  c.scale.push_back(Need<QLabel>(c.frame, Element(diesel ? "Lab_Wert" : "Lab_FS_Da", 0)));
  c.scale_heading = Need<QLabel>(c.frame, diesel ? "Lab_Wert2" : "Lab_Fahrst_Dampf");
  if (diesel) {
    c.speed_scale.push_back(Need<QLabel>(c.frame, Element("Lab_FS", 0)));
    c.speed_heading = Need<QLabel>(c.frame, "Lab_Fahrst");
  }
  connect_row(c, 0);
}

void Thresholds_Page::connect_row(Column& c, int i) {
  const bool diesel = c.diesel;
  connect(c.slider[static_cast<std::size_t>(i)], &QSlider::valueChanged, this,
          ui::guarded([this, diesel, i](int) { Sli_Schwell_Change(diesel, i); }));
}

void Thresholds_Page::make_row(Column& c, int i) {
  // Rows are made only in order, so push_back puts element i at index i.
  c.label.push_back(sound_controls::Make_Element_As(c.label[0], i, kRowPitch));
  // Row captions count from 1: row 0 reads "F1".
  c.label.back()->setText(QStringLiteral("F%1").arg(i + 1));
  c.slider.push_back(sound_controls::Make_Element_As(c.slider[0], i, kRowPitch));
  c.text.push_back(sound_controls::Make_Element_As(c.text[0], i, kRowPitch));
  connect_row(c, i);
}

Integer Thresholds_Page::threshold(const Column& c, int i) const {
  const cls_project& p = Akt_Project();
  return c.diesel ? p.DieselSet_Schwelle(static_cast<Integer>(i)) : p.DampfSet_Schwelle(static_cast<Integer>(i));
}

// ---- the selector ----

void Thresholds_Page::FillSoundSequenceList() {
  {
    const QSignalBlocker quiet(Com_Soundablauf);
    Com_Soundablauf->clear();
  }
  if (cv_set_current()) return;
  const cls_project& p = Akt_Project();
  // Number of extra selector lines, from CVs 345 and 835. A count of 2 gives three lines:
  // Txt(456), then Txt(457) + " + 1" and Txt(457) + " + 2".
  const int count = thresholds::Selector_Count(p.CVC.Wert(345), p.CVC.Wert(835));
  Lab_Setumschaltung->setVisible(count > 0);
  Com_Soundablauf->setVisible(count > 0);
  // The frames' top depends on whether the selector shows; LoadThresholdPage and the scroll bar
  // start from this value.
  w_->Thresholds_Top = thresholds::Frames_Top(count > 0);
  {
    const QSignalBlocker quiet(Com_Soundablauf);
    Com_Soundablauf->addItem(QString::fromStdString(Txt(456)));
    for (int k = 1; k <= count; ++k) Com_Soundablauf->addItem(QString::fromStdString(Txt(457) + " + " + std::to_string(k)));
    Com_Soundablauf->setCurrentIndex(-1);
  }
  Com_Soundablauf->setCurrentIndex(0);  // runs the selector's click: offset 0, page built
  LoadThresholdPage();
}

void Thresholds_Page::Com_Soundablauf_Click() {
  // The selector line becomes the project's sound-sequence offset before the page is rebuilt.
  Akt_Project().SoundAblOffset = static_cast<Integer>(Com_Soundablauf->currentIndex());
  LoadThresholdPage();
}

// ---- building the page ----

void Thresholds_Page::hide_rows(Column& c) {
  // Resets every row made so far, including rows of a longer set shown earlier, undoing a former
  // last row's disabled text and focus removal.
  for (std::size_t i = 0; i < c.slider.size(); ++i) {
    set_closing(c.slider[i], false);
    c.text[i]->setEnabled(true);
    c.slider[i]->hide();
    c.label[i]->hide();
    c.text[i]->hide();
  }
}

void Thresholds_Page::LoadThresholdPage() {
  if (cv_set_current()) return;
  hide_rows(diesel_);
  hide_rows(steam_);
  const thresholds::Plan plan = thresholds::Plan_For_Current_Set();
  const Single top = static_cast<Single>(w_->Thresholds_Top);
  w_->SSTab1().setTabText(5, plan.diesel ? "Diesel-Schwellen" : "Dampf-Schwellen");
  // Only the plan's column is shown; the other frame is hidden but keeps its rows.
  Column& shown = column(plan.diesel);
  set_top(shown.frame, top);
  shown.frame->show();
  column(!plan.diesel).frame->hide();
  // Any other plan kind leaves the shown frame without rows or scale.
  if (plan.kind == thresholds::Plan::Kind::Rows) {
    show_rows(shown, plan.count);
    lay_out_scale(shown, plan.count - 1);
  } else if (plan.kind == thresholds::Plan::Kind::Single) {
    show_single_row(shown);
    lay_out_scale(shown, 0);
  }
}

void Thresholds_Page::show_rows(Column& c, int count) {
  for (int i = 0; i < count; ++i) {
    // Rows are made on first need: a set of 5 after one of 3 makes rows 3 and 4.
    if (i >= static_cast<int>(c.slider.size())) make_row(c, i);
    const auto k = static_cast<std::size_t>(i);
    Band_Slider* s = c.slider[k];
    s->show();
    c.label[k]->show();
    c.text[k]->show();
    step([&] {
      const Integer t = threshold(c, i);
      // Keeps the valueChanged of setValue from running the row rule, so loading writes nothing
      // and pushes no neighbour.
      sound_controls::Loading_Raised quiet;
      s->setValue(t);
      c.text[k]->setText(QString::fromStdString(thresholds::Row_Text(c.diesel, t)));
    });
    step([&] {
      // Row 0's band is as long as its value; a later row's runs from the threshold before it.
      const int start = i == 0 ? (c.diesel ? 1 : 0) : threshold(c, i - 1);
      s->set_SelStart(start);
      s->set_SelLength(i == 0 ? s->value() : s->value() - start);
    });
  }
  const auto last = static_cast<std::size_t>(count - 1);
  // The last row closes the set: its text is disabled and its slider leaves the focus order.
  c.text[last]->setEnabled(false);
  set_closing(c.slider[last], true);
}

void Thresholds_Page::show_single_row(Column& c) {
  c.label[0]->show();
  c.slider[0]->show();
  {
    sound_controls::Loading_Raised quiet;
    // A single row stands at 255 with a band from 1 of length 254; no text box is shown.
    c.slider[0]->setValue(255);
    c.slider[0]->set_SelStart(1);
    c.slider[0]->set_SelLength(254);
  }
  set_closing(c.slider[0], true);
}

void Thresholds_Page::lay_out_scale(Column& c, int last_row) {
  const Single T = top_twips(c.slider[static_cast<std::size_t>(last_row)]);
  const auto W = static_cast<Single>(twips::from_px(c.slider[0]->width()));
  const auto L = static_cast<Single>(twips::from_px(c.scale[0]->x()));
  for (int k = 0; k <= 16; ++k) {
    // Places 17 labels evenly over the slider width less 350 twips, from the left of scale label
    // 0. A width of 4350 puts label 4 at L + 1000.
    const Single left = L + (W - 350) * static_cast<Single>(k) / 16;
    const auto place = [&](std::vector<QLabel*>& labels, Single top, const std::string& caption) {
      // Made at element 0's place (pitch 0) and moved at once; k grows by one, so labels are made
      // in order.
      if (k >= static_cast<int>(labels.size())) labels.push_back(sound_controls::Make_Element_As(labels[0], k, 0));
      QLabel* l = labels[static_cast<std::size_t>(k)];
      l->move(twips::to_px(left), twips::to_px(top));
      l->setText(QString::fromStdString(caption));
      l->show();
    };
    if (c.diesel) {
      place(c.scale, T + 600, thresholds::Diesel_Value_Scale(k));
      place(c.speed_scale, T + 900, thresholds::Diesel_Speed_Scale(k));
    } else {
      place(c.scale, T + 600, thresholds::Steam_Scale(k));
    }
  }
  set_top(c.scale_heading, T + 600);
  QLabel* last_heading = c.scale_heading;
  if (c.speed_heading) {
    set_top(c.speed_heading, T + 900);
    last_heading = c.speed_heading;
  }
  // The frame ends 360 twips below the lowest heading, which is the speed heading for diesel.
  c.frame->resize(c.frame->width(), twips::to_px(top_twips(last_heading) + 360));
}

// ---- the row rule ----

void Thresholds_Page::Sli_Schwell_Change(bool diesel, int r) {
  // Returns inside any Loading_Raised scope, so loads and the text refresh below run no rule.
  if (loading()) return;
  Column& c = column(diesel);
  const auto rows = static_cast<int>(c.slider.size());
  // at() throws for a row never made, and step skips that step, as with r + 1 on the last row.
  const auto value = [&](int i) { return c.slider.at(static_cast<std::size_t>(i))->value(); };
  Band_Slider* s = c.slider[static_cast<std::size_t>(r)];
  // A neighbour that is set runs its own rule at once, so a move carries on down or up the column.
  if (r == 0) {
    step([&] {
      if (rows > 1 && value(0) > value(1)) c.slider[1]->setValue(value(0));
    });
    s->set_SelStart(1);
    s->set_SelLength(value(0));
  } else {
    step([&] {
      // Rows 10, 20 and 30 with row 2 moved to 15 set row 1 to 15. Row 1's own rule then finds row
      // 0 at 10 already in order.
      if (value(r) < value(r - 1)) c.slider[static_cast<std::size_t>(r - 1)]->setValue(value(r));
    });
    step([&] {
      // rows counts every row made, so hidden rows of a longer earlier set are pushed too.
      if (r + 1 < rows && value(r) > value(r + 1)) c.slider[static_cast<std::size_t>(r + 1)]->setValue(value(r));
    });
    // The start stays as the load or the row above left it.
    s->set_SelLength(value(r) - s->SelStart());
  }
  step([&] {
    Band_Slider* next = c.slider.at(static_cast<std::size_t>(r + 1));
    // The next row's band is rebuilt from this row's value. Its length is cleared, its start
    // moved, then its length set to the gap: values 40 and 90 give start 40, length 50.
    next->set_SelLength(0);
    next->set_SelStart(value(r));
    next->set_SelLength(value(r + 1) - value(r));
  });
  step([&] {
    // Only a changed threshold is written, so an unmoved row does not mark the project modified.
    if (threshold(c, r) == value(r)) return;
    cls_project& p = Akt_Project();
    if (diesel) p.set_DieselSet_Schwelle(static_cast<Integer>(r), static_cast<Integer>(value(r)));
    else p.set_DampfSet_Schwelle(static_cast<Integer>(r), static_cast<Integer>(value(r)));
    Set_Modified(true);
  });
  step([&] {
    const Integer t = threshold(c, r);
    sound_controls::Loading_Raised quiet;
    c.text[static_cast<std::size_t>(r)]->setText(QString::fromStdString(thresholds::Row_Text(diesel, t)));
  });
}

void Thresholds_Page::VScr_Stufen_Scroll() {
  QGroupBox* frame = Akt_Project().AktSoundablauf() < 32 ? steam_.frame : diesel_.frame;
  // Each scroll unit lifts the frame 26 twips, so a value of 10 puts it 260 twips above
  // Thresholds_Top.
  set_top(frame, static_cast<Single>(w_->Thresholds_Top) - 26 * static_cast<Single>(VScr_Stufen->value()));
}
