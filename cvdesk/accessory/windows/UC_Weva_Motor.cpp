/*
 * Edits the motor settings of one output pair, p_, in the CV image through cls_Weva. Inject binds
 * the image and the pair. The Set_ and set_ methods load the controls from code inside busy(),
 * while the click and activated handlers write the user's choices back and return while busy_ is
 * set. Changed tells the host about changes to the pulse time and to pair or single function.
 */
#include "cvdesk/accessory/windows/UC_Weva_Motor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "common/ui/handler_guard.h"
#include "common/ui/windows/twips_place.h"
#include "cvdesk/accessory/cls_Weva.h"
#include "cvdesk/accessory/windows/weva_lists.h"

namespace {
QGroupBox* motor_frame(QWidget* parent, const char* name, const QString& title, int l, int t, int w, int h) {
  auto* f = ui::make_twips<QGroupBox>(parent, name, l, t, w, h);
  f->setTitle(title);
  return f;
}
constexpr int kAus = 9;  // the sub-address value of "Aus"
}  // namespace

// Saves and restores busy_, so a nested call does not clear it early.
template <class F>
void UC_Weva_Motor::busy(F f) {
  const bool old = busy_;
  busy_ = true;
  f();
  busy_ = old;
}

UC_Weva_Motor::UC_Weva_Motor(QWidget* parent) : QWidget(parent) {
  setObjectName("UC_Weva_Motor");
  auto* f_ua = motor_frame(this, "Frame_UA", "Unteradresse", 0, 0, 1455, 735);
  com_UA = ui::make_twips<QComboBox>(f_ua, "com_UA", 120, 300, 1215, 315);
  auto* f_iz = motor_frame(this, "Frame_IZ", "Impulszeit", 1560, 0, 1455, 735);
  com_IZ = ui::make_twips<QComboBox>(f_iz, "com_IZ", 120, 300, 1215, 315);
  auto* f_bl = motor_frame(this, "Frame_Blinken", "Blinken", 3120, 0, 2655, 1035);
  const char* side[2] = {"Ausgang links", "Ausgang rechts"};
  for (int i = 0; i < 2; ++i) {
    auto* l = ui::make_twips<QLabel>(f_bl, QString("lab_ausgang(%1)").arg(i), 120 + 1260 * i, 300, 1215, 240);
    l->setText(side[i]);
    chk_blinken_on[i] = ui::make_twips<QCheckBox>(f_bl, QString("chk_blinken_on(%1)").arg(i), 120 + 1260 * i, 540, 1155, 240);
    chk_blinken_on[i]->setText("Ein");
    chk_blinken_invers[i] =
        ui::make_twips<QCheckBox>(f_bl, QString("chk_blinken_invers(%1)").arg(i), 120 + 1260 * i, 780, 1155, 240);
    chk_blinken_invers[i]->setText("invers");
  }
  auto* f_wi = motor_frame(this, "Frame_Wirkung", QString::fromUtf8("Wirkung der Eingänge"), 0, 1140, 5775, 1095);
  const char* wirkung[3] = {"Weiche sperren solange Eingang aktiv", "Flanke am Eingang schaltet Weiche",
                            "Flanke schaltet Weiche, danach nicht nochmal in gleiche Richtung schalten"};
  for (int i = 0; i < 3; ++i) {
    opt_input_wirkung[i] =
        ui::make_twips<QRadioButton>(f_wi, QString("opt_input_wirkung(%1)").arg(i), 120, 300 + 255 * i, 5535, 255);
    opt_input_wirkung[i]->setText(QString::fromUtf8(wirkung[i]));
  }
  auto* f_inv = motor_frame(this, "Frame_Invers", "Richtungsumkehr", 0, 2340, 1875, 675);
  chk_invers = ui::make_twips<QCheckBox>(f_inv, "chk_invers", 120, 330, 1635, 255);
  chk_invers->setText("L/R Invertieren");
  auto* f_in = motor_frame(this, "Frame_Eingaenge", QString::fromUtf8("Eingänge"), 1980, 2340, 1755, 915);
  for (int i = 0; i < 2; ++i) {
    chk_inputs[i] = ui::make_twips<QCheckBox>(f_in, QString("chk_inputs(%1)").arg(i), 120, 300 + 270 * i, 1515, 255);
    chk_inputs[i]->setText(QString::fromUtf8("Eingang %1 aktiv").arg(i + 1));
  }
  auto* f_ez = motor_frame(this, "Frame_Einzel", "Paar/Einzelfunktionen", 3840, 2340, 1935, 915);
  for (int i = 0; i < 2; ++i) {
    opt_Einzel[i] = ui::make_twips<QRadioButton>(f_ez, QString("opt_Einzel(%1)").arg(i), 120, 300 + 270 * i, 1695, 255);
    opt_Einzel[i]->setText(i == 0 ? "Paarfunktion" : "Einzelfunktion");
  }
  ui::place_twips(this, 0, 0, 5775, 3255);

  busy([this] {
    // The fifth entry, at position 4, stands for kAus.
    for (const char* t : {"0", "1", "2", "3", "Aus"}) com_UA->addItem(t);
    weva_lists::Fill_T255(*com_IZ, "Dauer");
    com_UA->setCurrentIndex(0);
    com_IZ->setCurrentIndex(0);
  });

  for (int i = 0; i < 2; ++i) {
    connect(chk_blinken_on[i], &QCheckBox::clicked, this, ui::guarded([this, i](bool) {
              if (busy_) return;
              const bool on = chk_blinken_on[i]->isChecked();
              // Bit 2*p_+i of CV 48 turns blinking on and bit 2*p_+i+4 inverts it; e.g. pair 1,
              // left output uses bits 2 and 6. Turning blinking off while it is inverted first
              // clicks the invers box, whose handler clears the inverted bit.
              if (!on && weva_->CV_Bit(48, static_cast<Integer>(2 * p_ + i + 4)) == 1) chk_blinken_invers[i]->click();
              weva_->set_CV_Bit(48, static_cast<Integer>(2 * p_ + i), on);
            }));
    connect(chk_blinken_invers[i], &QCheckBox::clicked, this, ui::guarded([this, i](bool) {
              if (busy_) return;
              const bool on = chk_blinken_invers[i]->isChecked();
              // Inverting needs blinking on. If the on bit is clear, the on box is clicked first,
              // and its handler sets that bit before the inverted bit is stored.
              if (on && weva_->CV_Bit(48, static_cast<Integer>(2 * p_ + i)) == 0) chk_blinken_on[i]->click();
              weva_->set_CV_Bit(48, static_cast<Integer>(2 * p_ + i + 4), on);
            }));
    connect(chk_inputs[i], &QCheckBox::clicked, this, ui::guarded([this, i](bool on) {
              // Inputs are numbered across pairs as 2*p_+i, so pair 1 owns inputs 2 and 3, shown
              // as 3 and 4.
              if (!busy_) weva_->Set_Input(static_cast<Integer>(2 * p_ + i), on);
            }));
    connect(opt_Einzel[i], &QRadioButton::clicked, this, ui::guarded([this](bool) {
              if (busy_) return;
              // True means single function, which is the second button.
              weva_->Set_Einzel(p_, opt_Einzel[1]->isChecked());
              if (Changed) Changed();
            }));
  }
  for (int i = 0; i < 3; ++i)
    connect(opt_input_wirkung[i], &QRadioButton::clicked, this, ui::guarded([this, i](bool) {
              if (!busy_) weva_->set_InputMode(p_, static_cast<Integer>(i));
            }));
  connect(chk_invers, &QCheckBox::clicked, this, ui::guarded([this](bool on) {
            // CV 38 keeps one inversion bit per pair, at bit p_.
            if (!busy_) weva_->set_CV_Bit(38, p_, on);
          }));
  // activated fires only on a user choice, so selecting an entry from code stores nothing.
  connect(com_IZ, &QComboBox::activated, this, ui::guarded([this](int pos) {
            if (busy_ || pos < 0) return;
            weva_->Set_IZ(p_, static_cast<Integer>(pos));
            if (Changed) Changed();
          }));
  connect(com_UA, &QComboBox::activated, this, ui::guarded([this](int pos) {
            if (busy_ || pos < 0) return;
            // Position 4 ('Aus') is stored as kAus. The time box is then reloaded from the image
            // for this pair.
            weva_->Set_UA(p_, static_cast<Integer>(pos == 4 ? kAus : pos));
            Set_IZ(weva_->Get_IZ(p_));
          }));
}

