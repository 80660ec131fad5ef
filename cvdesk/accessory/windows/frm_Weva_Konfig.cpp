/*
 * Edits the CV image of an accessory decoder, held in a shared cls_Weva, and sends each change to
 * the decoder. A side panel and four tab pages write through the image's setters. The image
 * reports changes back through ChangeCV, ChangeCVBit and UpdateGUI, which log them, update the
 * overview window and queue POM writes as Prog_Modus says. Refresh_GUI copies the image into the
 * controls inside filling, whose GUI_Update flag keeps the handlers from writing back. Laden_Aktiv
 * is set during set-up and file loading so that the image's events send nothing; the menu also
 * saves and opens CV list files and programs every CV.
 */
#include "cvdesk/accessory/windows/frm_Weva_Konfig.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>

#include "common/dcc/dcc_station.h"
#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/ui/handler_guard.h"
#include "common/ui/mod_functions.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/form_registry.h"
#include "common/ui/windows/sstab.h"
#include "common/ui/windows/twips_place.h"
#include "cvdesk/accessory/cls_Weva.h"
#include "cvdesk/accessory/weva_cv_file.h"
#include "cvdesk/accessory/windows/UCWeiche.h"
#include "cvdesk/accessory/windows/UC_CVReadWrite.h"
#include "cvdesk/accessory/windows/UC_Mode0.h"
#include "cvdesk/accessory/windows/UC_Mode4.h"
#include "cvdesk/accessory/windows/UC_ToggleSW.h"
#include "cvdesk/accessory/windows/UC_Weva_Motor.h"
#include "cvdesk/accessory/windows/accessory_windows.h"
#include "cvdesk/accessory/windows/frm_Weichen.h"
#include "cvdesk/accessory/windows/frm_Weichen_change_Adr.h"
#include "cvdesk/accessory/windows/frm_prog_Weva.h"
#include "cvdesk/accessory/windows/frm_show_Weva_Konfig.h"
#include "cvdesk/accessory/windows/weva_lists.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"

namespace {

constexpr int kSideW = 4395;  // twips
constexpr int kTabLeft = 4560, kTabTop = 120, kTabW = 12450, kTabH = 9300;
// The accessory broadcast output address, used by Send_CV in Prog_Modus 1.
constexpr Integer kAccBroadcast = 2044;
constexpr char kFilter[] = "Alle (*.csv, *.txt)|*.csv;*.txt|CV-Set (*.csv)|*.csv;*.txt";

QGroupBox* frame(QWidget* parent, const char* name, const QString& title, int l, int t, int w, int h) {
  auto* f = ui::make_twips<QGroupBox>(parent, name, l, t, w, h);
  f->setTitle(title);
  return f;
}

template <class W>
W* captioned(QWidget* parent, const QString& name, const QString& text, int l, int t, int w, int h) {
  auto* c = ui::make_twips<W>(parent, name, l, t, w, h);
  c->setText(text);
  return c;
}

// A list with its label in front, one row of a frame.
QComboBox* list_row(QWidget* f, const char* name, const QString& label, int top, int label_w = 1935) {
  // The label sits 30 twips lower to line up with its list, which starts 60 twips after the label
  // ends.
  captioned<QLabel>(f, QString("lab_") + name, label, 120, top + 30, label_w, 255);
  return ui::make_twips<QComboBox>(f, name, 120 + label_w + 60, top, 1695, 315);
}

QString U(const char* s) { return QString::fromUtf8(s); }

}  // namespace

template <class F>
void frm_Weva_Konfig::filling(F f) {
  // GUI_Update stays true while f runs and gets its old value back afterwards, so a filling nested
  // in another keeps the outer flag set. The handlers check GUI_Update, so the control changes
  // made by f are not written back into the image.
  const bool old = GUI_Update;
  GUI_Update = true;
  f();
  GUI_Update = old;
}

