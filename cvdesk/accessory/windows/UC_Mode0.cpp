/*
 * Shows one light group of the CV image in cls_Weva as a single signal: an address box, an aspect
 * list, an output editor and pictures that depend on the group's light mode. Inject binds the
 * image and the group and loads the fields through AktGUI. Only after that is unbound_ cleared, so
 * the list and address handlers store nothing before binding. AktGUI and Show_Aspect copy from the
 * image into the controls under update_, and the handlers and the editor's OutputChanged write
 * user changes back.
 */
#include "cvdesk/accessory/windows/UC_Mode0.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include "common/ui/handler_guard.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"
#include "cvdesk/accessory/cls_Weva.h"
#include "cvdesk/accessory/windows/UC_Weva_Outputs2.h"

namespace {

// A signal head with two lamps, and a single lamp, drawn for the signal pictures.
QPixmap signal_head() {
  QPixmap p(40, 90);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setBrush(QColor(40, 40, 40));
  g.drawRoundedRect(5, 2, 30, 60, 6, 6);
  g.fillRect(17, 62, 6, 26, QColor(90, 90, 90));
  g.setBrush(QColor(220, 40, 40));
  g.drawEllipse(12, 10, 16, 16);
  g.setBrush(QColor(40, 200, 60));
  g.drawEllipse(12, 36, 16, 16);
  return p;
}

QPixmap lamp_picture() {
  QPixmap p(24, 24);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setBrush(QColor(255, 230, 120));
  g.drawEllipse(4, 2, 16, 16);
  g.fillRect(9, 18, 6, 5, QColor(120, 120, 120));
  return p;
}

}  // namespace

UC_Mode0::UC_Mode0(QWidget* parent) : QWidget(parent) {
  setObjectName("UC_Mode0");
  Frame1 = ui::make_twips<QGroupBox>(this, "Frame1", 120, 0, 8415, 3735);
  lab_Adresse = ui::make_twips<QLabel>(Frame1, "lab_Adresse", 120, 330, 1575, 255);
  lab_Adresse->setText("Adresse (1-510):");
  txt_Adresse = ui::make_twips<QLineEdit>(Frame1, "txt_Adresse", 1740, 300, 855, 315);
  lab_signalbilder = ui::make_twips<QLabel>(Frame1, "lab_signalbilder", 2760, 330, 735, 255);
  lab_signalbilder->setText("Aktuell:");
  com_signalbild = ui::make_twips<QComboBox>(Frame1, "com_signalbild", 3540, 300, 1695, 315);
  Weva_Signalbild = new UC_Weva_Outputs2(Frame1);
  Weva_Signalbild->setObjectName("Weva_Signalbild");
  Weva_Signalbild->move(twips::to_px(120), twips::to_px(840));
  pic5 = ui::make_twips<QLabel>(Frame1, "pic5", 120, 1680, 600, 1350);
  pic5->setPixmap(signal_head());
  for (int k = 0; k < 8; ++k) {
    // The eight signal pictures sit in four columns, so pictures k and k+4 share a place. AktGUI
    // shows only the four that belong to the bound group.
    pic[k] = ui::make_twips<QLabel>(Frame1, QString("pic(%1)").arg(k), 120 + 720 * (k % 4), 1680, 600, 1350);
    pic[k]->setPixmap(signal_head());
    pic[k]->hide();
  }
  for (int k = 0; k < 9; ++k) {
    // Lamps fill columns of four, with k/4 as the column and k%4 as the row; e.g. lamp 5 sits in
    // column 1, row 1. AktGUI shows only the first eight.
    Pic1[k] = ui::make_twips<QLabel>(Frame1, QString("Pic1(%1)").arg(k), 120 + 480 * (k / 4), 1680 + 420 * (k % 4), 360, 360);
    Pic1[k]->setPixmap(lamp_picture());
    Pic1[k]->hide();
  }
  ui::place_twips(this, 0, 0, 8655, 3855);

  connect(com_signalbild, &QComboBox::currentIndexChanged, this, ui::guarded([this](int pos) {
            // Clearing the list reports -1, which is ignored. While AktGUI fills the list, update_
            // holds the refresh back until AktGUI's own Show_Aspect runs.
            if (pos < 0) return;
            bild_ = static_cast<Integer>(pos);
            if (!unbound_ && !update_) Show_Aspect();
          }));
  connect(txt_Adresse, &QLineEdit::textChanged, this, ui::guarded([this](const QString&) {
            if (update_ || unbound_) return;
            update_ = true;
            // The upper bound follows mode_ from Set_Mode, not the group's light mode: 2043 when
            // mode_ is 3, otherwise 510.
            const Integer a = Check_Text_Range(*txt_Adresse, 1, mode_ == 3 ? 2043 : 510);
            weva_->set_Zusatzadresse(g_, a);
            update_ = false;
          }));
  Weva_Signalbild->OutputChanged = [this](Integer, Integer o, bool on, bool blinken) {
    const Integer m = weva_->LichtMode(g_);
    if (m == 1 || m == 2) {
      // These modes edit each output's blink setting of the group, nothing else.
      weva_->set_Blinkzustand(g_, 0, o, blinken);
      return;
    }
    // In modes 0 and 3 a click stores the output's on state and blink state for the aspect chosen
    // in the list.
    weva_->set_Signalbildzustand(g_, bild_, o, on);
    weva_->set_Blinkzustand(g_, bild_, o, blinken);
  };
}

