// Times the package code against raw file access on a TR project of about 16 MB of 16-bit
// samples: opening with load_ksq_file against reading the file's bytes, saving with
// Save_ksq_file against writing as many bytes through the same write-and-replace path.
// Runs alternate between the two sides so that both see the same machine load; medians count.
// The raw read keeps its previous buffer while it reads the next, as an open project keeps its
// image while the next package is read. Also printed: what a fresh project's CV table costs
// (the definition and help files are read for every project). Exits 1 when a ratio is above 3.

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/context.h"
#include "common/platform/safe_file.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "bench/timing.h"

namespace {

using bench::median;

using Clock = std::chrono::steady_clock;

double ms(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}


std::vector<std::uint8_t> read_raw(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<std::uint8_t> data(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return data;
}

void make_project() {
  cls_project& p = *common_ctx().AktProject;
  auto& ctx = common_ctx();
  ctx.AktLokset = p.Loksets.Get_Obj(1);
  p.Loksets.Get_Obj(101);
  // 240 samples of 33000 16-bit values at 44.1 kHz: about 15.8 MB of sample data.
  for (Integer n = 1; n <= 240; ++n) {
    cls_sample& s = p.Sample(n);
    s.Art = n % 3 == 0 ? 255 : 1;
    s.Init = 0xA0;
    s.Res16Bit = true;
    s.Sample_Len = 33000;
    std::vector<std::uint8_t> data(66000);
    for (std::size_t k = 0; k < data.size(); ++k) data[k] = static_cast<std::uint8_t>((k * 31 + n) & 0xFF);
    s.set_Sampledat(std::move(data));
    s.UseSampledat = true;
    s.Set_Loop(1, 32999);
    s.Name = "Sample " + std::to_string(n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  install_context(std::make_unique<CommonContext>());
  auto& ctx = common_ctx();
  ctx.TQ_CVs_Path = std::string(KORVA_SOURCE_DATA_DIR) + "/TQ_CVs.csv";
  ctx.TR_CVs_Path = std::string(KORVA_SOURCE_DATA_DIR) + "/TR_CVs.csv";
  ctx.CV_Hilfe_Path = std::string(KORVA_SOURCE_DATA_DIR) + "/CV_Hilfe_Texte.csv";
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString() + "/";
  const std::string file = folder + "bench.ksq";

  cls_ksq_file ksq;
  ksq.Leer_ksq_file();
  make_project();
  if (!ksq.Save_ksq_file(file) || !ksq.load_ksq_file(file)) {
    std::fprintf(stderr, "the bench project could not be saved and opened\n");
    return 2;
  }
  const std::vector<std::uint8_t> bytes = read_raw(file);
  std::printf("package: %zu bytes\n", bytes.size());

  const int runs = 15;
  const std::string raw_target = folder + "raw.bin";
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::vector<std::uint8_t> held;
  std::vector<double> raw_reads, opens, raw_writes, saves, tables;
  for (int i = 0; i < runs; ++i) {
    raw_reads.push_back(ms([&] {
      std::vector<std::uint8_t> next = read_raw(file);
      held.swap(next);
    }));
    opens.push_back(ms([&] {
      if (!ksq.load_ksq_file(file)) std::abort();
    }));
    raw_writes.push_back(ms([&] {
      if (!safe_file::write_all(raw_target, view)) std::abort();
    }));
    saves.push_back(ms([&] {
      if (!ksq.Save_ksq_file(folder + "saved.ksq")) std::abort();
    }));
    tables.push_back(ms([&] {
      auto keep = ctx.AktProject;
      ctx.AktProject = std::make_shared<cls_project>();
      ctx.AktProject->CDecoder.set_Flashtyp(3);
      ctx.AktProject = keep;
    }));
  }
  const double raw_read = median(raw_reads), open = median(opens), raw_write = median(raw_writes),
               save = median(saves), table = median(tables);
  const double open_ratio = open / raw_read, save_ratio = save / raw_write;
  std::printf("open: load_ksq_file %.1f ms, raw read %.1f ms, ratio %.2f (target <= 3)\n", open, raw_read, open_ratio);
  std::printf("      of the open: %.1f ms for the fresh project's CV table (ratio without it %.2f)\n", table,
              (open - table) / raw_read);
  std::printf("save: Save_ksq_file %.1f ms, raw write %.1f ms, ratio %.2f (target <= 3)\n", save, raw_write, save_ratio);
  return open_ratio <= 3.0 && save_ratio <= 3.0 ? 0 : 1;
}
