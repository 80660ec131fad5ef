/*
 * Sets up the fixture for the package-writer tests. SetUp points the context at a project folder
 * under the test's temporary folder and makes loco set 1 current. add_wav writes a generated WAV
 * into that folder's wav subfolder and fills the sample record that refers to it, and rich_project
 * stacks samples, steam, diesel and switch-gear sets, loco sets, scripts and name tables on top of
 * that. write runs cls_ksq_file against package_path, keeping the Response lines and Progress
 * values and reading the written bytes back, which be and le24 then decode.
 */
#include "tests/sounddesk/package/package_project.h"

#include <dlfcn.h>
#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "common/platform/safe_file.h"
#include "common/project/Mod_Sound.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "tests/support/wav_builder.h"

namespace sdtest {

// The match is on a whole Response line, not a substring, so a test must give the writer's text
// exactly.
bool Package_Run::said(const std::string& line) const {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Prj_Dir has to be set before the wav folder is created, because add_wav later writes into prj()
// + "wav/". The flash type set here is replaced by write(), which stores its own argument in
// Akt_Flashtyp.
void PackageTest::SetUp() {
  SounddeskTest::SetUp();
  c().Prj_Dir = tmp() + "prj/";
  c().Prj_File = "Lok.ksj";
  // create_directories also creates prj/ itself, and it does nothing if the folders already exist.
  std::filesystem::create_directories(c().Prj_Dir + "wav");
  load_table(true);
  c().Akt_Flashtyp = 3;
  c().Decodertyp_Flag = true;
  c().Max_CV = 1024;
  set(1).set_Name("Dampflok");
  make_current(1);
}

// The library is loaded by its soname when the test runs; if it can't be opened the result is
// empty, so a caller can tell "no reference" apart from a converted result.
std::vector<std::uint8_t> reference_halved_8bit(const std::vector<int>& points) {
  void* lib = dlopen("libsamplerate.so.0", RTLD_NOW);
  if (!lib) return {};
  auto simple = reinterpret_cast<decltype(&src_simple)>(dlsym(lib, "src_simple"));
  auto to_f = reinterpret_cast<decltype(&src_short_to_float_array)>(dlsym(lib, "src_short_to_float_array"));
  auto to_s = reinterpret_cast<decltype(&src_float_to_short_array)>(dlsym(lib, "src_float_to_short_array"));
  std::vector<short> in(points.begin(), points.end());
  // fout is as large as the input, but at ratio 0.5 only about half of it is filled;
  // output_frames_gen gives the real count, about 150 frames for 300 points.
  std::vector<float> fin(in.size()), fout(in.size());
  to_f(in.data(), fin.data(), static_cast<int>(in.size()));
  SRC_DATA d{};
  d.data_in = fin.data();
  d.data_out = fout.data();
  d.input_frames = static_cast<long>(in.size());
  d.output_frames = static_cast<long>(fout.size());
  d.src_ratio = 0.5;
  std::vector<std::uint8_t> b;
  // This is one call over the whole buffer with a single channel; on a nonzero return b stays
  // empty, the same as when the library is missing.
  if (simple(&d, SRC_SINC_BEST_QUALITY, 1) == 0) {
    std::vector<short> out(static_cast<std::size_t>(d.output_frames_gen));
    to_s(fout.data(), out.data(), static_cast<int>(out.size()));
    // Each converted short is cut to one byte by Sample_To_8Bit, so the result is in the 8-bit
    // form the writer's output is compared against.
    for (short v : out) b.push_back(Sample_To_8Bit(v));
  }
  // The library is closed only after the output has been copied into b, so nothing returned
  // depends on it.
  dlclose(lib);
  return b;
}

// The signal is a sine whose frequency grows with seed, plus an offset in -48..48 from (seed*37 +
// k*11) % 97 - 48. For example, seed 1 at k 0 gives 9000*sin(0.1) ≈ 898.5, plus (37 % 97) - 48 =
// -11, giving 887.5, which the cast truncates to 887.
std::vector<int> test_signal(int n, int amplitude, int seed) {
  std::vector<int> v(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k)
    v[static_cast<std::size_t>(k)] =
        static_cast<int>(amplitude * std::sin(0.05 * (k + 1) * (seed + 1)) + (seed * 37 + k * 11) % 97 - 48);
  return v;
}

sounddesk::Sample_Rec& PackageTest::add_wav(Integer n, Integer art, Integer rate_code, const std::vector<int>& points, int bits) {
  testenv::WavBuilder w;
  w.bits = static_cast<unsigned>(bits);
  // Rate code 1 gives 11025 and 2 gives 22050; any other code, not just 3, gives 44100.
  w.rate = rate_code == 1 ? 11025 : rate_code == 2 ? 22050 : 44100;
  testenv::Bytes data;
  for (int v : points) {
    // A 16-bit point is stored as its two's-complement word, while an 8-bit point is pushed as a
    // raw byte, so 8-bit callers must pass 0..255 (rich_project clamps to that range).
    if (bits == 16)
      testenv::put16(data, static_cast<unsigned>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
    else
      data.push_back(static_cast<std::uint8_t>(v));
  }
  w.chunk("data", data);
  const testenv::Bytes file = w.bytes();
  const std::string name = "s" + std::to_string(n) + ".wav";
  testenv::write_file(prj() + "wav/" + name, std::string(file.begin(), file.end()));
  // Samples is indexed by n directly. The record is reset first so that no field from an earlier
  // sample with the same number survives.
  sounddesk::Sample_Rec& s = c().Samples[static_cast<std::size_t>(n)];
  s = sounddesk::Sample_Rec{};
  s.ART = art;
  s.NAME = name;
  s.PFAD = "wav/";
  // SIZE counts points, not bytes; the loop covers them all, so 300 points give L1 0 and L2 299.
  s.SIZE = static_cast<Long>(points.size());
  s.DATAPOS = 45;
  s.RES = bits;
  s.SR = rate_code;
  s.L1 = 0;
  s.L2 = s.SIZE - 1;
  s.ID = n;
  s.LOOP = 1;
  // Max_Sample_Nr only grows, so adding a lower number later keeps the highest number seen.
  c().Max_Sample_Nr = std::max(c().Max_Sample_Nr, n);
  return s;
}

void PackageTest::rich_project() {
  auto& s1 = add_wav(1, 1, 2, test_signal(300, 9000, 1));  // 16 bit 22 kHz
  s1.L1 = 20;
  s1.L2 = 250;
  s1.Event1Pos = 101;
  s1.Event1Typ = 3;
  s1.Event1Akt = 1;
  s1.Event2Pos = 200;
  s1.Event2Typ = 17;
  s1.INFO = "Pfiff";
  auto& s2 = add_wav(2, 5, 3, test_signal(400, 12000, 2));  // 16 bit 44 kHz
  s2.L1 = 100;
  s2.L2 = 350;
  // 1001 % 400 is 201, which keeps the event inside the 400-point sample.
  s2.Event1Pos = 1001 % 400;
  s2.Event1Typ = 16;
  std::vector<int> eight = test_signal(256, 100, 3);
  // Adding 128 centres the small signal on the unsigned 8-bit midpoint, and the clamp keeps every
  // byte within 0..255.
  for (int& v : eight) v = std::clamp(v + 128, 0, 255);
  auto& s3 = add_wav(3, 130, 1, eight, 8);  // 8 bit 11 kHz, a sequence sound
  s3.SHORT = 1;
  add_wav(4, 136, 2, test_signal(128, 5000, 4));  // switch gear
  for (Integer n = 10; n <= 15; ++n) add_wav(n, 255, 2, test_signal(64 + n, 7000, n));  // set samples

  // The sample index uses the same layout as the slot tests, step + 10*(level + 3*chuff); for
  // example 1 + 10*(2 + 3*0) = 21 is step 1, level 2, chuff 0.
  auto& d0 = c().DSets[0];
  d0.used = -1;
  d0.SLOTS = 1;
  d0.STUFEN = 1;
  d0.time[0] = 500;
  d0.time[1] = 300;
  d0.sample[0 + 10 * (0 + 3 * 0)] = 10;
  d0.sample[0 + 10 * (0 + 3 * 1)] = 11;
  d0.sample[1 + 10 * (0 + 3 * 0)] = 10;
  d0.sample[1 + 10 * (0 + 3 * 1)] = 11;
  d0.sample[1 + 10 * (2 + 3 * 0)] = 12;
  // Set 2 is used with zero SLOTS and STUFEN, while DSets[1] is left untouched.
  auto& d2 = c().DSets[2];
  d2.used = -1;
  d2.SLOTS = 0;
  d2.STUFEN = 0;
  d2.time[0] = 100;
  d2.sample[0] = 12;

  auto& e0 = c().DiSets[0];
  e0.used = -1;
  e0.STUFEN = 10;
  e0.TYP = 1;
  e0.sample[0] = 13;
  e0.sample[32] = 14;
  // Every threshold from 1 to 20 is filled, with SCHWELLE_a = 10k and SCHWELLE_b = k; step 5, for
  // example, gets 50 and 5.
  for (int k = 1; k <= 20; ++k) {
    e0.SCHWELLE_a[static_cast<std::size_t>(k)] = 10 * k;
    e0.SCHWELLE_b[static_cast<std::size_t>(k)] = k;
  }
  auto& e1 = c().DiSets[1];
  e1.used = -1;
  e1.STUFEN = 12;
  e1.TYP = 2;
  e1.sample[39] = 15;
  e1.SCHWELLE_a[20] = 200;
  e1.SCHWELLE_b[20] = 7;
  // Index 33 is the same value that set 101 receives through set_Soundabl063 below.
  c().SpeedLim[33] = 2;
  c().PantoAus[33] = 1;

  // Switch-gear set 1 plays sample 4 (type 136) at three positions, and loco set 1's HGSchaltwerk
  // is pointed at set 1 further down.
  c().HGSets[1].sample[0] = 4;
  c().HGSets[1].sample[5] = 4;
  c().HGSets[1].sample[32] = 4;

  set(3).set_Name("Dampf 3");
  set(3).set_Soundabl063(2);
  set(101).set_Name("Diesel");
  set(101).set_Soundabl063(33);
  set(201).set_Name("CV-Satz");
  set(1).set_Soundabl063(0);
  set(1).HGSchaltwerk.set_HGSchaltwerkNr(1);
  // CV 270 is written while set 3 is current and CV 3 while set 1 is current; the order ends with
  // set 1 current, as SetUp left it.
  make_current(3);
  project().CVC.set_Wert(270, 77);
  make_current(1);
  project().CVC.set_Wert(3, 9);

  // The three scripts get 1, 2 and 3 states. Script 1 has an empty name, and only states 0 and 1
  // are filled, so script 2's third state keeps its defaults.
  cls_script_coll& scripts = Project_Scripts();
  for (int k = 0; k < 3; ++k) {
    cls_script& s = scripts.AddScript();
    s.set_Name(k == 1 ? "" : "Skript " + std::to_string(k));
    s.set_State_Count(k + 1);
    s.ScriptState(0).set_Command(1);
    s.ScriptState(0).set_Parameter(0, 1);
    if (k > 0) s.ScriptState(1).set_Command(8), s.ScriptState(1).set_Parameter(0, 2);
  }
  project().set_FA_Text(2, "Licht");
  project().set_SM_Gruppen_Namen(3, "Gruppe");
  project().set_TastenInfo(4, "Glocke");
  c().Author_Name = "Anna";
  c().Author_Email = "anna@example.org";
}

// Response and Progress capture r by reference, which is valid because w lives only inside this
// call. failed starts true and then holds Write_ksq's result. The file is read whatever that
// result is; if no file exists, r.file stays empty.
Package_Run PackageTest::write(Long flash_type, bool cv_only) {
  c().Akt_Flashtyp = flash_type;
  Package_Run r;
  sounddesk::cls_ksq_file w;
  w.File_Name = package_path();
  w.CV_Only = cv_only;
  w.Response = [&](const std::string& t) { r.lines.push_back(t); };
  w.Progress = [&](float v) { r.progress.push_back(v); };
  r.failed = w.Write_ksq();
  if (auto bytes = safe_file::read_bytes(package_path())) r.file = std::move(*bytes);
  return r;
}

// Reads big-endian: bytes 01 02 at width 2 give 1*256 + 2 = 258. at() throws if the field runs
// past the end of the file.
long long PackageTest::be(const std::vector<std::uint8_t>& f, long long at, int width) {
  long long v = 0;
  for (int k = 0; k < width; ++k) v = v * 256 + f.at(static_cast<std::size_t>(at + k));
  return v;
}

// Reads little-endian: bytes 01 02 03 give 1 + 2*256 + 3*65536 = 197121.
long long PackageTest::le24(const std::vector<std::uint8_t>& f, long long at) {
  return f.at(static_cast<std::size_t>(at)) + 256LL * f.at(static_cast<std::size_t>(at + 1)) +
         65536LL * f.at(static_cast<std::size_t>(at + 2));
}

}  // namespace sdtest
