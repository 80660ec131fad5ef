#pragma once
// The command-station window ("Zentrale"): switches the track output of the DCC interface on and
// off, applies the global stop, opens cabs and the accessory windows, and in the wide layout
// (ExtendedCab) runs the re-rail search, the test broadcasts and the pacing interval. It keeps the
// open cabs (Fahrpulte) and follows the link's announcements, so a device that vanishes shows
// "Nicht verbunden".
//
// One window exists at a time (cvdesk::Zentrale()); creating the link loads it hidden. Closing it
// closes the cabs (and then the accessory and log windows), switches the output off and unloads it.

#include <QMainWindow>
#include <QPointer>
#include <string>
#include <vector>

#include "common/platform/ticks.h"
#include "common/platform/vb.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class CrystalButton;
class Fahrpult;
struct Zentrale_Hooks;
namespace dcc { class Command_Station; }

class frm_zentrale : public QMainWindow {
  Q_OBJECT
 public:
  explicit frm_zentrale(dcc::Command_Station& station);
  ~frm_zentrale() override;

  // ---- controls ----
  QPushButton* chk_Spg = nullptr;  // track power, a two-picture check box
  QPushButton* chk_SSP = nullptr;  // global stop, a two-picture check box
  CrystalButton* cmd_open_cab = nullptr;
  CrystalButton* cmd_open_weichen = nullptr;
  CrystalButton* cmd_open_extweichen = nullptr;
  CrystalButton* cmd_Weva_Konfig = nullptr;
  QLabel* lab_status = nullptr;
  QPushButton* cmd_debug = nullptr;
  QGroupBox* Frame11 = nullptr;
  QPushButton* cmd_suche = nullptr;
  QPushButton* cmd_suche2 = nullptr;
  QPlainTextEdit* txt_Abkipp = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* txt_intervall = nullptr;
  QLabel* Label3 = nullptr;
  QGroupBox* Frame5 = nullptr;
  QPushButton* cmd_sammelstop = nullptr;
  QGroupBox* Frame1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* cmd_Systemzeit = nullptr;
  QPushButton* cmd_boot_einstieg = nullptr;
  QWidget* Picture1 = nullptr;
  QAction* mnu_hardreset = nullptr;
  QAction* mnu_Log = nullptr;
  ticks::Timer Timer_wait;

  // ---- state ----
  Integer DCC_Intervall = 20;
  Integer MaxSpeed = 0;
  std::vector<QPointer<Fahrpult>> Fahrpulte;

  // ---- operations ----
  // Placement, captions and button states; with the program closing the window unloads at once.
  void Form_Load();
  // Opens a cab on the first address at or above the one asked for that no open cab uses, and
  // connects the output; returns that address.
  Integer Open_Cab(Integer adresse);
  void Open_WeichenCab(Integer unused);
  void Close_Cab(Fahrpult* cab);
  void Close_All_Cab();
  void GetMaxSpeed();
  void FlushRxStr();
  void RC_Aufgleis(Integer adresse, Integer zeit);

  // ---- event handlers ----
  void chk_Spg_Click();
  void chk_SSP_Click();
  void cmd_Systemzeit_Click();
  void Command2_Click();
  void mnu_hardreset_Click();
  void cmd_debug_Click();
  void cmd_suche_Click(bool xf2);
  void txt_intervall_Change();

  // True while a power switch (connect or disconnect) runs.
  bool Busy() const { return busy_ > 0; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  bool Connect_DCC();
  void Disconnect_DCC();
  void Show_Connect_State(bool running);
  void Show_Sammelstop_State();
  void Wait_Timer(int ms);
  void Queue_Hardreset();
  void Build_Controls();
  void Apply_Texts();
  const Zentrale_Hooks& hooks() const;

  dcc::Command_Station& st_;
  bool wired_ = false;
  bool closing_ = false;
  bool wait_over_ = false;
  int busy_ = 0;
};
