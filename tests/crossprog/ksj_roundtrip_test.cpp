// cvdesk's KSJ export, made by cvdesk, opened by sounddesk: every record the export writes, the
// sound elements of every kind among them, comes back unchanged through sounddesk's reader and
// writer, the samples point at the exported WAV files, and a further save and load changes no byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>

#include "common/cv/cls_Loksets.h"
#include "common/platform/codepage.h"
#include "common/project/Mod_Sound.h"
#include "common/project/cls_sample.h"
#include "common/project/ksj_export.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/cls_scriptstate.h"
#include "common/script/script_host.h"
#include "sounddesk/ksj/ksj_writer.h"
#include "sounddesk/ksj/load_project.h"
#include "common/platform/known_folders.h"
#include "common/project/Module_ksq.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "sounddesk/project/Clear_Project.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "tests/support/test_env.h"

namespace {

using namespace sounddesk;

// The records of a KSJ text by tag, each as its lines. A sample's decoder slot ("FNR") is given anew
// by every load and its loop count is read but never written: both lines are left out.
std::multimap<std::string, std::vector<std::string>> rt_records(const std::string& cp1252) {
  std::multimap<std::string, std::vector<std::string>> out;
  const std::string text = cp1252::to_utf8(cp1252);
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.size() < 3 || l.find(',') != std::string::npos || l[1] == '/') continue;
    const std::string close = "\"/" + l.substr(1);
    const auto end = std::find(lines.begin() + static_cast<long>(i) + 1, lines.end(), close);
    if (end == lines.end()) continue;
    std::vector<std::string> rec;
    std::copy_if(lines.begin() + static_cast<long>(i), end + 1, std::back_inserter(rec), [](const std::string& x) {
      return !x.starts_with("\"FNR\",") && !x.starts_with("\"LOOPCNT\",");
    });
    out.emplace(l.substr(1, l.size() - 2), rec);
    i = static_cast<std::size_t>(end - lines.begin());
  }
  return out;
}

std::vector<std::vector<std::string>> rt_of(const std::multimap<std::string, std::vector<std::string>>& m,
                                            const std::string& tag) {
  std::vector<std::vector<std::string>> v;
  for (auto [a, b] = m.equal_range(tag); a != b; ++a) v.push_back(a->second);
  std::sort(v.begin(), v.end());
  return v;
}

