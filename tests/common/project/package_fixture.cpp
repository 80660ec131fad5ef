/*
 * Provides the shared base for the package tests. SetUp points the context at the CV-definition
 * files in the source data directory before calling Leer_ksq_file. The helpers read and write
 * files as bytes, decode big- and little-endian numbers and fill samples with generated data.
 * make_rich_project composes a package from rich_image, loads it, and then adds loco sets, CV
 * values, samples, scripts, a cab display type, an mfx block and texts on top of the loaded
 * project.
 */
#include "tests/common/project/package_fixture.h"

#include <fstream>

#include "common/cv/cls_CV_coll.h"
#include "common/project/mod_gui.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"

void PackageTest::SetUp() {
  testenv::ContextTest::SetUp();
  auto& c = common_ctx();
  // These paths are set before Leer_ksq_file is called.
  c.TQ_CVs_Path = std::string(KORVA_SOURCE_DATA_DIR) + "/TQ_CVs.csv";
  c.TR_CVs_Path = std::string(KORVA_SOURCE_DATA_DIR) + "/TR_CVs.csv";
  c.CV_Hilfe_Path = std::string(KORVA_SOURCE_DATA_DIR) + "/CV_Hilfe_Texte.csv";
  ksq.Leer_ksq_file();
}

std::vector<std::uint8_t> PackageTest::bytes_of(const std::string& file) {
  const std::string s = testenv::read_file(file);
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

void PackageTest::write_bytes(const std::string& file, const std::vector<std::uint8_t>& b) {
  testenv::write_file(file, std::string(b.begin(), b.end()));
}

// A big-endian read through bounds-checked at(), so a position past the end throws out_of_range.
// The first byte is widened to long long before its shift, so a top byte of 0x80 or more cannot
// overflow int. Example: 00 00 01 2C gives 300.
long long PackageTest::u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (static_cast<long long>(b.at(at)) << 24) | (b.at(at + 1) << 16) | (b.at(at + 2) << 8) | b.at(at + 3);
}
// A big-endian 16-bit read, e.g. 01 2C gives 300.
long long PackageTest::u16(const std::vector<std::uint8_t>& b, std::size_t at) { return (b.at(at) << 8) | b.at(at + 1); }
// A little-endian 24-bit read with the lowest byte first, so 2C 01 00 gives 300.
long long PackageTest::le24(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16);
}

// Fills the numbered sample of the current project with generated data and marks it as holding its
// own data. Init carries the rate bits, plus 0x80 for 16-bit.
cls_sample& PackageTest::add_sample(Integer n, bool wide, Long count, Byte rate_bits, Integer art) {
  cls_sample& s = p().Sample(n);
  s.Art = art;
  s.Init = static_cast<Byte>(rate_bits | (wide ? 0x80 : 0));
  s.Res16Bit = wide;
  s.Sample_Len = count;
  std::vector<std::uint8_t> data;
  for (Long k = 0; k < count; ++k) {
    if (wide) {
      // Steps of 977 taken modulo 60000 and shifted down by 30000 keep the value inside int16,
      // e.g. k = 31 gives 30287 - 30000 = 287. It is stored low byte first.
      const auto v = static_cast<std::int16_t>((k * 977) % 60000 - 30000);
      data.push_back(static_cast<std::uint8_t>(v & 0xFF));
      data.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    } else {
      // 8-bit data also depends on the sample number n, so samples of equal length differ.
      data.push_back(static_cast<std::uint8_t>((k * 7 + n) % 256));
    }
  }
  s.set_Sampledat(std::move(data));
  s.UseSampledat = true;
  return s;
}

// Writes the bytes under the temp path, loads them with the package-file object and returns the
// load result.
bool PackageTest::load_bytes(const std::vector<std::uint8_t>& file, const std::string& name) {
  write_bytes(path(name), file);
  return ksq.load_ksq_file(path(name));
}

