/*
 * Builds the turnout window for one accessory decoder address and turns its buttons, function keys
 * and CV panel into packets for the command station. base_ holds the address from the address box;
 * the four turnout controls, the NOP and POM test buttons and the CV panel all derive their packet
 * addresses from it. Address edits pass through txt_adresse_Change, which checks the box against 1
 * to 511 and relabels the controls; the first show runs it once. Key presses from every control
 * built in the constructor reach eventFilter first.
 */
#include "cvdesk/accessory/windows/frm_Weichen.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "common/dcc/dcc_station.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"
#include "cvdesk/accessory/windows/UCWeiche.h"
#include "cvdesk/accessory/windows/UC_CVReadWrite.h"
#include "cvdesk/accessory/windows/frm_Weichen_change_Adr.h"
#include "cvdesk/shell/cvdesk_context.h"

namespace {
constexpr int kWeichenNarrowW = 8250;  // twips; hides the test buttons
// Wide enough for the POM and NOP buttons, which start at 8370 twips and are 1170 wide.
constexpr int kWeichenWideW = 9690;
constexpr int kWeichenHeight = 3480;
constexpr int kWeicheTop = 1140;
}  // namespace

frm_Weichen::frm_Weichen(dcc::Command_Station& station) : QWidget(nullptr), st_(station) {
  setObjectName("frm_Weichen");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Weichenpult");

  Frame_Adresse = ui::make_twips<QGroupBox>(this, "Frame_Adresse", 120, 60, 1950, 975);
  Frame_Adresse->setTitle("Adresse");
  txt_adresse = ui::make_twips<QLineEdit>(Frame_Adresse, "txt_adresse", 120, 510, 855, 315);
  txt_adresse->setText("3");
  cmd_aendern = ui::make_twips<QPushButton>(Frame_Adresse, "cmd_aendern", 1050, 480, 780, 375);
  cmd_aendern->setText(QString::fromUtf8("Ändern"));

  Panel = new UC_CVReadWrite(this);
  Panel->setObjectName("Panel");
  ui::place_twips(Panel, 2190, 60, 4155, 975);

  const char* pom[3] = {"POM N", "POM A", "POM E"};
  for (int k = 0; k < 3; ++k) {
    cmd_POM[k] = ui::make_twips<QPushButton>(this, QString("cmd_POM(%1)").arg(k), 8370, 570 + 450 * k, 1170, 375);
    cmd_POM[k]->setText(pom[k]);
  }
  cmd_NOP = ui::make_twips<QPushButton>(this, "cmd_NOP", 8370, 120, 1170, 375);
  cmd_NOP->setText("NOP");

  // Load: control 0 from the design, 1 to 3 made beside it.
  const bool wide = cvdesk::ctx().ExtendedCab;
  for (int i = 0; i < 4; ++i) {
    Weiche[i] = new UCWeiche(this);
    Weiche[i]->setObjectName(QString("Weiche(%1)").arg(i));
    // Only the first control is placed in twips; each further one is moved in pixels to the right
    // edge of the one before it.
    const int left = i == 0 ? 120 : 0;
    if (i == 0) ui::place_twips(Weiche[i], left, kWeicheTop, 1950, 2160);
    else Weiche[i]->move(Weiche[i - 1]->x() + Weiche[i - 1]->width(), Weiche[i - 1]->y());
    Weiche[i]->set_UAdress(static_cast<Integer>(i));
    Weiche[i]->Switched = [this, i](Integer seite, Integer zustand) {
      st_.DCC_Aussendung.Add_DCC_to_FIFO(
          st_.DCC_Commands.Cmd_Acc_Basic(static_cast<Integer>(4 * base_ + i), seite, zustand));
    };
  }
  ui::place_twips(this, 0, 0, wide ? kWeichenWideW : kWeichenNarrowW, kWeichenHeight);
  setFixedSize(size());
  // The handler is connected only below, so base_ takes the box's start text here.
  base_ = static_cast<Integer>(vb::Val(txt_adresse->text().toStdString()));

  connect(txt_adresse, &QLineEdit::textChanged, this, ui::guarded([this](const QString&) { txt_adresse_Change(); }));
  connect(cmd_aendern, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_aendern_Click(); }));
  connect(cmd_NOP, &QPushButton::clicked, this,
          ui::guarded([this](bool) { st_.DCC_Aussendung.Add_DCC_to_FIFO(st_.DCC_Commands.Acc_NOP(static_cast<Integer>(4 * base_))); }));
  connect(cmd_POM[0], &QPushButton::clicked, this, ui::guarded([this](bool) {
            // Each test button queues its packet three times, writing value 2, 4 or 6 into CV 3;
            // POM E passes the bare address, the other two four times it.
            for (int k = 0; k < 3; ++k) st_.DCC_Aussendung.Add_DCC_to_FIFO(st_.DCC_Commands.Acc_POM_Prog(4 * base_, 3, 2));
          }));
  connect(cmd_POM[1], &QPushButton::clicked, this, ui::guarded([this](bool) {
            for (int k = 0; k < 3; ++k) st_.DCC_Aussendung.Add_DCC_to_FIFO(st_.DCC_Commands.Acc_POM_Prog_old(4 * base_, 3, 4));
          }));
  connect(cmd_POM[2], &QPushButton::clicked, this, ui::guarded([this](bool) {
            for (int k = 0; k < 3; ++k) st_.DCC_Aussendung.Add_DCC_to_FIFO(st_.DCC_Commands.Acc_POM_Prog_Ext(base_, 3, 6));
          }));
  Panel->ProgCV = [this](Long, Integer) { Write_CV(); };
  Panel->ReadCV = [this](Long) { Read_CV(); };

  // The window sees the function keys before any of its controls.
  installEventFilter(this);
  // Only widgets that exist at this point get the filter; a control added later would not see the
  // function keys first.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

