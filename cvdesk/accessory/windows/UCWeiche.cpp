/*
 * A two-sided turnout panel whose labels, buttons and radio buttons sit at positions given in
 * twips. It keeps a value of 0 or 1 for each side and reports every change through Switched. In
 * pair mode pressing a side sets it to 1 and the other to 0; in single mode pressing flips only
 * that side. The radio buttons set the mode, and showing the widget resets it to pair mode.
 */
#include "cvdesk/accessory/windows/UCWeiche.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "common/ui/handler_guard.h"
#include "common/ui/windows/twips_place.h"

namespace {
const QString kMark = QString(QChar(0x25CF));  // the filled mark of a switched-on button
}

UCWeiche::UCWeiche(QWidget* parent) : QWidget(parent) {
  setObjectName("Weiche");
  const char* seite[2] = {"Links", "Rechts"};
  const char* colour[2] = {"background-color: rgb(255,128,128);", "background-color: rgb(128,255,128);"};
  for (int i = 0; i < 2; ++i) {
    const QString n = QString("(%1)").arg(i);
    lab_seite[i] = ui::make_twips<QLabel>(this, "lab_seite" + n, 120 + 900 * i, 60, 840, 255);
    lab_seite[i]->setText(seite[i]);
    cmd_Switch[i] = ui::make_twips<QPushButton>(this, "cmd_Switch" + n, 120 + 900 * i, 330, 780, 555);
    cmd_Switch[i]->setStyleSheet(colour[i]);
    QFont f = cmd_Switch[i]->font();
    f.setPointSize(12);
    cmd_Switch[i]->setFont(f);
    lab_taste[i] = ui::make_twips<QLabel>(this, "lab_taste" + n, 120 + 900 * i, 930, 780, 255);
    lab_taste[i]->setAlignment(Qt::AlignHCenter);
    opt_Funktion[i] = ui::make_twips<QRadioButton>(this, "opt_Funktion" + n, 120, 1560 + 270 * i, 1740, 255);
    opt_Funktion[i]->setText(i == 0 ? "Paarfunktion" : "Einzelfunktion");
    connect(cmd_Switch[i], &QPushButton::clicked, this, ui::guarded([this, i](bool) { Switch(static_cast<Integer>(i)); }));
    // Only the radio button that becomes checked sets the flag, so the other one unchecking does
    // not undo it.
    connect(opt_Funktion[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) einzel_ = i == 1;
    });
  }
  lab_adresse = ui::make_twips<QLabel>(this, "lab_adresse", 120, 1230, 1740, 255);
  lab_adresse->setText("Unteradresse 0");
  // Fires toggled, so einzel_ starts out false.
  opt_Funktion[0]->setChecked(true);
  ui::place_twips(this, 0, 0, 1950, 2160);
  set_UAdress(0);
}

void UCWeiche::Change_Adr(Integer adresse) {
  lab_adresse->setText(QString("Unteradr=%1   Adr=%2").arg(uadress_).arg(adresse));
}

void UCWeiche::set_UAdress(Integer u) {
  uadress_ = u;
  // Sub-address u labels the keys F(2u+1) and F(2u+2); u=2 gives F5 and F6.
  lab_taste[0]->setText(QString("F%1").arg(2 * u + 1));
  lab_taste[1]->setText(QString("F%1").arg(2 * u + 2));
}

void UCWeiche::set_Value(Integer i, Integer v) {
  // i & 1 picks the side, so i=3 sets side 1.
  value_[static_cast<std::size_t>(i & 1)] = v;
  Refresh(i);
}

void UCWeiche::Switch(Integer i) {
  const auto k = static_cast<std::size_t>(i & 1);
  if (einzel_) {
    value_[k] = static_cast<Integer>(1 - value_[k]);
  } else {
    value_[k] = 1;
    // In pair mode the other side is cleared, but only the pressed side is reported.
    value_[1 - k] = 0;
  }
  Refresh(i);
}

void UCWeiche::Refresh(Integer i) {
  const auto k = static_cast<std::size_t>(i & 1);
  // Pair mode redraws both captions; single mode redraws only side k.
  for (std::size_t j = 0; j < 2; ++j)
    if (!einzel_ || j == k) cmd_Switch[j]->setText(value_[j] == 1 ? kMark : QString());
  Integer seite = i & 1;
  Integer zustand = value_[k];
  // Reports the side and that side's value; the other side's change in pair mode is not reported.
  if (Switched) Switched(seite, zustand);
}

// Checks the other radio button, and its toggled handler then flips einzel_.
void UCWeiche::Switch_Einzel() { opt_Funktion[einzel_ ? 0 : 1]->setChecked(true); }

void UCWeiche::showEvent(QShowEvent* e) {
  // The mode returns to pair while the radio buttons keep their checked state.
  einzel_ = false;
  QWidget::showEvent(e);
}