// Builds the image the rich project's sound sets come from: cycling CV values, two steam, two
// diesel and one switchgear record, and an 8-bit and a 16-bit sample with loops, events and names.
composer::Image PackageTest::rich_image() {
  using namespace composer;
  Image img;
  img.name = "Gr\xFCn Lok";  // Windows-1252 u-umlaut
  img.ersteller = 3;
  img.coll_id = {7, 8, 9};
  img.minversion = 5;
  // CV n gets n mod 7, so CV 1 holds 1 and CV 7 holds 0.
  for (int n = 1; n <= 1024; ++n) img.cvs[n - 1] = static_cast<std::uint8_t>(n % 7);
  img.steam.push_back({0, steam_record(4, {10, 20, 40, 80}, std::vector<std::uint8_t>(15, 20), 9)});
  std::vector<std::uint8_t> refs(30);
  for (std::size_t k = 0; k < refs.size(); ++k) refs[k] = static_cast<std::uint8_t>(20 + k % 4);
  img.steam.push_back({1, steam_record(2, {5, 10, 15, 20, 25, 30, 35, 40, 45}, refs, 77)});
  img.diesel.push_back({2, diesel_record(10, 1, 0x25, std::vector<std::uint8_t>(33, 30),
                                         std::vector<std::uint8_t>(10, 4), {5, 9, 13, 17, 21, 25, 29, 33, 37, 41})});
  std::vector<std::uint8_t> th(11);
  for (std::size_t k = 0; k < th.size(); ++k) th[k] = static_cast<std::uint8_t>(3 * k + 1);
  img.diesel.push_back({3, diesel_record(11, 2, 0x1E, std::vector<std::uint8_t>(63, 31),
                                         std::vector<std::uint8_t>(20, 6), th)});
  std::array<std::uint8_t, 32> gear{};
  for (std::size_t k = 0; k < gear.size(); ++k) gear[k] = static_cast<std::uint8_t>(40 + k);
  img.switchgear.push_back({0, switchgear_record({1, 2, 3, 4, 5}, 99, gear)});
  Sample s8;
  s8.num = 1;
  s8.kind = 5;
  s8.init = 0x08;  // 11025 Hz, a carried bit
  for (int k = 0; k < 300; ++k) s8.data.push_back(static_cast<std::uint8_t>(k * 3));
  s8.loop_start = 10;
  s8.loop_end = 250;
  s8.id0 = 0x11;
  s8.id1 = 0x22;
  s8.name = "Pfiff";
  s8.events[0] = {1, 40, 2, 3, 4, 5};
  s8.events[1] = {6, 280, 7, 8, 9, 10};
  img.samples.push_back(s8);
  Sample s16;
  s16.num = 2;
  s16.kind = 255;
  s16.init = 0x84;  // 16-bit, 22050 Hz
  for (int k = 0; k < 200; ++k) {
    s16.data.push_back(static_cast<std::uint8_t>(k));
    s16.data.push_back(static_cast<std::uint8_t>(256 - k));
  }
  s16.loop_start = 5;
  s16.loop_end = 190;
  s16.name = "Dampf";
  s16.events[0] = {1, 100, 0, 0, 1, 0};
  img.samples.push_back(s16);
  return img;
}