frm_Weichen::~frm_Weichen() = default;

void frm_Weichen::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Only the first show relabels the controls, once all of them are built.
  if (activated_) return;
  activated_ = true;
  ui::run_guarded([this] { txt_adresse_Change(); });
}

void frm_Weichen::txt_adresse_Change() {
  // updating_ keeps the handler from running again should the range check write the box while it
  // runs.
  if (updating_) return;
  updating_ = true;
  base_ = Check_Text_Range(*txt_adresse, 1, 511);
  // Base address 3 labels the four controls 9, 10, 11 and 12.
  for (int i = 0; i < 4; ++i) Weiche[i]->Change_Adr(static_cast<Integer>(4 * base_ - 3 + i));
  updating_ = false;
}

bool frm_Weichen::eventFilter(QObject* watched, QEvent* e) {
  // Falls through, so the focus event still reaches the box.
  if (e->type() == QEvent::FocusIn && watched == txt_adresse) txt_adresse->selectAll();
  if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, e);
  const int key = static_cast<QKeyEvent*>(e)->key();
  // F1 to F8 map in pairs onto the four controls: F1 and F2 switch control 0 to sides 0 and 1,
  // while F5 gives n = 4, control 2, side 0. The key is consumed.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F8) {
    const int n = key - Qt::Key_F1;
    ui::run_guarded([&] { Weiche[n / 2]->Switch(static_cast<Integer>(n % 2)); });
    return true;
  }
  if (key >= Qt::Key_F9 && key <= Qt::Key_F12) {
    // F9 to F12 toggle pair and single function of controls 0 to 3.
    ui::run_guarded([&] { Weiche[key - Qt::Key_F9]->Switch_Einzel(); });
    return true;
  }
  return QWidget::eventFilter(watched, e);
}

void frm_Weichen::Weichen_CV_Read_Antwort(Integer wert) {
  Panel->SetCVWert(wert);
  st_.Log.Print_List("RC CV: " + std::to_string(wert));
}

void frm_Weichen::FP_Send_CV(Long cv, Integer wert) {
  st_.Acc_POM_Queue.Add_CV_Write(static_cast<Integer>(4 * base_), cv, wert);
}

void frm_Weichen::Paint_Schreiben(bool red) {
  Panel->cmd_schreiben->setStyleSheet(red ? "background-color: rgb(255,100,100);" : "");
}

void frm_Weichen::Write_CV() {
  Paint_Schreiben(true);
  // Without a CV number or value nothing is queued and the write button stays red; it turns back
  // only once the write is queued.
  if (Panel->CV_Nummer() == 0 || Panel->txt_cv->text().isEmpty() || Panel->txt_wert->text().isEmpty()) return;
  // Routes the RailCom answer to this window, slot 0 of the station's answer table.
  st_.Railcom.WeichenCVDest = 0;
  FP_Send_CV(Panel->CV_Nummer(), Panel->CV_Wert());
  Paint_Schreiben(false);
  Panel->txt_wert->selectAll();
  Panel->txt_wert->setFocus();
}

void frm_Weichen::Read_CV() {
  Paint_Schreiben(true);
  if (Panel->CV_Nummer() == 0 || Panel->txt_cv->text().isEmpty()) return;
  Panel->ClearCVWert();
  st_.Railcom.WeichenCVDest = 0;
  // Queues ten identical read packets at four times base_.
  for (int k = 0; k < 10; ++k)
    st_.DCC_Aussendung.Add_DCC_to_FIFO(st_.DCC_Commands.Acc_POM_Read(4 * base_, Panel->CV_Nummer(), 0));
  Paint_Schreiben(false);
}

void frm_Weichen::cmd_aendern_Click() {
  frm_Weichen_change_Adr dlg(this);
  dlg.txt_adresse->setText(txt_adresse->text());
  // When accepted, the dialog writes the new address into this box, which runs txt_adresse_Change
  // through textChanged.
  dlg.Set_return_string(txt_adresse);
  dlg.exec();
}