frm_Weva_Konfig::frm_Weva_Konfig(dcc::Command_Station& station) : st_(station) {
  setObjectName("frm_Weva_Konfig");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Weva Konfigurator");
  auto* body = new QWidget(this);
  body->setObjectName("body");
  setCentralWidget(body);
  QMenu* menu = menuBar()->addMenu("Konfiguration");
  menu->setObjectName("mnu_Konfiguration");
  mnu_speichern = menu->addAction("Speichern");
  mnu_open = menu->addAction(U("Öffnen"));
  mnu_show_Konfig = menu->addAction("Anzeigen");
  mnu_prog_all_CVs = menu->addAction("In Weva programmieren");
  mnu_speichern->setObjectName("mnu_speichern");
  mnu_open->setObjectName("mnu_open");
  mnu_show_Konfig->setObjectName("mnu_show_Konfig");
  mnu_prog_all_CVs->setObjectName("mnu_prog_all_CVs");

  // The side panel and the tab pages must exist before Init_Controls fills their lists and hands
  // the image to the motor and signal controls.
  Build_Side_Panel();
  SSTab1 = new ui::SSTab(4, body);
  SSTab1->setObjectName("SSTab1");
  ui::place_twips(SSTab1, kTabLeft, kTabTop, kTabW, kTabH);
  SSTab1->setTabText(0, "Weichen 1 - 2");
  SSTab1->setTabText(1, U("Lichtausgänge"));
  SSTab1->setTabText(2, U("Lichtausgänge 0 - 7"));
  SSTab1->setTabText(3, U("Lichtausgänge 8 - 15"));
  Build_Turnout_Page();
  Build_Light_Page();
  Build_Signal_Pages();
  body->setMinimumSize(twips::to_px(kTabLeft + kTabW + 120), twips::to_px(kTabTop + kTabH + 120));
  resize(body->minimumSize() + QSize(0, menuBar()->sizeHint().height()));

  connect(mnu_speichern, &QAction::triggered, this, ui::guarded([this](bool) { mnu_speichern_Click(); }));
  connect(mnu_open, &QAction::triggered, this, ui::guarded([this](bool) { mnu_open_Click(); }));
  connect(mnu_show_Konfig, &QAction::triggered, this, ui::guarded([this](bool) { mnu_show_Konfig_Click(); }));
  connect(mnu_prog_all_CVs, &QAction::triggered, this, ui::guarded([this](bool) { mnu_prog_all_CVs_Click(); }));
  connect(SSTab1, &ui::SSTab::tabClicked, this, ui::guarded([this](int) { Place_Signal_Controls(); }));

  // Set-up.
  Laden_Aktiv = true;
  // These start values match the address box text and the first programming-mode button.
  Prog_Adresse = 3;
  Prog_Modus = 0;
  // Laden_Aktiv is set around this set-up, so the image's change events neither log nor send while
  // the controls are filled.
  Init_Controls();
  Refresh_GUI();
  Laden_Aktiv = false;

  // The window sees the function keys before its controls.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  // Children are filtered as well as the window, so the function keys reach eventFilter whichever
  // control has focus.
  installEventFilter(this);
}

frm_Weva_Konfig::~frm_Weva_Konfig() {
  // The callbacks are cleared because other holders of the shared image, such as the motor and
  // signal controls, may keep it alive, and it must not call into this window once it is gone.
  delete overview_.data();
  delete progress_.data();
  if (Weva) {
    Weva->ChangeCV = nullptr;
    Weva->ChangeCVBit = nullptr;
    Weva->UpdateGUI = nullptr;
  }
}

// ---- building ----

void frm_Weva_Konfig::Build_Side_Panel() {
  QWidget* body = centralWidget();
  auto* f_mode = frame(body, "Frame_Prog", U("Programmierung über"), 120, 120, kSideW - 120, 1155);
  const char* modes[3] = {"Decoderadresse", "Broadcast Adr", "Broadcast 0"};
  for (int i = 0; i < 3; ++i) {
    opt_prog_mode[i] = captioned<QRadioButton>(f_mode, QString("opt_prog_mode(%1)").arg(i), modes[i], 120, 300 + 255 * i,
                                               kSideW - 480, 255);
    // The button index is the Prog_Modus that Send_CV switches on: 0 decoder address, 1 broadcast
    // output, 2 locomotive broadcast.
    connect(opt_prog_mode[i], &QRadioButton::clicked, this, ui::guarded([this, i](bool) { Prog_Modus = i; }));
  }
  opt_prog_mode[0]->setChecked(true);
  auto* f_adr = frame(body, "Frame_Adresse", "Decoderadresse", 120, 1380, kSideW - 120, 795);
  txt_progadresse = ui::make_twips<QLineEdit>(f_adr, "txt_progadresse", 120, 360, 1095, 315);
  txt_progadresse->setText("3");
  cmd_change_address = captioned<QPushButton>(f_adr, "cmd_change_address", U("Ändern"), 1335, 330, 1095, 375);
  auto* f_sp = frame(body, "Frame_Sperre", "Programmiersperre", 120, 2280, kSideW - 120, 915);
  chk_CV144[6] = captioned<QCheckBox>(f_sp, "chk_CV144(6)", "Servicemode Sperre", 120, 330, kSideW - 480, 255);
  chk_CV144[7] = captioned<QCheckBox>(f_sp, "chk_CV144(7)", "Update Sperre", 120, 600, kSideW - 480, 255);
  auto* f_rc = frame(body, "Frame_Railcom", "Railcom", 120, 3300, kSideW - 120, 1155);
  chk_railcom29 = captioned<QCheckBox>(f_rc, "chk_railcom29", "Ein/Aus", 120, 330, kSideW - 480, 255);
  for (int i = 0; i < 2; ++i)
    chk_railcom28[i] = captioned<QCheckBox>(f_rc, QString("chk_railcom28(%1)").arg(i), QString("Kanal %1").arg(i + 1), 360,
                                            600 + 255 * i, kSideW - 720, 255);
  UC_CVRW = new UC_CVReadWrite(body);
  UC_CVRW->setObjectName("UC_CVRW");
  ui::place_twips(UC_CVRW, 120, 4560, 4155, 975);

  connect(txt_progadresse, &QLineEdit::textChanged, this, ui::guarded([this](const QString&) { txt_progadresse_Change(); }));
  connect(cmd_change_address, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_change_address_Click(); }));
  // The two lock boxes write bits 6 and 7 of CV 144, matching their array indexes.
  for (int bit : {6, 7})
    connect(chk_CV144[bit], &QCheckBox::clicked, this,
            ui::guarded([this, bit](bool on) { Weva->set_CV_Bit(144, static_cast<Integer>(bit), on); }));
  // Channel boxes 0 and 1 are bits 0 and 1 of CV 28.
  for (int i = 0; i < 2; ++i)
    connect(chk_railcom28[i], &QCheckBox::clicked, this,
            ui::guarded([this, i](bool on) { Weva->set_CV_Bit(28, static_cast<Integer>(i), on); }));
  connect(chk_railcom29, &QCheckBox::clicked, this, ui::guarded([this](bool on) {
            // RailCom on or off is bit 3 of CV 29; the channel boxes can be changed only while it
            // is on.
            for (QCheckBox* c : chk_railcom28) c->setEnabled(on);
            Weva->set_CV_Bit(29, 3, on);
          }));
  UC_CVRW->ProgCV = [this](Long cv, Integer wert) {
    // Slot 1 sends the RailCom answer to this window's panel rather than to the turnout window.
    st_.Railcom.WeichenCVDest = 1;
    Send_CV(cv, wert);
  };
  UC_CVRW->ReadCV = [this](Long cv) {
    UC_CVRW->ClearCVWert();
    st_.Railcom.WeichenCVDest = 1;
    // Reads go to the decoder address whatever Prog_Modus is, as ten identical packets per
    // request.
    for (int k = 0; k < 10; ++k)
      st_.DCC_Aussendung.Add_DCC_to_FIFO(st_.DCC_Commands.Acc_POM_Read(Prog_Adresse * 4, cv, 0));
  };
}

