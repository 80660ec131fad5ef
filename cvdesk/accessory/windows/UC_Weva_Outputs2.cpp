/*
 * Draws sixteen output lamps, keeps their states and turns a mouse press on a lamp into a state
 * change. Each output k is group k / 8, output k % 8 and has an on, a blink and an enabled flag.
 * Draw picks one of five pictures from these flags and the display mode, then stores it in shown_.
 * Setters change one flag and redraw; Click changes flags as the mode says, redraws and then
 * raises OutputChanged. The constructor draws every lamp before any output is enabled, so all
 * lamps start with the not-available cross.
 */
#include "cvdesk/accessory/windows/UC_Weva_Outputs2.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <stdexcept>

#include "common/ui/handler_guard.h"
#include "common/ui/windows/twips_place.h"

namespace {

constexpr int kSize = 20;  // pixels of a lamp picture

// The four lamp pictures: lit, blinking (lit with a dashed halo), selected, not available.
QPixmap output_lamp(UC_Weva_Outputs2::Bild b) {
  QPixmap p(kSize, kSize);
  p.fill(Qt::transparent);
  // Leer is a fully transparent picture, so an enabled output that is off shows nothing.
  if (b == UC_Weva_Outputs2::Bild::Leer) return p;
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  switch (b) {
    case UC_Weva_Outputs2::Bild::On:
      g.setPen(QPen(Qt::black, 1));
      g.setBrush(QColor(255, 220, 0));
      g.drawEllipse(3, 3, 14, 14);
      break;
    case UC_Weva_Outputs2::Bild::Blink:
      g.setPen(QPen(QColor(255, 140, 0), 2, Qt::DotLine));
      g.drawEllipse(1, 1, 18, 18);
      g.setPen(QPen(Qt::black, 1));
      g.setBrush(QColor(255, 160, 0));
      g.drawEllipse(5, 5, 10, 10);
      break;
    case UC_Weva_Outputs2::Bild::Sel:
      g.setPen(QPen(Qt::black, 1));
      g.setBrush(QColor(60, 120, 255));
      g.drawRect(3, 3, 14, 14);
      break;
    default:
      g.setPen(QPen(QColor(150, 150, 150), 2));
      g.drawLine(4, 4, 16, 16);
      g.drawLine(16, 4, 4, 16);
      break;
  }
  return p;
}

}  // namespace

UC_Weva_Outputs2::UC_Weva_Outputs2(QWidget* parent) : QWidget(parent) {
  setObjectName("UC_Weva_Outputs2");
  for (int k = 0; k < 16; ++k) {
    // Lamps sit 450 twips apart: lamp 15 starts at 60 + 6750 = 6810, and the control is 60 + 7200
    // = 7260 twips wide.
    const int left = 60 + 450 * k;
    auto* pic = ui::make_twips<QLabel>(this, QString("PicOutput(%1)").arg(k), left, 60, 360, 360);
    pic->setFrameShape(QFrame::Box);
    pic->setAlignment(Qt::AlignCenter);
    pic->installEventFilter(this);
    PicOutput[static_cast<std::size_t>(k)] = pic;
    auto* num = ui::make_twips<QLabel>(this, QString("lab_fa_num(%1)").arg(k), left, 450, 360, 240);
    num->setAlignment(Qt::AlignHCenter);
    num->setText(QString::number(k));
    lab_fa_num[static_cast<std::size_t>(k)] = num;
    Draw(static_cast<std::size_t>(k));
  }
  ui::place_twips(this, 0, 0, 60 + 450 * 16, 720);
}

std::size_t UC_Weva_Outputs2::index(Integer gruppe, Integer ausgang) {
  if (gruppe < 0 || gruppe > 1 || ausgang < 0 || ausgang > 7) throw std::out_of_range("Index out of range");
  // Group 1, output 3 gives index 11; the range check above keeps every index within the sixteen
  // entries.
  return static_cast<std::size_t>(gruppe * 8 + ausgang);
}

bool UC_Weva_Outputs2::OutEnable(Integer g, Integer a) const { return enabled_[index(g, a)]; }
bool UC_Weva_Outputs2::OutValue(Integer g, Integer a) const { return on_[index(g, a)]; }
bool UC_Weva_Outputs2::OutBlinken(Integer g, Integer a) const { return blink_[index(g, a)]; }

void UC_Weva_Outputs2::set_OutEnable(Integer g, Integer a, bool enable) {
  const std::size_t k = index(g, a);
  enabled_[k] = enable;
  // Disabling also turns the output off, but its blink flag stays as it was.
  if (!enable) on_[k] = false;
  Draw(k);
}

void UC_Weva_Outputs2::set_OutValue(Integer g, Integer a, bool value) {
  const std::size_t k = index(g, a);
  on_[k] = value;
  Draw(k);
}

void UC_Weva_Outputs2::set_OutBlinken(Integer g, Integer a, bool value) {
  const std::size_t k = index(g, a);
  blink_[k] = value;
  Draw(k);
}

void UC_Weva_Outputs2::set_OutValueGruppe(Integer g, Integer value) {
  // Bit a of value sets output a: value 5 turns outputs 0 and 2 on and the other six off.
  for (Integer a = 0; a < 8; ++a) set_OutValue(g, a, ((value >> a) & 1) != 0);
}

void UC_Weva_Outputs2::Draw(std::size_t k) {
  Bild b = Bild::Leer;
  // A disabled output always shows the cross. Mode 1 shows every enabled output, blinking or
  // steady, whatever its on flag. The other modes show only outputs that are on: mode 2 as
  // selected, mode 0 blinking when its blink flag is set, any other mode steady. An enabled output
  // that is off stays Leer.
  if (!enabled_[k]) b = Bild::Disabled;
  else if (mode_ == 1) b = blink_[k] ? Bild::Blink : Bild::On;
  else if (on_[k]) b = mode_ == 2 ? Bild::Sel : (mode_ == 0 && blink_[k]) ? Bild::Blink : Bild::On;
  shown_[k] = b;
  PicOutput[k]->setPixmap(output_lamp(b));
}

void UC_Weva_Outputs2::Click(int k) {
  const auto i = static_cast<std::size_t>(k);
  // A click on a disabled output changes nothing and raises no event.
  if (!enabled_[i]) return;
  // Mode 0 steps off, on, blinking, then off again; mode 1 toggles only the blink flag; any other
  // mode toggles only the on flag.
  if (mode_ == 0) {
    if (!on_[i]) {
      on_[i] = true;
      blink_[i] = false;
    } else if (!blink_[i]) {
      blink_[i] = true;
    } else {
      on_[i] = false;
      blink_[i] = false;
    }
  } else if (mode_ == 1) {
    blink_[i] = !blink_[i];
  } else {
    on_[i] = !on_[i];
  }
  Draw(i);
  // The event carries the states after the click; lamp 11 reports group 1, output 3.
  if (OutputChanged) OutputChanged(static_cast<Integer>(k / 8), static_cast<Integer>(k % 8), on_[i], blink_[i]);
}

bool UC_Weva_Outputs2::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress) {
    for (int k = 0; k < 16; ++k)
      if (watched == PicOutput[static_cast<std::size_t>(k)]) {
        // The press on a lamp is consumed here, so the label itself never sees it.
        ui::run_guarded([this, k] { Click(k); });
        return true;
      }
  }
  return QWidget::eventFilter(watched, e);
}
