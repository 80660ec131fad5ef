/*
 * Builds the extended-accessory window, with an address box and 32 aspect buttons. Each button
 * queues one extended accessory packet for the address last taken from the box. adresse_ follows
 * the box through txt_adresse_Change, which checks it against 1 to 2043.
 */
#include "cvdesk/accessory/windows/frm_Weichen_ext.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include "common/dcc/dcc_station.h"
#include "common/platform/vb.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"

namespace {
constexpr int kOptLeft = 120, kOptTop = 300, kColumn = 1200, kRow = 225;  // a row an option button's height apart
}

frm_Weichen_ext::frm_Weichen_ext(dcc::Command_Station& station) : QWidget(nullptr), st_(station) {
  setObjectName("frm_Weichen_ext");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Extended Weichen");
  Frame1 = ui::make_twips<QGroupBox>(this, "Frame1", 120, 60, 1800, 735);
  Frame1->setTitle("Weichenadresse");
  txt_adresse = ui::make_twips<QLineEdit>(Frame1, "txt_adresse", 120, 300, 1095, 315);
  Frame2 = ui::make_twips<QGroupBox>(this, "Frame2", 120, 900, 4995, 2175);
  Frame2->setTitle("Aspect");
  for (int i = 0; i < 32; ++i) {
    // Buttons fill four columns of eight: button 10 lands in column 1, row 2, at 1320 and 750
    // twips.
    auto* o = ui::make_twips<QRadioButton>(Frame2, QString("Opt_Aspect(%1)").arg(i), kOptLeft + kColumn * (i / 8),
                                           kOptTop + kRow * (i % 8), 1170, kRow);
    o->setText(QString("Aspect %1").arg(i + 1));
    Opt_Aspect[static_cast<std::size_t>(i)] = o;
    connect(o, &QRadioButton::clicked, this, ui::guarded([this, i](bool) {
              // The aspect sent is the button index, one below its caption, so Aspect 1 sends 0.
              st_.DCC_Aussendung.Add_DCC_to_FIFO(st_.DCC_Commands.Cmd_Acc_Ext(adresse_, static_cast<Integer>(i)));
            }));
  }
  ui::place_twips(this, 0, 0, 5355, 3195);
  setFixedSize(size());
  txt_adresse->setText("1");
  // setText above runs before any handler is connected, so the start address is read here.
  adresse_ = static_cast<Integer>(vb::Val(txt_adresse->text().toStdString()));
  connect(txt_adresse, &QLineEdit::textChanged, this, ui::guarded([this](const QString&) { txt_adresse_Change(); }));
}

void frm_Weichen_ext::txt_adresse_Change() {
  // updating_ keeps the handler from running again should the range check write the box.
  if (updating_) return;
  updating_ = true;
  adresse_ = Check_Text_Range(*txt_adresse, 1, 2043);
  updating_ = false;
}