void frm_Weva_Konfig::Build_Turnout_Page() {
  QWidget* page = SSTab1->page(0);
  for (int p = 0; p < 2; ++p) {
    auto* f = frame(page, p == 0 ? "Frame_Weiche1" : "Frame_Weiche2", U("Ausgänge Weiche %1").arg(p + 1), 120,
                    420 + 3720 * p, 7095, 3615);
    Motor[p] = new UC_Weva_Motor(f);
    Motor[p]->setObjectName(QString("UC_Weva_Motor(%1)").arg(p));
    Motor[p]->move(twips::to_px(120), twips::to_px(300));
    // A new impulse time or pair/single choice in either motor control can change which option
    // frames apply.
    Motor[p]->Changed = [this] { ui::run_guarded([this] { Update_Option_Frames(); }); };
  }
  const int x = 7335, w = kTabW - 7335 - 120;
  Frame_Blinken = frame(page, "Frame_Blinken", "Blinken Zykluszeiten", x, 420, w, 1095);
  com_Einzeit = list_row(Frame_Blinken, "com_Einzeit", "Einzeit:", 330);
  com_Auszeit = list_row(Frame_Blinken, "com_Auszeit", "Auszeit:", 690);
  Frame_PowerOn = frame(page, "Frame_PowerOn", "Power-On Impuls an Weiche nach Einschalten", x, 1620, w, 735);
  com_PowerOnImpuls = ui::make_twips<QComboBox>(Frame_PowerOn, "com_PowerOnImpuls", 120, 330, 2115, 315);
  Frame_Motor = frame(page, "Frame_Motor", "Motor Optionen", x, 2460, w, 1455);
  com_MotorAnlauf = list_row(Frame_Motor, "com_MotorAnlauf", "Anlaufzeit", 330);
  com_MotorAuslauf = list_row(Frame_Motor, "com_MotorAuslauf", "Auslaufzeit", 690);
  com_MotorSpeed = list_row(Frame_Motor, "com_MotorSpeed", "Geschwindigkeit", 1050);
  Frame_Lampen = frame(page, "Frame_Lampen", "Lampen Optionen", x, 4020, w, 1815);
  com_Aufglimmzeit = list_row(Frame_Lampen, "com_Aufglimmzeit", "Aufglimmzeit", 330);
  com_Aufglimmdelay = list_row(Frame_Lampen, "com_Aufglimmdelay", U("Aufglimmverzögerung"), 690);
  com_Abglimmzeit = list_row(Frame_Lampen, "com_Abglimmzeit", "Abglimmzeit", 1050);
  com_Helligkeit = list_row(Frame_Lampen, "com_Helligkeit", "Helligkeit", 1410);

  connect(com_Einzeit, &QComboBox::currentIndexChanged, this, ui::guarded([this](int pos) {
            // A position below 0 comes from an emptied list and is skipped; GUI_Update skips
            // changes made while filling.
            if (!GUI_Update && pos >= 0) Weva->set_BlinkenEinzeit(static_cast<Integer>(pos));
          }));
  connect(com_Auszeit, &QComboBox::currentIndexChanged, this, ui::guarded([this](int pos) {
            if (!GUI_Update && pos >= 0) Weva->set_BlinkenAuszeit(static_cast<Integer>(pos));
          }));
  // The list position is the CV value written. Show_Turnout_Page reads the same CVs back from its
  // own copy of this table, so the two tables must change together.
  const std::pair<QComboBox*, Long> lists[] = {
      {com_PowerOnImpuls, 37}, {com_MotorAnlauf, 43},  {com_MotorAuslauf, 44}, {com_MotorSpeed, 45},
      {com_Aufglimmzeit, 34},  {com_Aufglimmdelay, 35}, {com_Abglimmzeit, 36},  {com_Helligkeit, 39}};
  for (const auto& [list, cv] : lists)
    connect(list, &QComboBox::currentIndexChanged, this, ui::guarded([this, cv = cv](int pos) {
              if (!GUI_Update && pos >= 0) Weva->set_CV_Wert(cv, static_cast<Integer>(pos));
            }));
}

