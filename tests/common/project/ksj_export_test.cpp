// The KSJ export of a project: the text line by line against the format's rules and golden lines,
// and the WAV files read back through libsndfile.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>

#include "common/cv/cls_Lokset.h"
#include "common/cv/cls_Loksets.h"
#include "common/platform/context.h"
#include "common/project/cls_project.h"
#include "common/project/cls_sample.h"
#include "common/project/ksj_export.h"
#include "common/project/ksj_text.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "tests/support/test_env.h"

namespace {

// Every test starts from a fresh project whose loco set 1 is current.
class KsjExport : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    auto& c = common_ctx();
    c.AktProject = std::make_shared<cls_project>();
    c.AktLokset = c.AktProject->Loksets.Get_Obj(1);
  }
  cls_project& P() { return *common_ctx().AktProject; }
  // The export's lines (without CR LF), after checking the whole file's syntax.
  std::vector<std::string> lines() {
    // Every export uses the same arguments; the version string appears as the KLV line of the
    // header.
    const ksj::Writer w = ksjexport::Write_Ksj({"1.24.07", 3});
    const std::string bytes = w.bytes();
    // gtest evaluates the streamed front() only when the expectation fails, that is, when the list
    // is non-empty.
    EXPECT_TRUE(ksj::File_Problems(bytes).empty()) << ksj::File_Problems(bytes).front();
    std::vector<std::string> out;
    std::size_t at = 0;
    // Splits on CR LF. Bytes after the last CR LF are not returned.
    for (std::size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
      out.push_back(bytes.substr(at, end - at));
    return out;
  }
  static long count(const std::vector<std::string>& l, const std::string& line) {
    return std::count(l.begin(), l.end(), line);
  }
  // The lines of the first record with that tag line, tag and closing line included.
  static std::vector<std::string> record(const std::vector<std::string>& l, const std::string& tag, int nth = 0) {
    auto it = l.begin();
    // Finds the nth opening line by searching again just past the previous hit.
    for (int i = 0; i <= nth; ++i) it = std::find(i == 0 ? l.begin() : it + 1, l.end(), "\"" + tag + "\"");
    auto end = std::find(it, l.end(), "\"/" + tag + "\"");
    // An absent record, or one without its closing line, gives an empty vector.
    return end == l.end() ? std::vector<std::string>{} : std::vector<std::string>(it, end + 1);
  }
};

TEST_F(KsjExport, AnEmptyProjectHasHeaderSetsAndNames) {
  // Adds a second loco set, which the export writes as a CV set with ABLAUFTYP KEIN.
  P().Loksets.Get_Obj(201);
  const auto l = lines();
  const std::vector<std::string> header = {
      "\"Version\"",       "\"KLV\",\"1.24.07\"", "\"/Version\"",       "\"Decodertyp\"",
      "\"NAME\",\"Sound decoder\"", "\"NUMMER\",3", "\"/Decodertyp\"",     "\"ResetSetAktiv\"",
      "\"VALUE\",1",       "\"/ResetSetAktiv\"",  "\"Vorlagenfile\"",   "\"FILE\",\"TQ570_Dampf.tmp\"",
      "\"/Vorlagenfile\"", "\"Adresse\"",         "\"LOKADR\",3",       "\"LASSEN\",0",
      "\"/Adresse\""};
  ASSERT_GE(l.size(), header.size());
  // The first 17 lines are the fixed header, in exactly this order.
  EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 17), header);
  EXPECT_EQ(record(l, "Lokset"), (std::vector<std::string>{"\"Lokset\"", "\"NUMMER\",1", "\"NAME\",\"Dampflok 1\"",
                                                           "\"ABLAUFTYP\",\"DAMPF\"", "\"ABLAUFINDEX\",0",
                                                           "\"HG_SCHALTWERK\",0", "\"/Lokset\""}));
  EXPECT_EQ(count(record(l, "Lokset", 1), "\"ABLAUFTYP\",\"KEIN\""), 1);
  EXPECT_EQ(record(l, "Lokset", 1).size(), 6u);  // a CV set has no ABLAUFINDEX
  EXPECT_EQ(count(l, "\"FA_Info\""), 15);
  EXPECT_EQ(count(l, "\"SMGR_Info\""), 17);
  EXPECT_EQ(count(l, "\"LokspezCVs\""), 2);
  // The file ends with the loco-specific CV records.
  EXPECT_EQ(l.back(), "\"/LokspezCVs\"");
  EXPECT_EQ(count(l, "\"Scripts\""), 0);
}

