#pragma once
// Program-wide state. Each program owns one context object derived from CommonContext; common/
// code reaches the shared part through common_ctx(), a program its own type through its accessor
// (cvdesk::ctx() and so on). Tests start every case from a fresh context.
//
// Areas add their program-wide values below their own heading; keep each block to its area.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/platform/mod_monitor.h"
#include "common/platform/vb.h"

namespace ui { class Dialogs; }
namespace devlink { class LogList; }
class cls_project;
class cls_CV;
class cls_Lokset;
class CV_Rules;
class Decoder_Rules;
class cls_undo_coll;
class cls_script_coll;
class cls_GUI_coll;
struct Tasten_Sound_Table;
struct Key_Output_Table;
class ScriptHost;
class Sim_Mixer;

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
  // The user was told that the machine has no sound output (once per run).
  bool No_Sound_Output_Told = false;
  // Names of the sample types 0..255 in the start-up language (filled by Apply_Sound_Names).
  std::array<std::string, 256> Std_Sound_Names;
  // Set by the main window: gives its function-keys menu entry a new caption. Empty until then.
  std::function<void(const std::string& caption)> Function_Keys_Menu_Caption;
  // Texts of the text table changed while the program runs (the language window), by row + 541 x
  // language. They stand in for the compiled-in texts until the program ends.
  std::map<int, std::string> Edited_Texts;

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
  // Shows the log window modeless (set by the program once it has one; unset: nothing happens).
  std::function<void()> Show_Log_Window;
  // Where this program's user chooses the port (its menu path in the current language), named by
  // the messages of a port where nothing fitting answered; unset: they name no place.
  std::function<std::string()> Port_Choice_Place;

  // ---- loading window ----
  // Flash type the load is meant for: set from the project's decoder description when a load
  // starts, changed to the decoder's family when the two do not fit together.
  Long Load_Flashtyp = 0;

  // ---- CV model ----
  std::shared_ptr<cls_project> AktProject;
  // The current loco set. Shared, because a loco set lives on while it is current even after it
  // has left its collection.
  std::shared_ptr<::cls_Lokset> AktLokset;
  std::shared_ptr<cls_undo_coll> UndoColl;  // created on first use (Undo_Coll())
  // A program's own rules for the CVs' values and flags and for the decoder line (sounddesk sets
  // them); unset: the common rules.
  std::shared_ptr<CV_Rules> CV_Model_Rules;
  std::shared_ptr<Decoder_Rules> Decoder_Line_Rules;
  // Makes the object of a new loco set numbered setnr when a collection creates one (a program
  // whose loco sets carry more than the common ones sets it); unset: a plain cls_Lokset.
  std::function<std::shared_ptr<::cls_Lokset>(Integer setnr)> Create_Lokset;
  bool Project_Modified = false;
  // Set by the project model: refreshes the main window's caption. Set_Modified calls it when
  // the modified state changes; empty means nothing to refresh.
  std::function<void()> Update_Caption_Hook;
  // Results of the last DecoderTypeInfo call (Max_CV is among the start-up constants above).
  Integer Decoder_Variante = 2;
  bool Decodertyp_Flag = true;
  Long Decoderfamilie = 2;
  // View mode of the CV list: 1 changed CVs only, 2 loco-specific CVs only, else all CVs.
  Long CVListMode = 0;
  // The loco-set menu as the main window shows it (Update_Lokset_Menu / Select_Lokset_Menu):
  // entry p shows the loco set at position p + 1; there is always at least one entry.
  struct Lokset_Menu_Entry {
    std::string Caption;
    bool Checked = false;
  };
  std::vector<Lokset_Menu_Entry> mnu_Loks{Lokset_Menu_Entry{}};
  bool chk_Lokspez_Visible = true;     // the loco-specific check box of the CV page
  bool opt_alle_cvs_2_Visible = true;  // the view option "loco-specific CVs only"
  Long opt_alle_cvs_Value = 0;         // the selected view option (0 all, 1 changed, 2 loco-specific)
  // Subscribers of the CV page: a CV changed through SetCVWithUndo (row, loco-specific box,
  // function page and address box redraw), and the whole CV list must be redrawn.
  std::vector<std::function<void(cls_CV&)>> CV_Changed_Listeners;
  std::vector<std::function<void()>> CV_List_Redraw_Listeners;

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
  // The current project's scripts (reach them through Project_Scripts() of common/script).
  std::shared_ptr<cls_script_coll> Project_Scripts;
  // What the script model asks of the program (common/script/script_host.h); set by the program.
  std::shared_ptr<ScriptHost> Script_Host;
  // Folder settings of the script export and import (kept with a trailing "/"): the standard
  // and last script folder, and the project folder used when both are empty.
  std::string StdScriptdir;
  std::string LastScriptdir;
  std::string Projektdir;

  // ---- script simulation ----
  // The values one simulation shares between the simulator, its interpreter and the simulated
  // cab: the decoder's state as a script sees it. They outlive a simulation; the cab resets them
  // when it opens. Keys are key indexes (0..27 = F1..F28, 28 = F0), directions 0 forward.
  Integer Sim_State = 0;  // state executed next
  bool Sim_Running = false;
  bool Sim_Stopping = false;
  bool Sim_Paused = false;
  std::array<Integer, 23> Sim_Values{};
  std::array<Integer, 257> Sim_Keys{};
  std::array<Long, 16> Sim_Events{};
  std::array<Integer, 4> Sim_Variables{};
  std::array<bool, 4> Sim_Reed{};
  std::array<bool, 4> Sim_Reed_Latch{};
  std::array<bool, 4> Sim_Reed_Edge{};
  std::array<Integer, 23> Sim_Outputs{};
  bool Sim_Lok_SetStep = false;
  bool Sim_Lok_LimitStep = false;
  bool Sim_Lok_ScaleStep = false;
  bool Sim_Lok_SetDir = false;
  bool Sim_Lok_Stop = false;
  bool Sim_Lok_NoAccel = false;
  Integer Sim_Lok_Step = 0;
  Long Sim_Lok_DirMode = 0;
  Integer Sim_Eff_Speed = 0;
  Integer Sim_Eff_Dir = 0;
  // Makes the PC sound mixer of a simulation (common/script/sim_mixer.h). Unset: simulations
  // run without sound.
  std::function<std::shared_ptr<Sim_Mixer>()> Sim_Mixer_Factory;

  // ---- sound project ----
  // The cab display description of the current project (GUI_Coll() creates it on first use).
  std::shared_ptr<cls_GUI_coll> GUI_Coll;
  // Function-key sound table filled from the project's CVs (Tasten_Sound_Tab() creates it).
  std::shared_ptr<Tasten_Sound_Table> Tasten_Sound_Tab;
  // Names of the documentation columns every project gets (read from the settings file).
  std::vector<std::string> Fixe_Spalten;
  // The CV file last imported into the project; the caption shows it while no package is loaded.
  std::string Caption_File_Name;
  // The package file object answers the path of the loaded package, or nothing when none is
  // loaded. Unset: no package loaded.
  std::function<std::optional<std::string>()> Loaded_Package_Path;
  // Receives the main window's new title from Update_Caption. Unset: the title is not shown.
  std::function<void(const std::string&)> Show_Caption;

  // ---- package files and sample-rate conversion ----
  // Soname of the sample-rate library, loaded at run time from the system library paths.
  std::string Samplerate_Library = "libsamplerate.so.0";
  // ---- program start-up (set once by the main window's load) ----
  // The PC sound player's half buffer holds (Sound_Buffer_Steps + 1) x 441 samples.
  Integer Sound_Buffer_Steps = 4;
  // Names of the function outputs (0..23) and keys (0..29) as the main window's captions fill them.
  std::array<std::string, 24> Output_Names;
  std::array<std::string, 30> Key_Names;

  // ---- function mapping ----
  // Which key switches which output in which direction: the NMRA mapping and the mapping groups
  // together, and the NMRA mapping alone (created on first use by common/mapping).
  std::shared_ptr<Key_Output_Table> Tasten_Tabelle;
  std::shared_ptr<Key_Output_Table> NMRA_Tabelle;

 private:
  std::shared_ptr<ui::Dialogs> dialogs_;
};

// The current program's context. Installed by the program's start-up (or a test fixture); a
// default CommonContext is created on first use when none was installed. The program's end
// releases it (install_context(nullptr), ui::End_Program) while the QApplication lives; the exit
// handlers never do.
CommonContext& common_ctx();
void install_context(std::unique_ptr<CommonContext> ctx);

// Raises the context's Event_Lock for its lifetime, so the handlers that respect the counter
// ignore the control changes made meanwhile; every way out of the scope lowers it again.
class Event_Lock_Raised {
 public:
  Event_Lock_Raised() { ++common_ctx().Event_Lock; }
  ~Event_Lock_Raised() { --common_ctx().Event_Lock; }
  Event_Lock_Raised(const Event_Lock_Raised&) = delete;
  Event_Lock_Raised& operator=(const Event_Lock_Raised&) = delete;
};
