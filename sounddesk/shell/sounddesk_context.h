#pragma once
// sounddesk's program-wide state: the common part (AktProject with the CV table, the value records,
// the loco sets and the decoder description; AktLokset; Event_Lock; Project_Scripts) plus the
// sound editor's own tables and values. Areas add their values below their own heading.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/context.h"
#include "common/platform/main_window_geometry.h"
#include "sounddesk/project/records.h"
#include "sounddesk/project/sound_elements.h"

class Debug_List;

namespace sounddesk {

class Frm_Main;
struct Device_Windows;

// What the function-key page shows for key k in the sample report: the sample's name (empty when
// the key's list shows its first entry "-") and the key's information text.
struct Key_Report_Entry {
  std::string Sample_Name;
  std::string Info;
};

// What the project model asks of the main window: each hook is set by the window that owns the
// control or page it names, and does nothing while it is empty.
struct Main_Window_Hooks {
  std::function<void()> Show_First_Tab;           // SSTab1 on "Samples"
  std::function<void(Integer index)> cmd_d_Click;  // steam-set editor: step and level
  std::function<void()> cmd_file_Click;           // memory display
  std::function<void()> refresh_sets;             // the set editor's set list
  std::function<void()> Purge_Unused_Samples;
  std::function<void()> Update_Func;              // sound pages and function-key information
  std::function<void()> akt_dirs;                 // samples tab folder browser and title
  std::function<void()> Update_Script_Mnu;
  std::function<void()> Akt_Anz_Stufen_Combo;
  std::function<void()> Reset_Soundset_Listindex;
  std::function<void()> Redraw_CV_List;
  std::function<void()> Decodertyp_Changed;       // adapts the window to the decoder line
  std::function<void()> Lokset_Menu_Changed;      // mnu_Loks / combo_Loks show the model again
  std::function<void()> List3_Changed;            // the samples tab's list shows List3 again
  // The loco-set manager window, while it is open.
  std::function<void()> Select_Listitem_by_Setnummer_extern;
  std::function<void()> RedrawSets;
  // The function-key page's sample and information text of key k (0..28), for the sample report.
  std::function<Key_Report_Entry(Integer key)> Key_Report;
  // ---- sound pages ----
  std::function<void(Integer key)> Label3_Click;        // plays key k's sample at its volume
  std::function<void(Integer key)> frm_change_tasten;   // the key output dialog, modal
  std::function<void()> cmd_schaltwerk3_Click;          // opens the switch-gear set window
};

class SounddeskContext : public CommonContext {
 public:
  SounddeskContext();
  ~SounddeskContext() override;

  // ---- project records ----
  std::array<Sample_Rec, kSampleCount> Samples;
  std::array<DSet_Rec, 32> DSets;
  std::array<DiSet_Rec, 32> DiSets;
  std::array<HGSet_Rec, 33> HGSets;
  std::array<Integer, 64> PantoAus{};
  std::array<Integer, 64> SpeedLim{};
  DSet_Rec DSet_Default;
  Integer Max_Sample_Nr = 0;
  Long Akt_Flashtyp = 0;
  std::string Prj_Dir;
  std::string Prj_File;
  std::string Prj_Subdir;
  Integer Reset_Set_Aktiv = 0;
  Softwarefile_Rec Softwarefile_Info;
  std::string Vorlagenfile;
  std::vector<std::string> Projekt_Info;  // key, value, key, value ...
  Integer Lok_Adresse = 0;
  // The sample numbers the samples tab lists (its list box List3).
  std::vector<Integer> List3;

  // ---- loco sets and sound elements ----
  std::array<cls_Panto, 4> Pantos;  // pantographs 0..3 over CVs 186..189
  bool Schedule_Active = false;     // the current loco set has a sound schedule
  Integer Soundset_Listindex = 0;   // the set editor's list index, -1 without a selection
  bool frm_Loks_open = false;
  // Asks the type of the first loco set (frm_projekttyp); set by the main window.
  std::function<Integer()> Ask_Settyp;
  Integer Projekttyp = 0;  // the last type chosen there

  // ---- shell ----
  std::string Projects_Path;
  std::string Std_Projekt_Pfad;
  std::string Version_String;
  Frm_Main* frm_main = nullptr;
  Main_Window_Hooks Hooks;

  // ---- package writer ----
  // Decoder slot 0..259 -> the sample number in it, 0 for a free slot (written by
  // Assign_Sample_Slots).
  std::array<Integer, kSampleCount> Slot_Tab{};
  // The author dialog's values, written into every package ("unknown" while empty).
  std::string Author_Name;
  std::string Author_Email;