// Each program in its own context on the shipped CV table, which holds the element CVs.
class KsjCvdeskRoundTrip : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    const std::string data = known_folders::Shipped_Data_Folder();
    CvdeskContext& cv = install<CvdeskContext>();
    cv.TQ_CVs_Path = data + "TQ_CVs.csv";
    cv.TR_CVs_Path = data + "TR_CVs.csv";
    cv.CV_Hilfe_Path = data + "CV_Hilfe_Texte.csv";
    cv.AktProject = std::make_shared<cls_project>();
    project().CDecoder.set_Flashtyp(1);
    ASSERT_GT(project().CVC.Count(), 0);
    cv.AktLokset = project().Loksets.Get_Obj(1);
    project().CVC.Akt_Refs();
  }
  static cls_project& project() { return Akt_Project(); }
  sounddesk::SounddeskContext& c() { return *sd_; }
  // sounddesk takes over with a new project.
  void sounddesk_side() {
    sd_ = &install<SounddeskContext>();
    known_folders::Set_Shared_Data_Paths(known_folders::Shipped_Data_Folder());
    ASSERT_EQ(Init_Globals(), "");
    Clear_Project();
    c().Version_String = "1.24.07";
  }
  std::string save_bytes() {
    const Ksj_Save_Result r = Save_Ksj_File();
    EXPECT_TRUE(r.ok) << r.progress;
    return testenv::read_file(c().Prj_Dir + c().Prj_File);
  }

  // A cvdesk-side project: samples held in memory, sets as image records, CV values per loco set.
  void build_export_project() {
    cls_project& p = project();
    auto& cv = common_ctx();
    const struct {
      Integer n, art;
      const char* name;
      bool bits16;
      Byte init;
    } samples[] = {{1, 255, "Fahrt", true, 0x80 | 0x04}, {2, 1, "Pfiff", true, 0x80 | 0x04},
                   {3, 2, "Zufall", false, 0x00},         {4, 3, "Reed", true, 0x80 | 0x20},
                   {5, 4, "FA", false, 0x04},             {6, 128, "Stand", true, 0x80 | 0x04},
                   {7, 136, "Schaltwerk", true, 0x80 | 0x04}, {8, 255, "Fahrt", false, 0x04}};
    for (const auto& k : samples) {
      cls_sample& s = p.Sample(k.n);
      s.Art = k.art;
      s.Name = k.name;
      s.Res16Bit = k.bits16;
      s.Init = k.init;
      const std::size_t bytes = 400;
      s.Sample_Len = static_cast<Long>(k.bits16 ? bytes / 2 : bytes);
      s.Set_Loop(0, 10);
      s.Set_Loop(1, s.Sample_Len - 20);
      s.UseSampledat = true;
      std::vector<std::uint8_t> data(bytes);
      for (std::size_t i = 0; i < bytes; ++i) data[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(k.n));
      s.set_Sampledat(std::move(data));
    }
    auto& steam = p.DampfSet_Rec[0];
    steam.Used = -1;
    steam.AnzStufen = 2;
    steam.AnzChuffs = 4;
    for (std::size_t b = 4; b < 42; ++b) steam.Raw[b] = static_cast<Byte>(b % 2 ? 1 : 6);
    steam.Schwelle[0] = 55;
    steam.Schwelle[1] = 120;
    auto& diesel = p.DieselSet_Rec[1];
    diesel.Used = -1;
    diesel.AnzStufen = 12;
    diesel.Getriebetyp = 1;
    diesel.Sample[0] = 1;
    diesel.Sample[4] = 8;
    for (std::size_t t = 0; t < 20; ++t) diesel.Schwelle[t] = static_cast<Integer>(3 * t + 1);
    auto& gear = p.Schaltwerk_Rec[4];
    gear.Used = -1;
    gear.Sample[0] = 7;
    gear.Sample[32] = 7;
    gear.Volume = 3;
    // Loco sets: steam, diesel and a CV set.
    auto st = p.Loksets.Get_Obj(1);
    st->set_Name("Dampf, Eins");
    auto di = p.Loksets.Get_Obj(101);
    di->set_Name("Diesel");
    p.Loksets.Get_Obj(201)->set_Name("Nur CVs");
    cv.AktLokset = p.Loksets.Get_Obj(201);
    p.set_CV(56, 21);
    // Every element kind in the steam and the diesel loco set, each set its own values: the key
    // sound of key number 2, sequence sound 0 (a standing sound), random sound 0 and switch-input sound 0;
    // function-output sound 0.
    const Long key = Get_Tasten_CV(2, 0);
    const Long element_cvs[] = {key, key + 1, key + 2, 573, 574, 744, 745, 746, 315, 316, 317, 738, 739, 341};
    for (Long n : element_cvs) p.CVW.set_Lokspez(n, true);
    p.CVC.Akt_Refs();
    for (Integer lok : {1, 101}) {
      cv.AktLokset = p.Loksets.Get_Obj(lok);
      const Byte d = lok == 1 ? 0 : 1;
      const Byte values[] = {2, static_cast<Byte>(100 + d), 8, 6, static_cast<Byte>(60 + 60 * d), 3, 200, 8 | 64,
                             static_cast<Byte>(10 + d), 90, 5, 4, 150, static_cast<Byte>(12 + d)};
      for (std::size_t i = 0; i < std::size(element_cvs); ++i) p.set_CV(element_cvs[i], values[i]);
    }
    cv.AktLokset = p.Loksets.Get_Obj(1);
    p.set_CV(736, 5);
    p.set_CV(737, 3);
    p.set_CV(47, 9);
    p.set_FA_Text(0, "Licht vorn");
    p.set_SM_Gruppen_Namen(3, "Gruppe 3");
    cls_script& s = Project_Scripts().AddScript();
    s.set_Name("Pfeife");
    s.set_State_Count(2);
    cls_Scriptstate st0;
    st0.set_Command(28);
    st0.set_Parameter(2, 0x5D);
    s.set_ScriptState(0, st0);
    cls_Scriptstate st1;
    st1.set_Command(1);
    st1.set_Parameter(0, 2);
    s.set_ScriptState(1, st1);
  }

  // Writes the export as cvdesk's export command does: the WAVs, then the KSJ; returns its bytes.
  std::string export_into(const std::string& folder) {
    std::filesystem::create_directories(folder);
    for (const auto& sp : project().SampleColl) {
      cls_sample& s = *sp;
      if (!ksjexport::Exported(s)) continue;
      s.Dateiname = ksjexport::Wav_Name(s);
      std::vector<std::uint8_t> data;
      project().Get_Wave_Data(static_cast<Integer>(s.Num), data);
      const auto wav = ksjexport::Wav_File(data, s.Res16Bit, SampleRateFromFlags(s.Init));
      testenv::write_file(folder + s.Dateiname, std::string(wav.begin(), wav.end()));
    }
    const ksj::Writer w = ksjexport::Write_Ksj({"1.24.07", 3});
    EXPECT_TRUE(w.save(folder + "Rt_Export.ksj"));
    return w.bytes();
  }

 private:
  sounddesk::SounddeskContext* sd_ = nullptr;
};

