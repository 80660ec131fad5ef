// Times sounddesk's package writer on a TR project of about 15 MB of 16-bit samples at 44.1 kHz:
// on flash type 3 against copying the same sample bytes into one file through the same
// write-and-replace path (target: at most 2 times), and on flash type 2, where every sample is
// halved and cut to 8 bits, against the bare conversion with cls_Resampler plus that copy
// (target: at most 1.3 times). Runs alternate between the sides; medians count. Exits 1 when a
// ratio is above its target.

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/known_folders.h"
#include "common/platform/safe_file.h"
#include "common/project/cls_Resampler.h"
#include "common/project/cls_project.h"
#include "sounddesk/package/cls_ksq_file.h"
#include "sounddesk/project/Clear_Project.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "bench/sound_samples.h"
#include "bench/timing.h"

namespace {

using bench::median;

using Clock = std::chrono::steady_clock;
constexpr Integer kSamples = 240;
constexpr std::size_t kPoints = 33000;

double ms(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}


void make_project(sounddesk::SounddeskContext& c, const std::string& folder) {
  c.Prj_Dir = folder;
  c.Prj_File = "Bench.ksj";
  cls_project& p = Akt_Project();
  p.CDecoder.set_Flashtyp(3);
  c.AktLokset = p.Loksets.Get_Obj(1);
  p.Loksets.Get_Obj(101);
  bench::add_wav_samples(c, folder, kSamples, kPoints);
}

// The sample data of every sample file, read and written into one file.
void copy_samples(sounddesk::SounddeskContext& c, const std::string& target) {
  std::vector<std::uint8_t> all;
  for (Integer n = 1; n <= kSamples; ++n) {
    const auto file = safe_file::read_bytes(c.Prj_Dir + c.Samples[static_cast<std::size_t>(n)].NAME);
    if (!file) std::abort();
    all.insert(all.end(), file->begin() + 44, file->end());
  }
  if (!safe_file::write_all(target, std::string_view(reinterpret_cast<const char*>(all.data()), all.size()))) std::abort();
}

void convert_samples(sounddesk::SounddeskContext& c) {
  for (Integer n = 1; n <= kSamples; ++n) {
    const auto file = safe_file::read_bytes(c.Prj_Dir + c.Samples[static_cast<std::size_t>(n)].NAME);
    std::vector<Integer> in(kPoints), out;
    for (std::size_t k = 0; k < kPoints; ++k) in[k] = static_cast<Integer>((*file)[44 + 2 * k] | ((*file)[45 + 2 * k] << 8));
    cls_Resampler r;
    Long count = 0;
    if (r.InitConversion(44100, 22050, 1, 1, 0) != 0 || !r.Resample(in, out, count, 1)) std::abort();
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  auto owned = std::make_unique<sounddesk::SounddeskContext>();
  sounddesk::SounddeskContext& c = *owned;
  install_context(std::move(owned));
  known_folders::Set_Shared_Data_Paths(std::string(KORVA_SOURCE_DATA_DIR) + "/");
  sounddesk::Init_Globals();
  sounddesk::Clear_Project();
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString() + "/";
  make_project(c, folder);

  sounddesk::cls_ksq_file writer;
  writer.File_Name = folder + "bench.ksq";
  auto write = [&](Long flash_type) {
    c.Akt_Flashtyp = flash_type;
    if (writer.Write_ksq()) std::abort();
  };
  write(3);
  std::printf("package on flash type 3: %ju bytes\n", static_cast<std::uintmax_t>(std::filesystem::file_size(writer.File_Name)));

  std::vector<double> copies, writes3, conversions, writes2;
  for (int i = 0; i < 7; ++i) {
    copies.push_back(ms([&] { copy_samples(c, folder + "copy.bin"); }));
    writes3.push_back(ms([&] { write(3); }));
  }
  for (int i = 0; i < 3; ++i) {
    conversions.push_back(ms([&] { convert_samples(c); }));
    writes2.push_back(ms([&] { write(2); }));
  }
  const double copy = median(copies), w3 = median(writes3), conv = median(conversions), w2 = median(writes2);
  const double r3 = w3 / copy, r2 = w2 / (conv + copy);
  std::printf("flash type 3: Write_ksq %.1f ms, sample copy %.1f ms, ratio %.2f (target <= 2)\n", w3, copy, r3);
  std::printf("flash type 2: Write_ksq %.1f ms, conversion %.1f ms + copy, ratio %.2f (target <= 1.3)\n", w2, conv, r2);
  return r3 <= 2.0 && r2 <= 1.3 ? 0 : 1;
}