  // ---- project files ----
  std::vector<std::string> Recent_Files;  // full paths, oldest first (newest last)
  // The decoder ID sought in a decoder software file; 0 unless the decoder-type choice sets it.
  Byte Softwarefile_Decoder_ID = 0;
  // What a load and the project commands ask of other windows; each does nothing while empty.
  // Shows the missing-sample findings (path lines, then finding lines starting with two blanks).
  std::function<void(const std::vector<std::string>& lines)> frm_sample_fehlen;
  // frm_sel_set: asks which loco set (combined index 0..63) receives loco-specific values; the
  // choices are the combined indexes of the sound sets in use. Unset: the first choice.
  std::function<Integer(const std::vector<Integer>& choices)> frm_sel_set;
  std::function<void()> Akt_Soundablauf;
  std::function<void()> Combo_Typ_Click;
  std::function<void()> combo_sets_Click;
  // Closes the script editor and waits until it has closed.
  std::function<void()> Close_Script_Editor;
  // Unloads the windows that show parts of the project (scripts list, documentation, mapping).
  std::function<void()> Unload_Tool_Windows;
  // frm_new_Decodertyp, shown modally: sets the decoder's flash type.
  std::function<void()> Ask_Decodertyp;

  // ---- settings and start-up ----
  std::string Program_Path;
  std::string Settings_File;          // the record file "KLV_Inits.ini"
  std::string Legacy_Settings_File;   // fixed-layout "inits.ini" of older versions (read only)
  std::string Default_Settings_File;  // "inits2.ini" of the shared data folder
  std::string Changelog_Path;
  Integer Soundcard = 0;  // output device counted from 1; 0 and 1 the first
  Long BufferLen = 7;     // the sound buffer holds (BufferLen + 1) x 10 ms
  Byte LoadLastProjekt = 1;
  Byte Ignore_Timeout = 0;
  bool SUSI_Soundload_Aktiv = false;
  std::string Ext_Prog;
  Long Loop_Window_Height = 7980;
  Long Loop_Window_Width = 15795;
  Long Script_Window_Height = 13665;
  Long Script_Window_Width = 12285;
  Long Script_Window_Left = 8250;
  Long Script_Window_Top = 2175;
  bool Script_Window_Max = false;
  bool Script_Window_Restore = true;
  bool Script_Info_Off = false;
  bool Script_Info_On = false;
  Long Script_Info_Pos = 3;
  std::string StdFilterdir;
  std::string LastFilterdir;
  bool ExtendedCab = false;
  bool Hinweis_CV_angezeigt = false;
  bool Sprachen = false;                  // the help menu offers the language-text editor
  bool First_Start = false;
  // The start-menu choice and the states of the start loop (0 none, 1 open, 2 new, 3 quit,
  // 4 flashdesk, 5 load a package, 10 a file dialog was cancelled, 11 the project could not be
  // read, 12 flashdesk was started).
  Integer StartMode = 0;
  Main_Window_Geometry* Main_Geometry = nullptr;
  // Shows the help menu's language-editor entry exactly when Sprachen is set.
  std::function<void(bool)> Sprachen_Menu_Hook;
  std::function<void()> Rebuild_Recent_Menu_Hook;

  // The project life cycle behind the file menu; empty until the project-file code sets them.
  struct Project_File_Hooks {
    std::function<void()> mnu_prj_neu_Click;
    std::function<void()> mnu_prj_laden_Click;
    // True when the project was saved.
    std::function<bool()> mnu_prj_speichern_Click;
    std::function<void()> mnu_prj_speichern_unter_Click;
    std::function<void()> mnu_prj_reload_Click;
    std::function<void()> mnu_prj_zip_Click;
    std::function<void(const std::string& path)> Open_Recent_File;
    // Opens Prj_Dir + Prj_File; sets StartMode 11 when it cannot be read.
    std::function<void()> Load_Project;
  } Project_Hooks;

