// The models behind the samples page and the add-sample dialog: texts, positions, output entries,
// memory labels, the new sample's number, flags and fields.
#include <gtest/gtest.h>

#include <QLocale>

#include "common/platform/context.h"
#include "common/project/Mod_Sound.h"
#include "common/project/cls_project.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/ui/text_table.h"
#include "cvdesk/sound/add_sample.h"
#include "cvdesk/sound/sample_page_model.h"
#include "tests/support/test_env.h"

namespace {

// Fixture giving each test an empty project in the shared context and German number format. It
// restores the previous default locale in TearDown, so later tests see the format they started
// with.
class SampleModelsTest : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    // QLocale() is the current default here, so this is what TearDown puts back.
    keep_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A new project for each test, so sample numbers, CVs and script counts start from nothing.
    common_ctx().AktProject = std::make_shared<cls_project>();
  }
  void TearDown() override {
    QLocale::setDefault(keep_);
    ContextTest::TearDown();
  }
  // Dereferences the project made in SetUp, so it is only valid after SetUp.
  cls_project& P() { return *common_ctx().AktProject; }
  QLocale keep_;
};

TEST_F(SampleModelsTest, TimeTextsHaveThreeDecimalsInTheUsersFormat) {
  // The German default gives a comma separator and three decimals for both the position and the
  // length.
  EXPECT_EQ(sample_page::Time_Text(0.045, 1.0), "Pos. = 0,045s / 1,000s");
  // 500 / 22050 = 0.02267…, which rounds to 0,023. The length 22050 / 22050 is exactly 1.
  EXPECT_EQ(sample_page::Time_Text(500.0 / 22050, 22050.0 / 22050), "Pos. = 0,023s / 1,000s");
  EXPECT_EQ(sample_page::Time_Text(0.0, 2.5), "Pos. = 0,000s / 2,500s");
  EXPECT_EQ(sample_page::Time_Text(0.0625, 0.0), "Pos. = 0,062s / 0,000s");  // a half goes to even
  // The contrasting case: for 0.0635 the expected result goes up to 0,064.
  EXPECT_EQ(sample_page::Time_Text(0.0635, 0.0), "Pos. = 0,064s / 0,000s");
  // The text follows whatever default is current at the call, not a format fixed in SetUp.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(sample_page::Time_Text(0.045, 1.0), "Pos. = 0.045s / 1.000s");
}

TEST_F(SampleModelsTest, ListTexts) {
  // Entry 0 is "No Func". Entries 3..15 are FA1..FA13 (index minus 2), and 16..23 are Event 1..8.
  const auto f = sample_page::Event_Function_Texts();
  EXPECT_EQ(f[0], "No Func");
  EXPECT_EQ(f[1], "FA0v");
  EXPECT_EQ(f[2], "FA0r");
  EXPECT_EQ(f[3], "FA1");
  EXPECT_EQ(f[15], "FA13");
  EXPECT_EQ(f[16], "Event 1");
  EXPECT_EQ(f[23], "Event 8");
  // Output entries are " --- " at 0, FA names at index minus 2 through 15, and "Venti" at 16.
  const auto o = sample_page::Output_Entry_Texts();
  EXPECT_EQ(o[0], " --- ");
  EXPECT_EQ(o[4], "FA2");
  EXPECT_EQ(o[15], "FA13");
  EXPECT_EQ(o[16], "Venti");
  // The action texts switch on common_ctx().Sprache: German at first, English after Sprache is set
  // to 1.
  EXPECT_EQ(sample_page::Event_Action_Texts(), (std::array<std::string, 3>{"Ein/Rechts", "Aus/Links", "Mitte"}));
  common_ctx().Sprache = 1;
  EXPECT_EQ(sample_page::Event_Action_Texts(), (std::array<std::string, 3>{"On/Right", "Off/Left", "Center"}));
}

TEST_F(SampleModelsTest, OutputEntries) {
  struct Shown { Byte code; int entry; };
  // Codes 0..15 show as the same entry and 255 shows as entry 16. Any other code, such as 16 or
  // 200, falls back to entry 0.
  for (const Shown s : {Shown{0, 0}, Shown{1, 1}, Shown{15, 15}, Shown{16, 0}, Shown{200, 0}, Shown{255, 16}})
    EXPECT_EQ(sample_page::Output_Entry_Index(s.code), s.entry) << int(s.code);
  // A choice maps to the (sample, code) bytes for the CV pair. Choice 0 gives (0, 0), choices
  // 1..15 keep their index as the code, and 16 gives code 255.
  struct Chosen { int choice; Integer sample; Byte s, o; };
  // Choice 0 succeeds even for sample 256, since it writes zeros. 255 is the largest sample that
  // fits.
  for (const Chosen c : {Chosen{0, 7, 0, 0}, Chosen{1, 7, 7, 1}, Chosen{15, 7, 7, 15}, Chosen{16, 7, 7, 255},
                         Chosen{4, 255, 255, 4}, Chosen{0, 256, 0, 0}}) {
    const auto e = sample_page::Output_Entry_Choice(c.choice, c.sample);
    ASSERT_TRUE(e) << c.choice;
    EXPECT_EQ(e->sample, c.s);
    EXPECT_EQ(e->code, c.o);
  }
  // Sample 256 does not fit the byte CV.
  EXPECT_FALSE(sample_page::Output_Entry_Choice(16, 256));
  // Any other choice fails for a sample above 255, such as 259.
  EXPECT_FALSE(sample_page::Output_Entry_Choice(1, 259));
}

