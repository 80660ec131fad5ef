/*
 * Sends a new address to every accessory decoder through the broadcast output and hands that
 * address back to the box its caller named. The address is split over CV 1 and CV 9, and each
 * write is queued five times. Input outside 1 to 510 sends nothing and leaves the dialog open.
 */
#include "cvdesk/accessory/windows/frm_Weichen_change_Adr.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cmath>

#include "common/dcc/dcc_station.h"
#include "common/platform/vb.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/twips_place.h"
#include "cvdesk/dcc/windows/dcc_windows.h"

namespace {
constexpr int kBroadcast = 2044;  // first output of accessory address 511: every decoder takes it
}

frm_Weichen_change_Adr::frm_Weichen_change_Adr(QWidget* owner) : QDialog(owner) {
  setObjectName("frm_Weichen_change_Adr");
  setWindowTitle(QString::fromUtf8("Decoderadresse ändern"));
  Label1 = ui::make_twips<QLabel>(this, "Label1", 240, 240, 3600, 255);
  Label1->setText("Neue Decoderadresse (1-510)");
  txt_adresse = ui::make_twips<QLineEdit>(this, "txt_adresse", 240, 540, 1095, 315);
  Label2 = ui::make_twips<QLabel>(this, "Label2", 240, 1020, 3600, 255);
  Label2->setText("Achtung!");
  Label3 = ui::make_twips<QLabel>(this, "Label3", 240, 1290, 4200, 255);
  Label3->setText(QString::fromUtf8("Es werden alle Decoder am Gleis geändert"));
  cmd_aendern = ui::make_twips<QPushButton>(this, "cmd_aendern", 240, 1740, 2700, 435);
  cmd_aendern->setText(QString::fromUtf8("Decoderadresse Ändern"));
  ui::place_twips(this, 0, 0, 4680, 2430);
  setFixedSize(size());
  connect(cmd_aendern, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_aendern_Click(); }));
}

void frm_Weichen_change_Adr::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Deferred to the event loop, so the selection is made once the show has been handled.
  QTimer::singleShot(0, txt_adresse, [this] { txt_adresse->selectAll(); });
}

void frm_Weichen_change_Adr::cmd_aendern_Click() {
  // Any number the decoders cannot take is refused alike, however large.
  const double v = vb::Val(txt_adresse->text().toStdString());
  // The negated test also refuses NaN, which would pass a plain out-of-range test.
  if (!(v >= 1 && v <= 510)) return;
  const Integer a = vb::CInt(v);
  if (a < 1 || a > 510) return;
  dcc::Command_Station& st = cvdesk::Station();
  // Address 300 writes 300 & 63 = 44 into CV 1, and (300 & 0x7C0) / 64 = 4, the bits from 64
  // upward, into CV 9.
  for (int k = 0; k < 5; ++k) st.DCC_Aussendung.Add_DCC_to_FIFO(st.DCC_Commands.Acc_POM_Prog(kBroadcast, 1, static_cast<Byte>(a & 63)));
  for (int k = 0; k < 5; ++k)
    st.DCC_Aussendung.Add_DCC_to_FIFO(st.DCC_Commands.Acc_POM_Prog(kBroadcast, 9, static_cast<Byte>((a & 0x7C0) / 64)));
  // Only a valid address reaches the caller's box and closes the dialog.
  if (return_box_) return_box_->setText(QString::number(a));
  accept();
}
