/*
 * Builds one options window per feature CV, with five frames of controls that all start hidden.
 * Fill_Page shows, places and fills the frames that match FeatureCVNr from the project's CVs, and
 * sets the window height to suit. Fill_Page runs on every show and every activation. Save_Page
 * packs the controls back into the CVs, running on the first close only. Pages that change feature
 * data also set the main window's Update_Features flag, and the FeatureOptionsOpen flag tracks the
 * window from activation until close.
 */
#include "cvdesk/mapping/windows/frm_Optionen.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QRadioButton>
#include <QSlider>
#include <initializer_list>

#include "common/mapping/Mod_Tasten_Info.h"
#include "common/platform/twips.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/mod_functions.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"
#include "cvdesk/mapping/cls_FTypen.h"
#include "cvdesk/mapping/cls_Feature.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"
#include "common/ui/windows/qt_text.h"

namespace {

// Fixed width in twips shared by every page. set_height changes only the height.
constexpr int kWidth = 8775;


Integer cv(Long n) { return Akt_Project().CV(n); }
// Values pass through vb::ToByte before they reach the project CV.
void set_cv(Long n, Integer v) { Akt_Project().set_CV(n, vb::ToByte(v)); }

void features_changed() {
  // Without a main window there is nothing to flag.
  if (Frm_Main* main = cvdesk::ctx().frm_main) main->Update_Features = true;
}

// A frame's place: top and height in twips (left and width are fixed).
void place_frame(QGroupBox* f, int top, int height) { ui::place_twips(f, 240, top, 8295, height); }

}  // namespace

// All controls are created here, but Fill_Page decides which frames are shown and where.
frm_Optionen::frm_Optionen(Integer ftyp_index, Long feature_cv, QWidget* parent)
    : QWidget(parent, Qt::Window), FTypIndex(ftyp_index), FeatureCVNr(feature_cv) {
  setObjectName("frm_Optionen");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromStdString(Txt(63)));
  setFixedSize(twips::to_px(kWidth), twips::to_px(2000));

  Frame_Check = ui::make_twips<QGroupBox>(this, "Frame_Check", 240, 120, 8295, 2500);
  for (int i = 0; i < 8; ++i)
    chk_CV[static_cast<std::size_t>(i)] = ui::make_twips<QCheckBox>(Frame_Check, ui::indexed_name("chk_CV", i), 240, 360 + 240 * i, 7965, 255);
  Frame_Slider = ui::make_twips<QGroupBox>(this, "Frame_Slider", 240, 4440, 8295, 1095);
  Slider1 = ui::make_twips<QSlider>(Frame_Slider, "Slider1", 120, 360, 7215, 495);
  Slider1->setOrientation(Qt::Horizontal);
  Slider1->setTickPosition(QSlider::TicksBelow);
  txt_slider = ui::make_twips<QLineEdit>(Frame_Slider, "txt_slider", 7440, 360, 735, 315);
  connect(Slider1, &QSlider::valueChanged, this, ui::guarded([this](int) { slider_moved(); }));
  Frame_Optionen = ui::make_twips<QGroupBox>(this, "Frame_Optionen", 240, 2760, 8295, 1575);
  for (int i = 0; i < 4; ++i)
    Opt1[static_cast<std::size_t>(i)] = ui::make_twips<QRadioButton>(Frame_Optionen, ui::indexed_name("Opt1", i), 240, 360 + 240 * i, 7815, 235);
  Frame_Dropdown = ui::make_twips<QGroupBox>(this, "Frame_Dropdown", 240, 5640, 8295, 1095);
  Combo1 = ui::make_twips<QComboBox>(Frame_Dropdown, "Combo1", 240, 480, 3615, 315);
  // Only a user pick through activated sets this flag. setCurrentIndex in Fill_Page leaves it
  // false, which lets Save_Page tell a real choice from the preset one.
  connect(Combo1, &QComboBox::activated, this, [this](int) { effect_picked_ = true; });
  Frame_107 = ui::make_twips<QGroupBox>(this, "Frame_107", 240, 6840, 8295, 1095);
  Label1 = ui::make_twips<QLabel>(Frame_107, "Label1", 240, 480, 1000, 255);
  ui::set_caption(Label1, "Ausgänge:");
  for (int i = 0; i < 4; ++i)
    Combo2[static_cast<std::size_t>(i)] = ui::make_twips<QComboBox>(Frame_107, ui::indexed_name("Combo2", i), 1320 + 1200 * i, 480, 975, 315);
  for (QGroupBox* f : {Frame_Check, Frame_Slider, Frame_Optionen, Frame_Dropdown, Frame_107}) f->hide();
}

