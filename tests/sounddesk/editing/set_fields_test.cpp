// The set editor's value fields: the rules from typed text to shown text and stored value, the
// handlers on the shown set, and a box that runs its handler again after a rewrite.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "common/project/Module_ksq.h"
#include "sounddesk/editing/set_fields.h"
#include "sounddesk/editing/windows/set_value_box.h"
#include "tests/sounddesk/sounddesk_fixture.h"

namespace samples_test {

using sounddesk::Field_Edit;

// Each rule returns the shown text, the value and whether to store it. Steam times below 10 become
// 10, and 891 loses its last digit while 890 is kept. Trailing non-digits are cut (12a gives 12),
// and negative or empty text is refused. Thresholds refuse 0, 255 and a leading non-digit, and
// stop at a decimal point. Factors shorten 255 to 25 and 9999999 to 99.
TEST(SetFieldRules, TextToShownTextValueAndStore) {
  struct Case { Field_Edit (*rule)(std::string); const char* typed; Field_Edit expected; };
  const Case cases[] = {
      {sounddesk::Steam_Time_Edit, "0", {"10", 10, true}},
      {sounddesk::Steam_Time_Edit, "891", {"89", 89, true}},
      {sounddesk::Steam_Time_Edit, "890", {"890", 890, true}},
      {sounddesk::Steam_Time_Edit, "-5", {"", 0, false}},
      {sounddesk::Steam_Time_Edit, "12a", {"12", 12, true}},
      {sounddesk::Steam_Time_Edit, "00", {"10", 10, true}},
      {sounddesk::Steam_Time_Edit, "", {"", 0, false}},
      {sounddesk::Threshold_Edit, "0", {"", 0, false}},
      {sounddesk::Threshold_Edit, "255", {"", 0, false}},
      {sounddesk::Threshold_Edit, "x5", {"", 0, false}},
      {sounddesk::Threshold_Edit, "128", {"128", 128, true}},
      {sounddesk::Threshold_Edit, "12.5", {"12", 12, true}},
      {sounddesk::Factor_Edit, "0", {"0", 0, true}},
      {sounddesk::Factor_Edit, "255", {"25", 25, true}},
      {sounddesk::Factor_Edit, "-1", {"", 0, false}},
      {sounddesk::Factor_Edit, "9999999", {"99", 99, true}},
  };
  for (const Case& k : cases) EXPECT_EQ(k.rule(k.typed), k.expected) << k.typed;
}

class SetFieldsTest : public sdtest::SounddeskTest {};

// Handlers store into the set chosen by Soundset_Listindex, here 3; Txt2_Change and
// txt_gfakt_Change with box 4 write index 5 of their threshold arrays.
TEST_F(SetFieldsTest, HandlersStoreIntoTheShownSetAndMarkChanges) {
  c().Soundset_Listindex = 3;
  c().Schedule_Active = true;
  c().Project_Modified = false;
  std::string text = "891";
  sounddesk::txt1_Change(2, text);
  // The handler writes the corrected text back into its argument, here 891 shortened to 89.
  EXPECT_EQ(text, "89");
  EXPECT_EQ(c().DSets[3].time[2], 89);
  EXPECT_TRUE(c().Project_Modified);

  c().Project_Modified = false;
  text = "89";
  sounddesk::txt1_Change(2, text);
  EXPECT_FALSE(c().Project_Modified);  // the same value again

  c().DiSets[3].SCHWELLE_a[5] = 40;
  text = "0";
  // A refused threshold clears the shown text and keeps the stored 40.
  sounddesk::Txt2_Change(4, text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(c().DiSets[3].SCHWELLE_a[5], 40);
  text = "0";
  sounddesk::txt_gfakt_Change(4, text);
  EXPECT_EQ(c().DiSets[3].SCHWELLE_b[5], 0);
  text = "200";
  sounddesk::Txt2_Change(4, text);
  EXPECT_EQ(c().DiSets[3].SCHWELLE_a[5], 200);

  // While the page is filled, or without a schedule, nothing is stored.
  {
    Event_Lock_Raised lock;
    text = "7";
    sounddesk::txt_gfakt_Change(4, text);
  }
  EXPECT_EQ(c().DiSets[3].SCHWELLE_b[5], 0);
  c().Schedule_Active = false;
  text = "300";
  sounddesk::txt1_Change(2, text);
  EXPECT_EQ(c().DSets[3].time[2], 89);
}

// A time is marked when it is not below the time before it: 400 after 500 passes, and 400 after
// 400 is marked.
TEST_F(SetFieldsTest, TimesNotFallingAreMarked) {
  auto& set = c().DSets[0];
  set.time[0] = 500;
  set.time[1] = 400;
  set.time[2] = 400;
  EXPECT_FALSE(sounddesk::Steam_Time_Out_Of_Order(set, 1));
  EXPECT_TRUE(sounddesk::Steam_Time_Out_Of_Order(set, 2));
  set.time[2] = 300;
  EXPECT_FALSE(sounddesk::Steam_Time_Out_Of_Order(set, 2));
}

// Typing 1 after 89 gives 891, which the handler shortens back to 89. Writing that text into the
// box runs the handler a second time, hence two calls.
TEST_F(SetFieldsTest, ARewrittenBoxRunsItsHandlerOnceMore) {
  c().Soundset_Listindex = 1;
  c().Schedule_Active = true;
  QLineEdit box;
  int calls = 0;
  sounddesk::Bind_Value_Box(&box, [&calls](std::string& text) {
    ++calls;
    sounddesk::txt1_Change(0, text);
  });
  box.setText("89");
  calls = 0;
  box.setFocus();
  box.setCursorPosition(2);
  QTest::keyClicks(&box, "1");
  EXPECT_EQ(box.text(), "89");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(c().DSets[1].time[0], 89);
  // setText also runs the handler, so 0 is shown and stored as 10.
  box.setText("0");
  EXPECT_EQ(box.text(), "10");
  EXPECT_EQ(c().DSets[1].time[0], 10);
}

}  // namespace samples_test