  // Windows and device work of other areas; each does nothing while it is empty.
  struct Device_Hooks {
    std::function<void()> Programmer_Search;  // frm_comm modal with Autoclose
    std::function<void()> mnu_flash_temp_Click;
    std::function<bool()> Load_Running;       // a load into the decoder or a CV job runs
  } Device;
  // The loading, CV, port-search and log windows (sounddesk/device/windows), made on first use.
  std::shared_ptr<Device_Windows> Device_Forms;
  // The script editor (its window comes with the script editors): open flag, closing with the
  // given end setting (1: ask Yes/No to keep a changed script), showing script n.
  bool Script_Open = false;
  bool Comm_Searched = false;
  struct Script_Editor_Hooks {
    std::function<void(Integer end_setting)> Close;
    std::function<void(Integer n)> Show;
  } Script_Editor;
  // Menu entries whose windows or work belong to other areas, by the entry's objectName
  // ("mnu_flash", "mnu_comm", "mnu_update" ...); an entry without a hook does nothing.
  std::map<std::string, std::function<void()>> Menu_Hooks;
  // Starts a program detached (path, arguments); false when it could not be started. Tests
  // replace it with a recorder.
  std::function<bool(const std::string&, const std::vector<std::string>&)> Start_Program;

  // ---- sound editing ----
  // What the sample import dialog reports: the number of the sample it stored (0: none), and
  // whether the user asked for the loop editor next.
  Integer Added_Sample_Nr = 0;
  bool Open_Loop_Editor = false;
  // The loop and event editor for sample n, modal or beside the main window; empty until the
  // editor's window sets it.
  std::function<void(Integer n, bool modal)> Show_Loop_Editor;
  // The sample statistics window, beside the main window.
  std::function<void()> Show_Sample_Stats;
  // Plays the sample of function key k once at the key's volume (the key labels of the
  // function-key page); set by the samples tab.
  std::function<void(Integer k)> Label3_Click;
  // Captions of the samples tab in the current language (with the main window's captions).
  std::function<void()> Apply_Samples_Captions;
  // The set preview window (frm_test_dampf), shown modeless for sets of a kind (0 steam, 1 diesel);
  // the set menus' preview entries call it. Set by the preview window's code.
  std::function<void(Integer kind)> Show_Set_Preview;
  // The folder the samples tab browses changed: the switch-gear window's file list follows it.
  std::function<void(const std::string& folder)> Sample_Folder_Changed;
  // ---- CV tab ----
  // The device console's CV number box takes the CV the CV tab selects; the tab uses it while
  // Frm_Fahrpult_open is set (the console sets both at its load and clears both when it unloads).
  std::function<void(Long cv)> Console_Show_CV;

  // ---- external program and manuals ----
  // Starts a program detached in a working folder (path, arguments, folder); false when it could
  // not be started. Opens a document with the desktop's program for it. Tests replace both.
  std::function<bool(const std::string&, const std::vector<std::string>&, const std::string&)> Start_Program_In;
  std::function<void(const std::string& path)> Open_Document;

  // ---- set editor ----
  // The set list is being refilled by code: its click only takes the index.
  bool Setlist_Updating = false;
  // The steam button whose chuff slots are listed: step 0..9, level 0 M, 1 L, 2 H.
  Integer Sel_Step = 0;
  Long Sel_Level = 0;
  // The set clipboard: the last steam and the last diesel set copied, and the kind of the last
  // copy (0 steam, 1 diesel); it keeps sample numbers only, across projects.
  bool Clip_Valid = false;
  Long Clip_Settyp = 0;
  DSet_Rec Clip_DSet;
  DiSet_Rec Clip_DiSet;
  // ---- interface window and audio filter ----
  // Device path of the USB interface, set by frm_conn's port search and opened by its link.
  std::string Interface_Comport;
  // The program's debug trace (Frm_Debug_List) of frm_conn and the device console, made on first
  // use by Debug_Trace().
  std::shared_ptr<Debug_List> DCC_Log;
  // ---- device console ----
  // The console window is loaded (set at the end of its loading, cleared when it unloads).
  bool Frm_Fahrpult_open = false;
  // The decoder's boot-entry code the console's test button sends: nine "cv:value" pairs separated
  // by ";" (a setting). The default is our own placeholder in the code's shape: one fixed CV, then
  // two alternating; four non-zero bytes, then five zero.
  static constexpr const char* kConsole_Boot_Entry_Default =
      "105:75;106:79;107:82;106:86;107:0;106:0;107:0;106:0;107:0";
  std::string Console_Boot_Entry = kConsole_Boot_Entry_Default;
  // The console window, made on first use (sounddesk/device/windows).
  struct Console_Forms;
  std::shared_ptr<Console_Forms> Console;
  // ---- grid script editor ----
  // A script editor has stored its placement during this run (never written to the settings).
  bool Script_Window_Stored = false;
};

SounddeskContext& ctx();

// Runs a main-window hook when it is set.
inline void Run_Hook(const std::function<void()>& hook) {
  if (hook) hook();
}

}  // namespace sounddesk