void frm_Optionen::set_height(int twips) { setFixedSize(twips::to_px(kWidth), twips::to_px(twips)); }

// slider_moved is called directly because setValue emits no valueChanged when the value is already
// current, which would leave the text stale.
void frm_Optionen::set_slider(int min, int max, int small, int large, int tick, int value) {
  Slider1->setMinimum(min);
  Slider1->setMaximum(max);
  Slider1->setSingleStep(small);
  Slider1->setPageStep(large);
  Slider1->setTickInterval(tick);
  Slider1->setValue(value);
  slider_moved();
}

void frm_Optionen::slider_moved() {
  const int v = Slider1->value();
  QString text;
  // For CV 155 the step is shown as eighths (for example, 5 gives 62%). For CV 397 it is shown
  // against 128 (64 gives 100%, 128 gives 200%).
  if (FeatureCVNr == 155) text = QStringLiteral("%1%").arg(v * 100 / 8);
  else if (FeatureCVNr == 397) text = QStringLiteral("%1%").arg(v * 200 / 128);
  else text = QString::number(v);
  txt_slider->setText(text);
}

// Boxes of the listed bits (in order from box 0) with the bit texts of the definition of
// definition_cv ("Bit n" when the decoder line has no such CV) and the bits of value_cv.
void frm_Optionen::check_bits(Long definition_cv, std::initializer_list<int> bits, Long value_cv) {
  // When the decoder line has no definition for the CV, the captions fall back to "Bit n".
  const auto def = Akt_Project().CVC.Find(definition_cv);
  for (QCheckBox* box : chk_CV) box->hide();
  int i = 0;
  for (int bit : bits) {
    // bits must list at most eight entries, one per box. Box order follows the list, not the bit
    // numbers.
    QCheckBox* box = chk_CV[static_cast<std::size_t>(i++)];
    ui::set_caption(box, def ? def->BitInfo(bit) : "Bit " + std::to_string(bit));
    box->setChecked(Get_Bit(cv(value_cv), static_cast<Integer>(bit)) != 0);
    box->show();
  }
}

