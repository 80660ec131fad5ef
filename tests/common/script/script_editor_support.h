#pragma once
// A script-editor variant for the tests: the scripts of the test context, CVs and samples from
// maps, and a record of what the editor asked of its program.

#include <map>
#include <string>
#include <vector>

#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_editor.h"
#include "common/script/script_host.h"

namespace editortest {

class TestVariant : public Script_Editor_Variant {
 public:
  std::map<Long, Long> cvs;
  std::vector<Script_Sample> samples;
  std::vector<std::pair<Long, Long>> timer_writes;  // (cv, value)
  struct Close {
    Long script;
    bool saved;
    bool modified;
  };
  std::vector<Close> closes;
  Script_Window_Settings settings;
  bool open = false;
  bool store_position = true;
  bool reset_close_mode = true;
  bool close_when_empty = false;
  bool show_info = false;

  cls_script_coll& Scripts() override { return Project_Scripts(); }
  // The stored script is copied in with Import_ksq_2_Listindex and written back with
  // Import_Listindex_2_ksq, so the stored script changes only on Write_Back.
  void Load_Copy(cls_script& edit, const cls_script& stored) override { edit.Import_ksq_2_Listindex(stored); }
  void Write_Back(cls_script& stored, const cls_script& edit) override { stored.Import_Listindex_2_ksq(edit); }
  std::vector<Script_Sample> Sample_List() override { return samples; }
  Long Get_CV_Wert(Long cv) override {
    const auto it = cvs.find(cv);
    return it == cvs.end() ? 0 : it->second;
  }
  void Write_Timer_CV(Long cv, Long value) override {
    timer_writes.emplace_back(cv, value);
    cvs[cv] = value;
  }
  void After_Close(Long script, bool saved, bool modified) override { closes.push_back({script, saved, modified}); }
  std::vector<std::string> Volume_Items() override { return {"100%", "1", "2"}; }
  Script_Window_Settings Window_Settings() override { return settings; }
  void Store_Window_Settings(const Script_Window_Settings& s) override { settings = s; }
  void Set_Script_Open(bool o) override { open = o; }
  bool Store_Position() override { return store_position; }
  bool Reset_Close_Mode_At_Load() override { return reset_close_mode; }
  bool Close_When_Empty() override { return close_when_empty; }
  bool Rows_Show_Info() override { return show_info; }
};

}  // namespace editortest
