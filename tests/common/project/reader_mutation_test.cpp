// Seeded, bounded mutation of every reader that takes bytes from outside: the package reader, the
// MessagePack reader, the two cab display readers and the WAV reader. Seeds are packages our builder wrote. No
// input may crash, take longer than a per-input bound or grow memory without bound, and a failed
// load leaves the open project as it was. Built with -DKORVA_SANITIZE=ON, the same pass runs under
// AddressSanitizer and UBSan.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <random>

#include "common/platform/context.h"
#include "common/platform/known_folders.h"
#include "common/project/Mod_Sound.h"
#include "common/project/cls_msgpack_coll.h"
#include "common/project/cls_project.h"
#include "common/project/mod_gui.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "tests/common/project/package_fixture.h"
#include "tests/support/wav_builder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr auto Per_Input_Bound = std::chrono::seconds(3);
constexpr long Memory_Growth_Bound_KiB = 1024 * 1024;  // 1 GiB over the whole pass

long max_rss_kib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// One mutation of the seed: bit flips, interesting bytes and words (biased toward the header,
// the image directory and the sections), a cut, or a repeated run.
class Mutator {
 public:
  explicit Mutator(std::uint32_t seed) : rng_(seed) {}

  Bytes operator()(const Bytes& seed, const std::vector<std::pair<std::size_t, std::size_t>>& hot) {
    Bytes b = seed;
    if (b.empty()) return b;
    const int rounds = 1 + static_cast<int>(pick(4));
    for (int r = 0; r < rounds; ++r) {
      const std::size_t at = position(b, hot);
      switch (pick(6)) {
        case 0:
          b[at] ^= static_cast<std::uint8_t>(1u << pick(8));
          break;
        case 1: {
          static const std::uint8_t interesting[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0xFE, 0xC4, 0xC5, 0xCE, 0xDE, 0xDC, 0x8F, 0x9F, 0x10};
          b[at] = interesting[pick(sizeof interesting)];
          break;
        }
        case 2: {
          static const std::uint32_t words[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFF, 0x10000, 0x1000000};
          const std::uint32_t w = pick(3) == 0 ? static_cast<std::uint32_t>(pick(static_cast<std::uint32_t>(b.size() * 2 + 1)))
                                               : words[pick(sizeof words / sizeof words[0])];
          for (int k = 0; k < 4 && at + k < b.size(); ++k) b[at + k] = static_cast<std::uint8_t>(w >> (24 - 8 * k));
          break;
        }
        case 3:
          b.resize(at);
          if (b.empty()) return b;
          break;
        case 4: {
          const std::size_t len = std::min<std::size_t>(1 + pick(64), b.size() - at);
          const Bytes run(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + len));
          b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
          break;
        }
        default:
          b[at] = static_cast<std::uint8_t>(pick(256));
          break;
      }
    }
    return b;
  }

 private:
  std::uint32_t pick(std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng_); }
  std::size_t position(const Bytes& b, const std::vector<std::pair<std::size_t, std::size_t>>& hot) {
    if (!hot.empty() && pick(4) != 0) {
      const auto& [from, to] = hot[pick(static_cast<std::uint32_t>(hot.size()))];
      if (from < b.size()) return from + pick(static_cast<std::uint32_t>(std::min(to, b.size()) - from));
    }
    return pick(static_cast<std::uint32_t>(b.size()));
  }
  std::mt19937 rng_;
};

class ReaderMutation : public PackageTest {
 protected:
  // Runs every input through the reader, timing each.
  void run(const std::string& what, const std::vector<Bytes>& seeds,
           const std::vector<std::pair<std::size_t, std::size_t>>& hot, int per_seed,
           const std::function<void(const Bytes&)>& reader) {
    Mutator mutate(0x5EED0000u + static_cast<std::uint32_t>(what.size()));
    const long rss_before = max_rss_kib();
    for (const Bytes& seed : seeds) {
      for (int i = 0; i < per_seed; ++i) {
        const Bytes input = mutate(seed, hot);
        const auto start = Clock::now();
        reader(input);
        const auto took = Clock::now() - start;
        ASSERT_LT(took, Per_Input_Bound) << what << " input " << i;
      }
    }
    EXPECT_LT(max_rss_kib() - rss_before, Memory_Growth_Bound_KiB) << what;
  }