void frm_Weva_Konfig::Build_Light_Page() {
  QWidget* page = SSTab1->page(1);
  const char* modes[5] = {"1 Signal / 8 Signalbilder / 8 Ausgänge", "4 rot/grün Signale", "8 Einzelfunktionen",
                          "1 Signal / 32 Signalbilder / 8 Ausgänge / ext.Adr",
                          "4 Signale / 8 Signalbilder / Wählbare Ausgänge"};
  for (int grp = 0; grp < 2; ++grp) {
    auto* f = frame(page, grp == 0 ? "Frame_Mode1" : "Frame_Mode2", grp == 0 ? "Modus Ausgang 0 - 7" : "Modus Ausgang 8 - 15", 120,
                    420 + 1680 * grp, 5655, 1575);
    auto& opts = grp == 0 ? opt_Mode_1 : opt_Mode_2;
    for (int i = 0; i < 5; ++i) {
      opts[i] = captioned<QRadioButton>(f, QString(grp == 0 ? "opt_Mode_1(%1)" : "opt_Mode_2(%1)").arg(i), U(modes[i]), 120,
                                        300 + 240 * i, 5415, 240);
      connect(opts[i], &QRadioButton::clicked, this, ui::guarded([this, grp](bool) {
                if (GUI_Update) return;
                auto& o = grp == 0 ? opt_Mode_1 : opt_Mode_2;
                // The mode number is the index of the checked button among that group's five.
                Weva->set_LichtMode(static_cast<Integer>(grp), Get_Option_Index(o));
              }));
    }
  }
  auto* f_lo = frame(page, "Frame_Lmp_Optionen", "Lampen Optionen", 120, 3780, 5655, 1455);
  com_Lmp_Aufglimmzeit = list_row(f_lo, "com_Lmp_Aufglimmzeit", "Aufglimmzeit", 330);
  com_Lmp_Aufglimmdelay = list_row(f_lo, "com_Lmp_Aufglimmdelay", U("Einschaltverzögerung"), 690);
  com_Lmp_Abglimmzeit = list_row(f_lo, "com_Lmp_Abglimmzeit", "Abglimmzeit", 1050);
  auto* f_tn = frame(page, "Frame_TagNacht", "Tag / Nacht Helligkeitsumschaltung", 120, 5340, 5655, 1095);
  captioned<QLabel>(f_tn, "lab_nacht_adresse", "Adresse", 120, 360, 1935, 255);
  txt_nacht_adresse = ui::make_twips<QLineEdit>(f_tn, "txt_nacht_adresse", 2115, 330, 855, 315);
  txt_nacht_adresse->setText("3");
  com_Nacht_Helligkeit = list_row(f_tn, "com_Nacht_Helligkeit", "Helligkeitsreduktion", 690);

  auto* f_h = frame(page, "Frame_Helligkeit", "Lampen Helligkeit", 5895, 420, 4095, 5715);
  captioned<QLabel>(f_h, "lab_weva_ausgaenge", U("Weva Ausgänge"), 120, 300, 1800, 255);
  captioned<QLabel>(f_h, "lab_0_prozent", "0%", 600, 570, 600, 255);
  auto* l100 = captioned<QLabel>(f_h, "lab_100_prozent", "100%", 3255, 570, 600, 255);
  l100->setAlignment(Qt::AlignRight);
  for (int k = 0; k < 16; ++k) {
    captioned<QLabel>(f_h, QString("lab_pwm(%1)").arg(k), QString::number(k), 120, 840 + 300 * k, 420, 255);
    auto* s = ui::make_twips<QSlider>(f_h, QString("sli_licht_pwm(%1)").arg(k), 600, 840 + 300 * k, 3255, 255);
    s->setOrientation(Qt::Horizontal);
    s->setRange(1, 63);
    sli_licht_pwm[static_cast<std::size_t>(k)] = s;
    connect(s, &QSlider::valueChanged, this, ui::guarded([this, k](int v) {
              // Slider value v writes 4 v + 3, so 1 gives 7 and 63 gives 255; Show_Light_Page
              // turns the CV back the other way.
              if (!GUI_Update) Weva->set_CV_Wert(128 + k, static_cast<Integer>(4 * v + 3));
            }));
  }
  auto* f_led = frame(page, "Frame_LED", U("LED / Lämpchen"), 10110, 420, kTabW - 10110 - 120, 4815);
  captioned<QLabel>(f_led, "lab_led_kopf", U("Ausg.    LED/ Lämpchen"), 120, 300, kTabW - 10110 - 360, 255);
  for (int k = 0; k < 16; ++k) {
    auto* t = new UC_ToggleSW(f_led);
    t->setObjectName(QString("ToggleSWLed(%1)").arg(k));
    t->move(twips::to_px(120), twips::to_px(600 + 240 * k));
    ToggleSWLed[static_cast<std::size_t>(k)] = t;
    t->Changed = [this, k](Integer) {
      ui::run_guarded([this, k] {
        // Output k is CV 145 + k / 8, bit k % 8, so output 10 is CV 146, bit 2. A toggle value of
        // 1 sets the bit.
        Weva->set_CV_Bit(145 + k / 8, static_cast<Integer>(k % 8), ToggleSWLed[static_cast<std::size_t>(k)]->Value() == 1);
      });
    };
  }
  const std::pair<QComboBox*, Long> lists[] = {
      {com_Lmp_Aufglimmzeit, 147}, {com_Lmp_Aufglimmdelay, 148}, {com_Lmp_Abglimmzeit, 149}, {com_Nacht_Helligkeit, 74}};
  for (const auto& [list, cv] : lists)
    connect(list, &QComboBox::currentIndexChanged, this, ui::guarded([this, cv = cv](int pos) {
              if (!GUI_Update && pos >= 0) Weva->set_CV_Wert(cv, static_cast<Integer>(pos));
            }));
  connect(txt_nacht_adresse, &QLineEdit::textChanged, this, ui::guarded([this](const QString&) {
            if (GUI_Update) return;
            // filling sets GUI_Update, so a rewrite of the box by the range check or a refresh
            // from the image cannot re-enter this handler.
            filling([this] { Weva->set_TagNachtAdresse(Check_Text_Range(*txt_nacht_adresse, 1, 510)); });
          }));
}

