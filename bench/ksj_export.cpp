// cvdesk's KSJ export of a project with 16 MiB of samples (64 samples of 256 KiB, 16-bit) against
// writing the same bytes into as many files through the same write-and-replace path, measured
// interleaved in the same run. Target: the export's median at most 1.5 times the plain writes'.
//
// Usage: bench_ksj_export [rounds]   (7 unless given)

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/cv/cls_Loksets.h"
#include "common/platform/dialogs.h"
#include "common/platform/safe_file.h"
#include "common/project/cls_project.h"
#include "common/project/cls_sample.h"
#include "common/project/ksj_export.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/ksj_export_command.h"
#include "bench/timing.h"

namespace {

using bench::median;

using Clock = std::chrono::steady_clock;


double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::string dir = std::filesystem::temp_directory_path() / ("bench_ksj_export_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir + "/plain");

  install_context(std::make_unique<CvdeskContext>());
  common_ctx().set_dialogs(std::make_shared<ui::ScriptedDialogs>());
  auto& c = cvdesk::ctx();
  c.AktProject = std::make_shared<cls_project>();
  c.AktLokset = c.AktProject->Loksets.Get_Obj(1);
  c.Projektdir = dir + "/";
  c.Projektdatei = "Bench.ksq";
  c.Version_String = "1.24.07";
  constexpr std::size_t kBytes = 256 * 1024;
  for (Integer n = 1; n <= 64; ++n) {
    cls_sample& s = c.AktProject->Sample(n);
    s.Art = 2;
    s.Name = "Sample";
    s.Res16Bit = true;
    s.Init = 0x80 | 0x04;
    s.Sample_Len = kBytes / 2;
    s.UseSampledat = true;
    std::vector<std::uint8_t> data(kBytes);
    for (std::size_t k = 0; k < kBytes; ++k) data[k] = static_cast<std::uint8_t>((k * 31 + n) >> 3);
    s.set_Sampledat(std::move(data));
  }

  // The same bytes, made beforehand: the plain side only writes.
  std::vector<std::string> files;
  for (const auto& sp : c.AktProject->SampleColl) {
    std::vector<std::uint8_t> data;
    c.AktProject->Get_Wave_Data(static_cast<Integer>(sp->Num), data);
    const auto bytes = ksjexport::Wav_File(data, true, 22050);
    files.emplace_back(bytes.begin(), bytes.end());
  }
  files.push_back(ksjexport::Write_Ksj({c.Version_String, 3}).bytes());

  std::vector<double> exports, plains;
  for (int r = 0; r < rounds; ++r) {
    auto t = Clock::now();
    const auto result = cvdesk::Export_Ksj();
    exports.push_back(seconds_since(t));
    if (!result.failed.empty() || !result.ksj_written) {
      std::fprintf(stderr, "export failed\n");
      return 1;
    }
    t = Clock::now();
    for (std::size_t i = 0; i < files.size(); ++i)
      safe_file::write_file(dir + "/plain/" + std::to_string(i) + ".wav", files[i]);
    plains.push_back(seconds_since(t));
  }
  std::filesystem::remove_all(dir);
  const double e = median(exports), p = median(plains);
  std::printf("ksj_export: export %.3f s, plain writes %.3f s, ratio %.2f (target <= 1.5)\n", e, p, e / p);
  return e <= 1.5 * p ? 0 : 1;
}
