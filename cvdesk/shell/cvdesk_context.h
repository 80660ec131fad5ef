#pragma once
// cvdesk's program-wide state: the common part plus the configurator's own values.
// Areas add their values below their own heading.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/context.h"
#include "common/ui/windows/form_registry.h"
#include "cvdesk/dcc/dcc_hooks.h"

class Cv_Page;
class Samples_Page;
class Feature_Page;
class cls_FTypen;
class Frm_Main;
class frm_export_CVs;
class frm_log;
class Main_Window_Geometry;
class frm_comm;
class frm_flash;
class frm_sprachen;
class cls_ksq_file;
class Frm_Download;
class frm_Doku;
class frm_Doku_FT;
class frm_MAN_Taste;
class frm_zentrale;
class Debug_List;
namespace dcc { class Command_Station; }
class frm_SMapp;
class frm_Optionen;
class frm_SOptionen;
class frm_SM_Gruppe;
class frm_inmapp;
class frm_TR_Filter;
class frm_Weichen;
class frm_Weichen_ext;
class frm_Weva_Konfig;
class frm_show_gui;
class frm_Loks;
class frm_ferro_cvs;

class CvdeskContext : public CommonContext {
 public:
  // ---- sound project ----
  // Set_Modified refreshes cvdesk's caption ("cvdesk   Geladen: ...", Update_Caption).
  CvdeskContext();
  ~CvdeskContext() override;

  // ---- windows (one instance each, created on first use) ----
  Frm_Main* frm_main = nullptr;
  // The loading window; create it with the main window as owner (it is centred over it):
  // frm_flash_form.instance(main_window). Start_Sound_Load's steps: common/link/windows/frm_flash.h.
  ui::FormInstance<frm_flash> frm_flash_form;
  // The CV read and write window; create it with the main window as owner:
  // frm_download.instance(main_window).
  ui::FormInstance<Frm_Download> frm_download;

  // ---- main window ----
  std::string Version_String;  // "1.24.07"; set by the main window's load
  Long Lok_Adresse = 0;        // the locomotive address last shown in the CV page's address box

  // ---- decoder link ----
  // The port-search window; one instance, created on first use by cvdesk::comm_window() (and
  // forgotten when the shutdown unloads it).
  ui::FormInstance<frm_comm> Frm_Comm;

  // ---- settings (cvdesk_Inits.ini) ----
  std::string Settings_File;
  std::vector<std::string> Recent_Files;  // full paths, oldest first
  // Script editor window (twips).
  Long Script_Window_Height = 0;
  Long Scriptwindow_Width = 0;
  Long Scriptwindow_Left = 0;
  Long Scriptwindow_Top = 0;
  bool Scriptwindow_Max = false;
  bool Script_Info_Off = false;
  Long Script_Info_Pos = 0;
  bool Script_Open = false;  // the script editor window is open
  bool com_seached = false;
  Integer Sound_Card_Index = 0;
  // Loop editor window size (twips).
  Long Loop_Window_Width = 0;
  Long Loop_Window_Height = 0;
  // Standard (chosen in the settings dialog) and last used folders of the file dialogs
  // (Projektdir, StdScriptdir and LastScriptdir are the common context's, which the script
  // export shares).
  std::string StdProjektdir;
  std::string StdCvdir, LastCvdir;
  std::string StdFilterdir, LastFilterdir;
  std::string StdSamplesdir, LastSamplesdir;
  std::string Projektdatei;  // file name of the current project, "" when none was opened
  // (Fixe_Spalten, the global documentation column names, is the common context's.)
  // Feature flags.
  bool PelnoSpezialVersion = false;
  bool KsjExport = false;
  bool ShowFerroChecker = false;
  bool ShowKorvaGUI = false;
  bool ExtendedCab = false;
  bool ForceDCCXOR = false;
  bool ForceDCCXOR_Wert = false;
  bool Sprachen_Menu = false;  // the language-editor menu is shown
  // The main window's geometry as the settings read and write it; null while there is no main
  // window (the geometry records are then skipped).
  Main_Window_Geometry* Main_Geometry = nullptr;
  // Set by the main window: rebuild its recent-files menu (RebuildRecentMenu), show or hide its
  // language-editor menu mnu_sprachen. Unset, they do nothing.
  std::function<void()> Rebuild_Recent_Menu_Hook;
  std::function<void(bool)> Sprachen_Menu_Hook;

