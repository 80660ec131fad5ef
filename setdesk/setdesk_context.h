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
#include "setdesk/db/clsDBConn.h"

class frm_log;

namespace setdesk {
class Frm_Main;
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

  // ---- windows ----
  setdesk::Frm_Main* main_window = nullptr;
  frm_log* log_window = nullptr;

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
  // Ends the program (the application's quit; tests record it).
  std::function<void()> Quit_Program;
};

namespace setdesk {
// The running setdesk's context (installed by main or a test fixture).
SetdeskContext& ctx();
}  // namespace setdesk