void frm_Weva_Konfig::Build_Signal_Pages() {
  for (int g = 0; g < 2; ++g) {
    QWidget* page = SSTab1->page(2 + g);
    Mode0[g] = new UC_Mode0(page);
    Mode0[g]->setObjectName(QString("UC_Mode0(%1)").arg(g));
    Mode4[g] = new UC_Mode4(page);
    Mode4[g]->setObjectName(QString("UC_Mode4(%1)").arg(g));
  }
  Place_Signal_Controls();
}

void frm_Weva_Konfig::Place_Signal_Controls() {
  const int tab = SSTab1->currentIndex();
  // Only the two signal pages need placing, tab 2 for group 0 and tab 3 for group 1. Both controls
  // on the page get their place, and Show_Signal_Pages decides which of them shows.
  if (tab != 2 && tab != 3) return;
  ui::place_twips(Mode0[tab - 2], 360, 540, 8655, 8415);
  ui::place_twips(Mode4[tab - 2], 360, 720, 8655, 8415);
}

// ---- set-up ----

void frm_Weva_Konfig::Init_Controls() {
  filling([this] {
    SSTab1->setCurrentIndex(0);
    Init_Turnout_Page();
    Init_Light_Page();
    Inject_Signal_Controls();
  });
}

void frm_Weva_Konfig::Init_Turnout_Page() {
  // Each set-up makes a fresh image and hooks its three events to this window. It must exist
  // before the motors here and the signal controls after them are handed it.
  Weva = std::make_shared<cls_Weva>();
  Weva->ChangeCV = [this](Long cv, Integer wert) { Weva_ChangeCV(cv, wert); };
  Weva->ChangeCVBit = [this](Long cv, Integer bit, Integer wert) { Weva_ChangeCVBit(cv, bit, wert); };
  Weva->UpdateGUI = [this] { Refresh_GUI(); };
  for (int p = 0; p < 2; ++p) Motor[p]->Inject(Weva, static_cast<Integer>(p));
  weva_lists::Fill_PowerOn(*com_PowerOnImpuls);
  weva_lists::Fill_T16(*com_Einzeit);
  weva_lists::Fill_T16(*com_Auszeit);
  weva_lists::Fill_T255(*com_MotorAnlauf, "Ohne");
  weva_lists::Fill_T255(*com_MotorAuslauf, "Ohne");
  weva_lists::Fill_P256(*com_MotorSpeed);
  weva_lists::Fill_T255(*com_Aufglimmzeit, "Ohne");
  weva_lists::Fill_T255(*com_Aufglimmdelay, "Ohne");
  weva_lists::Fill_T255(*com_Abglimmzeit, "Ohne");
  weva_lists::Fill_P256(*com_Helligkeit);
}

void frm_Weva_Konfig::Init_Light_Page() {
  for (int k = 0; k < 16; ++k) {
    ToggleSWLed[static_cast<std::size_t>(k)]->set_Text(QString::number(k));
    ToggleSWLed[static_cast<std::size_t>(k)]->set_Value(0);
  }
  weva_lists::Fill_T255(*com_Lmp_Aufglimmzeit, "Ohne");
  weva_lists::Fill_T255(*com_Lmp_Aufglimmdelay, "Ohne");
  weva_lists::Fill_T255(*com_Lmp_Abglimmzeit, "Ohne");
  weva_lists::Fill_P256(*com_Nacht_Helligkeit);
}

void frm_Weva_Konfig::Inject_Signal_Controls() {
  for (int g = 0; g < 2; ++g) {
    Mode0[g]->Inject(Weva, static_cast<Integer>(g));
    Mode4[g]->Inject(Weva, static_cast<Integer>(g));
  }
}

// ---- refresh ----

void frm_Weva_Konfig::Refresh_GUI() {
  filling([this] {
    Show_Check_Boxes();
    Show_Turnout_Page();
    Show_Light_Page();
    Show_Signal_Pages();
  });
}

