#pragma once
// sounddesk's device menus and the windows behind them: the programmer search (frm_comm with
// sounddesk's search options), the loading window (frm_flash, which here builds the package from
// the project before it loads), the CV window (Frm_Download over the project's CV table) and the
// log window. The handlers only set the windows' public members and show them; the CV entries wait
// for the CV window with the event loop running.

#include <string>

#include "common/link/windows/frm_comm.h"
#include "common/link/windows/frm_download.h"
#include "common/link/windows/frm_flash.h"
#include "common/ui/windows/form_registry.h"
#include "common/ui/windows/frm_log.h"
#include "common/platform/vb.h"

class QMainWindow;

namespace sounddesk {

// Probes at "38400,N,8,1", ports named "Korva" or "Palo3" are marked before the probe, no answer
// leaves the last present port chosen.
devlink::CommWindowStyle Sounddesk_Comm_Style();

// The loading window of sounddesk: the common run with the package built from the project (unless
// a ready-made package or a reload is loaded), the decoder-line check that offers to switch the
// project, and no rail load of a TR project.
class Sound_Flash : public frm_flash {
  Q_OBJECT
 public:
  explicit Sound_Flash(QWidget* owner = nullptr);

  // The last package build of this run stopped without a complete package.
  bool Build_Failed = false;

  void Run_Sound_Load() override;
  // Compares the flash type of the decoder found on the line with this run's and offers to switch
  // the project's line when they differ.
  void Check_Family();
  void Ask_Switch_To_TQ();
  void Ask_Switch_To_TR();

 private:
  bool Connect_Project();
  void Build_Package();
};

// The program's device windows, each made on first use.
struct Device_Windows {
  ui::FormInstance<Sound_Flash> flash;
  ui::FormInstance<Frm_Download> download;
  ui::FormInstance<frm_comm> comm;
  ui::FormInstance<frm_log> log;
};
Device_Windows& Device_Forms();

// The package chosen for loading: "" when the dialog was cancelled or the file does not start
// with "SP" (text 383 then).
std::string Select_Package_File();
// Where the ready package is to be written ("" when cancelled); the project's name is proposed
// with ".ksq".
std::string Select_Package_Target();

void Program_Project();  // no question (Ctrl+Alt+X)
void mnu_flash_Click();
void mnu_flash_cv_Click();
void mnu_flash_temp_Click();
void mnu_read_to_use_Click();
void mnu_flash_susi_Click();
void mnu_read_cv_Click();
void mnu_Decodertyp_Abfragen_Click();
// The programmer search: modeless without Autoclose (menu), modal with Autoclose (start menu).
void mnu_comm_Click();
void Programmer_Search();
// Shows the log window (its copy ends every line with CR alone).
void Show_Log();

// Fills the main window's device hooks, menu entries and keys.
void Attach_Device_Windows(QMainWindow& main);

}  // namespace sounddesk
