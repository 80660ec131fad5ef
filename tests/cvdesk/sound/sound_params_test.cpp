// The mechanics the sound-parameter pages share: the write of a CV for a control with its loco-set
// rule, the time boxes, the leave checks' number and the sample choice lists.
#include <gtest/gtest.h>

#include "common/ui/text_table.h"
#include "cvdesk/sound/sound_params.h"
#include "tests/cvdesk/sound/sound_pages_fixture.h"

namespace {

using sound_params::Time_Box;
using A = sound_params::Time_Box::Action;

TEST(SoundParamsTimeBox, FollowsTheNumberBoxRule) {
  struct Case {
    const char* text;
    A action;
    int value;
    const char* corrected;  // "" none
  } cases[] = {
      {"", A::Nothing, 0, ""},       {"12", A::Write, 12, ""},     {"0", A::Write, 0, ""},
      {"255", A::Write, 255, ""},    {"300", A::Write, 255, "255"}, {"-5", A::Write, 0, "0"},
      {"12a", A::Drop_Last, 0, ""},  {"a", A::Drop_Last, 0, ""},   {"-", A::Drop_Last, 0, ""},
      {"40000", A::Drop_Last, 0, ""}, {"2.5", A::Write, 2, ""},    {" 7 ", A::Write, 7, ""},
  };
  for (const auto& c : cases) {
    // The parse is checked on its own, without a window. Empty text does nothing. Numbers from 0
    // to 255 are written as they are. Values out of range are clamped and come back as corrected
    // text. "2.5" writes 2. Spaces around a number are ignored. Anything else, including 40000,
    // drops the last character.
    const Time_Box r = sound_params::Time_Box_Change(c.text);
    EXPECT_EQ(r.action, c.action) << c.text;
    // The value is only checked for Write, the one action that carries it.
    if (c.action == A::Write) {
      EXPECT_EQ(r.value, c.value) << c.text;
    }
    // An empty optional is compared as "", which the table uses to mean no correction.
    EXPECT_EQ(r.corrected.value_or(""), c.corrected) << c.text;
  }
}

TEST(SoundParamsTimeBox, LeaveChecksReadTheLeadingNumber) {
  // The leading digits are read after any leading spaces, and whatever follows them is ignored.
  // Text with no digits first gives nullopt.
  EXPECT_EQ(sound_params::Leading_Number("90"), 90);
  EXPECT_EQ(sound_params::Leading_Number("7x"), 7);
  EXPECT_EQ(sound_params::Leading_Number(" 12 s"), 12);
  EXPECT_EQ(sound_params::Leading_Number(""), std::nullopt);
  EXPECT_EQ(sound_params::Leading_Number("abc"), std::nullopt);
  EXPECT_EQ(sound_params::Leading_Number("-"), std::nullopt);
}

// Seven entries named "S<id>", each with its ID and kind in Nr. ID 7 appears twice, as kind 130 at
// entry 1 and as kind 1 at entry 5, and kind 128 is neither a user sound nor a drive sound.
SampleList kinds_list() {
  SampleList l;
  const std::pair<int, int> samples[] = {{1, 1}, {7, 130}, {9, 254}, {4, 255}, {5, 130}, {7, 1}, {6, 128}};
  for (const auto& [id, kind] : samples) {
    l.Text[static_cast<std::size_t>(l.Count)] = "S" + std::to_string(id);
    l.ID[static_cast<std::size_t>(l.Count)] = static_cast<Integer>(id);
    l.Nr[static_cast<std::size_t>(l.Count)] = static_cast<Integer>(kind);
    ++l.Count;
  }
  return l;
}

TEST(SoundParamsSampleLists, PlainListsSelectTheLastMatchingLine) {
  const SampleList l = kinds_list();
  const auto plain = sound_params::Plain_Sample_Lines(l, 7);
  EXPECT_EQ(plain.texts.size(), 7u);
  EXPECT_EQ(plain.selected, 6);  // sample 7 is listed twice; the later line wins
  EXPECT_EQ(sound_params::Plain_Sample_Lines(l, 99).selected, 0);
  EXPECT_EQ(sound_params::Sample_Of_Plain_Line(l, 0), 0);
  EXPECT_EQ(sound_params::Sample_Of_Plain_Line(l, 4), 4);
  EXPECT_EQ(sound_params::Sample_Of_Plain_Line(l, 8), 0);
}

TEST(SoundParamsSampleLists, SortedListsPutTheSoundsKindFirstAndLeaveOutDriveSounds) {
  const SampleList l = kinds_list();
  const auto sorted = sound_params::Sorted_Sample_Lines(l, 130, 4);
  // The kind-130 entries 1 and 4 come first. Then every other entry follows, except kinds 254 and
  // 255, so entries 2 and 3 drop out.
  EXPECT_EQ(sorted.texts, (std::vector<std::string>{"S7", "S5", "S1", "S7", "S6"}));
  EXPECT_EQ(sorted.entry, (std::vector<int>{1, 4, 0, 5, 6}));
  EXPECT_EQ(sorted.selected, 0);  // sample 4 is a drive sound: not offered
  EXPECT_EQ(sound_params::Sample_Of_Line(l, sorted.entry, 2), 5);
  EXPECT_EQ(sound_params::Sample_Of_Line(l, sorted.entry, 0), 0);
}

TEST(SoundParamsLists, ServoAndPantographLines) {
  const auto servo = sound_params::Servo_Lines();
  ASSERT_EQ(servo.size(), 59u);
  EXPECT_EQ(servo[0], Txt(93));
  EXPECT_EQ(servo[28], "F28");
  EXPECT_EQ(servo[29], Txt(367));
  EXPECT_EQ(servo[35], "Panto3");
  EXPECT_EQ(servo[37], "F1-F2");
  EXPECT_EQ(servo[47], "F11-F12");
  EXPECT_EQ(servo[48], "F3-F6");
  EXPECT_EQ(servo[58], "Event 8");
  const auto keys = sound_params::Panto_Key_Lines();
  ASSERT_EQ(keys.size(), 31u);
  EXPECT_EQ(keys[29], "F0");
  EXPECT_EQ(keys[30], "MAN");
  EXPECT_EQ(sound_params::Panto_Condition_Lines().size(), 4u);
  // Mode 5, condition 3 and true give 229, binary 11100101.
  EXPECT_EQ(sound_params::Panto_Byte(5, 3, true), 229);
  EXPECT_EQ(sound_params::HG_Set_Lines().size(), 33u);
}

class WriteCvTest : public SoundPagesTest {};

TEST_F(WriteCvTest, FirstLocoSetKeepsACvGlobalOthersMakeItLocoSpecific) {
  open_window();
  line(false);
  Akt_Project().Loksets.Get_Obj(1);
  Akt_Project().Loksets.Get_Obj(2);
  current_loco(1);
  ASSERT_EQ(Akt_Lokset().Index, 1);
  auto cv519 = Akt_Project().CVC.Find(519);
  ASSERT_TRUE(cv519);
  put(519, 10);
  unmark();

  // On the first loco set, a write of the CV's own value changes neither the loco-specific flag
  // nor the modified flag.
  w->WriteCvFromControl(519, 10);  // equal value, first set: nothing at all
  EXPECT_FALSE(cv519->Lokspez());
  EXPECT_FALSE(modified());
  w->WriteCvFromControl(519, 20);
  EXPECT_FALSE(cv519->Lokspez());
  EXPECT_EQ(cv(519), 20);
  EXPECT_TRUE(modified());

  current_loco(2);
  ASSERT_EQ(Akt_Lokset().Index, 2);
  unmark();
  // On any other set, even an unchanged value turns the CV loco-specific, though the project is
  // not marked as modified.
  w->WriteCvFromControl(519, 20);  // the same value still makes it loco-specific
  EXPECT_TRUE(cv519->Lokspez());
  EXPECT_FALSE(modified());
  w->WriteCvFromControl(519, 33);
  // The new value goes into loco set 2 only, so set 1 still reads the global 20.
  EXPECT_EQ(Akt_Lokset().CVWert(519), 33);
  EXPECT_TRUE(modified());
  current_loco(1);
  EXPECT_EQ(cv(519), 20);
}

TEST_F(WriteCvTest, ACvMissingFromTheTableIsNotWritten) {
  open_window();
  // This number is not in the CV table: the free function reports false, and the window method
  // neither creates the CV nor marks the project.
  const Long missing = 13 * 65536 + 4000;
  ASSERT_FALSE(Akt_Project().CVC.Find(missing));
  const Long count = Akt_Project().CVC.Count();
  unmark();
  EXPECT_FALSE(sound_params::Write_Cv_From_Control(missing, 5));
  w->WriteCvFromControl(missing, 5);
  EXPECT_FALSE(Akt_Project().CVC.Find(missing));
  EXPECT_EQ(Akt_Project().CVC.Count(), count);
  EXPECT_FALSE(modified());
}

}  // namespace