void frm_Weva_Konfig::Show_Check_Boxes() {
  chk_CV144[6]->setChecked(Weva->CV_Bit(144, 6) == 1);
  chk_CV144[7]->setChecked(Weva->CV_Bit(144, 7) == 1);
  chk_railcom28[0]->setChecked(Weva->CV_Bit(28, 0) == 1);
  chk_railcom28[1]->setChecked(Weva->CV_Bit(28, 1) == 1);
  chk_railcom29->setChecked(Weva->CV_Bit(29, 3) == 1);
  // The channel boxes follow the RailCom bit, as the click handler does.
  for (QCheckBox* c : chk_railcom28) c->setEnabled(chk_railcom29->isChecked());
}

void frm_Weva_Konfig::Show_Turnout_Page() {
  weva_lists::Select(*com_Einzeit, Weva->BlinkenEinzeit());
  weva_lists::Select(*com_Auszeit, Weva->BlinkenAuszeit());
  const std::pair<QComboBox*, Long> lists[] = {
      {com_PowerOnImpuls, 37}, {com_MotorAnlauf, 43},  {com_MotorAuslauf, 44}, {com_MotorSpeed, 45},
      {com_Aufglimmzeit, 34},  {com_Aufglimmdelay, 35}, {com_Abglimmzeit, 36},  {com_Helligkeit, 39}};
  for (const auto& [list, cv] : lists) weva_lists::Select(*list, Weva->CV_Wert(cv));
  for (Integer p = 0; p < 2; ++p) {
    UC_Weva_Motor& m = *Motor[static_cast<std::size_t>(p)];
    m.Set_UA(Weva->Get_UA(p));
    m.Set_IZ(Weva->Get_IZ(p));
    m.Set_Einzel(Weva->Get_Einzel(p));
    m.Set_Input(0, Weva->Get_Input(static_cast<Integer>(2 * p)));
    m.Set_Input(1, Weva->Get_Input(static_cast<Integer>(2 * p + 1)));
    m.set_InputMode(Weva->InputMode(p));
    m.set_BlinkenOn(0, Weva->BlinkenOn(p, 0));
    m.set_BlinkenOn(1, Weva->BlinkenOn(p, 1));
    m.set_BlinkenInv(0, Weva->BlinkenInv(p, 0));
    m.set_BlinkenInv(1, Weva->BlinkenInv(p, 1));
    // The motor's L/R inversion is bit p of CV 38.
    m.Set_Invers(Weva->CV_Bit(38, p));
  }
  // Runs after the motors are set, so the option frames match their impulse times and pair
  // choices.
  Update_Option_Frames();
}

void frm_Weva_Konfig::Show_Light_Page() {
  const Integer m0 = Weva->LichtMode(0), m1 = Weva->LichtMode(1);
  // A mode outside 0 to 4 leaves that group's buttons as they were.
  if (m0 >= 0 && m0 <= 4) opt_Mode_1[static_cast<std::size_t>(m0)]->setChecked(true);
  if (m1 >= 0 && m1 <= 4) opt_Mode_2[static_cast<std::size_t>(m1)]->setChecked(true);
  const std::pair<QComboBox*, Long> lists[] = {
      {com_Lmp_Aufglimmzeit, 147}, {com_Lmp_Aufglimmdelay, 148}, {com_Lmp_Abglimmzeit, 149}, {com_Nacht_Helligkeit, 74}};
  for (const auto& [list, cv] : lists) weva_lists::Select(*list, Weva->CV_Wert(cv));
  for (int k = 0; k < 16; ++k) {
    // The inverse of 4 v + 3: CV 255 gives 63, while CV 0 gives -3 / 4, which truncates to 0 and
    // is then raised to 1.
    const int v = (Weva->CV_Wert(128 + k) - 3) / 4;
    sli_licht_pwm[static_cast<std::size_t>(k)]->setValue(std::clamp(v, 1, 63));
    ToggleSWLed[static_cast<std::size_t>(k)]->set_Value(Weva->CV_Bit(145 + k / 8, static_cast<Integer>(k % 8)));
  }
}

void frm_Weva_Konfig::Show_Signal_Pages() {
  for (Integer g = 0; g < 2; ++g) {
    const Integer m = Weva->LichtMode(g);
    UC_Mode0& m0 = *Mode0[static_cast<std::size_t>(g)];
    UC_Mode4& m4 = *Mode4[static_cast<std::size_t>(g)];
    // Modes 0 to 3 use the mode-0 control with that mode set, and mode 4 uses the mode-4 control;
    // any other value changes neither.
    if (m >= 0 && m <= 3) {
      m4.hide();
      m0.show();
      m0.Set_Mode(m);
      m0.AktGUI();
    } else if (m == 4) {
      m0.hide();
      m4.show();
      m4.AktGUI();
    }
  }
}

void frm_Weva_Konfig::Update_Option_Frames() {
  const Integer z0 = Weva->Get_IZ(0), z1 = Weva->Get_IZ(1), e0 = Weva->Get_Einzel(0), e1 = Weva->Get_Einzel(1);
  // Motor and power-on options apply when either pair has an impulse time and pair function; lamp
  // options apply when either has no impulse time or single function. Times 0 and 5 with both
  // pairs in pair function show all three frames.
  const bool motor = (z1 > 0 && e1 == 0) || (z0 > 0 && e0 == 0);
  Frame_Motor->setVisible(motor);
  Frame_PowerOn->setVisible(motor);
  Frame_Lampen->setVisible(z0 == 0 || e0 == 1 || z1 == 0 || e1 == 1);
}

