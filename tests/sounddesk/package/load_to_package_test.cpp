// Every project sounddesk opens becomes a package: a value the package cannot hold is put into its
// range (or its sample dropped) at load, with a warning line naming the record, the key and the
// value, and the package built from it is read back with every loop and event inside its sample.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/platform/codepage.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "common/ui/text_table.h"
#include "sounddesk/ksj/load_project.h"
#include "tests/sounddesk/package/package_project.h"
#include "tests/support/wav_builder.h"

namespace {

using namespace sounddesk;

// A sample record of the project file.
std::string ltp_sample(int number, const std::string& name, int art, int size, const std::string& more = "") {
  return "\"Sample\"\r\n\"NUMMER\"," + std::to_string(number) + "\r\n\"PFAD\",\"\"\r\n\"NAME\",\"" + name +
         "\"\r\n\"ART\"," + std::to_string(art) + "\r\n\"SIZE\"," + std::to_string(size) +
         "\r\n\"SR\",2\r\n\"RES\",16\r\n" + more + "\"/Sample\"\r\n";
}

class SdLoadToPackage : public sdtest::PackageTest {
 protected:
  // A 16-bit WAV file of `frames` points at `rate` in the project folder; with a cue point behind
  // the data when cue >= 0; without any data chunk when frames < 0.
  void wav(const std::string& name, int frames, std::uint32_t rate = 22050, long long cue = -1) {
    testenv::WavBuilder w;
    w.rate = rate;
    if (frames >= 0) {
      testenv::Bytes data;
      for (int v : sdtest::test_signal(frames, 8000, frames)) testenv::put16(data, static_cast<std::uint16_t>(v));
      w.chunk("data", data);
    }
    if (cue >= 0) w.cue(1, static_cast<std::uint32_t>(cue));
    testenv::write_file(prj() + name, w.text());
  }
};

TEST_F(SdLoadToPackage, EachProjectOpensWithItsFindingsAndBuildsAPackage) {
  const std::string clamped = OwnText("sd_load_value_clamped");
  struct Case {
    const char* name;
    std::string records;
    std::vector<std::string> findings;
  } cases[] = {
      {"event kind -1",
       ltp_sample(2, "b.wav", 1, 300, "\"Event1Typ\",-1\r\n"),
       {prj() + "b.wav", "  Event1Typ -1: " + clamped + " 0"}},
      {"speed limit 80",
       ltp_sample(2, "d.wav", 255, 300) +
           "\"Lokset\"\r\n\"NUMMER\",101\r\n\"NAME\",\"Diesel\"\r\n\"ABLAUFTYP\",\"DIESEL\"\r\n\"ABLAUFINDEX\",0\r\n"
           "\"/Lokset\"\r\n\"DiSet\"\r\n\"NUMMER\",0\r\n\"NAME\",\"D\"\r\n\"STUFEN\",2\r\n\"SAMPLE\",0,2\r\n"
           "\"TYP\",0\r\n\"PANTOAUS\",0\r\n\"SPEEDLIM\",80\r\n\"/DiSet\"\r\n",
       {"DiSet 0", "  SPEEDLIM 80: " + clamped + " 31"}},
      {"steam step time -50",
       ltp_sample(2, "st.wav", 255, 300) +
           "\"DSet\"\r\n\"NUMMER\",0\r\n\"NAME\",\"S\"\r\n\"STUFEN\",1\r\n\"SLOTS\",0\r\n"
           "2\r\n2\r\n2\r\n-50\r\n2\r\n2\r\n2\r\n0\r\n\"PANTOAUS\",0\r\n\"/DSet\"\r\n",
       {"DSet 0", "  Zeit 0 -50: " + clamped + " 0"}},
      {"CV set 0",
       "\"Lokset\"\r\n\"NUMMER\",0\r\n\"NAME\",\"CVs\"\r\n\"ABLAUFTYP\",\"KEIN\"\r\n\"/Lokset\"\r\n",
       {"Lokset 0", "  NUMMER 0: " + clamped + " 201"}},
      {"no sample data",
       ltp_sample(2, "leer.wav", 1, 300),
       {prj() + "leer.wav", "  SIZE 0: " + OwnText("sd_load_no_sample_data")}},
      {"22 kHz file now 44.1 kHz and short",
       ltp_sample(2, "schnell.wav", 1, 1000, "\"L1\",100\r\n\"L2\",700\r\n\"Event1Pos\",800\r\n\"Event2Pos\",900\r\n"),
       {prj() + "schnell.wav", "  Samplerate 22kHz -> 44kHz"}},
      {"cue point of the converted file beyond its data",
       ltp_sample(2, "cue.wav", 1, 1000, "\"L1\",100\r\n\"L2\",700\r\n"),
       {prj() + "cue.wav", "  Samplerate 22kHz -> 44kHz"}},
  };
  wav("a.wav", 400);
  wav("b.wav", 300);
  wav("d.wav", 300);
  wav("st.wav", 300);
  wav("leer.wav", -1);
  wav("schnell.wav", 1500, 44100);
  wav("cue.wav", 1500, 44100, 3000);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<std::string> found;
    c().frm_sample_fehlen = [&found](const std::vector<std::string>& lines) { found = lines; };
    const std::string text = "\"Version\"\r\n\"KLV\",\"1.24.07\"\r\n\"/Version\"\r\n" +
                             ltp_sample(1, "a.wav", 1, 400) + k.records +
                             "\"Lokset\"\r\n\"NUMMER\",1\r\n\"NAME\",\"Dampf\"\r\n\"ABLAUFTYP\",\"DAMPF\"\r\n"
                             "\"ABLAUFINDEX\",0\r\n\"/Lokset\"\r\n";
    testenv::write_file(prj() + "Lok.ksj", cp1252::from_utf8(text));
    c().Prj_File = "Lok.ksj";
    ASSERT_TRUE(Load_Project());
    EXPECT_EQ(found, k.findings);

    const sdtest::Package_Run r = write(3);
    ASSERT_FALSE(r.failed) << (r.lines.empty() ? "" : r.lines.back());
    ::cls_ksq_file reader;
    ASSERT_TRUE(reader.load_ksq_file(package_path()));
    cls_project& p = Akt_Project();
    int samples = 0;
    for (Integer n = 1; n <= 256; ++n) {
      if (!p.Sample_exists(n)) continue;
      cls_sample& s = p.Sample(n);
      if (s.Art <= 0 || s.Art >= 254) continue;
      ++samples;
      const Long last = s.Sample_Len - 1;
      ASSERT_GE(last, 0) << n;
      for (Integer e = 0; e < 2; ++e) {
        EXPECT_GE(s.Get_Loop(e), 0) << n;
        EXPECT_LE(s.Get_Loop(e), last) << n;
        EXPECT_GE(s.Get_Event(e).SamplePos, 0) << n;
        EXPECT_LE(s.Get_Event(e).SamplePos, last) << n;
      }
      EXPECT_LE(s.Get_Loop(0), s.Get_Loop(1)) << n;
    }
    EXPECT_GE(samples, 1);
  }
}

}  // namespace
