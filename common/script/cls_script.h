#pragma once
// A sound script: up to 256 state slots, of which slots 0..State_Count-1 are in use, a name and the
// flags the script editor keeps on it. Insert, copy and delete repair the jump targets.

#include <array>
#include <memory>
#include <string>

#include "common/platform/vb.h"
#include "common/script/cls_scriptstate.h"

class cls_script {
 public:
  static constexpr Long Max_States = 256;

  cls_script();
  cls_script(const cls_script& other);
  cls_script& operator=(const cls_script& other);
  cls_script(cls_script&&) noexcept = default;
  cls_script& operator=(cls_script&&) noexcept = default;
  ~cls_script();

  Long State_Count() const { return state_count_; }
  // 0..256; anything else is a ScriptIndexError. Creates or drops no state object.
  void set_State_Count(Long n);
  const std::string& Name() const { return name_; }
  void set_Name(std::string s) { name_ = std::move(s); }
  bool In_Editor() const { return in_editor_; }
  void set_In_Editor(bool b) { in_editor_ = b; }
  // The state whose parameter texts the editor is building, and whether that state itself refers
  // to the script CV being described (set by Get_ScriptCV_Text).
  Long Text_State() const { return text_state_; }
  void set_Text_State(Long j) { text_state_ = j; }
  bool Own_CV_Ref() const { return own_cv_ref_; }
  void set_Own_CV_Ref(bool b) { own_cv_ref_ = b; }

  // State slot 0..255, created empty on first use; any other index is a ScriptIndexError. The
  // const form reads an empty slot as an empty state without creating it.
  cls_Scriptstate& ScriptState(Long i);
  const cls_Scriptstate& ScriptState(Long i) const;
  void set_ScriptState(Long i, const cls_Scriptstate& s);

  // State_Count 0; the state objects stay.
  void Clear_States() { state_count_ = 0; }
  // State_Count, Name and In_Editor of the source.
  void Copy_Header(const cls_script& src);

  // This script becomes the source converted from the first form to the second: states
  // 0..source State_Count-1 and the header; slots above keep what they held.
  void Import_ksq_2_Listindex(const cls_script& src);
  void Import_Listindex_2_ksq(const cls_script& src);
  void Import_ksj_2_Listindex(const cls_script& src);
  void Import_Listindex_2_ksj(const cls_script& src);
  void Import_ksj_2_ksq(const cls_script& src);
  void Import_ksq_2_ksj(const cls_script& src);
  void Import_ksj_2_ksj(const cls_script& src);

  // An empty state at i; targets t with i <= t < the old count move up by one. A full script
  // (256 states) refuses with a ScriptIndexError before anything changes.
  void Insert_ScriptState(Long i);
  // State b becomes a copy of state a; its jump target moves by b - a when that stays >= 1.
  void Copy_ScriptState(Long a, Long b);
  // Removes state i; targets above i move down by one, a target equal to i stays.
  void Delete_ScriptState(Long i);

  // The samples the script starts (command 1, samples 1..257), once each in ascending number,
  // joined by ", ", each named as the host names it (Sound_String_Entry).
  std::string Get_Sound_String() const;

  // Key of the script's row in setdesk's CV-set database; 0 while it has none. A conversion keeps
  // the destination's key (Copy_Header leaves it), so an edited copy converted back keeps its row.
  Long ScriptID = 0;

 private:
  using Conv = void (cls_Scriptstate::*)(const cls_Scriptstate&);
  void import_with(const cls_script& src, Conv conv);
  static void check_index(Long i, const char* what);

  Long state_count_ = 0;
  std::string name_;
  bool in_editor_ = false;
  Long text_state_ = 0;
  bool own_cv_ref_ = false;
  std::array<std::unique_ptr<cls_Scriptstate>, Max_States> slots_;
};
