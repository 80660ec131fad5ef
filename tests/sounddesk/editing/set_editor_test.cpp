// The sound-set editor's rules without its window: set list texts, step and chuff counts, the
// steam buttons' colours, the diesel layouts in twips, dropped files with numbered series, and the
// set clipboard.
#include <gtest/gtest.h>

#include <QDir>

#include "common/project/Module_ksq.h"
#include "common/ui/text_table.h"
#include "sounddesk/editing/set_editor.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/wav_builder.h"

namespace set_editor_test {

using namespace sounddesk;


// Fixture giving each test a project folder with a Dampf subfolder as project and sound directory;
// any dialog a test has not prepared an answer for fails the test.
class SdSetRules : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    prj = tmp() + "prj/";
    QDir().mkpath(QString::fromStdString(prj + "Dampf"));
    c().Prj_Dir = prj;
    c().Prj_Subdir = "Dampf/";
    dialogs().on_unexpected = [](const std::string& what) { ADD_FAILURE() << "unexpected dialog " << what; };
  }
  // Writes a 16-bit WAV with the given frame count into the project's sound subfolder, so drops by
  // bare name find it there; the SIZE checks below compare against these frame counts.
  void wav(const std::string& name, int frames = 20) { testenv::write_file(prj + "Dampf/" + name, testenv::constant_wav16(frames, 100)); }
  // Makes loco set nr (1..32 steam, 101..132 diesel) current with its sound set index.
  sounddesk::cls_Lokset& loco(Integer nr, Integer set_index) {
    sounddesk::cls_Lokset& l = set(nr);
    l.set_Soundablauftyp(l.Settyp == 1 ? 2 : 1);
    l.set_Soundablaufindex(set_index);
    make_current(nr);
    // Soundset_Listindex and Schedule_Active are what the editor functions read as the shown set;
    // without Schedule_Active the field handlers store nothing.
    c().Soundset_Listindex = set_index;
    c().Schedule_Active = true;
    return l;
  }
  sounddesk::cls_Lokset& steam_loco(Integer set_index) { return loco(1, set_index); }
  sounddesk::cls_Lokset& diesel_loco(Integer set_index) { return loco(101, set_index); }
  // Reads one steam entry: Steam_Entry maps step, level and slot to the flat sample index of a
  // DSets record.
  Integer steam(Integer set, Integer step, Integer level, Integer slot) {
    return c().DSets[static_cast<std::size_t>(set)].sample[Steam_Entry(step, level, slot)];
  }
  std::string prj;
};

// ---- set list ----

TEST_F(SdSetRules, SetListTextsFollowUseNameAndLanguage) {
  // Set 0 is the current loco's set and so gets the arrow prefix. A used set with an empty name
  // shows kein Name in every language, and an unused set shows its number (index + 1) plus a
  // marker in the chosen language.
  steam_loco(0);
  c().DSets[0].used = -1;
  c().DSets[0].NAME = "Dampf A";
  c().DSets[1].used = -1;
  c().DSets[1].NAME = "";
  c().DSets[2].NAME = "Set 3";
  const struct {
    Integer lang;
    const char* free;
  } cases[] = {{0, "Set 3 (leer)"}, {1, "Set 3 (empty)"}, {2, "Set 3 (vide)"}};
  for (const auto& k : cases) {
    c().Sprache = k.lang;
    const auto texts = Set_List_Texts(0);
    ASSERT_EQ(texts.size(), 32u);
    EXPECT_EQ(texts[0], "-> Dampf A");
    EXPECT_EQ(texts[1], "kein Name");
    EXPECT_EQ(texts[2], k.free);
  }
  // The current set with no name shows the arrow alone; a diesel list marks no steam set.
  c().DSets[0].NAME = "";
  EXPECT_EQ(Set_List_Texts(0)[0], "-> ");
  c().DiSets[0].used = -1;
  c().DiSets[0].NAME = "Diesel";
  EXPECT_EQ(Set_List_Texts(1)[0], "Diesel");
}

// ---- counts ----

