#pragma once
// Program-wide state. Each program owns one context object derived from CommonContext; common/
// code reaches the shared part through common_ctx(), a program its own type through its accessor
// (cvdesk::ctx() and so on). Tests start every case from a fresh context.
//
// Areas add their program-wide values below their own heading; keep each block to its area.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/mod_monitor.h"
#include "common/platform/vb.h"

namespace ui { class Dialogs; }
namespace devlink { class LogList; }
class cls_project;
class cls_Lokset;
class cls_undo_coll;
class cls_script_coll;

class CommonContext {
 public:
  CommonContext();
  virtual ~CommonContext();
  CommonContext(const CommonContext&) = delete;
  CommonContext& operator=(const CommonContext&) = delete;

  // ---- platform ----
  // Dialogs of this program (Qt in the programs, scripted in tests). Never null.
  ui::Dialogs& dialogs();
  void set_dialogs(std::shared_ptr<ui::Dialogs> d);

  // ---- languages and texts ----
  Integer Sprache = 0;  // 0 German, 1 English, 2 French
  Long Event_Lock = 0;
  bool Prg_Closing = false;
  // Names of the sample types 0..255 in the start-up language (filled by Apply_Sound_Names).
  std::array<std::string, 256> Std_Sound_Names;
  // Set by the main window: gives its function-keys menu entry a new caption. Empty until then.
  std::function<void(const std::string& caption)> Function_Keys_Menu_Caption;

  // ---- folders (ending in "/") ----
  std::string Settings_Path;
  std::string Filter_Path;
  std::string Shared_Data_Path;
  std::string Desktop_Path;
  std::string Documents_Path;
  std::string Inits_Ini_Path;
  std::string Temp_Project_Path;
  std::string CV_Hilfe_Path;
  std::string TQ_CVs_Path;
  std::string TR_CVs_Path;

  // ---- start-up constants read before the main window sets anything ----
  Integer Preamble_Bits = 100;
  Integer Pausenzeit = 50;
  Long Max_CV = 1024;

  // ---- decoder link ----
  Byte CRC_Mode = 0;
  std::string Comport;  // device path of the update device; empty = none
  Long Device = 0;      // 0 none chosen, 1 Updra, 2 Palo3, 3 Lodra
  bool SUSI_Aktiv = true;
  bool Lodra_Aktiv = false;
  Integer Startbyte = 0;
  std::string Lodra_Comport;  // port of the newer device that last answered "OK"; empty = none
  bool Updra_Found = false;   // the older device answered the current check
  std::shared_ptr<devlink::LogList> Link_Log;  // the log window's lines (devlink::link_log())

  // ---- CV model ----
  std::shared_ptr<cls_project> AktProject;
  cls_Lokset* AktLokset = nullptr;  // owned by AktProject's loco sets
  std::shared_ptr<cls_undo_coll> UndoColl;
  bool Project_Modified = false;
  Integer Decoder_Variante = 2;
  bool Decodertyp_Flag = true;
  Integer Decoderfamilie = 2;

  // ---- monitors (twips; set once at start-up by mod_monitor::Init_Monitors) ----
  Long VScreen_Left = 0;
  Long VScreen_Top = 0;
  Long VScreen_Right = 0;
  Long VScreen_Bottom = 0;
  Long VScreen_Width = 0;
  Long VScreen_Height = 0;
  Long Monitor_Count = 0;
  std::vector<Monitor_Rect> Monitors;  // 0 .. Monitor_Count - 1

  // ---- script model ----
  std::shared_ptr<cls_script_coll> Project_Scripts;

 private:
  std::shared_ptr<ui::Dialogs> dialogs_;
};

// The current program's context. Installed by the program's start-up (or a test fixture); a
// default CommonContext is created on first use when none was installed.
CommonContext& common_ctx();
void install_context(std::unique_ptr<CommonContext> ctx);
