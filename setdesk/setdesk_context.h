#pragma once
// setdesk's program-wide state: the common part plus the CV-set database, its folders, the
// settings and the hooks of the parts that another piece of the program builds (transfers, the
// TL export, the script list and editor). An empty hook does nothing.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/context.h"
#include "common/platform/mod_monitor.h"
#include "common/project/cls_Sets_Coll.h"
#include "common/ui/windows/form_registry.h"
#include "setdesk/db/clsDBConn.h"

class frm_log;
class frm_comm;

namespace setdesk {
class Frm_Main;
class frm_Soundload_cls;
class Frm_Download;
}

class SetdeskContext : public CommonContext {
 public:
  SetdeskContext();
  ~SetdeskContext() override;

  // ---- folders and files (ending in "/"; Settings_Path, Shared_Data_Path and Documents_Path
  // are the common part's) ----
  std::string CVSets_Path;
  std::string Template_DB_Path;
  std::string Settings_File;
  std::string Database_Path;
  std::string Database_File;
  std::string StdSetdir;
  std::vector<std::string> Recent_Files;  // oldest first, each path once

  // ---- fixed transfer values and the current decoder (Comport, Max_CV, Lodra_Aktiv: common part) ----
  Integer Preamble_Anzahl = 10;
  Integer Timing_Soll = 50;
  Integer Akt_ResCV = 8;
  Byte Dec_Startbyte = 0;
  std::string Dec_Name;
  Long CVSet_Klasse = 0;
  std::array<std::string, 30> Tasten_Namen;

  // ---- script editor placement ----
  Long Script_Window_Height = 13665;
  Long Scriptwindow_Width = 12285;
  Long Scriptwindow_Left = 8250;
  Long Scriptwindow_Top = 2175;
  bool Scriptwindow_Max = false;
  bool Script_Info_Off = false;
  Long Script_Info_Pos = 3;
  bool Scriptwindow_Restore = true;
  bool Script_Open = false;  // the script editor is open

  // ---- main window geometry (twips), as the settings read and write it ----
  mod_monitor::Form_Geometry Main_Window{1200, 900, 15945, 8400, mod_monitor::vbNormal};

  // ---- database ----
  setdesk::clsDBConn DBConn;
  cls_Sets_Coll CVSets_Coll;

  // ---- transfers ----
  // Set by the transfer jobs window while a job runs: no second job starts and the main window
  // does not close.
  bool Download_Gestartet = false;
  // The user asked to abort the running transfer; every wait of the transport ends on it.
  bool Transfer_Abbruch = false;
  // Busy-loop count of the byte spacing, calibrated by the first connection of a run (0 = not yet).
  Long Timing_Counter = 0;
  // What the transport read of the decoder: serial number (CVs 250..253), version (CVs 7, 65).
  std::array<Byte, 4> Dec_Serial{};
  std::array<Byte, 2> Dec_Version{};
  // Whether all of the version, and all of the serial number, came from this decoder.
  bool Dec_Version_Read = false;
  bool Dec_Serial_Read = false;
  Long CVSet_Feature = 0;  // the decoder's CV-set feature code 1..7, 0 = no CV sets
  Long Job_Art = 0;        // the jobs window's last job: 2 decoder information, 3 write a set
  // The transport's serial host while a transport is connected.
  std::shared_ptr<setdesk::frm_Soundload_cls> Soundload_Host;

  // ---- windows ----
  setdesk::Frm_Main* main_window = nullptr;
  frm_log* log_window = nullptr;
  setdesk::Frm_Download* download_window = nullptr;  // the transfer jobs window while loaded
  ui::FormInstance<frm_comm> Frm_Comm;               // the port-search window, kept once made

  // ---- hooks of the transfer, export and script parts ----
  std::function<void()> Check_Comm_Port;
  std::function<void(Long set_id)> Start_Download_CVSet;
  std::function<void()> Start_Get_Decoderinfo;
  std::function<void(Integer mode, const std::string& file)> Export_TL_Project;
  std::function<void()> Show_Interface_Search;  // the settings window's "Suchen"
  std::function<void()> Redraw_Scripts;         // the script list refills itself
  // The script editor: open script n (with its caption) and close it as the program does
  // (closing mode 1); Script_Open tells whether it is open.
  std::function<void(Long n, const std::string& caption)> Show_Script_Editor;
  std::function<void()> Close_Script_Editor;
  // Refills the main window's recent-database menu (set by the main window).
  std::function<void()> Rebuild_Recent_Menu;
  // Unloads the search, jobs and editor windows at shutdown.
  std::function<void()> Unload_Other_Windows;
  // The transfer part's share of it: the jobs and search windows and the serial host.
  std::function<void()> Unload_Transfer_Windows;
  // Ends the program (the application's quit; tests record it).
  std::function<void()> Quit_Program;
};

namespace setdesk {
// The running setdesk's context (installed by main or a test fixture).
SetdeskContext& ctx();
// The program's end, after its event loop or on an early return, while the QApplication lives:
// its windows and then its context are released (ui::End_Program). Returns exit_code.
int End_Program(int exit_code);
}  // namespace setdesk