TEST_F(SdSetRules, ChuffListIndexRoundsHalfToEven) {
  // The pairs fit (slot_max - 1) / 2 rounded half to even and capped at 7: 4 gives 1.5, rounded to
  // 2; 6 gives 2.5, rounded to 2; 40 would give 19.5 but is held at 7.
  const std::pair<Integer, Integer> cases[] = {{1, 0}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {15, 7}, {40, 7}};
  for (const auto& [slot_max, list_index] : cases) EXPECT_EQ(Slots_List_Index(slot_max), list_index) << slot_max;
}

TEST_F(SdSetRules, ChuffCountMarksSamplesAndDropsSystemSounds) {
  // Sample 7 starts with kind 3 so the test can see Set_Chuff_Count retag it as a set sample.
  add_sample(7, 3, 7);
  DSet_Rec d = c().DSet_Default;
  d.STUFEN = 1;
  d.sample[Steam_Entry(1, 0, 4)] = 7;
  d.sample[Steam_Entry(0, 2, 0)] = 258;
  d.sample[Steam_Entry(0, 0, 9)] = 258;  // beyond the new slots: kept
  // The count argument 2 is a list index; it yields five slots, which matches Slots_List_Index(5)
  // == 2 above. The 258 entry in slot 0 of level 2 is cleared, while the one in slot 9 lies
  // outside the five slots and stays.
  EXPECT_TRUE(Set_Chuff_Count(d, 2));
  EXPECT_EQ(d.SLOTS, 5);
  EXPECT_EQ(c().Samples[7].ART, kSetSampleArt);
  EXPECT_EQ(d.sample[Steam_Entry(0, 2, 0)], 0);
  EXPECT_EQ(d.sample[Steam_Entry(0, 0, 9)], 258);
  // A second call with the same count changes nothing and so returns false.
  EXPECT_FALSE(Set_Chuff_Count(d, 2));
}

TEST_F(SdSetRules, DieselStepsGetThresholdsHalfwayTo255) {
  // Each new threshold lies halfway from the one before to 255, rounded half to even: 0 gives
  // 127.5, so 128; 128 gives 191.5, so 192. Indices from the step count up to 20 are set to 255.
  DiSet_Rec d;
  EXPECT_TRUE(Set_Diesel_Step_Count(d, 3));
  EXPECT_EQ(d.STUFEN, 3);
  EXPECT_EQ(d.SCHWELLE_a[0], 0);
  EXPECT_EQ(d.SCHWELLE_a[1], 128);
  EXPECT_EQ(d.SCHWELLE_a[2], 192);
  for (std::size_t i = 3; i <= 20; ++i) EXPECT_EQ(d.SCHWELLE_a[i], 255) << i;
  Set_Diesel_Step_Count(d, 10);
  // With ten steps the halving goes 252 to 253.5, rounded to 254. Then 254 to 254.5 rounds to the
  // even 254 and stays there; the last index, 10, is 255.
  const Integer expected[] = {0, 128, 192, 224, 240, 248, 252, 254, 254, 254, 255};
  for (std::size_t i = 0; i <= 10; ++i) EXPECT_EQ(d.SCHWELLE_a[i], expected[i]) << i;
  EXPECT_FALSE(Set_Diesel_Step_Count(d, 10));
}

TEST_F(SdSetRules, MechanicalSetsKeepOneToFourSteps) {
  const struct {
    Long typ;
    Integer n, limited;
  } cases[] = {{2, 0, 1}, {2, 3, 3}, {2, 5, 4}, {2, 20, 4}, {0, 0, 0}, {1, 20, 20}};
  for (const auto& k : cases) EXPECT_EQ(Limit_Steps_For_Type(k.typ, k.n), k.limited) << k.typ << " " << k.n;
}

TEST_F(SdSetRules, LeavingTheStepListClearsEveryEntryAboveTheRange) {
  const struct {
    Long typ;
    Integer steps;
    Integer last_kept;
  } cases[] = {{0, 3, 11}, {0, 8, 26}, {2, 4, 15}, {1, 20, 62}};
  for (const auto& k : cases) {
    DiSet_Rec d;
    d.TYP = k.typ;
    d.STUFEN = k.steps;
    d.sample.fill(9);
    EXPECT_EQ(Clear_Beyond_Step_Range(d), k.last_kept < 62);
    for (Integer i = 0; i <= 62; ++i) EXPECT_EQ(d.sample[static_cast<std::size_t>(i)], i <= k.last_kept ? 9 : 0) << i;
    EXPECT_EQ(d.sample[63], 9);
  }
}

