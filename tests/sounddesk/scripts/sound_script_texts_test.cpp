// The parameter texts of sounddesk's states: sample names from the sample table, the common texts
// for volume, loop, keys and comparisons.
#include <gtest/gtest.h>

#include "common/script/cls_script.h"
#include "common/ui/text_table.h"
#include "sounddesk/scripts/mod_script_anzeige.h"
#include "sounddesk/scripts/sound_script_texts.h"
#include "tests/sounddesk/sounddesk_fixture.h"

namespace {

class SdParamTexts : public sdtest::SounddeskTest {
 protected:
  // Entry 6 carries a name but has ART 0, and the sample text treats it as if no sample were
  // chosen.
  void SetUp() override {
    SounddeskTest::SetUp();
    c().Samples[5].ART = 1;
    c().Samples[5].NAME = "Horn.wav";
    c().Samples[6].ART = 0;
    c().Samples[6].NAME = "leer.wav";
  }
  // Builds a one-state script and returns the text at position p of state 0. The first value is
  // the command and the rest fill parameters 0, 1, … in order, so {1, 5, 3, 2, 0} is command 1
  // with Parameter(0)=5, Parameter(1)=3, Parameter(2)=2 and Parameter(3)=0.
  std::string text(std::initializer_list<Long> state, Long p) {
    cls_script s;
    s.set_State_Count(1);
    auto it = state.begin();
    cls_Scriptstate& st = s.ScriptState(0);
    st.set_Command(*it++);
    for (Long k = 0; it != state.end(); ++k, ++it) st.set_Parameter(k, *it);
    return sounddesk::Get_Param_Text(s, 0, p);
  }
};

TEST_F(SdParamTexts, SoundStartenNamesTheSampleAndItsPlaying) {
  const std::string choose = "Bitte Sample wählen";
  EXPECT_EQ(text({1, 5}, 0), "Horn.wav");
  // Sample 0, the empty entry 6, the negative -1 and 260 and 300 beyond the table all fall back to
  // the prompt.
  for (Long sample : {0, 6, 300, -1, 260}) EXPECT_EQ(text({1, sample}, 0), choose) << sample;
  // Position 1 reads the volume step from Parameter(1), and step 3 shows -9 dB. Position 2 reads
  // Parameter(2): code 2 plays once and code 5 shows a loop count of 4.
  EXPECT_EQ(text({1, 5, 3, 2, 0}, 1), "Vol = -9 dB");
  EXPECT_EQ(text({1, 5, 3, 2, 0}, 2), "Einmal abspielen");
  EXPECT_EQ(text({1, 5, 3, 5, 0}, 2), "Loop-Anzahl = 4");
  EXPECT_EQ(text({1, 5, 3, 12, 0}, 3), "Bei Ende vorspringen bis Loop-Ende");
  // With Parameter(3) at 1, the volume is no longer a step but the level held in script CV 983.
  EXPECT_EQ(text({1, 5, 3, 2, 1}, 1), "Vol = CV#983") << "the level from script CV 983";
  EXPECT_EQ(text({1, 5}, 4), "");
}

TEST_F(SdParamTexts, QueriesAndOtherCommands) {
  // Command 5 takes its comparison names from the display tables, so the tables must be filled
  // first.
  sounddesk::Init_Script_Display();
  EXPECT_EQ(text({4, 28, 1, 7}, 0), "Wenn F0");
  EXPECT_EQ(text({4, 3, 1, 7}, 1), "ist Ein");
  EXPECT_EQ(text({4, 3, 0, 7}, 2), "dann gehe zu State 7");
  EXPECT_EQ(text({5, 30, 1, 40, 9}, 1), Txt(210));
  EXPECT_EQ(text({5, 30, 6, 40, 9}, 1), Txt(211));
  EXPECT_EQ(text({5, 30, 6, 4, 9}, 2), "4");
  // Comparison 6 names a CV at position 3, while comparison 2 shows a dash there. Position 4 shows
  // the jump target from Parameter(3).
  EXPECT_EQ(text({5, 30, 6, 4, 9}, 3), "in CV#984");
  EXPECT_EQ(text({5, 30, 2, 4, 9}, 3), "in CV#-");
  EXPECT_EQ(text({5, 30, 2, 4, 9}, 4), "dann gehe zu State 9");
  EXPECT_EQ(text({5, 99, 2, 4, 9}, 0), "unknown");
  for (Long p = 0; p <= 4; ++p) EXPECT_EQ(text({2, 5, 5, 5, 5}, p), "") << p;
  // A language switch on its own keeps the texts of the last Init_Script_Display; only a new run
  // loads the English ones.
  c().Sprache = 1;
  EXPECT_EQ(text({5, 30, 1, 40, 9}, 1), Strings(210, 0)) << "the texts of the last run";
  sounddesk::Init_Script_Display();
  EXPECT_EQ(text({5, 30, 1, 40, 9}, 1), "not equal to");
}

TEST_F(SdParamTexts, DisplayTablesAreEmptyUntilFilledAndTheSameOnEveryRun) {
  // d refers to the live tables, which is why their state after the first run is copied into
  // first.
  const sounddesk::Script_Display& d = sounddesk::Display_Tables();
  EXPECT_EQ(d.Compare_Texts[1], "");
  EXPECT_EQ(d.Cmd_Group[5], 0);
  EXPECT_EQ(d.Cmd_Group_Row[5], 0);
  EXPECT_EQ(text({5, 30, 1, 40, 9}, 1), "") << "no comparison texts before the first run";
  sounddesk::Init_Script_Display();
  const sounddesk::Script_Display first = d;
  // Colours are packed as red + 256·green + 65536·blue.
  EXPECT_EQ(d.Cmd_Group_Colors[0], 230 + 256 * 230 + 65536 * 255);
  EXPECT_EQ(d.Cmd_Group_Colors[3], 255 + 256 * 255 + 65536 * 200);
  EXPECT_EQ(d.Par_Edit_Color, 0xFFFFFF);
  struct Place {
    Long command, group, row;
  };
  for (const Place p : {Place{0, 0, 1}, Place{1, 0, 1}, Place{6, 3, 1}, Place{11, 3, 3}, Place{29, 0, 11},
                        Place{31, 2, 12}, Place{33, 1, 7}}) {
    EXPECT_EQ(d.Cmd_Group[static_cast<std::size_t>(p.command)], p.group) << p.command;
    EXPECT_EQ(d.Cmd_Group_Row[static_cast<std::size_t>(p.command)], p.row) << p.command;
  }
  EXPECT_EQ(d.Compare_Texts[2], Strings(211, 0));
  // A command a damaged project holds beyond the table takes group 0's colour.
  EXPECT_EQ(sounddesk::Cmd_Group_Color(40), d.Cmd_Group_Colors[0]);
  EXPECT_EQ(sounddesk::Cmd_Group_Color(4), d.Cmd_Group_Colors[1]);
  // A second run has to leave the tables exactly as the first run left them.
  sounddesk::Init_Script_Display();
  EXPECT_EQ(d.Cmd_Group, first.Cmd_Group);
  EXPECT_EQ(d.Cmd_Group_Row, first.Cmd_Group_Row);
  EXPECT_EQ(d.Compare_Texts, first.Compare_Texts);
}

}  // namespace