// The decoder class is 2 for tr and 1 otherwise. The ASSERTs only return from this void helper, so
// a caller has to check HasFailure to stop its own test.
void PackageTest::make_rich_project(bool tr) {
  composer::Package pkg;
  pkg.decoderklasse = tr ? 2 : 1;
  pkg.decodertyp = 44;
  pkg.crc = {1, 2, 3, 4};
  pkg.zeiger_next = 77;
  pkg.image = composer::compose(rich_image());
  ASSERT_TRUE(load_bytes(composer::compose_package(pkg), "rich_source.ksq"));
  // The loaded package must switch on the TR line exactly when tr was requested.
  ASSERT_EQ(p().CDecoder.TRDecoder_Aktiv(), tr);
  auto& ctx = common_ctx();

  // Loco sets: steam 1 and diesel 103 (from the sound sets), diesel 101, CV sets 201 and 205.
  // Their sequences travel in CV 768.
  auto steam = p().Loksets.Get_Obj(1);
  auto diesel = p().Loksets.Get_Obj(101);
  diesel->Soundablauf = 102;
  p().Loksets.Get_Obj(201)->set_Name("Grundwerte");
  auto cvset = p().Loksets.Get_Obj(205);
  // Each set is made current before its CVs are written, and sets of type 2 are skipped.
  for (const auto& set : p().Loksets) {
    ctx.AktLokset = set;
    if (set->Settyp == 2) continue;
    p().Set_Lokset_CV(768, set->Soundabl063());
    // CV 513 gets 10 plus the set number mod 50, e.g. 10 + 101 % 50 = 11 for set 101. CV 724 is 1
    // only for sets of type 0.
    p().Set_Lokset_CV(513, static_cast<Integer>(10 + set->Setnummer % 50));
    p().Set_Lokset_CV(724, set->Settyp == 0 ? 1 : 0);
  }
  // The current set is switched before each group of CVC writes.
  ctx.AktLokset = cvset;
  p().CVC.set_Wert(30, 9);
  p().CVC.set_Wert(300, 4);
  ctx.AktLokset = steam;
  p().CVC.set_Wert(3, 17);
  p().CVC.set_Wert(29, 6);

  // Samples: 16-bit at all three rates, 8-bit at 22050 Hz, a user sample, a shared record.
  cls_sample& a = add_sample(3, true, 1000, 0x20);  // 44100 Hz
  a.Set_Loop(0, 100);
  a.Set_Loop(1, 899);
  a.Get_Event(0).SamplePos = 301;
  a.Get_Event(0).ActiveFlag = 1;
  a.Get_Event(1).SamplePos = 777;
  a.Name = "Glocke";
  cls_sample& b = add_sample(4, true, 500, 0x00);  // 11025 Hz
  b.Set_Loop(1, 499);
  b.Name = "Kuppeln";
  add_sample(5, false, 333, 0x04).Name = "Sanden";
  cls_sample& user = add_sample(7, true, 64, 0x04, 9);
  user.Usersample = true;
  user.Name = "Eigenes";
  cls_sample& horn = add_sample(10, false, 120, 0x04, 255);
  horn.Name = "Horn";
  // Sample 11 has no data of its own. Doppelt with DopSampNr 10 ties it to the horn sample, whose
  // name it repeats.
  cls_sample& twin = p().Sample(11);
  twin.Art = 255;
  twin.Doppelt = true;
  twin.DopSampNr = 10;
  twin.Name = "Horn";

  // Named scripts.
  cls_script_coll& scripts = Project_Scripts();
  // Script k gets 3k states. State j has command j mod 5 and parameters j + q for q from 0 to 6.
  for (int k = 1; k <= 2; ++k) {
    cls_script& sc = scripts.AddScript();
    sc.set_Name("Ablauf " + std::to_string(k));
    sc.set_State_Count(3 * k);
    for (Long j = 0; j < sc.State_Count(); ++j) {
      sc.ScriptState(j).set_Command(static_cast<Byte>(j % 5));
      for (Long q = 0; q < 7; ++q) sc.ScriptState(j).set_Parameter(q, static_cast<Byte>(j + q));
    }
  }

  // Cab display, mfx block, names, documentation, author texts.
  cls_GUI_Typ& type = GUI_Coll().Item(New_GUI_Typ(4, 1, 0x1234));
  auto chunk = std::make_shared<cls_GUI_chunk>();
  chunk->GUI_Typ = 4;
  chunk->ChunkID = 2;
  chunk->set_ChunkLen(2);
  for (Integer i = 0; i < 8; ++i) chunk->set_ChunkData(i, static_cast<Byte>(i + 1));
  type.Add(chunk);
  p().MFX_Flag = true;
  p().MFX_Block = {0xDE, 0xAD, 0xBE, 0xEF, 1, 2, 3};
  p().Author_Name = "J\xC3\xBCrgen";  // UTF-8 inside the program
  p().Author_Mail = "jm@example.org";
  p().set_FA_Text(0, "Licht vorne");
  p().set_FA_Text(3, "F\xC3\xBChrerstand");
  p().set_SM_Gruppen_Namen(16, "Gruppe 16");
  p().set_TastenInfo(0, "Licht");
  p().set_TastenInfo(29, "Letzte");
  // Both the column name and its text carry UTF-8 umlauts.
  p().FA_Doku().Add_Spalte("Gr\xC3\xB6\xC3\x9F" "e").Typ(1).set_Text(2, "Servo \xC3\xA4");
}