// ---- steam buttons ----

TEST_F(SdSetRules, SteamButtonColoursShowOwnSamplesOfALevel) {
  // Four slots make slot 3 the last one each level can fill.
  DSet_Rec d = c().DSet_Default;  // four slots
  // Step 0: M row complete, H with its own sample, L with the M sample.
  for (Integer k = 0; k <= 3; ++k) d.sample[Steam_Entry(0, 0, k)] = 10;
  d.sample[Steam_Entry(0, 2, 0)] = 11;
  d.sample[Steam_Entry(0, 1, 0)] = 10;
  // Step 1: M stops below the last slot; H holds the last slot, L does not.
  d.sample[Steam_Entry(1, 0, 0)] = 12;
  d.sample[Steam_Entry(1, 2, 3)] = 13;
  d.sample[Steam_Entry(1, 1, 0)] = 14;
  // Step 0 expects H, M, M, where the L entry only repeats the M sample. Step 1, where only H
  // reaches the last slot, expects H followed by two Empty. Step 2 holds nothing and equals a
  // default Steam_Column.
  const auto cols = Steam_Button_Colours(d);
  EXPECT_EQ(cols[0], (Steam_Column{Set_Colour::H, Set_Colour::M, Set_Colour::M}));
  EXPECT_EQ(cols[1], (Steam_Column{Set_Colour::H, Set_Colour::Empty, Set_Colour::Empty}));
  EXPECT_EQ(cols[2], (Steam_Column{}));
}

TEST_F(SdSetRules, LevelsHaveTheirLetterAndColour) {
  const struct {
    Integer level;
    const char* letter;
    const char* colour;
  } cases[] = {{0, "M", "rgb(50, 255, 50)"},    {1, "L", "rgb(150, 150, 255)"}, {2, "H", "rgb(255, 100, 100)"},
               {-1, "M", "rgb(50, 255, 50)"},   {3, "H", "rgb(255, 100, 100)"}};
  for (const auto& k : cases) {
    EXPECT_STREQ(Level_Letter(k.level), k.letter) << k.level;
    EXPECT_STREQ(Colour_Of(Level_Colour(k.level)), k.colour) << k.level;
  }
  EXPECT_STREQ(Colour_Of(Set_Colour::Empty), "rgb(200, 200, 200)");
}

TEST_F(SdSetRules, SeriesNumbersAndFilesFollowTheName) {
  // A trailing number counts with or without an underscore. 16 is accepted but 20 gives 0, and a
  // name without digits gives 0.
  const std::pair<const char*, Integer> numbers[] = {{"Zug_07.wav", 7}, {"Zug_12.wav", 12}, {"Zug9.wav", 9},
                                                     {"Zug_20.wav", 0}, {"Zug_16.wav", 16}, {"a.wav", 0},
                                                     {"x", 0}};
  for (const auto& [name, n] : numbers) EXPECT_EQ(Series_Slot_Number(name), n) << name;
  const struct {
    const char* file;
    Integer next;
    const char* expected;
  } files[] = {{"/p/Zug_01.wav", 2, "/p/Zug_02.wav"}, {"Zug_09.wav", 10, "Zug_10.wav"}, {"Zug9.wav", 10, "Zug10.wav"},
               {"Zug_10.wav", 11, "Zug_11.wav"},     {"Zug_15.wav", 16, "Zug_16.wav"}};
  for (const auto& f : files) EXPECT_EQ(Series_Next_File(f.file, f.next), f.expected) << f.file;
}

// ---- dropped files ----

