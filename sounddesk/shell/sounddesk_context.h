#pragma once
// sounddesk's program-wide state: the common part (AktProject with the CV table, the value records,
// the loco sets and the decoder description; AktLokset; Event_Lock; Project_Scripts) plus the
// sound editor's own tables and values. Areas add their values below their own heading.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/platform/context.h"
#include "sounddesk/project/records.h"
#include "sounddesk/project/sound_elements.h"

namespace sounddesk {

class Frm_Main;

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
  // 0 after a project was opened or made, 10 when the user cancelled the file dialog, 11 when
  // the project file could not be opened: the start loop goes back to its menu on 10 and 11.
  Integer StartMode = 0;
  std::vector<std::string> Recent_Files;  // full paths, oldest first
  // The decoder ID sought in a decoder software file; 0 unless the decoder-type choice sets it.
  Byte Softwarefile_Decoder_ID = 0;
  // What a load and the project commands ask of other windows; each does nothing while empty.
  std::function<void()> Rebuild_Recent_Menu;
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
};

SounddeskContext& ctx();

// Runs a main-window hook when it is set.
inline void Run_Hook(const std::function<void()>& hook) {
  if (hook) hook();
}

}  // namespace sounddesk