void UC_Weva_Motor::Inject(std::shared_ptr<cls_Weva> weva, Integer index) {
  weva_ = std::move(weva);
  p_ = index;
  chk_inputs[0]->setText(QString::fromUtf8("Eingang %1 aktiv").arg(2 * index + 1));
  chk_inputs[1]->setText(QString::fromUtf8("Eingang %1 aktiv").arg(2 * index + 2));
}

void UC_Weva_Motor::set_BlinkenInv(Integer index, Integer value) {
  // index & 1 picks the left or right box; only the value 1 checks it.
  busy([&] { chk_blinken_invers[static_cast<std::size_t>(index & 1)]->setChecked(value == 1); });
}
void UC_Weva_Motor::set_BlinkenOn(Integer index, Integer value) {
  busy([&] { chk_blinken_on[static_cast<std::size_t>(index & 1)]->setChecked(value == 1); });
}
void UC_Weva_Motor::set_InputMode(Integer mode) {
  busy([&] {
    // Modes outside 0 to 2 leave the buttons as they are.
    if (mode >= 0 && mode <= 2) opt_input_wirkung[static_cast<std::size_t>(mode)]->setChecked(true);
  });
}
void UC_Weva_Motor::Set_UA(Integer adresse) {
  busy([&] {
    // Sub-addresses 0 to 3 and kAus select their entry; any other value leaves the box unchanged.
    if (adresse >= 0 && adresse <= 3) com_UA->setCurrentIndex(adresse);
    else if (adresse == kAus) com_UA->setCurrentIndex(4);
  });
}
void UC_Weva_Motor::Set_IZ(Integer zeit) {
  busy([&] { weva_lists::Select(*com_IZ, zeit); });
}
void UC_Weva_Motor::Set_Einzel(Integer value) {
  // 1 selects single function; any other value selects pair function.
  busy([&] { opt_Einzel[value == 1 ? 1 : 0]->setChecked(true); });
}
void UC_Weva_Motor::Set_Input(Integer index, Integer value) {
  busy([&] { chk_inputs[static_cast<std::size_t>(index & 1)]->setChecked(value == 1); });
}
void UC_Weva_Motor::Set_Invers(Integer value) {
  busy([&] { chk_invers->setChecked(value == 1); });
}