TEST_F(SdSetRules, ASeriesFillsTheStepsSlotsFromItsNumber) {
  steam_loco(0);
  for (const char* n : {"Zug_01.wav", "Zug_02.wav", "Zug_03.wav", "Zug_04.wav", "Zug_05.wav"}) wav(n);
  Set_Modified(false);
  // Dropped from another folder, the file ends up with the project's sound subfolder as PFAD.
  // Numbers 01 to 05 fill slots 0 to 4 of step 2, level 0; slot 5 stays empty because no
  // Zug_06.wav exists.
  Assign_Dropped_Sample("/somewhere/else/Zug_01.wav", 0, 2, 0, 2);
  for (Integer k = 0; k <= 4; ++k) EXPECT_GT(steam(0, 2, 0, k), 0) << k;
  EXPECT_EQ(steam(0, 2, 0, 5), 0);
  const Sample_Rec& first = c().Samples[static_cast<std::size_t>(steam(0, 2, 0, 0))];
  EXPECT_EQ(first.NAME, "Zug_01.wav");
  EXPECT_EQ(first.PFAD, "Dampf/");
  EXPECT_EQ(first.ART, kSetSampleArt);
  // SIZE is the 20 frames written by wav(), and Event2Pos is the last frame, 19.
  EXPECT_EQ(first.SIZE, 20);
  EXPECT_EQ(first.Event2Pos, 19);
  EXPECT_EQ(c().DSets[0].used, -1);
  // Dropping on step 2 raises the set to two steps and selects that step.
  EXPECT_EQ(c().DSets[0].STUFEN, 2);
  EXPECT_EQ(c().Sel_Step, 2);
  EXPECT_TRUE(c().Project_Modified);
}

TEST_F(SdSetRules, SeriesCrossesToTenInBothNamings) {
  steam_loco(0);
  // Fifteen slots, so slot 9 exists for the tenth file of the series.
  c().DSets[0].SLOTS = 15;
  for (const char* n : {"Zug_09.wav", "Zug_10.wav", "Zug9.wav", "Zug10.wav"}) wav(n);
  // Zug_09 goes into slot 8 by its number and the series continues with Zug_10 in slot 9; the bare
  // Zug9 series does the same on level 1.
  Assign_Dropped_Sample("Zug_09.wav", 0, 0, 0, 0);
  EXPECT_EQ(c().Samples[static_cast<std::size_t>(steam(0, 0, 0, 9))].NAME, "Zug_10.wav");
  Assign_Dropped_Sample("Zug9.wav", 1, 0, 0, 0);
  EXPECT_EQ(c().Samples[static_cast<std::size_t>(steam(0, 0, 1, 8))].NAME, "Zug9.wav");
  EXPECT_EQ(c().Samples[static_cast<std::size_t>(steam(0, 0, 1, 9))].NAME, "Zug10.wav");
}

TEST_F(SdSetRules, TheSameFileAgainKeepsItsNumberAndIsReadAgain) {
  steam_loco(0);
  wav("Pfiff.wav", 30);
  Assign_Dropped_Sample("Pfiff.wav", 0, 0, 0, 0);
  // The second drop of the same file lands in slot 1 but reuses sample number n. It rereads the
  // file, so the L1 set by hand is back to 0, and Max_Sample_Nr stays at n.
  const Integer n = steam(0, 0, 0, 0);
  c().Samples[static_cast<std::size_t>(n)].L1 = 7;
  Assign_Dropped_Sample("Pfiff.wav", 0, 0, 0, 0);
  EXPECT_EQ(steam(0, 0, 0, 1), n);
  EXPECT_EQ(c().Samples[static_cast<std::size_t>(n)].L1, 0);
  EXPECT_EQ(c().Max_Sample_Nr, n);
}

// A loop the file puts outside its sample is taken in as a reload of the project corrects it.
TEST_F(SdSetRules, ADroppedFileTakesItsLoopAsAReloadGivesIt) {
  steam_loco(0);
  // The project file name lets reload() reopen the project after the drops.
  c().Prj_File = "Schleife.ksj";
  std::vector<std::pair<Long, Long>> imported;
  // A project that reopens without a question or finding of its own: a loco set and a decoder type.
  load_table(true);

  for (const sdtest::Loop_Outside& k : sdtest::loops_outside()) {
    SCOPED_TRACE(k.what);
    // Each case gets its own file, SchleifeA, SchleifeB and so on, and lands in the slot equal to
    // the number of files taken in so far.
    const std::string name = "Schleife" + std::string(1, static_cast<char>('A' + imported.size())) + ".wav";
    testenv::write_file(prj + "Dampf/" + name, sdtest::loop_outside_wav(k));
    Assign_Dropped_Sample(name, 0, 0, 0, 0);
    const Integer n = steam(0, 0, 0, static_cast<Integer>(imported.size()));
    ASSERT_GT(n, 0);
    const Sample_Rec& r = c().Samples[static_cast<std::size_t>(n)];
    EXPECT_EQ(r.NAME, name);
    EXPECT_EQ(r.SIZE, sdtest::kLoopOutsidePoints);
    // Loop points as set at import, compared with the reloaded values below.
    imported.emplace_back(r.L1, r.L2);
  }
  EXPECT_EQ(reload(), std::vector<std::string>{});
  // Each import must equal its reloaded loop and span the whole sample, from 0 to
  // kLoopOutsidePoints - 1.
  for (Integer k = 0; k < 3; ++k) {
    const Sample_Rec& r = c().Samples[static_cast<std::size_t>(steam(0, 0, 0, k))];
    EXPECT_EQ(std::make_pair(r.L1, r.L2), imported[static_cast<std::size_t>(k)]) << k;
    EXPECT_EQ(std::make_pair(r.L1, r.L2), std::make_pair(Long{0}, Long{sdtest::kLoopOutsidePoints - 1})) << k;
  }
}

