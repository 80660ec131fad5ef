/*
 * Builds the rich test project in memory, with real WAV files under a temporary folder, and saves
 * or loads it through the KSJ writer and Load_Project, so that tests can compare both the bytes on
 * disk and the model. Every sample's WAV lands at Prj_Dir plus its folder, so Prj_Dir has to be
 * set before put_sample runs, and build_rich_project sets it first. save_bytes and load_text both
 * work on Prj_Dir and Prj_File. load_text writes its text in Windows-1252, the form the tests read
 * saved files back from.
 */
#include "tests/sounddesk/ksj/ksj_fixture.h"

#include <filesystem>

#include "common/cv/cls_CV_Wert.h"
#include "common/platform/codepage.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "sounddesk/ksj/ksj_writer.h"
#include "sounddesk/ksj/load_project.h"
#include "tests/support/wav_builder.h"

namespace sdtest {

using namespace sounddesk;

// The base setup runs first. The version set last is the one the writer puts into the Version
// record as KLV.
void KsjTest::SetUp() {
  SounddeskTest::SetUp();
  use_small_tables();
  load_table(false);
  c().Version_String = "1.24.07";
}

void KsjTest::write_wav(const std::string& path, int frames, unsigned bits, unsigned rate) {
  // Parent folders are created, so samples can lie in sub-folders such as sub/deep/.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  testenv::WavBuilder b;
  b.bits = bits;
  b.rate = rate;
  // The data chunk is frames × bytes per point long and filled with 0x80. For example, 100 frames
  // at 16 bits give 200 bytes.
  testenv::Bytes data(static_cast<std::size_t>(frames) * (bits / 8), 0x80);
  b.chunk("data", data);
  testenv::write_file(path, b.text());
}

void KsjTest::put_sample(Integer n, Integer art, const std::string& pfad, const std::string& name, int frames) {
  Sample_Rec& s = c().Samples[static_cast<std::size_t>(n)];
  // The record is reset first, so no field of an earlier sample in this slot survives.
  s = Sample_Rec{};
  s.ART = art;
  s.PFAD = pfad;
  s.NAME = name;
  s.SIZE = frames;
  // Loop and event points follow from frames. With the default of 100 they are L1 10, L2 90 and
  // Event2Pos 99.
  s.L1 = 10;
  s.L2 = frames - 10;
  s.Event1Pos = 5;
  s.Event2Pos = frames - 1;
  s.Event1Typ = 1;
  s.Event2Akt = 2;
  s.SR = 2;
  s.RES = 16;
  s.INFO = "Info " + std::to_string(n);
  s.LOOP = 1;
  // The decoder slot is the sample number, and Max_Sample_Nr is raised to the highest number put.
  s.FNR = n;
  if (n > c().Max_Sample_Nr) c().Max_Sample_Nr = n;
  // Prj_Dir must already be set; build_rich_project sets it before its first sample.
  write_wav(c().Prj_Dir + pfad + name, frames);
}

void KsjTest::build_rich_project(const std::string& folder) {
  c().Prj_Dir = folder;
  c().Prj_File = "Rich.ksj";
  project().CDecoder.set_Flashtyp(1);
  c().Reset_Set_Aktiv = 1;
  c().Vorlagenfile = "vorlage.ksj";
  // Samples: set samples, a key sound with a comma and an umlaut, sequence, random, switch gear.
  put_sample(1, kSetSampleArt, "", "dampf1.wav");
  put_sample(2, kSetSampleArt, "sub/", "dampf2.wav");
  put_sample(3, kSetSampleArt, "sub/deep/", "diesel ID(00A1).wav");
  put_sample(4, 1, "", "Pfiff, lang ä.wav");
  put_sample(5, 128, "", "stand.wav");
  put_sample(6, 2, "", "zufall.wav");
  put_sample(7, 136, "", "schaltwerk.wav");
  put_sample(8, 3, "", "reed.wav");
  put_sample(9, 4, "", "fa.wav");
  // Loco sets.
  sounddesk::cls_Lokset& steam = set(1);
  // After a load, the double quotes come back as single quotes.
  steam.set_Name("Dampf \"Eins\"");
  steam.set_Soundablauftyp(1);
  steam.set_Soundablaufindex(0);
  sounddesk::cls_Lokset& diesel = set(101);
  diesel.set_Soundablauftyp(2);
  diesel.set_Soundablaufindex(1);
  diesel.HGSchaltwerk.set_HGSchaltwerkNr(32);
  set(201).set_Name("Nur CVs");
  // Sound sets.
  DSet_Rec& d = c().DSets[0];
  d.used = -1;
  d.NAME = "Dampf, schwer";
  d.STUFEN = 1;
  d.SLOTS = 3;
  d.time[0] = 300;
  d.time[1] = 77;  // the last step's time is written as 0
  d.sample[0] = 1;
  // This index evaluates to 1 + 10 × 11 = 111.
  d.sample[1 + 10 * (2 + 3 * 3)] = 2;
  c().PantoAus[0] = 1;
  DiSet_Rec& di = c().DiSets[1];
  di.used = -1;
  di.NAME = "Diesel";
  di.STUFEN = 11;
  di.TYP = 1;
  di.sample[0] = 3;
  di.sample[62] = 1;
  // The thresholds are k × 3 and k × 5 for k from 1 to 20, so SCHWELLE_b[20] is 100, which the
  // round trip checks.
  for (int k = 1; k <= 20; ++k) {
    di.SCHWELLE_a[static_cast<std::size_t>(k)] = static_cast<Integer>(k * 3);
    di.SCHWELLE_b[static_cast<std::size_t>(k)] = static_cast<Integer>(k * 5);
  }
  c().PantoAus[33] = 1;
  c().SpeedLim[33] = 3;  // "Limit CV51"
  c().HGSets[32].sample[32] = 7;  // set 32, entry 32 only
  c().HGSets[32].HGVOLUME = 4;
  c().HGSets[2].sample[0] = 7;
  // Elements of the steam loco set.
  steam.FTasten.set_Sample(0, 4);
  steam.FTasten.set_Volume(0, 3);
  steam.FTasten.set_LoopFlag(0, 1);
  steam.FTasten.set_LoopCnt(0, 2);
  steam.FTasten.set_Sample(28, 4);
  steam.FTasten.set_RiVwFlag(28, 1);
  steam.AblaufSounds.set_Sample(0, 5);
  steam.AblaufSounds.set_Volume(0, 2);
  steam.ZufGen.set_Sample(1, 6);
  steam.ZufGen.set_IntervalMin(1, 10);
  steam.ZufGen.set_IntervalMax(1, 200);
  steam.ZufGen.set_LoopDauer(1, 7);
  steam.ZufGen.set_StandFlag(1, 1);
  steam.ReedSounds.set_Sample(3, 8);
  steam.ReedSounds.set_LoopDauer(3, 9);
  steam.SoundFAs.set_Sample(5, 9);
  steam.SoundFAs.set_FA_Index(5, 255);
  diesel.FTasten.set_Sample(1, 4);
  // Names, documentation, scripts.
  cls_project& p = project();
  p.set_FA_Text(0, "Licht vorn");
  p.set_FA_Text(14, "Rauch");
  p.set_TastenInfo(1, "Pfiff");
  p.set_TastenInfo(29, "Handbetrieb");
  p.set_SM_Gruppen_Namen(16, "Gruppe 16");
  cls_doku_spalte& col = p.FA_Doku().Add_Spalte("Farbe");
  col.Typ(1).set_Text(0, "rot");
  cls_script& s = Project_Scripts().AddScript();
  s.set_Name("Skript, eins");
  s.set_State_Count(2);
  s.ScriptState(0).set_Command(1);
  s.ScriptState(0).set_Parameter(0, 4);
  s.ScriptState(0).set_Info("Start");
  s.ScriptState(1).set_Command(0);
  // CVs: project values, a loco-specific value, a CV set's value.
  c().AktLokset = p.Loksets.Item(1);
  p.CVC.set_Wert(300, 12);
  p.CVC.Active(300, true);
  p.CVC.set_Wert(47, 9);
  p.CVC.Active(47, true);
  p.CVC.Item("270")->set_Lokspez(true);
  p.CVC.set_Wert(270, 33);
  p.CVC.Active(270, true);
  c().AktLokset = p.Loksets.Get_Obj(201);
  p.CVC.set_Wert(56, 21);
  c().AktLokset = p.Loksets.Item(1);
  c().Projekt_Info = {"NUMMER", "17", "Autor", "Fritz, \"der\" Bauer", "Jahr", "1999"};
}

std::string KsjTest::save_bytes() {
  const Ksj_Save_Result r = Save_Ksj_File();
  // EXPECT rather than ASSERT: a failed save is reported with its progress step, and the file on
  // disk is still read.
  EXPECT_TRUE(r.ok) << r.progress;
  return testenv::read_file(c().Prj_Dir + c().Prj_File);
}

bool KsjTest::load_text(const std::string& utf8_text, const std::string& name) {
  // A Prj_Dir already set is kept. After build_rich_project the file therefore goes into the
  // project folder, where its samples are found.
  if (c().Prj_Dir.empty()) c().Prj_Dir = tmp();
  c().Prj_File = name;
  // The text is converted to Windows-1252 before writing, so umlauts are in the same form that
  // saved files use.
  testenv::write_file(c().Prj_Dir + name, cp1252::from_utf8(utf8_text));
  return Load_Project();
}

}  // namespace sdtest