void frm_Optionen::Fill_Page() {
  const Long n = FeatureCVNr;
  // Cleared on every fill, so a pick survives only until the next activation refills the page.
  effect_picked_ = false;
  // Shows one radio button per text id, in order, up to the four buttons, and hides the rest.
  const auto options = [this](std::initializer_list<int> texts) {
    int i = 0;
    for (QRadioButton* o : Opt1) o->hide();
    for (int t : texts) {
      ui::set_caption(Opt1[static_cast<std::size_t>(i)], Txt(t));
      Opt1[static_cast<std::size_t>(i++)]->show();
    }
  };
  if (n == 155) {
    Frame_Slider->setTitle(QString::fromStdString(Txt(501)));
    place_frame(Frame_Slider, 240, 1095);
    Frame_Slider->show();
    // Bits 5 to 7 of CV 155 give the step. For example, CV 163 gives 163 & 224 = 160, then 160 /
    // 32 = 5. A step of 0 is shown as 5.
    const int v = (cv(155) & 224) / 32;
    set_slider(1, 7, 1, 1, 1, v == 0 ? 5 : v);
    set_height(2000);
  } else if (n == 156) {
    ui::set_caption(Frame_Check, Txt(502));
    place_frame(Frame_Check, 120, 820);
    Frame_Check->show();
    check_bits(156, {7}, 156);
    ui::set_caption(Frame_Optionen, Txt(503));
    place_frame(Frame_Optionen, 1040, 1575);
    Frame_Optionen->show();
    options({504, 505, 506, 507});
    // The low two bits of CV 124 choose the radio button.
    Opt1[static_cast<std::size_t>(cv(124) & 3)]->setChecked(true);
    set_height(1575 + 1650);
  } else if (n == 347) {
    ui::set_caption(Frame_Check, Txt(508));
    place_frame(Frame_Check, 120, 1780);
    Frame_Check->show();
    check_bits(348, {0, 1, 2, 3, 4}, 348);
    set_height(2490);
  } else if (n == 397) {
    ui::set_caption(Frame_Slider, Txt(511));
    place_frame(Frame_Slider, 240, 1095);
    Frame_Slider->show();
    const int c = cv(395);
    // A CV 395 value of 0 is shown as 64, and values above 128 are clamped to 128.
    set_slider(0, 128, 8, 16, 8, c == 0 ? 64 : c > 128 ? 128 : c);
    set_height(2000);
  } else if (n == 309) {
    ui::set_caption(Frame_Check, Txt(512));
    place_frame(Frame_Check, 120, 820);
    Frame_Check->show();
    check_bits(394, {6}, 394);
    ui::set_caption(Frame_Slider, Txt(513));
    place_frame(Frame_Slider, 1050, 1095);
    Frame_Slider->show();
    set_slider(0, 255, 16, 32, 16, cv(349));
    set_height(2750);
  } else if (n >= 33 && n <= 46) {
    ui::set_caption(Frame_Optionen, Txt(514));
    place_frame(Frame_Optionen, 120, 1200);
    Frame_Optionen->show();
    ui::set_caption(Frame_Dropdown, Txt(515));
    place_frame(Frame_Dropdown, 120 + 1200 + 120, 1095);
    Frame_Dropdown->show();
    set_height(3200);
    // The effect CV comes from the output (FAIndex) of the feature at FTypIndex in the collection.
    effekt_cv_ = Get_Effekt_CV(FTypen().Item(FTypIndex).FAIndex);
    if (effekt_cv_ == 0) {
      // This output has no effect CV (outputs 10 to 14 of a TQ decoder): nothing to edit.
      QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
      return;
    }
    effekt_wert_ = static_cast<Byte>(cv(effekt_cv_));
    options({345, 368, 369});
    // The low two bits of the effect value select the radio button.
    Opt1[static_cast<std::size_t>(effekt_wert_ & 3)]->setChecked(true);
    Combo1->clear();
    Fill_Effect_List(*Combo1);
    // Bits 2 to 7 hold the effect code. For example, value 77 gives 76 / 4 = 19, which selects
    // entry 19 if the list has that many entries and otherwise leaves no selection.
    const int index = (effekt_wert_ & 252) / 4;
    Combo1->setCurrentIndex(index < Combo1->count() ? index : -1);
  } else if (n == 107 || n == 108) {
    // s is 0 for CV 107 (paired with CV 109) and 1 for CV 108 (paired with CV 110). The first box
    // shows only the fixed output name for that direction.
    const Long s = n - 107;
    ui::set_caption(Frame_107, Txt(500));
    place_frame(Frame_107, 120, 1095);
    Frame_107->show();
    Combo2[0]->clear();
    Combo2[0]->addItem(s == 0 ? "FA0v" : "FA0r");
    Combo2[0]->setCurrentIndex(0);
    for (std::size_t i = 1; i < 4; ++i) {
      Combo2[i]->clear();
      Combo2[i]->addItem("---");
      for (int k = 1; k <= 7; ++k) Combo2[i]->addItem(QString::fromStdString(Txt(97) + std::to_string(k)));
    }
    // Box 1 shows bits 5 to 7 of CV 107+s, box 2 shows bits 0 to 2 of CV 109+s, and box 3 shows
    // bits 3 to 5 of CV 109+s. Index 0 is "---".
    Combo2[1]->setCurrentIndex((cv(107 + s) & 224) / 32);
    Combo2[2]->setCurrentIndex(cv(109 + s) & 7);
    Combo2[3]->setCurrentIndex((cv(109 + s) & 56) / 8);
    set_height(1800);
  } else if (n == 119 || n == 120) {
    ui::set_caption(Frame_Check, Txt(509));
    place_frame(Frame_Check, 120, 2500);
    Frame_Check->show();
    // Captions come from CV 33's bit texts, but the values come from CV n itself. Bit 7 is filled
    // separately below with its own text.
    check_bits(33, {0, 1, 2, 3, 4, 5, 6}, n);
    ui::set_caption(chk_CV[7], Txt(510));
    chk_CV[7]->setChecked(Get_Bit(cv(n), 7) != 0);
    chk_CV[7]->show();
    set_height(3210);
  }
}

