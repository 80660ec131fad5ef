#pragma once
// One state of a sound script: a command 0..33 with seven parameters p0..p6 (no command uses more
// than five) and two texts. The parameters exist in three forms:
//  - package form ("ksq"): the bytes of the script block, as the project's collection holds them;
//  - list-index form ("Listindex"): what the script editor and the simulator work on; some packed
//    bytes are split and some codes are positions in the editor's choice lists;
//  - project-file form ("ksj"): what KSJ and KTX files store; the list-index form except that
//    commands 30..33 stay packed and command 1's volume is a 3 dB step.
// The Conv_* members turn a source state of one form into this state in another form.

#include <array>
#include <string>

#include "common/platform/vb.h"

class cls_Scriptstate {
 public:
  static constexpr int Param_Slots = 7;

  Long Command() const { return command_; }
  void set_Command(Long c) { command_ = c; }
  // Index 0..6; anything else is a ScriptIndexError.
  Long Parameter(Long k) const;
  void set_Parameter(Long k, Long v);
  const std::string& Info() const { return info_; }
  void set_Info(std::string s) { info_ = std::move(s); }
  const std::string& Mark() const { return mark_; }
  void set_Mark(std::string s) { mark_ = std::move(s); }

  // Command, p0..p4 and both texts of the source; p5 and p6 stay.
  void Copy_From(const cls_Scriptstate& src);

  void Conv_ksq_2_Listindex(const cls_Scriptstate& src);
  void Conv_Listindex_2_ksq(const cls_Scriptstate& src);
  void Conv_ksj_2_Listindex(const cls_Scriptstate& src);
  void Conv_Listindex_2_ksj(const cls_Scriptstate& src);
  void Conv_ksj_2_ksq(const cls_Scriptstate& src);
  void Conv_ksq_2_ksj(const cls_Scriptstate& src);
  void Conv_ksj_2_ksj(const cls_Scriptstate& src);

  // References to the script CVs: how many parameters of this command can name one, the CV the
  // k-th names (0 when it holds a plain value) and storing a reference (the "from CV" flags stay).
  Long CV_Count() const;
  Long Get_CV(Long k) const;
  void Set_CV(Long k, Long cv);

  // The parameter that holds a jump target (4, 21: p2; 5, 22, 23: p3; 6: p0), -1 for none.
  static int Jump_Param(Long command);

  // 1 + the key a command-4 state queries (order F0, F1..F28, MAN), 0 when none.
  Long Param_Listindex() const;
  // 1 + the output a command-15 state switches (0..21), 0 when none.
  Long Get_Output_Nr() const;
  // PWM level 0..31 of a command-15 state.
  Long Get_Output_PWM() const;
  // Sample a command-1 state starts, 0 when none.
  Long Get_Sample_Nr() const;

  bool operator==(const cls_Scriptstate&) const = default;

 private:
  Long& p(int k) { return param_[k]; }
  Long p(int k) const { return param_[k]; }
  void copy_base(const cls_Scriptstate& src);  // command and texts
  void copy_p0_p4(const cls_Scriptstate& src);
  // How a conversion treats the commands whose forms differ: Keep copies p0..p4, Unpack goes from
  // the packed bytes (package form) towards the editor's values, Pack the other way.
  enum class Conv_Dir { Keep, Unpack, Pack };
  struct Conv_Rule {
    Conv_Dir sound;     // command 1: the loop byte
    bool volume_step;   // command 1: the volume byte becomes a 3 dB step (project-file form)
    Conv_Dir packed;    // commands 8, 17 (loop flag) and 28 (PWM group)
    Conv_Dir pages;     // commands 30..33 (CV page, bit and variable packing)
  };
  void convert(const cls_Scriptstate& src, const Conv_Rule& rule);
  // Shared pieces of the conversions.
  void packed_to_split(const cls_Scriptstate& src);  // 8, 17, 28, 30..33: package/file -> list
  void split_to_packed(const cls_Scriptstate& src);  // 8, 17, 28, 30..33: list -> package/file
  void pages_to_split(const cls_Scriptstate& src);   // 30..33 only
  void split_to_pages(const cls_Scriptstate& src);   // 30..33 only

  Long command_ = 0;
  std::array<Long, Param_Slots> param_{};
  std::string info_;
  std::string mark_;
};
