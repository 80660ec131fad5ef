// sounddesk's KSJ project file on a full project (256 samples, 32 steam and 32 diesel sets in full,
// 16 loco sets, 16 scripts of 256 states), measured interleaved in one run, medians counting:
//   - a save against writing the same bytes through the same write-and-replace path (target <= 3);
//   - a load against one field-reader pass over the file (target <= 4);
//   - a load with 256 WAV files of 1 MB against the same load with 1-KB files (target <= 2).
// Exits 1 when a ratio is above its target.
//
// Usage: bench_ksj_project [rounds]   (7 unless given)

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/cv/cls_Loksets.h"
#include "common/platform/known_folders.h"
#include "common/platform/record_fields.h"
#include "common/platform/safe_file.h"
#include "common/project/cls_project.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/cls_scriptstate.h"
#include "common/script/script_host.h"
#include "sounddesk/ksj/ksj_writer.h"
#include "sounddesk/ksj/load_project.h"
#include "sounddesk/project/Clear_Project.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "bench/timing.h"

namespace {

using bench::median;

using Clock = std::chrono::steady_clock;
constexpr Integer kSampleTotal = 256;

// Runs work once and returns the time it took in milliseconds, measured on the steady clock so
// that changes to the wall clock do not distort a round.
double elapsed_ms(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}


// Appends the low `bytes` bytes of v, least significant first; for example, v = 1060 with 4 bytes
// gives 0x24 0x04 0x00 0x00.
void le(std::string& b, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A mono 16-bit 22.05 kHz WAV file of `data_bytes` data bytes.
std::string wav_bytes(std::uint32_t data_bytes, Integer n) {
  std::string b = "RIFF";
  // The RIFF size counts everything after this field: 4 bytes of "WAVE", the 24-byte fmt chunk,
  // the 8-byte data chunk header and the data itself.
  le(b, 36 + data_bytes, 4);
  b += "WAVEfmt ";
  le(b, 16, 4);
  le(b, 1, 2);
  le(b, 1, 2);
  le(b, 22050, 4);
  // The byte rate is 22050 frames times 2 bytes, and the block alignment below is the 2 bytes of
  // one mono 16-bit frame.
  le(b, 44100, 4);
  le(b, 2, 2);
  le(b, 16, 2);
  b += "data";
  le(b, data_bytes, 4);
  b.reserve(b.size() + data_bytes);
  // Folding in n makes each file's bytes differ; the product wraps in 32 bits and only the low
  // byte of the shifted value is kept.
  for (std::uint32_t k = 0; k < data_bytes; ++k) b.push_back(static_cast<char>((k * 31 + static_cast<std::uint32_t>(n)) >> 2));
  return b;
}

// Any failed write aborts, so no round is ever timed over an incomplete set of files.
void write_wavs(const std::string& folder, std::uint32_t data_bytes) {
  for (Integer n = 1; n <= kSampleTotal; ++n)
    if (!safe_file::write_all(folder + "s" + std::to_string(n) + ".wav", wav_bytes(data_bytes, n))) std::abort();
}

// The WAV files are written into folder before the sample records are filled, because each record
// refers to its file by NAME inside Prj_Dir.
void make_full_project(sounddesk::SounddeskContext& c, const std::string& folder, std::uint32_t data_bytes) {
  c.Prj_Dir = folder;
  c.Prj_File = "Bench.ksj";
  cls_project& p = Akt_Project();
  p.CDecoder.set_Flashtyp(3);
  write_wavs(folder, data_bytes);
  for (Integer n = 1; n <= kSampleTotal; ++n) {
    sounddesk::Sample_Rec& s = c.Samples[static_cast<std::size_t>(n)];
    s.ART = n <= 128 ? 255 : 1;
    s.NAME = "s" + std::to_string(n) + ".wav";
    // SIZE counts 16-bit values, so 1024 data bytes give 512 values and a loop end L2 of 502.
    s.SIZE = static_cast<Long>(data_bytes / 2);
    s.DATAPOS = 45;
    s.RES = 16;
    s.SR = 2;
    s.L1 = 10;
    s.L2 = s.SIZE - 10;
    s.INFO = "Sample " + std::to_string(n);
    s.FNR = n;
  }
  c.Max_Sample_Nr = kSampleTotal;
  // The loop fills 32 steam sets and 32 diesel sets; their samples stay in 1..128, the ART 255
  // half.
  for (std::size_t i = 0; i < 32; ++i) {
    sounddesk::DSet_Rec& d = c.DSets[i];
    d.used = -1;
    d.NAME = "Dampf " + std::to_string(i);
    d.STUFEN = 9;
    d.SLOTS = 15;
    for (std::size_t k = 0; k < d.time.size(); ++k) d.time[k] = static_cast<Integer>(100 + k);
    for (std::size_t k = 0; k < d.sample.size(); ++k) d.sample[k] = static_cast<Integer>(1 + (i * 7 + k) % 128);
    sounddesk::DiSet_Rec& di = c.DiSets[i];
    di.used = -1;
    di.NAME = "Diesel " + std::to_string(i);
    di.STUFEN = 20;
    di.TYP = 1;
    for (std::size_t k = 0; k < 63; ++k) di.sample[k] = static_cast<Integer>(1 + (i * 5 + k) % 128);
    // The thresholds fill indices 1 to 20, matching STUFEN 20, and index 0 is left as
    // Clear_Project set it.
    for (std::size_t k = 1; k <= 20; ++k) {
      di.SCHWELLE_a[k] = static_cast<Integer>(k * 3);
      di.SCHWELLE_b[k] = static_cast<Integer>(k * 5);
    }
  }
  for (Integer k = 0; k < 16; ++k) {
    // This gives sets 1 to 8 with sequence type 1 and sets 101 to 108 with type 2; in each group
    // the index k % 8 runs from 0 to 7.
    const Integer nr = k < 8 ? 1 + k : 101 + (k - 8);
    auto& set = sounddesk::As_Sound_Lokset(*p.Loksets.Get_Obj(nr));
    set.set_Soundablauftyp(k < 8 ? 1 : 2);
    set.set_Soundablaufindex(k % 8);
    // Function keys 0 to 28 get samples 129 to 157, all of them in the ART 1 half.
    for (Integer f = 0; f <= 28; ++f) set.FTasten.set_Sample(f, 129 + f);
  }
  c.AktLokset = p.Loksets.Get_Obj(1);
  for (int s = 0; s < 16; ++s) {
    cls_script& script = Project_Scripts().AddScript();
    script.set_Name("Skript " + std::to_string(s));
    // The state count is set before the 256 states are stored into the script.
    script.set_State_Count(256);
    for (Long i = 0; i < 256; ++i) {
      cls_Scriptstate st;
      st.set_Command(static_cast<Integer>(1 + i % 20));
      st.set_Parameter(0, static_cast<Integer>(i % 200));
      script.set_ScriptState(i, st);
    }
  }
}

// A failed load aborts, so a broken project never produces a timing.
void load_or_die() {
  if (!sounddesk::Load_Project()) std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  auto owned = std::make_unique<sounddesk::SounddeskContext>();
  // The reference is taken before ownership moves into the installed context, and it stays valid
  // for as long as that context is installed.
  sounddesk::SounddeskContext& c = *owned;
  install_context(std::move(owned));
  known_folders::Set_Shared_Data_Paths(std::string(KORVA_SOURCE_DATA_DIR) + "/");
  sounddesk::Init_Globals();
  sounddesk::Clear_Project();
  c.Version_String = "1.24.07";
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString() + "/";
  // The main rounds use WAV files of 1024 data bytes.
  make_full_project(c, folder, 1024);
  // This first save produces the file whose bytes the plain writes repeat, so both sides write the
  // same amount of data.
  if (!sounddesk::Save_Ksj_File().ok) std::abort();
  const auto file = safe_file::read_bytes(folder + c.Prj_File);
  if (!file) std::abort();
  const std::string bytes(file->begin(), file->end());
  std::printf("KSJ file: %zu bytes\n", bytes.size());

  std::vector<double> saves, writes, loads, passes;
  for (int r = 0; r < rounds; ++r) {
    saves.push_back(elapsed_ms([] {
      if (!sounddesk::Save_Ksj_File().ok) std::abort();
    }));
    writes.push_back(elapsed_ms([&] {
      // The plain write goes to plain.ksj, so the load that follows still reads the file that
      // Save_Ksj_File wrote.
      if (safe_file::write_file(folder + "plain.ksj", bytes) != safe_file::Failure::None) std::abort();
    }));
    loads.push_back(elapsed_ms(load_or_die));
    passes.push_back(elapsed_ms([&] {
      auto reader = records::FieldReader::read_file(folder + c.Prj_File);
      if (!reader) std::abort();
      std::size_t n = 0;
      while (!reader->eof()) n += reader->next().text.size();
      if (n == 0) std::abort();
    }));
  }
  // The same project over 1-MB files, then the small files again, loads interleaved.
  std::vector<double> small_loads, big_loads;
  {
    QTemporaryDir big_dir;
    const std::string big_folder = big_dir.path().toStdString() + "/";
    write_wavs(big_folder, 1024 * 1024);
    // The same project file is placed beside the 1-MB files, so the only difference between the
    // two loads is the size of the WAV files; each round switches Prj_Dir between the folders.
    if (!safe_file::write_all(big_folder + c.Prj_File, bytes)) std::abort();
    for (int r = 0; r < rounds; ++r) {
      c.Prj_Dir = folder;
      small_loads.push_back(elapsed_ms(load_or_die));
      c.Prj_Dir = big_folder;
      big_loads.push_back(elapsed_ms(load_or_die));
    }
  }
  const double save = median(saves), write = median(writes), load = median(loads), pass = median(passes);
  const double small = median(small_loads), large = median(big_loads);
  const double r_save = save / write, r_load = load / pass, r_wav = large / small;
  std::printf("save %.2f ms, plain write %.2f ms, ratio %.2f (target <= 3)\n", save, write, r_save);
  std::printf("load %.2f ms, field-reader pass %.2f ms, ratio %.2f (target <= 4)\n", load, pass, r_load);
  std::printf("load with 1-MB WAVs %.2f ms, with 1-KB WAVs %.2f ms, ratio %.2f (target <= 2)\n", large, small, r_wav);
  // The exit code is 0 only when all three ratios meet their targets.
  return r_save <= 3.0 && r_load <= 4.0 && r_wav <= 2.0 ? 0 : 1;
}
