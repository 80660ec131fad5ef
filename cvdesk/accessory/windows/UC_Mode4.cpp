/*
 * Edits the signals of light mode 4 for one light group of the CV image in cls_Weva. Signal()
 * combines the group g_ with the chosen signal button sig_. Inject binds the image and group and
 * resets the selection; AktGUI then loads the address, distant signal, aspect count, mask and
 * aspect for the current signal under update_. The mask editor decides which outputs the aspect
 * editor may set. The handlers and both editors' OutputChanged callbacks write each user change
 * back, and nothing is stored while unbound_ is set.
 */
#include "cvdesk/accessory/windows/UC_Mode4.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "common/cv/bit_helpers.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"
#include "cvdesk/accessory/cls_Weva.h"
#include "cvdesk/accessory/windows/UC_Weva_Outputs2.h"

namespace {
// Creates a twips-placed control and sets its caption in one step.
template <class W>
W* mode4_captioned(QWidget* parent, const QString& name, const QString& text, int l, int t, int w, int h) {
  auto* c = ui::make_twips<W>(parent, name, l, t, w, h);
  c->setText(text);
  return c;
}
}  // namespace

UC_Mode4::UC_Mode4(QWidget* parent) : QWidget(parent) {
  setObjectName("UC_Mode4");
  Frame_Signal = ui::make_twips<QGroupBox>(this, "Frame_Signal", 120, 0, 1095, 1335);
  Frame_Signal->setTitle(" Signal");
  for (int i = 0; i < 4; ++i)
    opt_signal[i] = mode4_captioned<QRadioButton>(Frame_Signal, QString("opt_signal(%1)").arg(i), QString::number(i + 1), 120,
                                            240 + 255 * i, 855, 255);
  lab_mask = mode4_captioned<QLabel>(this, "lab_mask",
                               QString::fromUtf8("Hier Ausgänge selektieren welche in diesem Signal genutzt werden:"),
                               1335, 0, 7200, 255);
  Weva_Signalmask = new UC_Weva_Outputs2(this);
  Weva_Signalmask->setObjectName("Weva_Signalmask");
  Weva_Signalmask->move(twips::to_px(1335), twips::to_px(270));
  lab_Adresse = mode4_captioned<QLabel>(this, "lab_Adresse", "Adresse (1-510):", 1335, 1095, 1500, 255);
  txt_Adresse = ui::make_twips<QLineEdit>(this, "txt_Adresse", 2880, 1065, 735, 315);
  lab_UA = mode4_captioned<QLabel>(this, "lab_UA", "Unteradresse:", 3750, 1095, 1200, 255);
  com_UA = ui::make_twips<QComboBox>(this, "com_UA", 4995, 1065, 735, 315);
  lab_vorsignal = mode4_captioned<QLabel>(this, "lab_vorsignal", "Vorsignal von:", 5865, 1095, 1200, 255);
  com_vorsignal = ui::make_twips<QComboBox>(this, "com_vorsignal", 7110, 1065, 1455, 315);

  Frame_Bilder = ui::make_twips<QGroupBox>(this, "Frame_Bilder", 120, 1560, 8415, 2235);
  lab_anz = mode4_captioned<QLabel>(Frame_Bilder, "lab_anz", "Anzahl:", 120, 330, 735, 255);
  com_anz_bilder = ui::make_twips<QComboBox>(Frame_Bilder, "com_anz_bilder", 900, 300, 1815, 315);
  cmd_bilder_plus = mode4_captioned<QPushButton>(Frame_Bilder, "cmd_bilder_plus", "+", 2790, 285, 375, 345);
  lab_signalbild = mode4_captioned<QLabel>(Frame_Bilder, "lab_signalbild", "Signalbild", 120, 780, 1095, 255);
  for (int k = 0; k < 8; ++k)
    opt_signalbild[k] = mode4_captioned<QRadioButton>(Frame_Bilder, QString("opt_signalbild(%1)").arg(k), QString::number(k + 1),
                                                1215 + 555 * k, 780, 495, 255);
  lab_bild = mode4_captioned<QLabel>(Frame_Bilder, "lab_bild",
                               QString::fromUtf8("Hier Ausgänge selektieren welche in diesem Signalbild ein sein sollen"),
                               120, 1170, 7200, 255);
  Weva_Signalbild = new UC_Weva_Outputs2(Frame_Bilder);
  Weva_Signalbild->setObjectName("Weva_Signalbild");
  Weva_Signalbild->move(twips::to_px(120), twips::to_px(1440));
  ui::place_twips(this, 0, 0, 8655, 3900);

  // Creation.
  for (const char* t : {"0", "1", "2", "3"}) com_UA->addItem(t);
  com_vorsignal->addItem("Kein Vorsignal");
  // The list position equals the stored distant-signal value: 0 means none, and k means signal k.
  for (int k = 1; k <= 8; ++k) com_vorsignal->addItem(QString("Signal %1").arg(k));
  com_anz_bilder->addItem("Keine");
  com_anz_bilder->addItem("Einzellicht");
  // The list position equals the aspect count: 0 means none, 1 a single light, and 2 to 8 that
  // many aspects.
  for (int k = 2; k <= 8; ++k) com_anz_bilder->addItem(QString("%1 Signalbilder").arg(k));
  Weva_Signalmask->Set_Mode(2);
  Weva_Signalbild->Set_Mode(0);
  opt_signal[0]->setChecked(true);

  for (int i = 0; i < 4; ++i)
    connect(opt_signal[i], &QRadioButton::clicked, this, ui::guarded([this](bool) {
              // Choosing a signal reloads every field. For example, group 1 with the third button
              // gives signal 6, shown as 7.
              sig_ = Get_Option_Index(opt_signal);
              Frame_Bilder->setTitle(QString(" Signalbilder für Signal %1").arg(Signal() + 1));
              AktGUI();
            }));
  connect(txt_Adresse, &QLineEdit::textChanged, this, ui::guarded([this](const QString&) { Store_Address(); }));
  connect(com_UA, &QComboBox::currentIndexChanged, this, ui::guarded([this](int) { Store_Address(); }));
  connect(com_vorsignal, &QComboBox::currentIndexChanged, this, ui::guarded([this](int pos) {
            if (update_ || unbound_ || pos < 0) return;
            weva_->set_Vorsignal(Signal(), static_cast<Integer>(pos));
            Show_Hint();
          }));
  connect(com_anz_bilder, &QComboBox::currentIndexChanged, this, ui::guarded([this](int pos) {
            if (update_ || unbound_ || pos < 0) return;
            weva_->set_AnzSignalbilder(Signal(), static_cast<Integer>(pos));
            // The aspect buttons follow the new count at once.
            Show_Buttons();
          }));
  connect(cmd_bilder_plus, &QPushButton::clicked, this, ui::guarded([this](bool) { Plus(); }));
  for (int k = 0; k < 8; ++k)
    connect(opt_signalbild[k], &QRadioButton::toggled, this, ui::guarded([this, k](bool on) {
              // Switching raises toggled for the button turned off as well; only the button turned
              // on moves bild_.
              if (!on) return;
              bild_ = static_cast<Integer>(k);
              if (!unbound_) Show_Aspect();
            }));
  Weva_Signalmask->OutputChanged = [this](Integer gruppe, Integer o, bool on, bool) {
    if (gruppe != g_) return;
    // A signal with no aspects gets its first one through Plus before its first output is marked.
    if (weva_->AnzSignalbilder(Signal()) == 0) Plus();
    weva_->set_Signalmask(Signal(), o, on);
    // The aspect editor follows the mask, so only outputs this signal uses can be set in its
    // aspects.
    Weva_Signalbild->set_OutEnable(g_, o, Weva_Signalmask->OutValue(g_, o));
  };
  Weva_Signalbild->OutputChanged = [this](Integer gruppe, Integer o, bool on, bool blinken) {
    if (gruppe != g_) return;
    weva_->set_Signalbildzustand_Mode4(Signal(), bild_, o, on);
    // The on state is stored per signal, but the blink state is keyed by group and aspect number,
    // so signals of one group share it.
    weva_->set_Blinkzustand(g_, bild_, o, blinken);
  };
}