TEST_F(KsjExport, SamplesGetSafeNamesAndTheirFields) {
  const struct {
    Long num;
    Integer art;
    const char* name;
    const char* wav;  // "" = no record
  } cases[] = {{3, 255, "egal", "Drive_sound(3).wav"}, {12, 2, "Pfiff", "Pfiff(12).wav"}, {5, 2, "../x", "___x(5).wav"},
               {6, 2, "a\"b,c", "a_b,c(6).wav"},      {7, 0, "none", ""},               {8, 254, "always", ""},
               {257, 2, "system", ""}};
  // Art 255 names the file Drive_sound regardless of the name. '.', '/' and '"' become '_' while
  // ',' is kept. Art 0, Art 254 and number 257 get no record.
  for (const auto& k : cases) {
    cls_sample& s = P().Sample(static_cast<Integer>(k.num));
    s.Art = k.art;
    s.Name = k.name;
  }
  // Sample 12 becomes 16-bit with 1000 bytes, giving RES 16 and SIZE 1000; its Init bits give SR
  // 3.
  P().Sample(12).Init = 0x20 | 0x08;
  P().Sample(12).Res16Bit = true;
  P().Sample(12).Sample_Len = 1000;
  const auto l = lines();
  for (const auto& k : cases) {
    if (*k.wav) { EXPECT_EQ(count(l, "\"NAME\",\"" + std::string(k.wav) + "\""), 1) << k.wav; }
    // Exported() agrees with the file: it is true exactly for the cases with a WAV name.
    EXPECT_EQ(ksjexport::Exported(P().Sample(static_cast<Integer>(k.num))), *k.wav != 0) << k.num;
  }
  EXPECT_EQ(count(l, "\"Sample\""), 4);
  // In INFO the double quote becomes an apostrophe rather than an underscore.
  EXPECT_EQ(count(l, "\"INFO\",\"a'b,c\""), 1);
  // Only number 257 is reported as skipped; Art 0 and 254 are not.
  EXPECT_EQ(ksjexport::Skipped_Samples(), std::vector<Long>{257});
  const std::vector<std::string> tail = {"\"SR\",3", "\"RES\",16", "\"INFO\",\"Pfiff\"", "\"LOOP\",1",
                                         "\"SHORT\",0", "\"FNR\",12", "\"LOOPCNT\",0", "\"/Sample\""};
  std::vector<std::string> rec;
  // The test does not fix the order of sample records, so the one with NUMMER 12 is searched for
  // among the four.
  for (int i = 0; i < 4 && rec.empty(); ++i)
    if (record(l, "Sample", i).at(1) == "\"NUMMER\",12") rec = record(l, "Sample", i);
  ASSERT_GE(rec.size(), tail.size());
  EXPECT_EQ(rec[1], "\"NUMMER\",12");
  EXPECT_EQ(rec[5], "\"SIZE\",1000");
  EXPECT_EQ(std::vector<std::string>(rec.end() - static_cast<long>(tail.size()), rec.end()), tail);
}

TEST_F(KsjExport, SteamAndDieselSets) {
  auto& steam = P().DampfSet_Rec;
  for (int i : {0, 2}) {
    // Used = -1 marks a set as in use. Diesel set 5 below has steps but stays unused, so it gets
    // no record.
    steam[static_cast<std::size_t>(i)].Used = -1;
    steam[static_cast<std::size_t>(i)].AnzStufen = 2;
    steam[static_cast<std::size_t>(i)].AnzChuffs = 4;
    for (std::size_t b = 0; b < 42; ++b) steam[static_cast<std::size_t>(i)].Raw[b] = static_cast<Byte>(b * 2);
    steam[static_cast<std::size_t>(i)].Schwelle[0] = 55;
  }
  auto& diesel = P().DieselSet_Rec;
  diesel[0].Used = -1;
  diesel[0].AnzStufen = 12;
  diesel[0].Sample[4] = 9;
  diesel[1].Used = -1;
  diesel[1].AnzStufen = 10;
  diesel[5].AnzStufen = 3;  // not used: no record
  // A diesel sequence is current.
  common_ctx().AktLokset = P().Loksets.Get_Obj(101);
  // Soundablauf 101 also switches the template file to TQ570_Diesel.tmp, which is checked at the
  // end.
  common_ctx().AktLokset->Soundablauf = 101;
  const auto l = lines();
  EXPECT_EQ(count(l, "\"DSet\""), 2);
  const auto set = record(l, "DSet");
  std::vector<std::string> numbers;
  for (const auto& line : set)
    if (!line.starts_with('"')) numbers.push_back(line);
  ASSERT_EQ(numbers.size(), 39u);
  EXPECT_EQ(numbers[0], "8");   // byte S + 2 = 4 holds 8
  EXPECT_EQ(numbers[3], "11");  // slot 3 of the same level
  EXPECT_EQ(numbers[12], "700");
  EXPECT_EQ(numbers.back(), "0");
  // SLOTS is the fifth line of the record.
  EXPECT_EQ(set[4], "\"SLOTS\",3");
  EXPECT_EQ(count(l, "\"DiSet\""), 2);
  const auto d0 = record(l, "DiSet");
  EXPECT_EQ(std::count_if(d0.begin(), d0.end(), [](const std::string& s) { return s.starts_with("\"SCHWELLE\""); }), 20);
  // Sample[4] = 9 is written as index 4, value 9.
  EXPECT_EQ(count(d0, "\"SAMPLE\",4,9"), 1);
  const auto d1 = record(l, "DiSet", 1);
  EXPECT_EQ(std::count_if(d1.begin(), d1.end(), [](const std::string& s) { return s.starts_with("\"SCHWELLE\""); }), 10);
  EXPECT_EQ(count(l, "\"FILE\",\"TQ570_Diesel.tmp\""), 1);
}