  // Packages of the builder: the start-up project, and the rich project of each line.
  std::vector<Bytes> builder_packages() {
    std::vector<Bytes> out;
    EXPECT_TRUE(ksq.Save_ksq_file(path("seed_empty.ksq")));
    out.push_back(bytes_of(path("seed_empty.ksq")));
    for (bool tr : {true, false}) {
      ksq.Leer_ksq_file();
      Project_Scripts().Clear();
      Clear_GUI();
      make_rich_project(tr);
      EXPECT_TRUE(ksq.Save_ksq_file(path("seed_rich.ksq")));
      out.push_back(bytes_of(path("seed_rich.ksq")));
    }
    return out;
  }
};

TEST_F(ReaderMutation, PackageReader) {
  const std::vector<Bytes> seeds = builder_packages();
  ASSERT_FALSE(HasFailure());
  auto& ctx = common_ctx();
  cls_project* project = nullptr;
  cls_script_coll* scripts = nullptr;
  cls_GUI_coll* gui = nullptr;
  Long samples = 0;
  auto open_seed = [&] {
    ASSERT_TRUE(ksq.load_ksq_file(path("seed_rich.ksq")));
    project = ctx.AktProject.get();
    scripts = ctx.Project_Scripts.get();
    gui = ctx.GUI_Coll.get();
    samples = project->SampleColl.Count();
  };
  open_seed();
  const std::string active = ksq.Active_Filename;

  // Hot ranges: header, image directory and sample table, the sections behind the image.
  const Bytes& rich = seeds.back();
  const std::size_t image_end = 128 + static_cast<std::size_t>(u32(rich, 9));
  const std::vector<std::pair<std::size_t, std::size_t>> hot = {
      {0, 86}, {128, 128 + 1036}, {128 + 2048, 128 + 2456}, {128 + 2560, 128 + 8192}, {image_end, rich.size()}};
  int loaded = 0;
  run("package", seeds, hot, 60, [&](const Bytes& input) {
    write_bytes(path("mutant.ksq"), input);
    if (ksq.load_ksq_file(path("mutant.ksq"))) {
      ++loaded;
      // A package that loads is a project that can be saved or refused cleanly.
      ksq.Save_ksq_file(path("mutant_saved.ksq"));
      open_seed();
      return;
    }
    ASSERT_EQ(ctx.AktProject.get(), project);
    ASSERT_EQ(ctx.Project_Scripts.get(), scripts);
    ASSERT_EQ(ctx.GUI_Coll.get(), gui);
    ASSERT_EQ(project->SampleColl.Count(), samples);
    ASSERT_EQ(ksq.Active_Filename, active);
  });
  EXPECT_GT(loaded, 0);  // the mutations reach past the first checks
}

TEST_F(ReaderMutation, MessagePackReader) {
  make_rich_project(true);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(ksq.Save_ksq_file(path("doc.ksq")));
  const Bytes f = bytes_of(path("doc.ksq"));
  const Bytes image(f.begin() + 128, f.begin() + 128 + u32(f, 9));
  const std::size_t doku = static_cast<std::size_t>(u32(f, 78));
  const Bytes doku_block(f.begin() + doku, f.begin() + doku + u32(f, 82));
  const std::size_t cvset = static_cast<std::size_t>(u32(image, 2448));
  const Bytes cvset_block(image.begin() + cvset, image.begin() + cvset + u32(image, 2452));
  run("msgpack", {doku_block, cvset_block}, {}, 400, [](const Bytes& input) {
    try {
      const auto root = Parse_MsgPack(input, 0);
      (void)root->Count();
    } catch (const std::exception&) {
      // A refused document is an error the callers handle.
    }
  });
}

TEST_F(ReaderMutation, CabDisplayReaders) {
  make_rich_project(true);
  ASSERT_FALSE(HasFailure());
  const Bytes block = *Write_GUI_to_Project();
  run("gui block", {block}, {}, 400, [&](const Bytes& input) {
    Clear_GUI();
    try {
      Read_GUI_from_Project(input);
    } catch (const std::exception&) {
      // gui_error, or an overflow error for a packed value that does not fit a byte.
    }
  });
  // A Kgf file: first-chunk offset 10, type, collection, check word, then chunks of a 4-byte head
  // and (head / 16 + 1) data words.
  Bytes kgf{10, 0, 7, 3, 0, 0, 0xEF, 0xBE, 0, 0};
  for (std::uint8_t id = 1; id <= 4; ++id) {
    const std::uint8_t head = static_cast<std::uint8_t>(id * 16 + 5);
    kgf.insert(kgf.end(), {head, 0x77, id, 0x11});
    for (int k = 0; k < 4 * (head / 16 + 1); ++k) kgf.push_back(static_cast<std::uint8_t>(k * id));
  }
  run("kgf", {kgf}, {}, 300, [&](const Bytes& input) {
    write_bytes(path("mutant.Kgf"), input);
    try {
      Import_GUI_File(path("mutant.Kgf"));
    } catch (const std::exception&) {
      // gui_error, or an overflow error for a packed value that does not fit a byte.
    }
  });
}