TEST_F(SdSetRules, SampleIdsComeFromHexDigitsOnly) {
  steam_loco(0);
  // The text in ID(...) is read as hexadecimal in either letter case: 1A2B is 1*4096 + 10*256 +
  // 2*16 + 11 = 6699, and 00ff is 255. zz12 holds non-hex characters and gives 0.
  const std::pair<const char*, Long> cases[] = {{"A_ID(1A2B).wav", 6699}, {"b_id(00ff).wav", 255}, {"c_ID(zz12).wav", 0}};
  Integer slot = 0;
  for (const auto& [name, id] : cases) {
    wav(name);
    Assign_Dropped_Sample(name, 0, 0, 0, 0);
    // Every drop aims at slot 0, yet each lands in the next slot, so slot counts up with the
    // drops.
    EXPECT_EQ(c().Samples[static_cast<std::size_t>(steam(0, 0, 0, slot++))].ID, id) << name;
  }
}

TEST_F(SdSetRules, ARefusedFileChangesNothing) {
  steam_loco(0);
  // Snapshot to show that a missing file, or one without sample points, leaves the set's entries
  // and used flag as they were.
  const DSet_Rec before = c().DSets[0];
  std::vector<std::string> names = {"missing.wav"};
  // Taken by the reader, but without a single sample point: refused as silently.
  for (const testenv::Pointless_Wav& f : testenv::wavs_without_points()) {
    names.push_back(std::string(f.what) + ".wav");
    testenv::write_file(prj + "Dampf/" + names.back(), f.text());
  }
  for (const std::string& name : names) {
    Set_Modified(false);
    Assign_Dropped_Sample(name, 0, 0, 0, 0);
    EXPECT_EQ(c().DSets[0].sample, before.sample) << name;
    EXPECT_EQ(c().DSets[0].used, before.used) << name;
    EXPECT_FALSE(c().Project_Modified) << name;
    // Samples[1] keeps kind 0, so no sample record was taken for the refused file.
    EXPECT_EQ(c().Samples[1].ART, 0) << name;
  }
}

TEST_F(SdSetRules, AFullSampleTableIsReported) {
  steam_loco(0);
  wav("Neu.wav");
  // All 256 sample numbers are taken, so the drop finds no free record and warns.
  for (Integer n = 1; n <= 256; ++n) add_sample(n, 3, n);
  c().Max_Sample_Nr = 256;
  dialogs().answer_message(ui::MsgResult::OK);
  Assign_Dropped_Sample("Neu.wav", 0, 0, 0, 0);
  ASSERT_EQ(dialogs().records().size(), 1u);
  // The text is Txt(285) and the title follows Sprache: Warnung for 0 here, and Warning for 1
  // below.
  EXPECT_EQ(dialogs().records()[0].text, Txt(285));
  EXPECT_EQ(dialogs().records()[0].title, "Warnung");
  EXPECT_EQ(steam(0, 0, 0, 0), 0);
  // The message speaks the user's language, for a set drop and for the wagon block alike.
  c().Sprache = 1;
  for (const Byte mode : {Byte{0}, Byte{2}}) {
    for (Integer n = 1; n <= 256; ++n) add_sample(n, 3, n);  // the drop released them
    dialogs().answer_message(ui::MsgResult::OK);
    Assign_Dropped_Sample("Neu.wav", 0, 0, mode, 0);
    // Each round adds one record, giving two after the steam drop (mode 0) and three after the
    // wagon drop (mode 2).
    ASSERT_EQ(dialogs().records().size(), mode == 0 ? 2u : 3u);
    EXPECT_EQ(dialogs().records().back().text, Txt(285)) << int(mode);
    EXPECT_EQ(dialogs().records().back().title, "Warning") << int(mode);
  }
  EXPECT_EQ(steam(0, 0, 0, 0), 0);
  // The refused wagon drop leaves the wagon entry of loco set 1's schedule sounds at 0.
  EXPECT_EQ(set(1).AblaufSounds.Sample(7), 0);
}