// ---- the image's events ----

void frm_Weva_Konfig::Log(const std::string& line) { st_.Log.Print_List(line); }

frm_show_Weva_Konfig* frm_Weva_Konfig::Overview() const { return overview_; }
frm_prog_Weva* frm_Weva_Konfig::Progress() const { return progress_; }

frm_show_Weva_Konfig& frm_Weva_Konfig::Overview_Window() {
  // Made on first use and kept, so the change events update it even while it is not shown.
  if (!overview_) overview_ = new frm_show_Weva_Konfig;
  return *overview_;
}

void frm_Weva_Konfig::Weva_ChangeCV(Long cv, Integer wert) {
  // Image changes made while loading a file or setting up are neither logged nor sent.
  if (Laden_Aktiv) return;
  Log("Weva CV " + std::to_string(cv) + "=" + std::to_string(wert));
  Overview_Window().ChangeCV(cv, wert);
  Send_CV(cv, wert);
}

void frm_Weva_Konfig::Weva_ChangeCVBit(Long cv, Integer bit, Integer wert) {
  if (Laden_Aktiv) return;
  // The log and the overview get the whole byte after the change, but only the changed bit is
  // queued. It always goes to the decoder address, whatever Prog_Modus is, and only while the link
  // runs.
  const Integer v = Weva->CV_Wert(cv);
  Log("Weva CV " + std::to_string(cv) + "=" + std::to_string(v));
  Overview_Window().ChangeCV(cv, v);
  if (st_.Comm.Send_DCC_Active()) st_.Acc_POM_Bit_Queue.Add_CV_Write(static_cast<Integer>(Prog_Adresse * 4), cv, bit, wert);
}

void frm_Weva_Konfig::Send_CV(Long cv, Integer wert) {
  // Without a running link nothing is queued at all.
  if (!st_.Comm.Send_DCC_Active()) return;
  switch (Prog_Modus) {
    case 0:
      st_.Acc_POM_Queue.Add_CV_Write(static_cast<Integer>(Prog_Adresse * 4), cv, wert);
      break;
    case 1:
      st_.Acc_POM_Queue.Add_CV_Write(kAccBroadcast, cv, wert);
      break;
    case 2:
      // Mode 2 writes through the locomotive POM queue to address 0.
      st_.Lok_POM_Queue.Add_CV_Write(0, cv, wert);
      break;
    default:
      break;
  }
}

void frm_Weva_Konfig::Weichen_CV_Read_Antwort(Integer wert) {
  UC_CVRW->SetCVWert(wert);
  Log("RC CV: " + std::to_string(wert));
}

// ---- side panel ----

void frm_Weva_Konfig::txt_progadresse_Change() {
  const QString t = txt_progadresse->text().trimmed();
  // Only plain digits count: "12a" or an empty box turns red and keeps the last good address,
  // while " 7 " is trimmed and taken.
  bool ok = !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
  const int v = ok ? t.toInt(&ok) : 0;
  if (ok && v >= 1 && v <= 511) {
    Prog_Adresse = static_cast<Integer>(v);
    txt_progadresse->setStyleSheet("");
  } else {
    txt_progadresse->setStyleSheet("background-color: rgb(255,100,100);");
  }
}

void frm_Weva_Konfig::cmd_change_address_Click() {
  {
    // The scope ends the dialog before the box is read; when accepted, the dialog has written the
    // new address into txt_progadresse.
    frm_Weichen_change_Adr dlg(this);
    dlg.txt_adresse->setText(txt_progadresse->text());
    dlg.Set_return_string(txt_progadresse);
    dlg.exec();
  }
  try {
    // Runs whatever the dialog did, with the text the box now holds; a value CInt cannot hold
    // skips the call and leaves the image as it was.
    Weva->set_Hauptadresse(vb::CInt(vb::Val(txt_progadresse->text().toStdString())));
  } catch (const vb::OverflowError&) {
  }
  // CV 1 and CV 9 hold the address, so both are logged and shown in the overview.
  for (Long cv : {1, 9}) {
    Log("Weva CV " + std::to_string(cv) + "=" + std::to_string(Weva->CV_Wert(cv)));
    Overview_Window().ChangeCV(cv, Weva->CV_Wert(cv));
  }
}

void frm_Weva_Konfig::mnu_prog_all_CVs_Click() {
  // Without a link the user is told, and nothing is queued.
  if (!st_.Comm.Send_DCC_Active()) {
    common_ctx().dialogs().message("Keine Verbindung zu Lodra!", "Error", ui::MsgIcon::Critical);
    return;
  }
  // The progress window is made once and then reused.
  if (!progress_) progress_ = new frm_prog_Weva;
  progress_->show();
  progress_->set_CV_Coll(&st_.Acc_POM_Queue);
  // Each CV of the image goes through Send_CV, so Prog_Modus decides the address; the progress
  // count is the accessory queue's length once all are queued.
  for (const auto& c : Weva->CV().NewEnum()) Send_CV(c->Num, c->Wert);
  progress_->Start(static_cast<Integer>(st_.Acc_POM_Queue.Count()));
}