  // ---- package file ----
  // The one package-file object (reach it through cvdesk::Ksq_File(), which creates it).
  std::shared_ptr<cls_ksq_file> KsqFile;
  // ---- CV page ----
  Cv_Page* CV_Page = nullptr;  // page 0 of the main window, while it exists
  // Raised while the sound pages are refreshed from the CVs or their sliders write CVs; the
  // address box then ignores its changes.
  bool Page_Update_Busy = false;
  ui::FormInstance<frm_export_CVs> Frm_Export_CVs;
  // The transfer log; reaching it creates the window without showing it (Log_Window()).
  ui::FormInstance<frm_log> Frm_Log;

  // ---- function mapping ----
  // The documentation windows (cvdesk::Show_Doku, Show_Doku_FT) and the MAN key picker
  // (cvdesk::Show_MAN_Taste).
  ui::FormInstance<frm_Doku> Frm_Doku;
  ui::FormInstance<frm_Doku_FT> Frm_Doku_FT;
  ui::FormInstance<frm_MAN_Taste> Frm_MAN_Taste;
  // The mapping editor (Show_SMapp), the option editors of a feature and the input-mapping window
  // (cvdesk/mapping/windows/mapping_editors.h).
  ui::FormInstance<frm_SMapp> Frm_SMapp;
  ui::FormInstance<frm_Optionen> Frm_Optionen;
  ui::FormInstance<frm_SOptionen> Frm_SOptionen;
  ui::FormInstance<frm_SM_Gruppe> Frm_SM_Gruppe;
  ui::FormInstance<frm_inmapp> Frm_inmapp;
  // ---- settings and languages ----
  // The language window; create it with the main window as owner: Frm_Sprachen.instance(main).
  ui::FormInstance<frm_sprachen> Frm_Sprachen;
  // ---- samples page ----
  Samples_Page* Sample_Page = nullptr;  // page 3 of the main window, while it exists
  // The add-sample dialog's result: the number of the sample made or edited, 0 after a cancel.
  Integer AddWav_SampleNr = 0;
  // The feature collection (FTypen() creates it), the width in twips of a feature caption in the
  // feature page's font (set by the page; unset, an estimate serves), and the page while it exists.
  std::shared_ptr<cls_FTypen> FTypen;
  std::function<double(const std::string&)> Feature_Text_Width;
  Feature_Page* Features_Page = nullptr;

  // ---- DCC command station ----
  // Each made on first use (cvdesk::Debug_Log, Station, Zentrale) and kept; the window goes first
  // when the context ends, the log last.
  // The device path the link opens: the command-station window copies Comport into it before
  // every connect.
  std::string DCC_Comport;
  // What the command-station window calls in the cab and accessory windows.
  Zentrale_Hooks DCC_Hooks;
  std::unique_ptr<Debug_List> DCC_Log;
  std::unique_ptr<dcc::Command_Station> DCC_Station;
  ui::FormInstance<frm_zentrale> Frm_Zentrale;
  // The main window's own audio-filter editor (cvdesk::Show_Filter), not live.
  ui::FormInstance<frm_TR_Filter> Frm_TR_Filter;
  // ---- accessory decoders ----
  // The turnout and extended-accessory windows and the accessory-decoder configurator
  // (cvdesk/accessory/windows/accessory_windows.h).
  ui::FormInstance<frm_Weichen> Frm_Weichen;
  ui::FormInstance<frm_Weichen_ext> Frm_Weichen_ext;
  ui::FormInstance<frm_Weva_Konfig> Frm_Weva_Konfig;
  // ---- scripts page ----
  // Set by the main window: refills its script list (the script host's Redraw_Scripts). Unset:
  // nothing to refill.
  std::function<void()> Redraw_Script_List;
  // ---- small tool windows ----
  // The cab display viewer, the loco-set list and the partner-locomotive checker (made by the
  // main window's menus, cvdesk/shell/windows/tool_windows.h).
  ui::FormInstance<frm_show_gui> Frm_Show_Gui;
  ui::FormInstance<frm_Loks> Frm_Loks;
  ui::FormInstance<frm_ferro_cvs> Frm_Ferro_CVs;
};

namespace cvdesk {
// The running cvdesk's context (installed by main or a test fixture).
CvdeskContext& ctx();
// The program's end, after its event loop or on an early return, while the QApplication lives:
// its windows and then its context are released (ui::End_Program). Returns exit_code.
int End_Program(int exit_code);
// The one port-search window of the program (created on first use, kept in the context). A port
// the user clicks there is chosen (Port_Chosen).
frm_comm& comm_window();
// The user chose the update device's port (in the settings or the search window): the next CV job
// opens it without a search, also after a job that could not connect on the port before.
void Port_Chosen();
// The package-file object of the running cvdesk, created on first use.
cls_ksq_file& Ksq_File();
// The log window of the transfers, created (not shown) on first use.
frm_log& Log_Window();
}  // namespace cvdesk
