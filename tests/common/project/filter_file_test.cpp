// Filter files: what the writer puts out for six stages and what the reader takes from a text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/project/filter_file.h"

namespace {

using filter::Setting;
using Stages = std::array<cls_filter, filter::kStages>;

// Applies the settings as the editor's controls do: every change recomputes the stage from its
// four bytes.
void apply_to(Stages& st, const std::vector<Setting>& settings) {
  // Each setting reads the stage's current four CV bytes, replaces one of them and recomputes. The
  // type arrives as an index and is mapped to its CV code; the other values are raw bytes
  // converted to cutoff, Q and gain.
  for (const auto& s : settings) {
    cls_filter& f = st[s.stage];
    int type = f.Filtertyp_CV(), fc = f.Grenzfrequenz_CV(), q = f.QFaktor_CV(), g = f.Gain_CV();
    switch (s.what) {
      case Setting::What::Type: type = Filtertyp_Index_2_CV(s.value); break;
      case Setting::What::Fc: fc = s.value; break;
      case Setting::What::Q: q = s.value; break;
      case Setting::What::Gain: g = s.value; break;
    }
    f.calcBiquad(type, Grenzfrequenz_CV_2_fc(fc), QFaktor_CV_2_float(q), Gain_CV_2_float(g));
  }
}

// Builds one stage record in file layout: quoted keys, a comma, then the value, with CRLF line
// ends; only the type value is quoted.
std::string stage_text(int n, const char* type, const char* hz, const char* q, const char* gain) {
  return "\"Filterstufe\"," + std::to_string(n) + "\r\n\"Filtertyp\",\"" + type + "\"\r\n\"Grenzfrequenz\"," + hz +
         "\r\n\"QFaktor\"," + q + "\r\n\"Gain\"," + gain + "\r\n";
}

TEST(FilterFile, DefaultStagesWriteOffAndTheirCvExactValues) {
  Stages st;
  std::string want;
  // A default stage is BQType 0, written "Off". Its bytes are written as values: Fc byte 128 is
  // 1024 Hz, Q byte 90 is (90 + 1) / 128 = 0.7109375, and gain byte 127 is 0 dB.
  for (int n = 1; n <= 6; ++n) want += stage_text(n, "Off", "1024", "0.7109375", "0");
  EXPECT_EQ(filter::Write_Stages(st), want);
}

TEST(FilterFile, OrderOfStagesDoesNotMatter) {
  // Gain -2.53125 is (100 - 127) × 0.09375, which is byte 100.
  const std::string s1 = stage_text(1, "Peak", "558", "0.4765625", "3.09375");
  const std::string s4 = stage_text(4, "Lowpass", "3922", "1", "-2.53125");
  Stages a, b;
  apply_to(a, filter::Read_Settings(s1 + s4));
  apply_to(b, filter::Read_Settings(s4 + s1));
  // Each record changes only its own stage, so the order of the records makes no difference.
  EXPECT_EQ(filter::Write_Stages(a), filter::Write_Stages(b));
  EXPECT_EQ(a[0].BQType, 7);
  EXPECT_EQ(a[3].BQType, 1);
  EXPECT_EQ(a[3].Gain_CV(), 100);
}

TEST(FilterFile, FieldRules) {
  // Rules traced by the cases below. Commas and line breaks both separate fields. Fields before
  // any stage record go to stage 0. Type names are matched case-sensitively. An unknown key takes
  // the next field as its value, so "Gain" is consumed and -12 never becomes a key. A stage
  // outside 1..6 drops its settings instead of reusing the previous stage. 3e0 is read as 3,
  // giving 127 + 3 / 0.09375 = 159. A frequency above the top byte, or text that is not a number,
  // drops that single setting.
  struct Case { const char* name; std::string text; std::vector<Setting> want; } cases[] = {
      {"one line, commas only", "\"Filterstufe\",2,\"Filtertyp\",\"Notch\",\"Grenzfrequenz\",1024",
       {{1, Setting::What::Type, 7}, {1, Setting::What::Fc, 128}}},
      {"before the first stage record", "\"QFaktor\",2\r\n\"Filterstufe\",3\r\n\"Gain\",12\r\n",
       {{0, Setting::What::Q, 255}, {2, Setting::What::Gain, 255}}},
      {"lower-case type is Off", "\"Filtertyp\",\"peak\"", {{0, Setting::What::Type, 0}}},
      {"unknown key skips one field", "\"Farbe\",\"Gain\",-12\r\n", {}},
      {"frequency beyond the byte range", "\"Grenzfrequenz\",20000\r\n\"QFaktor\",.5", {{0, Setting::What::Q, 63}}},
      {"stage outside 1..6", "\"Filterstufe\",7\r\n\"Gain\",3\r\n\"Filterstufe\",6\r\n\"Gain\",3e0\r\n",
       {{5, Setting::What::Gain, 159}}},
      {"unreadable numbers", "\"Grenzfrequenz\",abc\r\n\"Gain\",\r\n\"QFaktor\",1", {{0, Setting::What::Q, 127}}},
  };
  for (const auto& c : cases) {
    const auto got = filter::Read_Settings(c.text);
    ASSERT_EQ(got.size(), c.want.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].stage, c.want[i].stage) << c.name;
      EXPECT_EQ(got[i].what, c.want[i].what) << c.name;
      EXPECT_EQ(got[i].value, c.want[i].value) << c.name;
    }
  }
}

TEST(FilterFile, StageTwoAloneChangesStageTwo) {
  Stages st;
  const std::string before = filter::Write_Stages(st);
  // Highpass at 292 Hz gives BQType 2 and Fc byte 70, while the other five stages keep their
  // defaults.
  apply_to(st, filter::Read_Settings(stage_text(2, "Highpass", "292", "1", "0")));
  EXPECT_EQ(st[1].BQType, 2);
  EXPECT_EQ(st[1].Grenzfrequenz_CV(), 70);
  Stages untouched;
  for (int n : {0, 2, 3, 4, 5}) EXPECT_EQ(st[n].BQType, untouched[n].BQType);
  EXPECT_NE(filter::Write_Stages(st), before);
}

TEST(FilterFile, ShippedExamplesLoadAndWriteBackByteForByte) {
  int seen = 0;
  // Each .flt file yields 24 settings, four per stage for six stages, and must be written back
  // exactly. This ties the writer's number formatting and line ends to the shipped files.
  for (const auto& e : std::filesystem::directory_iterator(KORVA_SOURCE_DATA_DIR "/Filter")) {
    if (e.path().extension() != ".flt") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    Stages st;
    const auto settings = filter::Read_Settings(ss.str());
    EXPECT_EQ(settings.size(), 24u) << e.path();
    apply_to(st, settings);
    EXPECT_EQ(filter::Write_Stages(st), ss.str()) << e.path();
    ++seen;
  }
  EXPECT_GE(seen, 3);
}

}  // namespace