void frm_Weva_Konfig::mnu_show_Konfig_Click() {
  frm_show_Weva_Konfig& w = Overview_Window();
  w.show();
  w.raise();
  // Shown first, then handed the current image through Inject.
  w.Inject(Weva);
}

// ---- CV list files ----

namespace {

// The start folder of both file dialogs: the standard CV folder, else the last, else the project's.
std::string cv_folder() {
  auto& c = cvdesk::ctx();
  // Later assignments win, so StdCvdir comes first, then LastCvdir, then Projektdir.
  std::string dir = c.Projektdir;
  if (!c.LastCvdir.empty()) dir = c.LastCvdir;
  if (!c.StdCvdir.empty()) dir = c.StdCvdir;
  return dir;
}

// The chosen file when it may be read or written; LastCvdir follows the choice in any case.
std::optional<std::string> checked_name(const std::optional<std::string>& chosen) {
  if (!chosen || chosen->empty()) return std::nullopt;
  // LastCvdir follows even a name that is then refused as not a CV list.
  cvdesk::ctx().LastCvdir = Get_Path(*chosen);
  if (!Is_CV_List_Name(*chosen)) return std::nullopt;
  return chosen;
}

ui::FileRequest cv_request() {
  ui::FileRequest r;
  r.initial_folder = cv_folder();
  r.filter = kFilter;
  return r;
}

std::string with_number(std::string text, long n) {
  const auto at = text.find("%1");
  // Only the first %1 is replaced.
  if (at != std::string::npos) text.replace(at, 2, std::to_string(n));
  return text;
}

}  // namespace

void frm_Weva_Konfig::mnu_open_Click() {
  const auto name = checked_name(common_ctx().dialogs().open_file(cv_request()));
  if (!name) return;
  // Laden_Aktiv keeps each loaded CV from being logged and sent.
  Laden_Aktiv = true;
  Weva_Load_Result r;
  try {
    r = Load_CV_File(*Weva, *name);
  } catch (...) {
    // On an exception the controls are refreshed and the flag is cleared before the exception goes
    // on to the caller.
    Refresh_GUI();
    Laden_Aktiv = false;
    throw;
  }
  Refresh_GUI();
  Laden_Aktiv = false;
  // The controls already show whatever was loaded; a stopped_at above 0 names where loading
  // stopped.
  if (!r.opened)
    common_ctx().dialogs().message(OwnText("weva_cv_file_unreadable") + "\n" + *name, "Error",
                                   ui::MsgIcon::Exclamation);
  else if (r.stopped_at > 0)
    common_ctx().dialogs().message(with_number(OwnText("weva_cv_file_stopped"), r.stopped_at), "Error",
                                   ui::MsgIcon::Exclamation);
}

void frm_Weva_Konfig::mnu_speichern_Click() {
  ui::FileRequest req = cv_request();
  // csv becomes the extension when the user types none.
  req.default_ext = "csv";
  const auto name = checked_name(common_ctx().dialogs().save_file(req));
  if (!name) return;
  if (Save_CV_File(*Weva, *name) != safe_file::Failure::None)
    common_ctx().dialogs().message("Fehler beim Speichern!", "Error", ui::MsgIcon::Critical);
}

// ---- keys and unload ----

bool frm_Weva_Konfig::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusIn && watched == txt_nacht_adresse) txt_nacht_adresse->selectAll();
  if (e->type() != QEvent::KeyPress) return QMainWindow::eventFilter(watched, e);
  const int key = static_cast<QKeyEvent*>(e)->key();
  const bool f1_8 = key >= Qt::Key_F1 && key <= Qt::Key_F8;
  const bool f9_12 = key >= Qt::Key_F9 && key <= Qt::Key_F12;
  // Keys other than F1 to F12 go their normal way.
  if (!f1_8 && !f9_12) return QMainWindow::eventFilter(watched, e);
  // The keys act on the turnout window, made unshown when it is not loaded; nothing here may fail.
  try {
    // F1 to F8 switch the turnout window's controls in pairs and F9 to F12 toggle their single
    // function, as in that window itself; the window is made hidden when it is missing.
    frm_Weichen& w = cvdesk::Weichen();
    if (f1_8) w.Weiche[static_cast<std::size_t>((key - Qt::Key_F1) / 2)]->Switch(static_cast<Integer>((key - Qt::Key_F1) % 2));
    else w.Weiche[static_cast<std::size_t>(key - Qt::Key_F9)]->Switch_Einzel();
  } catch (...) {
  }
  // The key is consumed even when switching failed.
  return true;
}

void frm_Weva_Konfig::closeEvent(QCloseEvent* e) {
  // The progress and overview windows close with this one.
  Unload_Form_By_Name("frm_prog_Weva");
  Unload_Form_By_Name("frm_show_Weva_Konfig");
  if (Weva) {
    Weva->ChangeCV = nullptr;
    Weva->ChangeCVBit = nullptr;
    Weva->UpdateGUI = nullptr;
    // Detaching the callbacks and dropping the image stop its events from reaching this window
    // after the close.
    Weva.reset();
  }
  if (Frm_Main* m = cvdesk::ctx().frm_main) {
    // Focus goes back to the main window when there is one.
    m->activateWindow();
    m->setFocus();
  }
  e->accept();
}
