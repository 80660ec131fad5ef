/*
 * Tests `cls_Scriptstate`: its conversions between the package, list and file forms of the
 * parameters, its bounds on parameter indices, and the script CVs a state refers to. It also
 * covers values derived from CVs the fake host holds. Conversions are called as member pointers on
 * a target state that was filled beforehand, so the table can show which target parameters
 * survive. Command, info and mark are checked to pass through every conversion unchanged.
 */
#include <gtest/gtest.h>

#include <array>

#include "common/script/mod_scripts.h"
#include "common/script/script_errors.h"
#include "tests/common/script/script_test_support.h"

namespace {

using namespace scripttest;
using Conv = void (cls_Scriptstate::*)(const cls_Scriptstate&);
using P = std::array<Long, 7>;

// Reads all seven slots, so a comparison also catches stray writes to parameters 5 and 6.
P params_of(const cls_Scriptstate& s) {
  P p{};
  for (Long k = 0; k < 7; ++k) p[k] = s.Parameter(k);
  return p;
}

// One row of the conversion table: the conversion to call, the command, the source parameters, the
// target's prior parameters and the expected result.
struct ConvCase {
  const char* what;
  Conv conv;
  Long command;
  P source;
  P target_before;  // what the target held before (kept where no rule names a parameter)
  P expected;
};

class ScriptStateTest : public ScriptTest {};

TEST_F(ScriptStateTest, ConversionsFollowTheirTables) {
  const auto ksq_list = &cls_Scriptstate::Conv_ksq_2_Listindex;
  const auto list_ksq = &cls_Scriptstate::Conv_Listindex_2_ksq;
  const auto ksj_list = &cls_Scriptstate::Conv_ksj_2_Listindex;
  const auto list_ksj = &cls_Scriptstate::Conv_Listindex_2_ksj;
  const auto ksq_ksj = &cls_Scriptstate::Conv_ksq_2_ksj;
  const auto ksj_ksq = &cls_Scriptstate::Conv_ksj_2_ksq;
  const auto ksj_ksj = &cls_Scriptstate::Conv_ksj_2_ksj;
  // The rows double as worked examples. In the list form, index 1 gives loop byte 72. A file
  // volume step outside the table, such as 10, 11 or −1, gives byte 0 and default loop byte 8.
  // When parameter 3 is 1, file-to-package keeps the CV index as it stands.
  const ConvCase cases[] = {
      {"28 package to list", ksq_list, 28, {3, 1, 171, 0, 0}, {}, {7, 21, 1, 1, 0}},
      {"28 list to package", list_ksq, 28, {7, 21, 1, 1, 0}, {0, 0, 0, 9, 0}, {3, 1, 171, 0, 0}},
      {"31 package to list", ksq_list, 31, {0, 2, 7, 13, 0}, {}, {2, 7, 6, 1, 0}},
      {"31 list to package", list_ksq, 31, {2, 7, 6, 1, 0}, {}, {0, 2, 7, 13, 0}},
      {"30 unknown pair", ksq_list, 30, {0, 9, 5, 6, 1}, {}, {0, 5, 6, 1, 0}},
      {"30 maker page 2", ksq_list, 30, {13, 2, 5, 6, 1}, {}, {5, 5, 6, 1, 0}},
      {"30 foreign pair keeps q0", ksq_list, 30, {12, 2, 5, 6, 1}, {3, 0, 0, 0, 8}, {3, 5, 6, 1, 8}},
      {"30 list to package", list_ksq, 30, {4, 5, 6, 1, 0}, {}, {13, 0, 5, 6, 1}},
      {"30 unknown index keeps bytes", list_ksq, 30, {7, 5, 6, 1, 0}, {1, 2, 0, 0, 0}, {1, 2, 5, 6, 1}},
      {"32 package to list", ksq_list, 32, {13, 0, 9, 2, 0}, {}, {4, 9, 2, 0, 0}},
      {"33 package to list", ksq_list, 33, {0, 3, 5, 27, 0}, {}, {3, 5, 3, 3, 0}},
      {"33 list to package", list_ksq, 33, {3, 5, 3, 3, 0}, {}, {0, 3, 5, 27, 0}},
      {"1 loop byte 5 to list", ksq_list, 1, {12, 100, 5, 0, 0}, {0, 0, 0, 0, 4}, {12, 100, 0, 0, 4}},
      {"1 list to loop byte", list_ksq, 1, {12, 100, 1, 0, 0}, {}, {12, 100, 72, 0, 0}},
      {"8 package to list", ksq_list, 8, {7, 8, 3, 3, 0}, {}, {7, 0, 0, 0, 0}},
      {"17 list to package", list_ksq, 17, {7, 1, 3, 3, 0}, {}, {7, 0, 0, 0, 0}},
      {"others copied", ksq_list, 15, {1, 2, 3, 4, 5}, {}, {1, 2, 3, 4, 5}},
      {"file to list: 31 split", ksj_list, 31, {13, 0, 7, 13, 0}, {}, {4, 7, 6, 1, 0}},
      {"file to list: 28 stays", ksj_list, 28, {7, 21, 1, 1, 0}, {}, {7, 21, 1, 1, 0}},
      {"list to file: 32 leaves p4", list_ksj, 32, {2, 9, 3, 0, 0}, {0, 0, 0, 0, 6}, {0, 2, 9, 3, 6}},
      {"package to file: 1 volume step", ksq_ksj, 1, {3, 100, 72, 0, 0}, {}, {3, 3, 1, 0, 0}},
      {"package to file: 1 volume from CV", ksq_ksj, 1, {3, 5, 8, 1, 0}, {}, {3, 5, 0, 1, 0}},
      {"package to file: 28 split", ksq_ksj, 28, {3, 1, 171, 0, 0}, {}, {7, 21, 1, 1, 0}},
      {"package to file: 31 stays packed", ksq_ksj, 31, {0, 2, 7, 13, 0}, {}, {0, 2, 7, 13, 0}},
      {"file to package: step 3", ksj_ksq, 1, {3, 3, 1, 0, 0}, {}, {3, 91, 72, 0, 0}},
      {"file to package: step 10", ksj_ksq, 1, {3, 10, 0, 0, 0}, {}, {3, 0, 8, 0, 0}},
      {"file to package: step 11", ksj_ksq, 1, {3, 11, 0, 0, 0}, {}, {3, 0, 8, 0, 0}},
      {"file to package: step -1", ksj_ksq, 1, {3, -1, 0, 0, 0}, {}, {3, 0, 8, 0, 0}},
      {"file to package: CV index kept", ksj_ksq, 1, {3, 11, 0, 1, 0}, {}, {3, 11, 8, 1, 0}},
      {"file to package: 8 loop", ksj_ksq, 8, {4, 0, 0, 0, 0}, {}, {4, 8, 0, 0, 0}},
      {"file to file copies p0..p4", ksj_ksj, 31, {1, 2, 3, 4, 5, 6, 7}, {}, {1, 2, 3, 4, 5, 0, 0}},
  };
  for (const auto& c : cases) {
    cls_Scriptstate src = st(c.command, {}, "info");
    src.set_Mark("mark");
    for (Long k = 0; k < 7; ++k) src.set_Parameter(k, c.source[k]);
    cls_Scriptstate out;
    // The target is filled before converting, so a row whose expected value equals target_before
    // proves that the parameter is left as it was.
    for (Long k = 0; k < 7; ++k) out.set_Parameter(k, c.target_before[k]);
    (out.*c.conv)(src);
    EXPECT_EQ(params_of(out), c.expected) << c.what;
    EXPECT_EQ(out.Command(), c.command) << c.what;
    EXPECT_EQ(out.Info(), "info") << c.what;
    EXPECT_EQ(out.Mark(), "mark") << c.what;
  }
}

TEST_F(ScriptStateTest, PackageToListAndBackKeepsValidStates) {
  // All 18 loop list indices must survive a trip from package form to list form and back without
  // change.
  for (Long index = 0; index < 18; ++index) {
    const cls_Scriptstate pkg = st(1, {5, 128, Loop_Listindex_2_ksq(index), 0});
    cls_Scriptstate list, back;
    list.Conv_ksq_2_Listindex(pkg);
    back.Conv_Listindex_2_ksq(list);
    EXPECT_EQ(back, pkg) << "loop index " << index;
  }
  // A conversion may read and write the same state.
  cls_Scriptstate s = st(33, {0, 3, 5, 27});
  s.Conv_ksq_2_Listindex(s);
  EXPECT_EQ(params_of(s), (P{3, 5, 3, 3, 0, 0, 0}));
  s.Conv_Listindex_2_ksq(s);
  EXPECT_EQ(params_of(s), (P{0, 3, 5, 27, 0, 0, 0}));
}

TEST_F(ScriptStateTest, CopyFromLeavesP5AndP6) {
  // Copy_From takes command, info and parameters 0 to 4, while parameters 5 and 6 keep 55 and 66.
  cls_Scriptstate target = st(2, {0, 0, 0, 0, 0, 55, 66});
  target.Copy_From(st(7, {1, 2, 3, 4, 5, 6, 7}, "x"));
  EXPECT_EQ(params_of(target), (P{1, 2, 3, 4, 5, 55, 66}));
  EXPECT_EQ(target.Command(), 7);
  EXPECT_EQ(target.Info(), "x");
}

TEST_F(ScriptStateTest, ParameterIndexOutsideSlotsIsRefused) {
  cls_Scriptstate s;
  // The valid indices are 0 to 6, and both reading and writing outside them throw.
  EXPECT_THROW(s.Parameter(7), ScriptIndexError);
  EXPECT_THROW(s.set_Parameter(-1, 0), ScriptIndexError);
}

TEST_F(ScriptStateTest, ScriptCvReferences) {
  struct Case {
    cls_Scriptstate s;
    Long count;
    Long cv0;
    Long cv1;
  };
  // Worked cases: command 1 with flag parameter 3 set refers to 980 + parameter 1, and command 12
  // to 979 + parameter 1 within 1 to 40. For command 4, parameters 32 to 71 map to 980 to 1019.
  // Command 15 has two CVs, chosen by the flag bits in parameter 2. Command 32 reports no CVs, yet
  // Get_CV still returns a value.
  const Case cases[] = {
      {st(1, {1, 5, 0, 1}), 1, 985, 0},
      {st(1, {1, 5, 0, 0}), 1, 0, 0},
      {st(7, {1, 39, 0, 1}), 1, 1019, 0},
      {st(4, {71}), 1, 1019, 0},
      {st(4, {72}), 1, 0, 0},
      {st(4, {32}), 1, 980, 0},
      {st(4, {31}), 1, 0, 0},
      {st(5, {3, 4, 2}), 1, 982, 0},
      {st(22, {3, 3, 2}), 1, 0, 0},
      {st(23, {3, 7, 39}), 1, 1019, 0},
      {st(12, {0, 11}), 1, 990, 0},
      {st(12, {0, 41}), 1, 0, 0},
      {st(15, {4, 6, 3}), 2, 984, 986},
      {st(15, {4, 6, 2}), 2, 0, 986},
      {st(21, {2, 0, 0, 1}), 1, 982, 0},
      {st(29, {2, 3, 3}), 0, 0, 0},
      {st(32, {1, 9}), 0, 266, 0},
      {st(32, {4, 9}), 0, 13 * 65536 + 10, 0},
      {st(32, {5, 0}), 0, 13 * 65536 + 512 + 1, 0},
      {st(32, {6, 0}), 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.s.CV_Count(), c.count) << "command " << c.s.Command();
    EXPECT_EQ(c.s.Get_CV(0), c.cv0) << "command " << c.s.Command();
    EXPECT_EQ(c.s.Get_CV(1), c.cv1) << "command " << c.s.Command();
  }
  // Set_CV inverts Get_CV: CV 990 stores 11 in the timer's parameter 1.
  cls_Scriptstate timer = st(12, {5, 0, 2});
  timer.Set_CV(0, 990);
  EXPECT_EQ(timer.Parameter(1), 11);
  EXPECT_EQ(timer.Get_CV(0), 990);
  // Setting the second CV of command 15 to 1000 writes 20 into parameter 1 and leaves the flags in
  // parameter 2.
  cls_Scriptstate out = st(15, {4, 6, 3});
  out.Set_CV(1, 1000);
  EXPECT_EQ(params_of(out), (P{4, 20, 3, 0, 0, 0, 0}));  // the flags stay
  cls_Scriptstate key = st(4, {40});
  key.Set_CV(0, 981);
  EXPECT_EQ(key.Parameter(0), 33);
  cls_Scriptstate none = st(29, {2, 3, 3});
  none.Set_CV(0, 985);
  EXPECT_EQ(params_of(none), (P{2, 3, 3, 0, 0, 0, 0}));
}

TEST_F(ScriptStateTest, DerivedValuesReadScriptCvs) {
  // The fake host answers CV reads from this map, and any CV not listed is not set here.
  host().cvs = {{980, 5}, {981, 22}, {982, 21}, {983, 200}, {984, 29}};
  EXPECT_EQ(st(4, {0}).Param_Listindex(), 2);
  EXPECT_EQ(st(4, {27}).Param_Listindex(), 29);
  EXPECT_EQ(st(4, {28}).Param_Listindex(), 1);
  EXPECT_EQ(st(4, {29}).Param_Listindex(), 30);
  EXPECT_EQ(st(4, {30}).Param_Listindex(), 0);
  // A CV-supplied key reads the CV's value and adds 1, as a direct key would: CV 980 holds 5,
  // giving 6.
  EXPECT_EQ(st(4, {32}).Param_Listindex(), 6);   // CV 980 holds key 5
  EXPECT_EQ(st(4, {36}).Param_Listindex(), 30);  // CV 984 holds 29 = MAN
  EXPECT_EQ(st(5, {0}).Param_Listindex(), 0);

  // A direct output of 3 gives 4 and 22 gives 0. With flag 1, the value read from CV 980 +
  // parameter 0 follows the same rule.
  EXPECT_EQ(st(15, {3, 0, 0}).Get_Output_Nr(), 4);
  EXPECT_EQ(st(15, {22, 0, 0}).Get_Output_Nr(), 0);
  EXPECT_EQ(st(15, {1, 0, 1}).Get_Output_Nr(), 0);   // CV 981 holds 22
  EXPECT_EQ(st(15, {2, 0, 1}).Get_Output_Nr(), 22);  // CV 982 holds 21
  EXPECT_EQ(st(1, {3}).Get_Output_Nr(), 0);

  // A direct PWM above 31 gives 0. A value of 200 read from a CV gives 31 instead.
  EXPECT_EQ(st(15, {0, 31, 0}).Get_Output_PWM(), 31);
  EXPECT_EQ(st(15, {0, 35, 0}).Get_Output_PWM(), 0);
  EXPECT_EQ(st(15, {0, 3, 2}).Get_Output_PWM(), 31);  // CV 983 holds 200
  EXPECT_EQ(st(15, {0, 0, 2}).Get_Output_PWM(), 5);

  // Sample numbers up to 257 are kept, 258 gives 0, and command 8 reports no sample.
  EXPECT_EQ(st(1, {257}).Get_Sample_Nr(), 257);
  EXPECT_EQ(st(1, {258}).Get_Sample_Nr(), 0);
  EXPECT_EQ(st(8, {12}).Get_Sample_Nr(), 0);
}

}  // namespace
