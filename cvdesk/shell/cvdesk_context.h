#pragma once
// cvdesk's program-wide state: the common part plus the configurator's own values.
// Areas add their values below their own heading.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/context.h"
#include "common/ui/windows/form_registry.h"

class Frm_Main;
class Frm_Download;
class Main_Window_Geometry;
class frm_comm;

class CvdeskContext : public CommonContext {
 public:
  // ---- sound project ----
  // Set_Modified refreshes cvdesk's caption ("cvdesk   Geladen: ...", Update_Caption).
  CvdeskContext();
  ~CvdeskContext() override;

  // ---- windows (one instance each, created on first use) ----
  Frm_Main* frm_main = nullptr;
  // The CV read and write window; create it with the main window as owner:
  // frm_download.instance(main_window).
  ui::FormInstance<Frm_Download> frm_download;

  // ---- decoder link ----
  // The port-search window; one instance, created on first use by cvdesk::comm_window().
  std::shared_ptr<frm_comm> Frm_Comm;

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
  // Standard (chosen in the settings dialog) and last used folders of the file dialogs.
  std::string StdProjektdir, Projektdir;
  std::string StdScriptdir, LastScriptdir;
  std::string StdCvdir, LastCvdir;
  std::string StdFilterdir, LastFilterdir;
  std::string StdSamplesdir, LastSamplesdir;
  std::string Projektdatei;  // file name of the current project, "" when none was opened
  std::vector<std::string> Fixe_Spalten;  // global documentation column names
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
};

namespace cvdesk {
// The running cvdesk's context (installed by main or a test fixture).
CvdeskContext& ctx();
// The one port-search window of the program (created on first use, kept in the context).
frm_comm& comm_window();
}  // namespace cvdesk