void frm_Optionen::Save_Page() {
  const Long n = FeatureCVNr;
  const auto box = [this](int i) { return chk_CV[static_cast<std::size_t>(i)]->isChecked(); };
  if (n == 155) {
    const int v = Slider1->value();
    // Step 5 is stored as 0, which Fill_Page shows as 5 again. For example, step 3 with CV 155 =
    // 163 writes 96 + 3 = 99. The low five bits are always kept.
    set_cv(155, v == 5 ? (cv(155) & 31) : v * 32 + (cv(155) & 31));
  } else if (n == 156) {
    set_cv(156, Change_Bit(cv(156), 7, box(0)));
    // Bits 2 to 7 of CV 124 are kept, and the low two bits take the chosen option.
    set_cv(124, (cv(124) & 252) + Get_Option_Index(Opt1));
  } else if (n == 347) {
    // Only bits 0 to 4 of CV 348 are rewritten, one bit per box.
    for (int i = 0; i <= 4; ++i) set_cv(348, Change_Bit(cv(348), static_cast<Integer>(i), box(i)));
  } else if (n == 397) {
    set_cv(395, Slider1->value());
  } else if (n == 309) {
    set_cv(394, Change_Bit(cv(394), 6, box(0)));
    set_cv(349, Slider1->value());
  } else if (n >= 33 && n <= 46) {
    if (effekt_cv_ == 0) return;
    // The stored effect stays unless the user picks one: a code the list lacks has no index.
    const int effect = effect_picked_ && Combo1->currentIndex() >= 0 ? Combo1->currentIndex() * 4 : (effekt_wert_ & 252);
    // A negative option index counts as 0, and the effect code is added above the low two bits.
    set_cv(effekt_cv_, std::max<Integer>(0, Get_Option_Index(Opt1)) + effect);
    features_changed();
  } else if (n == 107 || n == 108) {
    const Long s = n - 107;
    // The box index goes into bits 5 to 7 of CV 107+s, and bits 0 to 4 are kept.
    set_cv(107 + s, Combo2[1]->currentIndex() * 32 + (cv(107 + s) & 31));
    // The whole CV 109+s is rewritten. For example, box 3 at 2 and box 2 at 5 give 21, and bits 6
    // and 7 become 0.
    set_cv(109 + s, Combo2[3]->currentIndex() * 8 + Combo2[2]->currentIndex());
  } else if (n == 119 || n == 120) {
    // All eight bits of CV n are rewritten from the eight boxes.
    for (int i = 0; i <= 7; ++i) set_cv(n, Change_Bit(cv(n), static_cast<Integer>(i), box(i)));
    features_changed();
  }
}

void frm_Optionen::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  ui::run_guarded([this] { Fill_Page(); });
}

void frm_Optionen::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  if (Frm_Main* main = cvdesk::ctx().frm_main) main->FeatureOptionsOpen = true;
  // Every activation reads the CVs again, so values set in the controls but not yet saved are
  // replaced by the stored ones.
  ui::run_guarded([this] { Fill_Page(); });
}

void frm_Optionen::closeEvent(QCloseEvent* e) {
  e->accept();
  // std::exchange makes only the first close save and clear the flag. Any later close events are
  // just accepted.
  if (std::exchange(closed_, true)) return;
  ui::run_guarded([this] { Save_Page(); });
  if (Frm_Main* main = cvdesk::ctx().frm_main) main->FeatureOptionsOpen = false;
}