TEST_F(SdSetRules, DieselAndWagonDrops) {
  diesel_loco(4);
  wav("Motor.wav");
  // Mode 1 writes entry 7 of the shown diesel set directly and marks DiSets[4] used.
  Assign_Dropped_Sample("Motor.wav", 0, 7, 1, -1);
  const Integer m = c().DiSets[4].sample[7];
  EXPECT_GT(m, 0);
  EXPECT_EQ(c().DiSets[4].used, -1);
  // A wagon drop on an empty block fills all four records; a later drop rewrites only its own.
  wav("Wagen.wav", 10);
  wav("Quietschen.wav", 12);
  // Mode 2 is the wagon block. A drop on an empty block takes four consecutive records starting at
  // w, each of kind 253, and stores w as entry 7 of loco set 101's schedule sounds.
  Assign_Dropped_Sample("Wagen.wav", 0, 0, 2, -1);
  const Integer w = set(101).AblaufSounds.Sample(7);
  ASSERT_GT(w, 0);
  for (Integer k = 0; k < 4; ++k) EXPECT_EQ(c().Samples[static_cast<std::size_t>(w + k)].ART, 253) << k;
  // Dropping at index 2 replaces only record w + 2; record w keeps Wagen.wav.
  Assign_Dropped_Sample("Quietschen.wav", 0, 2, 2, -1);
  EXPECT_EQ(c().Samples[static_cast<std::size_t>(w + 2)].NAME, "Quietschen.wav");
  EXPECT_EQ(c().Samples[static_cast<std::size_t>(w)].NAME, "Wagen.wav");
}

// ---- diesel layouts ----

TEST_F(SdSetRules, HydraulicLayoutShowsThreeButtonsPerStep) {
  // After the three start buttons, buttons come three per step: step s uses indices 3s to 3s + 2.
  // All 63 captions, up to F20-F19, are set whatever the step count, but only the buttons of used
  // steps become visible.
  const Diesel_Layout three = Draw_Diesel_Schedule(3);
  const char* captions[] = {"Start", "Stand", "Stop", "S-F1", "F1", "F1-S", "F1-F2", "F2", "F2-F1", "F2-F3", "F3", "F3-F2"};
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(three.com_diesel[i].caption, captions[i]) << i;
    if (i >= 3) { EXPECT_EQ(three.com_diesel[i].visible, true) << i; }
  }
  EXPECT_EQ(three.com_diesel[12].visible, false);
  EXPECT_EQ(three.com_diesel[62].caption, "F20-F19");
  // Button 31 belongs to step 10, so it sits nine 1440-twip columns to the right of 2280.
  EXPECT_EQ(three.com_diesel[31].left, 2280 + 1440 * 9);
  EXPECT_EQ(three.com_diesel[31].height, 1335);
  // Threshold boxes sit between steps, 1440 twips apart from 3000. Three steps show two of them,
  // box 18 of twenty steps sits at 3000 + 18 * 1440 = 28920, and one step shows none.
  EXPECT_EQ(three.Txt2[0].left, 3000);
  EXPECT_EQ(three.Txt2[1].left, 4440);
  EXPECT_EQ(three.Txt2[2].visible, false);
  for (const auto& f : three.txt_gfakt) EXPECT_EQ(f.visible, false);
  const Diesel_Layout twenty = Draw_Diesel_Schedule(20);
  // visible is optional; wherever the twenty-step layout sets it, it must be true.
  for (const auto& b : twenty.com_diesel)
    if (b.visible) { EXPECT_TRUE(*b.visible); }
  EXPECT_EQ(twenty.Txt2[18].visible, true);
  EXPECT_EQ(twenty.Txt2[18].left, 28920);
  EXPECT_EQ(Draw_Diesel_Schedule(1).Txt2[0].visible, false);
}

