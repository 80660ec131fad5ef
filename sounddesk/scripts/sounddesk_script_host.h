#pragma once
// What sounddesk answers to the script model: CV values and the change flag of the project, sample
// names from its sample table, scripts kept in project-file form, the switch bits written with
// their effects on the sound elements, and the script picker, menu and editor of the main window
// through hooks that the main window sets (each does nothing while empty).

#include <functional>
#include <string>

#include "common/script/script_host.h"
#include "sounddesk/scripts/mod_script_anzeige.h"

namespace sounddesk {

class Sounddesk_Script_Host : public ProjectScriptHost {
 public:
  // NAME of entry n (0..259) of Samples, whatever its type; "" outside the table.
  std::string Get_Sample_Name(Long n) override;
  // The image sizes are computed when a package is built.
  void Recalc_Size() override {}
  void Redraw_Scripts() override;
  bool Script_Open() override;
  cls_script* Edit_Script() override;
  void Close_Script_Editor() override;
  bool Scripts_In_File_Form() override { return true; }
  // The list of used samples names them without their numbers.
  std::string Sound_String_Entry(Long n) override { return Get_Sample_Name(n); }
  void Set_CV_Value(Long cv, Long value) override;
  void Update_Script_Menu() override;
  // Compare_Texts(k) of the display tables (empty until Init_Script_Display ran).
  std::string Compare_Text(Long k) override;
  // "Sound starten" plays the WAV file of sample p0 (0..259, else no stream) with its loop points
  // L1/L2 and the volume step p1, or with p3 set the level of script CV p1 + 980.
  bool Own_Sim_Sounds() override { return true; }
  std::optional<Sim_Stream_Setup> Sim_Sound(const cls_Scriptstate& st) override;
  // From the diesel set that "Aktuelles Set" (Sim_Values 4) selects; outside 0..31 no set's
  // thresholds count.
  std::optional<Integer> Sim_Diesel_Step() override;

  // The script picker's list, refilled while the picker is open.
  std::function<void()> Redraw_Picker;
  // The working copy of the open editor.
  std::function<cls_script*()> Editor_Copy;
  // The grid editor's display tables (mod_script_anzeige).
  Script_Display Display;
};

// The file of sample n as it lies on disk: the sample's folder and name joined to the project
// folder (the shared data folder for the system sounds), Windows separators turned, each part
// matched without regard to letter case.
std::string Sample_File(Integer n);

// The host of sounddesk's context.
Sounddesk_Script_Host& Script_Host();

}  // namespace sounddesk