void UC_Mode4::Inject(std::shared_ptr<cls_Weva> weva, Integer index) {
  weva_ = std::move(weva);
  g_ = index;
  // The signal buttons are numbered across groups; group 1 shows 5 to 8.
  for (int i = 0; i < 4; ++i) opt_signal[i]->setText(QString::number(4 * g_ + i + 1));
  for (Integer gr = 0; gr < 2; ++gr)
    for (Integer o = 0; o < 8; ++o) {
      Weva_Signalmask->set_OutEnable(gr, o, gr == g_);
      Weva_Signalbild->set_OutEnable(gr, o, gr == g_);
    }
  // setChecked raises no clicked, and toggled finds unbound_ still set, so the fields are filled
  // only when AktGUI runs.
  opt_signal[0]->setChecked(true);
  sig_ = 0;
  Frame_Bilder->setTitle(QString(" Signalbilder für Signal %1").arg(Signal() + 1));
  opt_signalbild[0]->setChecked(true);
  bild_ = 0;
  unbound_ = false;
}

void UC_Mode4::AktGUI() {
  // update_ keeps the handlers from writing the loaded values back into the image.
  update_ = true;
  const Integer s = Signal();
  const Integer oa = weva_->Objektadresse(s);
  txt_Adresse->setText(QString::number(Adr_Div4(oa)));
  com_UA->setCurrentIndex(Adr_Mod4(oa));
  const Integer vs = weva_->Vorsignal(s);
  // A stored value outside the list leaves no entry selected.
  com_vorsignal->setCurrentIndex(vs < com_vorsignal->count() ? vs : -1);
  const Integer anz = weva_->AnzSignalbilder(s);
  com_anz_bilder->setCurrentIndex(anz < com_anz_bilder->count() ? anz : -1);
  Show_Buttons();
  Show_Mask();
  Show_Aspect();
  Show_Hint();
  update_ = false;
}