TEST_F(ReaderMutation, WavReader) {
  const Bytes ok = bytes_of(known_folders::Shipped_Data_Folder() + "ok.wav");
  ASSERT_GT(ok.size(), 44u);
  // ok.wav's header with a short tone behind an odd-sized LIST chunk and its pad byte.
  Bytes chunky(ok.begin(), ok.begin() + 36);
  const Bytes list{'L', 'I', 'S', 'T', 5, 0, 0, 0, 'I', 'N', 'F', 'O', 'x', 0};
  chunky.insert(chunky.end(), list.begin(), list.end());
  const Bytes data_head{'d', 'a', 't', 'a', 64, 0, 0, 0};
  chunky.insert(chunky.end(), data_head.begin(), data_head.end());
  chunky.insert(chunky.end(), ok.begin() + 44, ok.begin() + 44 + 64);
  int accepted = 0;
  run("wav", {Bytes(ok.begin(), ok.begin() + 300), chunky}, {{0, 60}}, 400, [&](const Bytes& input) {
    const PcmWavResult r = ReadPcmWav(input);
    if (!r.ok()) return;
    ++accepted;
    ASSERT_TRUE(r.wav.bits == 8 || r.wav.bits == 16);
    ASSERT_EQ(r.wav.data.size() % static_cast<std::size_t>(r.wav.bits / 8), 0u);
    ASSERT_LE(r.wav.data_offset + r.wav.data.size(), input.size());
    ASSERT_LE(r.wav.data_present, r.wav.data_size);
  });
  EXPECT_GT(accepted, 0);
}

// The sample import's reader: cue points, "LIST" chunks with "ltxt" inside, pad bytes.
TEST_F(ReaderMutation, WavImportReader) {
  testenv::WavBuilder a;
  a.chunk("data", testenv::pcm16({1, -2, 3, -4, 5, -6, 7, -8})).cue(1, 2).ltxt(1, 3);
  testenv::WavBuilder b;
  b.bits = 8;
  b.rate = 11025;
  b.chunk("JUNK", {1, 2, 3}, -1, true).cue(4, 1).ltxt(4, 2).chunk("data", testenv::Bytes(40, 0x80));
  int accepted = 0;
  run("wav import", {a.bytes(), b.bytes()}, {{0, 44}, {44, 140}}, 400, [&](const Bytes& input) {
    const WavInfo w = ReadWavBytes(input, "m.wav");
    // The header-only reads, of the bytes and of the file read in pieces, agree on every field but
    // the data.
    testenv::write_file(tmp() + "m.wav", std::string(input.begin(), input.end()));
    for (const WavInfo& head : {ReadWavBytes(input, "m.wav", false), ReadWavFileInfo(tmp() + "m.wav")}) {
      ASSERT_TRUE(head.WavData.empty());
      ASSERT_EQ(head.ErrNum, w.ErrNum);
      ASSERT_EQ(head.RateCode, w.RateCode);
      ASSERT_EQ(head.SampleCount, w.SampleCount);
      ASSERT_EQ(head.DataStart, w.DataStart);
      ASSERT_EQ(head.LoopStart, w.LoopStart);
      ASSERT_EQ(head.LoopEnd, w.LoopEnd);
      ASSERT_EQ(head.CueFound, w.CueFound);
    }
    if (w.ErrNum != 0) {
      ASSERT_TRUE(w.WavData.empty());
      return;
    }
    ++accepted;
    ASSERT_TRUE(w.Bits == 8 || w.Bits == 16);
    ASSERT_GE(w.SampleCount, 0);
    ASSERT_LE(w.SampleCount, 16777216);
    ASSERT_EQ(w.WavData.size(), static_cast<std::size_t>(w.SampleCount) * static_cast<std::size_t>(w.Bits / 8));
  });
  EXPECT_GT(accepted, 0);
}

}  // namespace
