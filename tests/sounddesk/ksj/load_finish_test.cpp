// The finishing of a load: every sample's WAV file checked against its record, corrected or
// dropped with its findings, and the loaded project unchanged.
#include <gtest/gtest.h>

#include "common/ui/text_table.h"
#include "sounddesk/ksj/load_project.h"
#include "tests/sounddesk/ksj/ksj_fixture.h"

namespace {

using namespace sounddesk;

class LoadFinish : public sdtest::KsjTest {
 protected:
  // One sample record 1 as a KSJ file of a TQ project; the file a.wav as given.
  std::vector<std::string> load_one(const std::string& keys) {
    std::vector<std::string> lines;
    c().frm_sample_fehlen = [&](const std::vector<std::string>& l) { lines = l; };
    c().Prj_Dir = tmp();
    EXPECT_TRUE(load_text("\"Decodertyp\"\r\n\"NUMMER\",1\r\n\"/Decodertyp\"\r\n\"Sample\"\r\n\"NUMMER\",1\r\n"
                          "\"NAME\",\"a.wav\"\r\n\"ART\",1\r\n" +
                          keys + "\"/Sample\"\r\n"));
    return lines;
  }
  Sample_Rec& s1() { return c().Samples[1]; }
};

TEST_F(LoadFinish, MissingFileIsListedAndDropped) {
  const auto lines = load_one("\"SR\",2\r\n\"RES\",16\r\n");
  EXPECT_EQ(lines, (std::vector<std::string>{tmp() + "a.wav", "  Wav-Datei nicht gefunden!"}));
  EXPECT_EQ(s1().ART, 0);
  EXPECT_EQ(s1().NAME, "");
  EXPECT_TRUE(c().List3.empty());
  EXPECT_FALSE(c().Project_Modified);
}

TEST_F(LoadFinish, ResolutionAndRateChangesAreListedOnce) {
  // (8 bits at 44.1 kHz is refused by the WAV check, so the change goes from 8 to 16 bits.)
  write_wav(tmp() + "a.wav", 10000, 16, 44100);
  const auto lines = load_one("\"SR\",2\r\n\"RES\",8\r\n\"L1\",1000\r\n\"L2\",3000\r\n\"SIZE\",5000\r\n");
  EXPECT_EQ(lines, (std::vector<std::string>{tmp() + "a.wav", "  Auflösung -> 16Bit", "  Samplerate 22kHz -> 44kHz"}));
  EXPECT_EQ(s1().RES, 16);
  EXPECT_EQ(s1().SR, 3);
  EXPECT_EQ(s1().SIZE, 10000);
  EXPECT_EQ(s1().L1, 2000);  // the file reports no loop start: doubled
  EXPECT_EQ(c().List3, std::vector<Integer>{1});
}

// Each value put back inside the sample, or its range, is listed.
TEST_F(LoadFinish, ClampsAndLoopCount) {
  write_wav(tmp() + "a.wav", 100);
  const std::string clamped = ": " + OwnText("sd_load_value_clamped");
  struct Case {
    std::string keys;
    Long l1, l2;
    Integer loopcnt;
    std::vector<std::string> findings;
  } cases[] = {
      {"\"L1\",500\r\n\"L2\",900\r\n\"LOOPCNT\",9\r\n", 0, 99, 0,
       {tmp() + "a.wav", "  L1 500" + clamped + " 0", "  L2 900" + clamped + " 99", "  LOOPCNT 9" + clamped + " 0"}},
      {"\"L1\",50\r\n\"L2\",20\r\n\"LOOPCNT\",3\r\n", 50, 99, 3, {tmp() + "a.wav", "  L2 20" + clamped + " 99"}},
  };
  for (const auto& k : cases) {
    const auto lines = load_one("\"SR\",2\r\n\"RES\",16\r\n" + k.keys);
    EXPECT_EQ(lines, k.findings) << k.keys;
    EXPECT_EQ(s1().L1, k.l1) << k.keys;
    EXPECT_EQ(s1().L2, k.l2) << k.keys;
    EXPECT_EQ(s1().LOOPCNT, k.loopcnt) << k.keys;
  }
}

TEST_F(LoadFinish, HostileFoldersAndNamesAreDroppedAndCaseIsForgiven) {
  write_wav(tmp() + "A.WAV", 100);
  load_one("\"SR\",2\r\n\"RES\",16\r\n");
  EXPECT_EQ(s1().ART, 1);  // found as A.WAV
  const auto lines = load_one("\"PFAD\",\"..\\..\\\"\r\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "  Wav-Datei nicht gefunden!");
  EXPECT_EQ(s1().ART, 0);
}

TEST_F(LoadFinish, AddressKeptOutAndPagingCvsInactive) {
  load_one("\"SR\",2\r\n");
  EXPECT_TRUE(load_text("\"Decodertyp\"\r\n\"NUMMER\",1\r\n\"/Decodertyp\"\r\n\"Adresse\"\r\n\"LASSEN\",1\r\n\"/Adresse\"\r\n"
                        "\"CV\",1,5\r\n"));
  EXPECT_FALSE(project().CVC.Item("1")->Aktiv());
}

}  // namespace