TEST_F(SampleModelsTest, PositionsAreKeptInsideTheSample) {
  // `shown` is the corrected text the box should then display. It is nullopt when the typed text
  // stays.
  struct Case { const char* text; Long len; Long value; std::optional<std::string> shown; };
  // With length 100 the limit is 99. Negatives become 0 with a correction. Empty or non-numeric
  // text gives 0 without one. "12x" takes its leading digits. "7.5" gives 8. Length 0 sets no
  // upper limit, so only negatives are corrected.
  const Case cases[] = {
      {"-5", 100, 0, "0"},   {"50", 100, 50, std::nullopt}, {"99", 100, 99, std::nullopt}, {"100", 100, 99, "99"},
      {"1e6", 100, 99, "99"}, {"", 100, 0, std::nullopt},   {"abc", 100, 0, std::nullopt}, {"12x", 100, 12, std::nullopt},
      {"7.5", 100, 8, std::nullopt}, {"-5", 0, 0, "0"},   {"5000", 0, 5000, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto p = sample_page::Clamp_Position(c.text, c.len);
    EXPECT_EQ(p.value, c.value) << c.text << " " << c.len;
    EXPECT_EQ(p.corrected, c.shown) << c.text << " " << c.len;
  }
}

TEST_F(SampleModelsTest, MemoryLabels) {
  // Passing false, as for no loaded package, yields no memory line and an empty TQ text.
  EXPECT_FALSE(sample_page::Memory_Use(P(), false).speicher);
  EXPECT_EQ(sample_page::Memory_Use(P(), false).tq, "");

  // Flash type 2 gives the 4096 kB total expected below.
  P().CDecoder.set_Flashtyp(2);
  // Recalc_Size runs first so that Project_Size reflects the current contents.
  P().Recalc_Size();
  const auto base = P().Project_Size();
  const auto m = sample_page::Memory_Use(P(), true);
  ASSERT_TRUE(m.speicher);
  // Used kB is the size / 1024, rounded half to even. For example, 1536 bytes gives 1.5, which
  // becomes 2.
  const long long used = static_cast<long long>(vb::RoundHalfEven(base / 1024.0));
  EXPECT_EQ(*m.speicher, "Verwendeter Speicher: " + std::to_string(used) + " / 4096 kB");
  EXPECT_EQ(m.tq, "TQ-Decoder: OK");
  EXPECT_EQ(m.tr, "TR-Decoder: OK");
  EXPECT_TRUE(m.tq_ok);

  // The TQ line's limit: 4194304 bytes fit, one more does not.
  P().TQ_Kompatibel = false;
  // The flags and result text are set directly, without Recalc_Size, so the labels come from these
  // fields as they stand.
  P().TR_Kompatibel = false;
  P().Kompatibel_Ergebnis = "Project size=4194305";
  const auto big = sample_page::Memory_Use(P(), true);
  EXPECT_EQ(big.tq, "TQ-Decoder: Nicht kompatibel");
  // The TR line reports the size itself rather than the generic "not compatible".
  EXPECT_EQ(big.tr, "TR-Decoder: Zu groß!");
  EXPECT_FALSE(big.tq_ok);
  EXPECT_EQ(big.tooltip, "Project size=4194305");

  // With flash type 4 the total shown is 0 kB.
  P().CDecoder.set_Flashtyp(4);
  EXPECT_NE(sample_page::Memory_Use(P(), true).speicher->find("/ 0 kB"), std::string::npos);

  // Nine scripts are too many for the TQ line, whatever the size.
  for (int k = 0; k < 9; ++k) Project_Scripts().AddScript().set_State_Count(1);
  // Recalc_Size recomputes the flags set by hand above. TR becomes OK again, while TQ fails on the
  // script count.
  P().Recalc_Size();
  const auto scripts = sample_page::Memory_Use(P(), true);
  EXPECT_EQ(scripts.tq, "TQ-Decoder: Nicht kompatibel");
  EXPECT_NE(scripts.tooltip.find("Max. 8 Scripte"), std::string::npos);
  EXPECT_TRUE(scripts.tr_ok);
}

// ---- the add-sample dialog's model ----

TEST_F(SampleModelsTest, TypeListHoldsTwentySevenEntriesInItsOrder) {
  // The codes do not follow the index: entry 13 holds 128, entry 25 holds 127 and the last entry
  // holds 255.
  const auto& t = add_sample::Sample_Types();
  EXPECT_EQ(t.size(), 27u);
  EXPECT_EQ(Txt(t[0].row), "Pfeife kurz");
  EXPECT_EQ(t[0].code, 1);
  EXPECT_EQ(Txt(t[2].row), "Glocke");
  EXPECT_EQ(t[2].code, 3);
  EXPECT_EQ(t[13].code, 128);
  EXPECT_EQ(t[25].code, 127);
  EXPECT_EQ(Txt(t[26].row), "Fahrsound");
  EXPECT_EQ(t[26].code, 255);
  // Type_Index answers -1 for any code not in the list, including 0.
  for (Integer missing : {129, 132, 135, 0}) EXPECT_EQ(add_sample::Type_Index(missing), -1) << missing;
  EXPECT_EQ(add_sample::Type_Index(255), 26);
}

TEST_F(SampleModelsTest, FlagsOfTheRecordsFormat) {
  // Rate code 2 adds 4, code 3 adds 32 and code 1 adds 0. Is16Bit of -1 adds 128, so the results
  // are 4+128 = 132 and 32+128 = 160.
  WavInfo w;
  w.RateCode = 2;
  w.Is16Bit = -1;
  EXPECT_EQ(add_sample::Wav_Flags(w), 132);
  w.RateCode = 3;
  EXPECT_EQ(add_sample::Wav_Flags(w), 160);
  w.RateCode = 1;
  w.Is16Bit = 0;
  EXPECT_EQ(add_sample::Wav_Flags(w), 0);
}

TEST_F(SampleModelsTest, FirstFreeNumberReusesATypelessSample) {
  // Numbers run 1..256. A sample whose Art is 0 counts as free, so reusing it beats taking the
  // next number.
  EXPECT_EQ(add_sample::First_Free_Number(P()), 1);
  for (Integer n = 1; n <= 5; ++n) P().Sample(n).Art = 1;
  EXPECT_EQ(add_sample::First_Free_Number(P()), 6);
  P().Sample(3).Art = 0;
  EXPECT_EQ(add_sample::First_Free_Number(P()), 3);
  for (Integer n = 1; n <= 256; ++n) P().Sample(n).Art = 2;
  // 0 means every number is taken.
  EXPECT_EQ(add_sample::First_Free_Number(P()), 0);
}

TEST_F(SampleModelsTest, LengthAndFormatTexts) {
  // The length is frames divided by the rate of the rate code: code 2 is 22050 Hz and code 1 is
  // 11025 Hz. Whole seconds drop the decimal; 33075 / 22050 gives 1,5.
  EXPECT_EQ(add_sample::Length_Text(22050, 2), "Länge: 1 s");
  EXPECT_EQ(add_sample::Length_Text(33075, 2), "Länge: 1,5 s");
  EXPECT_EQ(add_sample::Length_Text(2756, 1), "Länge: 0,2 s");  // 0.24997
  // Rate code 3 stands for 44100 Hz.
  EXPECT_EQ(add_sample::Format_Text(3, true), "Format: 44100 Hz / 16 Bit");
  EXPECT_EQ(add_sample::Format_Text(1, false), "Format: 11025 Hz / 8 Bit");
}

TEST_F(SampleModelsTest, FillSampleTakesTheRecord) {
  WavInfo w;
  w.RateCode = 2;
  w.Bits = 16;
  w.Is16Bit = -1;
  w.SampleCount = 3;
  w.LoopStart = 1;
  w.LoopEnd = 2;
  w.WavName = "a.wav";
  w.WavPath = "/snd/";
  w.WavData = {1, 2, 3, 4, 5, 6};
  cls_sample& s = P().Sample(4);
  // Stale values (an active event, a flash address, an ID) are planted to show that Fill_Sample
  // resets them.
  s.Get_Event(0).ActiveFlag = 1;
  s.Flashadr = 999;
  s.set_ID(1, 5);
  // The third and fourth arguments become Art and Name.
  add_sample::Fill_Sample(s, w, 12, "Horn");
  // Init takes Wav_Flags of the record: 132 for rate code 2 at 16 bits.
  EXPECT_EQ(s.Init, 132);
  EXPECT_EQ(s.Sample_Len, 3);
  EXPECT_EQ(s.Get_Loop(0), 1);
  EXPECT_EQ(s.Get_Loop(1), 2);
  EXPECT_TRUE(s.Res16Bit);
  EXPECT_EQ(s.Sampledat(), w.WavData);
  EXPECT_EQ(s.Art, 12);
  EXPECT_EQ(s.Name, "Horn");
  EXPECT_EQ(s.Dateiname, "a.wav");
  EXPECT_EQ(s.Dateipfad, "/snd/");
  EXPECT_EQ(s.Get_Event(0).ActiveFlag, 0);
  EXPECT_EQ(s.Flashadr, 0);
  EXPECT_EQ(s.ID(1), 0);
  // The filled sample counts as a user sample that carries its own data.
  EXPECT_TRUE(s.Usersample);
  EXPECT_TRUE(s.UseSampledat);
}

}  // namespace