TEST_F(KsjCvdeskRoundTrip, SounddeskReadsTheExportAsWritten) {
  build_export_project();
  const std::string folder = tmp() + "export/";
  const std::string exported = export_into(folder);
  sounddesk_side();
  std::vector<std::string> findings;
  c().frm_sample_fehlen = [&](const std::vector<std::string>& l) { findings = l; };
  c().Prj_Dir = folder;
  c().Prj_File = "Rt_Export.ksj";
  ASSERT_TRUE(Load_Project());
  for (const auto& f : findings) ADD_FAILURE() << f;
  // The samples name the exported files and keep their kind and length.
  EXPECT_EQ(c().Samples[1].NAME, "Drive_sound(1).wav");
  EXPECT_EQ(c().Samples[2].NAME, "Pfiff(2).wav");
  EXPECT_EQ(c().Samples[7].ART, 136);
  EXPECT_EQ(c().Samples[3].RES, 8);
  EXPECT_EQ(c().Samples[3].SIZE, 400);
  EXPECT_EQ(c().Samples[4].SR, 3);
  EXPECT_EQ(c().Samples[8].SR, 2);
  EXPECT_EQ(c().Samples[8].RES, 8);
  // The elements arrived where the export put them.
  for (Integer lok : {1, 101}) {
    sounddesk::cls_Lokset& l = As_Sound_Lokset(*project().Loksets.Get_Obj(lok));
    EXPECT_EQ(l.FTasten.Sample(3), 2) << lok;  // key number 2 in the file is the model's key 3 (key 0 is 256)
    EXPECT_EQ(l.AblaufSounds.Sample(0), 6) << lok;
    EXPECT_NE(l.AblaufSounds.Volume(0), 0) << lok;
    EXPECT_EQ(l.ZufGen.Sample(0), 3) << lok;
    EXPECT_EQ(l.ZufGen.IntervalMin(0), lok == 1 ? 10 : 11) << lok;
    EXPECT_EQ(l.ReedSounds.Sample(0), 4) << lok;
    EXPECT_EQ(l.ReedSounds.LoopDauer(0), lok == 1 ? 12 : 13) << lok;
    // The export writes the function-output sounds of the current set without "LOK": every set
    // takes them.
    EXPECT_EQ(l.SoundFAs.Sample(0), 5) << lok;
    EXPECT_EQ(l.SoundFAs.FA_Index(0), 3) << lok;
  }
  // Every record the export wrote is written back by sounddesk line for line.
  const std::string saved = save_bytes();
  EXPECT_EQ(ksj::File_Problems(saved), std::vector<std::string>{});
  const auto a = rt_records(exported), b = rt_records(saved);
  for (const char* tag : {"Sample", "DSet", "DiSet", "HGSet", "Lokset", "Scripts", "LokspezCVs",
                          "FA_Info", "SMGR_Info", "Func", "Abl", "Zuf", "Reed"})
  {
    EXPECT_FALSE(rt_of(a, tag).empty()) << tag;
    EXPECT_EQ(rt_of(a, tag), rt_of(b, tag)) << tag;
  }
  // Save, load and save: the same bytes.
  ASSERT_TRUE(Load_Project());
  EXPECT_EQ(save_bytes(), saved);
}

}  // namespace
