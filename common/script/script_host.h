#pragma once
// What the script model needs of the program it runs in. Each program installs its own host in
// its context (CommonContext::Script_Host): cvdesk and sounddesk answer from the current project,
// setdesk from the current CV set. A context without a host uses ProjectScriptHost.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/platform/vb.h"
#include "common/script/sim_mixer.h"

class cls_script;
class cls_script_coll;
class cls_Scriptstate;

class ScriptHost {
 public:
  virtual ~ScriptHost() = default;

  // Value 0..255 of a CV (plain or extended number) of the current project; 0 for a CV the
  // project does not hold.
  virtual Long Get_CV_Wert(Long cv) = 0;
  // Name of a sample of the current project, "" when it has none. Only looks: it never adds a
  // sample to the project.
  virtual std::string Get_Sample_Name(Long n) = 0;
  // Marks the current project modified (or not).
  virtual void Set_Modified(bool modified) = 0;
  // Recomputes the current project's image sizes after scripts came or went.
  virtual void Recalc_Size() = 0;
  // Refills the main window's script list.
  virtual void Redraw_Scripts() = 0;

  // The script editor: whether it is open, its working copy (list-index form; nullptr when
  // closed), and closing it as another part of the program does (closing mode 1: unsaved changes
  // are offered with Yes/No). Close_Script_Editor returns once the editor is closed.
  virtual bool Script_Open() = 0;
  virtual cls_script* Edit_Script() = 0;
  virtual void Close_Script_Editor() = 0;

  // A program that keeps its scripts elsewhere as well (setdesk's database) stores every change
  // of the script list there first. False means it could not (the program has told the user) and
  // the collection stays as it was. New_Script asks before it appends s, an import before it
  // appends its scripts (all of them or none), Delete_Script before it removes script n; a renamed script
  // n is stored afterwards.
  virtual bool Store_New_Script(cls_script& s);
  virtual bool Store_Imported_Scripts(const std::vector<cls_script*>& scripts);
  virtual bool Remove_Stored_Script(Long n);
  virtual void Store_Script_Name(Long n);
  // The first folder of the script file dialogs.
  virtual std::string Script_Folder();
  // The script list shows the sounds each script starts; its switch box toggles the script's bit
  // in CV 837/843 (else a tick only selects the script and the bits are shown as the data holds them).
  virtual bool Lists_Sounds();
  virtual bool Switch_Box_Sets_CV();
  // The simulated cab computes the diesel step (system value 5) from the driving sound and speed.
  virtual bool Cab_Shows_Diesel_Step();
  // Whether the project holds its scripts in project-file form (otherwise in package form):
  // script files are then written and read into the project without a conversion.
  virtual bool Scripts_In_File_Form() { return false; }
  // How the list of the samples a script starts names sample n.
  virtual std::string Sound_String_Entry(Long n) { return Get_Sample_Name(n) + " (" + std::to_string(n) + ")"; }
  // Stores a CV value the script list changes (the scripts' switch bits).
  virtual void Set_CV_Value(Long cv, Long value);
  // After a script was added or removed: the program's script menu follows.
  virtual void Update_Script_Menu() {}
  // The words of comparison code k (0 equal, 1 not equal, 2 greater, 3 less); none by default.
  virtual std::string Compare_Text(Long k) { return {}; }
  // Whether the program sets up the streams of "Sound starten" itself (Sim_Sound) instead of the
  // simulation taking them from the project's samples; nullopt from Sim_Sound: no stream.
  virtual bool Own_Sim_Sounds() { return false; }
  virtual std::optional<Sim_Stream_Setup> Sim_Sound(const cls_Scriptstate& st) { return std::nullopt; }
  // The diesel step the simulated cab shows, when the program computes it from its own sets.
  virtual std::optional<Integer> Sim_Diesel_Step() { return std::nullopt; }
};

// A host for a program part that has no project, list or editor (yet): every CV is 0, no sample
// has a name, Set_Modified keeps the context's Project_Modified flag, the editor is never open.
class BasicScriptHost : public ScriptHost {
 public:
  Long Get_CV_Wert(Long cv) override;
  std::string Get_Sample_Name(Long n) override;
  void Set_Modified(bool modified) override;
  void Recalc_Size() override;
  void Redraw_Scripts() override;
  bool Script_Open() override;
  cls_script* Edit_Script() override;
  void Close_Script_Editor() override;
};

// The host of a program whose scripts belong to the current project (AktProject): CV values and
// sample names come from that project, Set_Modified and Recalc_Size act on it. Without a current
// project it answers like BasicScriptHost. The script list and the editor stay hooks of the
// program's own host.
class ProjectScriptHost : public BasicScriptHost {
 public:
  Long Get_CV_Wert(Long cv) override;
  std::string Get_Sample_Name(Long n) override;
  void Set_Modified(bool modified) override;
  void Recalc_Size() override;
};

// The host of the current program's context (a ProjectScriptHost is installed on first use).
ScriptHost& script_host();
// The current project's script collection, created empty on first use in the current context.
cls_script_coll& Project_Scripts();