TEST_F(SdSetRules, MechanicalLayoutPlacesGearGroups) {
  const Diesel_Layout none = Draw_Mechanical_Schedule(0);
  for (std::size_t i = 0; i <= 6; ++i) EXPECT_EQ(none.com_diesel[i].visible, true) << i;
  EXPECT_EQ(none.com_diesel[7].visible, false);
  EXPECT_FALSE(none.com_diesel[0].left.has_value());  // button 0 keeps its place
  EXPECT_EQ(none.txt_gfakt[0].visible, false);
  const Diesel_Layout four = Draw_Mechanical_Schedule(4);
  // Four gears show buttons up to 15 and hide 16. Factor boxes sit at 2400, 4800, 6600 and 8400;
  // the three threshold boxes, one fewer than the factors, sit at 3960, 5760 and 7560.
  EXPECT_EQ(four.com_diesel[15].visible, true);
  EXPECT_EQ(four.com_diesel[16].visible, false);
  const Long factors[] = {2400, 4800, 6600, 8400};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(four.txt_gfakt[i].left, factors[i]) << i;
  EXPECT_EQ(four.txt_gfakt[4].visible, false);
  const Long thresholds[] = {3960, 5760, 7560};
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(four.Txt2[i].left, thresholds[i]) << i;
  EXPECT_EQ(four.Txt2[3].visible, false);
  EXPECT_EQ(four.com_diesel[7].caption, "Abbruch");
  EXPECT_EQ(four.com_diesel[8].caption, "Schalt");
  EXPECT_EQ(four.com_diesel[9].caption, "Beschl");
  // The Schalt button lines up with the first threshold box (3960), and Beschl with the second
  // factor box (4800).
  EXPECT_EQ(four.com_diesel[8].left, 3960);
  EXPECT_EQ(four.com_diesel[9].left, 4800);
  EXPECT_EQ(four.com_diesel[7].width, 1575);
  EXPECT_FALSE(four.com_diesel[19].caption.has_value());
}

// ---- clipboard ----

TEST_F(SdSetRules, PasteClearsEntriesOfFreedRecordsAndKeepsKinds) {
  steam_loco(0);
  // Both samples start as set samples; sample 5 is released after the copy, so the paste must
  // check each record when it pastes.
  add_sample(5, kSetSampleArt, 5);
  add_sample(6, kSetSampleArt, 6);
  c().DSets[0].used = -1;
  c().DSets[0].NAME = "Vorlage";
  c().DSets[0].sample[Steam_Entry(0, 0, 0)] = 5;
  c().DSets[0].sample[Steam_Entry(0, 0, 1)] = 6;
  c().DSets[0].sample[Steam_Entry(0, 0, 2)] = 258;
  Copy_Set();
  c().Samples[5].ART = 0;  // released since the copy
  c().Soundset_Listindex = 3;
  // Pasting into list index 3 takes the copied name. The entry for the released record 5 becomes
  // 0, record 6 stays, and the 258 entry is copied unchanged.
  EXPECT_TRUE(Paste_Set());
  const DSet_Rec& pasted = c().DSets[3];
  EXPECT_EQ(pasted.NAME, "Vorlage");
  EXPECT_EQ(pasted.sample[Steam_Entry(0, 0, 0)], 0);
  EXPECT_EQ(pasted.sample[Steam_Entry(0, 0, 1)], 6);
  EXPECT_EQ(pasted.sample[Steam_Entry(0, 0, 2)], 258);
  // A steam copy never goes into a diesel set.
  diesel_loco(0);
  const DiSet_Rec before = c().DiSets[0];
  // With a diesel set shown, pasting the steam copy returns false and leaves the diesel set as it
  // was.
  EXPECT_FALSE(Paste_Set());
  EXPECT_EQ(c().DiSets[0].NAME, before.NAME);
}

}  // namespace set_editor_test