void UC_Mode0::Inject(std::shared_ptr<cls_Weva> weva, Integer index) {
  weva_ = std::move(weva);
  g_ = index;
  Frame1->setTitle(QString("Signal %1").arg(g_ + 1));
  // Only the bound group's eight outputs stay editable; the other group's outputs are disabled.
  for (Integer gr = 0; gr < 2; ++gr)
    for (Integer o = 0; o < 8; ++o) Weva_Signalbild->set_OutEnable(gr, o, gr == g_);
  AktGUI();
  // unbound_ is still set here, so selecting the first aspect only moves bild_ and does not redraw
  // the editor.
  if (com_signalbild->count() > 0) com_signalbild->setCurrentIndex(0);
  unbound_ = false;
}

void UC_Mode0::Fill_List(int n) {
  // An unchanged length keeps the list and its selection, so a repeated AktGUI in the same mode
  // keeps the chosen aspect.
  if (com_signalbild->count() == n) return;
  com_signalbild->clear();
  for (int k = 1; k <= n; ++k) com_signalbild->addItem(QString("Signalbild %1").arg(k));
  com_signalbild->setCurrentIndex(0);
}

void UC_Mode0::AktGUI() {
  update_ = true;
  lab_Adresse->setText(mode_ == 3 ? "Adresse (1-2043)" : "Adresse (1-510):");
  const Integer m = weva_->LichtMode(g_);
  Frame1->setTitle(QString("Signal %1  (Modus %2)").arg(g_ + 1).arg(m));
  // Modes 0 and 3 choose aspects from the list. Modes 1 and 2 work on aspect 0 only, so bild_ is
  // reset.
  const bool liste = m == 0 || m == 3;
  if (liste) Fill_List(m == 3 ? 32 : 8);
  else bild_ = 0;
  com_signalbild->setVisible(liste);
  lab_signalbilder->setVisible(liste);
  pic5->setVisible(liste);
  for (int k = 0; k < 8; ++k) pic[k]->setVisible(m == 1 && k / 4 == g_);
  for (int k = 0; k < 9; ++k) Pic1[k]->setVisible(m == 2 && k < 8);
  if (m == 0) Weva_Signalbild->Set_Mode(0);
  if (m == 1 || m == 2) Weva_Signalbild->Set_Mode(1);
  txt_Adresse->setText(QString::number(weva_->Zusatzadresse(g_)));
  Show_Aspect();
  update_ = false;
}

void UC_Mode0::Show_Aspect() {
  const Integer m = weva_->LichtMode(g_);
  if (m == 1 || m == 2) {
    for (Integer o = 0; o < 8; ++o) Weva_Signalbild->set_OutBlinken(g_, o, weva_->Blinkzustand(g_, 0, o));
    return;
  }
  // In mode 3 the editor mode depends on the aspect: indexes 0 to 15 use 0 and indexes 16 to 31
  // use 3, e.g. bild_ 20 (the 21st aspect) uses 3.
  if (m == 3) Weva_Signalbild->Set_Mode(bild_ < 16 ? 0 : 3);
  for (Integer o = 0; o < 8; ++o) {
    Weva_Signalbild->set_OutValue(g_, o, weva_->Signalbildzustand(g_, bild_, o));
    Weva_Signalbild->set_OutBlinken(g_, o, weva_->Blinkzustand(g_, bild_, o));
  }
}