void UC_Mode4::Show_Buttons() {
  const Integer anz = weva_->AnzSignalbilder(Signal());
  for (int k = 0; k < 8; ++k) opt_signalbild[k]->setEnabled(k < anz);
}

void UC_Mode4::Show_Mask() {
  const Integer s = Signal();
  for (Integer o = 0; o < 8; ++o) {
    bool other = false;
    // An output already used by another signal of the same group (signals 4*g_ to 4*g_+3) is
    // locked here. For example, in group 0 an output of signal 1 cannot be chosen for signals 0, 2
    // or 3.
    for (Integer t = static_cast<Integer>(4 * g_); t < 4 * g_ + 4; ++t)
      if (t != s && weva_->Signalmask(t, o)) other = true;
    Weva_Signalmask->set_OutEnable(g_, o, !other);
  }
  Weva_Signalmask->set_OutValueGruppe(g_, weva_->Signalmaskgruppe(s));
  // The aspect editor's enabled outputs are read back from the mask editor after it is loaded.
  for (Integer o = 0; o < 8; ++o) Weva_Signalbild->set_OutEnable(g_, o, Weva_Signalmask->OutValue(g_, o));
}

void UC_Mode4::Show_Aspect() {
  const Integer s = Signal();
  for (Integer o = 0; o < 8; ++o) {
    Weva_Signalbild->set_OutValue(g_, o, weva_->Signalbildzustand_Mode4(s, bild_, o));
    Weva_Signalbild->set_OutBlinken(g_, o, weva_->Blinkzustand(g_, bild_, o));
  }
}

void UC_Mode4::Show_Hint() {
  const Integer m = weva_->Vorsignal(Signal());
  const int n = Signal() + 1;
  // With a main signal chosen, the tip names both signals, e.g. signal 3 with value 1; with none,
  // it asks for the main signal.
  const QString tip = m > 0 ? QString("Vor-Signal %1 abdunkeln wenn Signal %2 Hp0 (Signalbild 1) anzeigt").arg(n).arg(m)
                            : QString::fromUtf8("Zugehöriges Hauptsignal wählen wenn Signal %1 ein Vorsignal ist").arg(n);
  com_vorsignal->setToolTip(tip);
  lab_vorsignal->setToolTip(tip);
}

void UC_Mode4::Store_Address() {
  if (update_ || unbound_) return;
  update_ = true;
  const Integer a = Check_Text_Range(*txt_Adresse, 1, 510);
  // A negative index (no entry) counts as sub-address 0. Address and sub-address are joined into
  // one object address, which AktGUI splits again with Adr_Div4 and Adr_Mod4.
  weva_->set_Objektadresse(Signal(), Adr_Port_Join(a, static_cast<Integer>(std::max(0, com_UA->currentIndex()))));
  update_ = false;
}

void UC_Mode4::Plus() {
  const int n = com_anz_bilder->currentIndex();
  // The count stops at 8 aspects.
  if (n >= 8) return;
  // Raising the count runs the count handler, which stores the count and enables the new button.
  // Checking button n then selects the new aspect; e.g. from 2 aspects the count becomes 3 and
  // bild_ becomes 2.
  com_anz_bilder->setCurrentIndex(n + 1);
  opt_signalbild[static_cast<std::size_t>(n)]->setChecked(true);
}
