/*
 * Checks how cls_script edits its state table. It covers inserting, deleting and copying states,
 * where target parameters shift to follow the states that move, and converting a whole script into
 * another object. It also checks the sound summary string. Each test builds a script with the
 * support builders script() and st(), calls one method, then compares counts, commands and
 * parameters. Refused edits throw ScriptIndexError, and one test shows a refused insert leaves
 * every state in use as it was.
 */
#include <gtest/gtest.h>

#include "common/script/script_errors.h"
#include "tests/common/script/script_test_support.h"

namespace {

using namespace scripttest;

class ScriptEditTest : public ScriptTest {};

// Fills all 256 slots so that state j holds command 6 with parameter 0 equal to j. Each state then
// targets itself, so after a shift a state's parameter shows both where it came from and how its
// target moved.
std::unique_ptr<cls_script> full_script() {
  auto s = std::make_unique<cls_script>();
  for (Long j = 0; j < 256; ++j) s->set_ScriptState(j, st(6, {j}));
  s->set_State_Count(256);
  return s;
}

// Inserting at 2 into five states raises each target that is at least 2 and below the old count 5.
// So 2 becomes 3 and 4 becomes 5. A target of 1 and a target of 5, which equals the old count,
// both stay. Parameter 0 of command 6, parameter 3 of command 5, and parameter 2 of commands 21
// and 4 are all treated as targets.
TEST_F(ScriptEditTest, InsertMovesTargetsFromThePositionBelowTheOldCount) {
  auto s = script("S", {st(6, {2}), st(5, {0, 0, 0, 1}), st(2), st(21, {0, 0, 4}), st(4, {0, 0, 5})});
  s->Insert_ScriptState(2);
  ASSERT_EQ(s->State_Count(), 6);
  EXPECT_EQ(s->ScriptState(0).Parameter(0), 3);  // 2 -> 3
  EXPECT_EQ(s->ScriptState(1).Parameter(3), 1);  // below the insert: stays
  EXPECT_EQ(s->ScriptState(2), cls_Scriptstate());
  EXPECT_EQ(s->ScriptState(3).Command(), 2);
  EXPECT_EQ(s->ScriptState(4).Parameter(2), 5);  // 4 -> 5
  EXPECT_EQ(s->ScriptState(5).Parameter(2), 5);  // one past the old end: stays
}

// The copy taken first lets the test show that the refused insert changed no state. Position 256
// is refused even in an empty script, so insert positions end at 255.
TEST_F(ScriptEditTest, InsertIntoAFullScriptIsRefusedUnchanged) {
  auto s = full_script();
  const cls_script before = *s;
  EXPECT_THROW(s->Insert_ScriptState(3), ScriptIndexError);
  EXPECT_EQ(states_of(*s), states_of(before));
  EXPECT_EQ(s->State_Count(), 256);
  EXPECT_THROW(script("S", {})->Insert_ScriptState(256), ScriptIndexError);
}

// Deleting state 2 moves the states above it down one and lowers targets above 2. A target equal
// to the deleted state itself keeps its value.
TEST_F(ScriptEditTest, DeleteMovesTargetsAboveTheDeletedState) {
  auto s = script("S", {st(6, {2}), st(5, {0, 0, 0, 4}), st(2), st(3), st(9), st(6, {1})});
  s->Delete_ScriptState(2);
  ASSERT_EQ(s->State_Count(), 5);
  EXPECT_EQ(s->ScriptState(0).Parameter(0), 2);  // the deleted target: stays
  EXPECT_EQ(s->ScriptState(1).Parameter(3), 3);  // 4 -> 3
  EXPECT_EQ(s->ScriptState(2).Command(), 3);
  EXPECT_EQ(s->ScriptState(4).Parameter(0), 1);  // below: stays
  EXPECT_EQ(s->ScriptState(5), cls_Scriptstate());  // the freed slot is empty
}

// Deleting 10 from the full table shifts states 11 to 255 down, each with its target lowered. The
// old state 11 with target 11 therefore sits at 10 with target 10. Slot 255 may still be deleted
// after it has become empty. Position 256, and any delete from an empty script, throw.
TEST_F(ScriptEditTest, DeleteFromAFullScriptEndsWithAnEmptyLastSlot) {
  auto s = full_script();
  s->Delete_ScriptState(10);
  EXPECT_EQ(s->State_Count(), 255);
  EXPECT_EQ(s->ScriptState(10).Parameter(0), 10);   // the old state 11, target 11 -> 10
  EXPECT_EQ(s->ScriptState(254).Parameter(0), 254);  // the old state 255
  EXPECT_EQ(s->ScriptState(255), cls_Scriptstate());
  s->Delete_ScriptState(255);  // the last slot itself
  EXPECT_EQ(s->State_Count(), 254);
  EXPECT_THROW(script("S", {})->Delete_ScriptState(0), ScriptIndexError);
  EXPECT_THROW(s->Delete_ScriptState(256), ScriptIndexError);
}

// A copy moves the target by the distance the state moves. From 5 to 9, target 7 becomes 7 + 9 - 5
// = 11, and Info goes along with it. The count is not raised to cover the destination slot. From 5
// to 3, target 3 becomes 3 + 3 - 5 = 1.
TEST_F(ScriptEditTest, CopyMovesTheTargetWithTheState) {
  auto s = script("S", {st(2), st(2), st(2), st(2), st(2), st(6, {7}, "i")});
  s->Copy_ScriptState(5, 9);
  EXPECT_EQ(s->ScriptState(9).Parameter(0), 11);
  EXPECT_EQ(s->ScriptState(9).Info(), "i");
  EXPECT_EQ(s->State_Count(), 6);  // even when the copy lies beyond the states in use
  s->ScriptState(5).set_Parameter(0, 3);
  s->Copy_ScriptState(5, 2);
  EXPECT_EQ(s->ScriptState(2).Parameter(0), 3);  // 3 + 2 - 5 = 0 is no target: keeps 3
  s->Copy_ScriptState(5, 3);
  EXPECT_EQ(s->ScriptState(3).Parameter(0), 1);
  EXPECT_THROW(s->Copy_ScriptState(256, 0), ScriptIndexError);
}

// Import_ksq_2_Listindex copies the name, the In_Editor flag and the count, and the parameters
// arrive changed. State 0's parameter 0 of 3 reads back as 7, and state 1's parameter 2 of 5 reads
// back as 0. Slot 5, above the source's two states, still holds command 9 afterwards.
TEST_F(ScriptEditTest, WholeScriptConversionCopiesHeaderAndStates) {
  auto src = script("Name", {st(28, {3, 1, 171}), st(1, {4, 100, 5})});
  src->set_In_Editor(true);
  cls_script list;
  list.set_ScriptState(5, st(9));  // a slot above the source's states keeps what it held
  list.Import_ksq_2_Listindex(*src);
  EXPECT_EQ(list.State_Count(), 2);
  EXPECT_EQ(list.Name(), "Name");
  EXPECT_TRUE(list.In_Editor());
  EXPECT_EQ(list.ScriptState(0).Parameter(0), 7);
  EXPECT_EQ(list.ScriptState(1).Parameter(2), 0);
  EXPECT_EQ(list.ScriptState(5).Command(), 9);

  // With an empty source the reverse conversion sets the name and a count of 0, and it leaves
  // state 0 as it was.
  cls_script empty_src;
  empty_src.set_Name("E");
  list.Import_Listindex_2_ksq(empty_src);
  EXPECT_EQ(list.State_Count(), 0);
  EXPECT_EQ(list.Name(), "E");
  EXPECT_EQ(list.ScriptState(0).Parameter(0), 7);  // only the header was copied
  // A count above 256 is refused.
  EXPECT_THROW(list.set_State_Count(257), ScriptIndexError);
}

// The database key stays with its object: a copy carries it, a conversion does not.
TEST_F(ScriptEditTest, ConversionKeepsTheDestinationsDatabaseKey) {
  // ScriptID 17 marks the stored object. Importing into edit leaves edit's ID at 0, and importing
  // back keeps 17 while the parameter changed in edit arrives. The copy constructor, unlike the
  // conversions, carries 17.
  auto stored = script("S", {st(5, {1})});
  stored->ScriptID = 17;
  cls_script edit;
  EXPECT_EQ(edit.ScriptID, 0);
  edit.Import_ksq_2_Listindex(*stored);
  EXPECT_EQ(edit.ScriptID, 0);
  edit.ScriptState(0).set_Parameter(0, 2);
  stored->Import_Listindex_2_ksq(edit);
  EXPECT_EQ(stored->ScriptID, 17);
  EXPECT_EQ(stored->ScriptState(0).Parameter(0), 2);
  EXPECT_EQ(cls_script(*stored).ScriptID, 17);
}

// Get_Sound_String gathers parameter 0 of the command 1 states and names each through the host as
// "name (number)". Duplicates are dropped and entries are ordered by number: 12, 3, 12 gives "a
// (3), b (12)". The numbers 0 and 300, which the host has no name for, are left out, and so is the
// command 8 state. A script with no such states gives an empty string.
TEST_F(ScriptEditTest, SoundStringListsStartedSamplesOnceInOrder) {
  host().sample_names = {{3, "a"}, {12, "b"}};
  auto s = script("S", {st(1, {12}), st(1, {3}), st(8, {7}), st(1, {12}), st(1, {0}), st(1, {300})});
  EXPECT_EQ(s->Get_Sound_String(), "a (3), b (12)");
  EXPECT_EQ(script("S", {st(2)})->Get_Sound_String(), "");
}

}  // namespace