TEST_F(KsjExport, AnOversizedSetFailsAndRestoresTheLocoSet) {
  P().DampfSet_Rec[3].Used = -1;
  // Ten stages make steam set 3 too large, so Write_Ksj throws export_error.
  P().DampfSet_Rec[3].AnzStufen = 10;
  const auto current = common_ctx().AktLokset;
  P().Loksets.Get_Obj(2);
  EXPECT_THROW(ksjexport::Write_Ksj({"1.24.07", 3}), ksjexport::export_error);
  // After the throw, the current loco-set pointer is the same object as before the call.
  EXPECT_EQ(common_ctx().AktLokset, current);
}

TEST_F(KsjExport, ScriptParametersInFileForm) {
  cls_script& s = Project_Scripts().AddScript();
  s.set_Name("Pfeife");
  s.set_State_Count(1);
  cls_Scriptstate st;
  st.set_Command(28);
  // Parameter 2 holds 0x5D. The file form writes it as parameters 2, 3 and 4 with values 11, 2 and
  // 1.
  st.set_Parameter(2, 0x5D);
  s.set_ScriptState(0, st);
  const auto l = lines();
  const auto scripts = record(l, "Scripts");
  for (const char* line : {"\"Script\",1", "\"Name\",\"Pfeife\"", "\"Command\",28", "\"Parameter\",2,11",
                           "\"Parameter\",3,2", "\"Parameter\",4,1"})
    EXPECT_EQ(count(scripts, line), 1) << line;
}

// The WAV file of a sample as libsndfile reads it.
struct ReadWav {
  SF_INFO info{};
  std::vector<short> samples;
};
ReadWav read_export_wav(const std::string& path) {
  ReadWav r;
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &r.info);
  // On an open failure the result has zeroed info and no samples, so the frame-count assertion
  // fails before any sample is read.
  if (!f) return r;
  r.samples.resize(static_cast<std::size_t>(r.info.frames));
  // sf_read_short returns 16-bit values for any format, so 8-bit data comes back as (byte - 128)
  // << 8.
  sf_read_short(f, r.samples.data(), r.info.frames);
  sf_close(f);
  return r;
}

TEST_F(KsjExport, WavFilesHaveTheCanonicalHeader) {
  const struct {
    bool bits16;
    Long rate;
    std::size_t bytes;
    std::uint32_t byte_rate;
    int align;
  } cases[] = {{true, 22050, 1000, 44100, 2}, {false, 11025, 1000, 11025, 1}, {true, 44100, 6, 88200, 2}};
  for (const auto& k : cases) {
    std::vector<std::uint8_t> data(k.bytes);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 37);
    const auto f = ksjexport::Wav_File(data, k.bits16, k.rate);
    ASSERT_EQ(f.size(), 44 + k.bytes);
    // Little-endian 32-bit read of the header field at `at`.
    const auto u32 = [&f](std::size_t at) { return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | f[at + 3] << 24; };
    // The RIFF size at 4 is the file length minus 8: 44 + bytes - 8.
    EXPECT_EQ(u32(4), 36 + k.bytes);
    EXPECT_EQ(u32(28), k.byte_rate);
    EXPECT_EQ(f[32], k.align);
    EXPECT_EQ(u32(40), k.bytes);
    const std::string path = tmp() + "x.wav";
    testenv::write_file(path, std::string(f.begin(), f.end()));
    const ReadWav r = read_export_wav(path);
    EXPECT_EQ(r.info.samplerate, k.rate);
    EXPECT_EQ(r.info.channels, 1);
    EXPECT_EQ(r.info.format, SF_FORMAT_WAV | (k.bits16 ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_U8));
    ASSERT_EQ(static_cast<std::size_t>(r.info.frames), k.bytes / (k.bits16 ? 2 : 1));
    // Sample 1 is bytes 2-3, little-endian, for 16-bit data, and byte 1 for 8-bit data.
    if (k.bits16) { EXPECT_EQ(r.samples[1], static_cast<short>(data[2] | data[3] << 8)); }
    else EXPECT_EQ(r.samples[1], static_cast<short>((data[1] - 128) << 8));
  }
}

TEST(KsjExportNames, FileNames) {
  // The extension is replaced by _Export.ksj; an empty name gives an empty result.
  EXPECT_EQ(ksjexport::Ksj_Name("Dampf.ksq"), "Dampf_Export.ksj");
  EXPECT_EQ(ksjexport::Ksj_Name("a.b"), "a_Export.ksj");
  EXPECT_EQ(ksjexport::Ksj_Name(""), "");
}

}  // namespace
