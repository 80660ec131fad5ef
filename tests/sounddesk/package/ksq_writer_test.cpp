#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "common/platform/safe_file.h"
#include "common/project/Mod_Sound.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/ui/text_table.h"
#include "sounddesk/package/crc32.h"
#include "tests/sounddesk/package/package_project.h"

namespace {

using sdtest::Package_Run;
using sdtest::PackageTest;
using Bytes = std::vector<std::uint8_t>;

// zlib's crc32, looked up at run time.
unsigned long zlib_crc32(const Bytes& b) {
  static void* lib = dlopen("libz.so.1", RTLD_NOW);
  using crc_t = unsigned long (*)(unsigned long, const unsigned char*, unsigned);
  static auto crc = reinterpret_cast<crc_t>(lib ? dlsym(lib, "crc32") : nullptr);
  if (!crc) return 0;
  return crc(crc(0, nullptr, 0), b.data(), static_cast<unsigned>(b.size()));
}

class KsqWriter : public PackageTest {
 protected:
  // Image offset of the record of the sample in slot k.
  static long long record_of(const Bytes& f, Integer k) { return be(f, 128 + 4LL * (k - 1) + 1, 3); }
  static long long cv_block(const Bytes& f) { return be(f, 128 + 2183, 2); }
  Integer fnr(Integer n) { return c().Samples[static_cast<std::size_t>(n)].FNR; }
};

// A walker written from the format: header pointers and counts, section order, records behind
// the directory, 16-bit addresses, event entries, script table and CV list.
TEST_F(KsqWriter, TheBytesFollowTheFormat) {
  rich_project();
  const Package_Run r = write(3);
  ASSERT_FALSE(r.failed) << (r.lines.empty() ? "" : r.lines.back());
  const Bytes& f = r.file;
  EXPECT_EQ(f[0], 'S');
  EXPECT_EQ(f[1], 'P');
  EXPECT_EQ(be(f, 2, 2), 2);
  EXPECT_EQ(be(f, 5, 4), 128);
  for (int k = 19; k <= 27; ++k) EXPECT_EQ(f[static_cast<std::size_t>(k)], 0) << k;
  const long long len = be(f, 9, 4);
  EXPECT_EQ(be(f, 13, 4), 128 + len);
  EXPECT_EQ(len % 256, 0);
  EXPECT_EQ(be(f, 128 + 2196, 2), len / 256);

  // Sections in order, each directly behind the previous one.
  long long pos = 128 + len;
  EXPECT_EQ(be(f, 17, 2), 1020);
  for (long long e = 0; e < 1020; ++e) {
    const long long cv = be(f, pos + 3 * e, 2) + 1;
    EXPECT_FALSE(cv >= 260 && cv <= 263);
    if (cv == 7 || cv == 31 || cv == 32) { EXPECT_EQ(f[static_cast<std::size_t>(pos + 3 * e + 2)], 0); }
    if (cv == 3) { EXPECT_EQ(f[static_cast<std::size_t>(pos + 3 * e + 2)], 9); }
  }
  pos += 3 * 1020;
  EXPECT_EQ(be(f, 28, 4), pos);
  const long long names = be(f, 32, 2);
  EXPECT_EQ(names, 4);  // neither set samples nor system sounds
  for (long long e = 0; e < names; ++e) pos += 6 + 1 + f.at(static_cast<std::size_t>(pos + 6));
  EXPECT_EQ(be(f, 34, 4), pos);
  pos += 1 + f.at(static_cast<std::size_t>(pos));
  EXPECT_EQ(be(f, 38, 4), pos);
  pos += 1 + f.at(static_cast<std::size_t>(pos));
  const int tables[] = {48, 54, 60, 66, 72};
  const long long counts[] = {2, 1, 4, 1, 1};
  for (int t = 0; t < 5; ++t) {
    EXPECT_EQ(be(f, tables[t], 4), pos) << tables[t];
    EXPECT_EQ(be(f, tables[t] + 4, 2), counts[t]) << tables[t];
    for (long long e = 0; e < counts[t]; ++e) pos += 2 + f.at(static_cast<std::size_t>(pos + 1));
  }
  EXPECT_EQ(be(f, 78, 4), pos);
  EXPECT_EQ(pos + be(f, 82, 4), static_cast<long long>(f.size()));

  // Records behind the directory start on 256-byte boundaries, after 256 zero bytes.
  long long first_record = len;
  for (Integer k = 1; k <= 259; ++k) {
    if (f[static_cast<std::size_t>(128 + 4 * (k - 1))] == 0) continue;
    const long long a = record_of(f, k);
    EXPECT_EQ(a % 256, 0) << k;
    first_record = std::min(first_record, a);
  }
  for (long long b = first_record - 256; b < first_record; ++b) EXPECT_EQ(f[static_cast<std::size_t>(128 + b)], 0);
  EXPECT_EQ(f[128 + 4 * (257 - 1)], 254);

  // 16-bit addresses.
  const long long event_table = be(f, 128 + 2198, 2);
  const long long script = be(f, 128 + 2203, 2);
  EXPECT_EQ(be(f, 128 + 2180, 2), 2560);
  EXPECT_EQ(cv_block(f), 2560 + 1 + 3);  // behind "Lok"
  EXPECT_GT(be(f, 128 + 2048, 2), 0);
  EXPECT_EQ(be(f, 128 + 2050, 2), 0);
  EXPECT_GT(be(f, 128 + 2052, 2), 0);
  EXPECT_EQ(f[128 + 2200], 2);
  EXPECT_EQ(f[128 + 2201], 8);
  EXPECT_LT(script, 65536);
  EXPECT_GT(script, event_table);

  // Event entries: low byte first, at the record plus 10 plus the byte offset.
  const long long e1 = 128 + event_table + 16LL * (fnr(1) - 1);
  EXPECT_EQ(f[static_cast<std::size_t>(e1)], 1);
  EXPECT_EQ(le24(f, e1 + 1), record_of(f, fnr(1)) + 10 + 2 * 101);
  EXPECT_EQ(f[static_cast<std::size_t>(e1 + 6)], 3);
  EXPECT_EQ(f[static_cast<std::size_t>(e1 + 7)], 1);
  EXPECT_EQ(f[static_cast<std::size_t>(e1 + 8 + 6)], 17);

  // Script table: three scripts of 1, 2 and 3 states; header reserved byte 7; sample slots.
  const long long sb = 128 + script;
  EXPECT_EQ(f[static_cast<std::size_t>(sb)], 3);
  long long h = be(f, sb + 1, 2);
  EXPECT_EQ(h, script + 7);
  for (int k = 0; k < 3; ++k) {
    const long long hh = 128 + be(f, sb + 1 + 2 * k, 2);
    EXPECT_EQ(f[static_cast<std::size_t>(hh)], k + 1);
    EXPECT_EQ(f[static_cast<std::size_t>(hh + 1)], 0);
    EXPECT_EQ(f[static_cast<std::size_t>(hh + 7)], 7);
    EXPECT_EQ(f[static_cast<std::size_t>(hh + 8)], 1);
    EXPECT_EQ(f[static_cast<std::size_t>(hh + 9)], fnr(1));
  }

  // Steam records: 112 and 255 for 500 and 300 ms; the project's last time is now 0.
  const long long steam0 = 128 + be(f, 128 + 2048, 2);
  EXPECT_EQ(f[static_cast<std::size_t>(steam0)], 2);
  EXPECT_EQ(f[static_cast<std::size_t>(steam0 + 1)], 112);
  EXPECT_EQ(f[static_cast<std::size_t>(steam0 + 2)], 255);
  EXPECT_EQ(c().DSets[0].time[1], 0);
  // Diesel records: 33 slots and 10 pairs, or 63 and 20.
  const long long diesel0 = 128 + be(f, 128 + 2112, 2);
  const long long diesel1 = 128 + be(f, 128 + 2114, 2);
  EXPECT_EQ(diesel1 - diesel0, 5 + 33 + 20 + 2);
  EXPECT_EQ(f[static_cast<std::size_t>(diesel1 + 2)], 2 * 8 + 1);
  EXPECT_EQ(f[static_cast<std::size_t>(diesel1 + 5 + 39)], fnr(15));
  EXPECT_EQ(f[static_cast<std::size_t>(diesel1 + 5 + 63 + 38)], 7);
  EXPECT_EQ(f[static_cast<std::size_t>(diesel1 + 5 + 63 + 39)], 200);
  // Loco sets 1, 3 and 101 have records, 201 none; switch gear 1 holds entries 0, 5 and 32.
  EXPECT_GT(be(f, 128 + 2208, 2), 0);
  EXPECT_GT(be(f, 128 + 2212, 2), 0);
  EXPECT_GT(be(f, 128 + 2208 + 64, 2), 0);
  const long long gear = 128 + be(f, 128 + 2336, 2);
  EXPECT_EQ(f[static_cast<std::size_t>(gear)], 6);
  EXPECT_EQ(f[static_cast<std::size_t>(gear + 5)], fnr(4));
  EXPECT_EQ(be(f, 128 + 2338, 2), 0);
  EXPECT_EQ(r.progress.front(), 1.0f);
  EXPECT_EQ(r.progress.back(), 100.0f);
}

TEST_F(KsqWriter, ChecksumCoversTheSampleDirectoryOnly) {
  std::mt19937 gen(7);
  Bytes random(3000);
  for (auto& b : random) b = static_cast<std::uint8_t>(gen());
  for (const Bytes& b : {Bytes{}, Bytes(1024, 0), random})
    EXPECT_EQ(sounddesk::Calc_CRC32(b, 0xFFFFFFFFu), zlib_crc32(b)) << b.size();

  rich_project();
  Package_Run r = write(3);
  ASSERT_FALSE(r.failed);
  auto crc_cvs = [&](const Bytes& f) { return be(f, 128 + cv_block(f) + 244, 4); };
  const Bytes head(r.file.begin() + 128, r.file.begin() + 1152);
  EXPECT_EQ(crc_cvs(r.file), static_cast<long long>(zlib_crc32(head)));
  EXPECT_EQ(sounddesk::Get_Image_CRC32(package_path()), zlib_crc32(head));
  EXPECT_EQ(sounddesk::Get_Image_CRC32(tmp() + "missing.ksq"), 0xFFFFFFFFu);

  // Image byte 1024 (the system sounds' slots) is not covered.
  c().Samples[257].ART = 0;
  const Package_Run without_ok = write(3);
  ASSERT_FALSE(without_ok.failed);
  EXPECT_EQ(crc_cvs(without_ok.file), crc_cvs(r.file));
  // Only the CVs: an empty directory.
  const Package_Run cvs = write(3, true);
  EXPECT_EQ(crc_cvs(cvs.file), static_cast<long long>(zlib_crc32(Bytes(1024, 0))));
}

TEST_F(KsqWriter, CvOnlyWritesTheImageUpToTheScripts) {
  rich_project();
  const Package_Run r = write(3, true);
  ASSERT_FALSE(r.failed);
  EXPECT_EQ(r.progress, (std::vector<float>{1.0f, 100.0f}));
  for (int k = 9; k < 128; ++k) EXPECT_EQ(r.file[static_cast<std::size_t>(k)], 0) << k;
  const long long script = be(r.file, 128 + 2203, 2);
  EXPECT_EQ(static_cast<long long>(r.file.size()), 128 + script + 1 + 6 + (8 + 8) + (8 + 16) + (8 + 24));
  EXPECT_EQ(be(r.file, 128, 4), 0);  // no sample directory
}

TEST_F(KsqWriter, FlashTypesOneAndTwoCutTo8BitAndHalveTo22kHz) {
  std::vector<int> pts = sdtest::test_signal(1000, 20000, 5);
  pts[0] = 32767;
  pts[1] = -32768;
  pts[2] = 0;
  pts[3] = -129;
  auto& s = add_wav(1, 1, 3, pts);
  s.L1 = 100;
  s.L2 = 899;
  s.Event1Pos = 1001;
  s.Event1Typ = 16;
  s.Event2Pos = 801;
  auto& t = add_wav(2, 1, 2, {32767, -32768, 0, -129});
  t.L1 = 1;
  t.L2 = 2;
  t.LOOP = 0;
  add_wav(3, 1, 2, {1, 2, 3}, 8);

  const Package_Run r = write(1);
  ASSERT_FALSE(r.failed) << r.lines.back();
  EXPECT_TRUE(r.said("16Bit Samples werden auf 8Bit reduziert"));
  EXPECT_TRUE(r.said("44kHz Samples werden auf 22kHz reduziert"));
  EXPECT_EQ(be(r.file, 2, 2), 1);
  const Bytes& f = r.file;
  // The halved sample: the library's reference bytes, loop start 50, loop end 50 before the end.
  const long long a = record_of(f, fnr(1));
  const Bytes expected = sdtest::reference_halved_8bit(pts);
  ASSERT_FALSE(expected.empty());
  const long long n = le24(f, 128 + a + 1) - a - 9;
  ASSERT_EQ(n, static_cast<long long>(expected.size()));
  EXPECT_EQ(Bytes(f.begin() + 128 + a + 10, f.begin() + 128 + a + 10 + n), expected);
  EXPECT_EQ(f[static_cast<std::size_t>(128 + a)], 8 + 4);
  EXPECT_EQ(le24(f, 128 + a + 4), a + 10 + 50);
  EXPECT_EQ(le24(f, 128 + a + 7), a + 10 + (n - 1) - 50);
  const long long event_table = be(f, 128 + 2198, 2);
  // Half of 801 rounds to the even 400; half of 1001 would lie past the halved data: its last point.
  EXPECT_EQ(le24(f, 128 + event_table + 16LL * (fnr(1) - 1) + 8 + 1), a + 10 + 400);
  EXPECT_EQ(le24(f, 128 + event_table + 16LL * (fnr(1) - 1) + 1), a + 10 + n - 1);
  // Cut at its own rate: 255, 0, 128, 127; the loop stays.
  const long long b = record_of(f, fnr(2));
  EXPECT_EQ(f[static_cast<std::size_t>(128 + b)], 4);
  EXPECT_EQ(Bytes(f.begin() + 128 + b + 10, f.begin() + 128 + b + 14), (Bytes{255, 0, 128, 127}));
  EXPECT_EQ(le24(f, 128 + b + 1), b + 9 + 4);
  EXPECT_EQ(le24(f, 128 + b + 4), b + 11);
  // An 8-bit sample is copied as it is.
  const long long e = record_of(f, fnr(3));
  EXPECT_EQ(f[static_cast<std::size_t>(128 + e)], 8 + 4);
  EXPECT_EQ(Bytes(f.begin() + 128 + e + 10, f.begin() + 128 + e + 13), (Bytes{1, 2, 3}));

  // Flash type 3 keeps 16 bits and says nothing.
  const Package_Run big = write(3);
  EXPECT_FALSE(big.said("16Bit Samples werden auf 8Bit reduziert"));
  EXPECT_EQ(big.file[static_cast<std::size_t>(128 + record_of(big.file, fnr(1)))], 128 + 8 + 32);
}

TEST_F(KsqWriter, HalvedLoopPointsStayInsideTheData) {
  auto& s = add_wav(1, 1, 3, {100, -100, 200, -200, 300, -300, 400});
  s.L1 = 6;  // the last point: half of it lies past a shorter result
  s.L2 = 0;  // the distance from the end grows beyond the result
  const Package_Run r = write(2);
  ASSERT_FALSE(r.failed) << r.lines.back();
  const long long a = record_of(r.file, fnr(1));
  const long long last = le24(r.file, 128 + a + 1);
  const long long start = le24(r.file, 128 + a + 4), end = le24(r.file, 128 + a + 7);
  EXPECT_GE(start, a + 10);
  EXPECT_LE(start, end);
  EXPECT_LE(end, last);
}

// A loop taken in unchecked (as a file's cue point and label give it) is packaged as a reload
// corrects it, on each path of the sample data: copied, cut to 8 bits, halved and cut.
TEST_F(KsqWriter, EveryPathKeepsTheLoopInsideTheSample) {
  const struct {
    const char* what;
    Long flash_type;
    Integer rate_code;
  } paths[] = {{"copied", 3, 2}, {"cut to 8 bits", 2, 2}, {"halved", 2, 3}};
  // Each package is read back after all are written: the reader makes the package's project the
  // current one.
  std::vector<std::pair<std::string, std::string>> packages;  // what, file
  for (const auto& path : paths) {
    for (const sdtest::Loop_Outside& k : sdtest::loops_outside()) {
      auto& s = add_wav(1, 1, path.rate_code, std::vector<int>(sdtest::kLoopOutsidePoints, 100));
      s.L1 = static_cast<Long>(k.cue);
      s.L2 = static_cast<Long>(static_cast<long long>(s.L1) + k.length - 1);
      const Package_Run r = write(path.flash_type);
      const std::string what = std::string(path.what) + ", " + k.what;
      ASSERT_FALSE(r.failed) << what << ": " << r.lines.back();
      packages.emplace_back(what, tmp() + "loop" + std::to_string(packages.size()) + ".ksq");
      std::filesystem::copy_file(package_path(), packages.back().second);
    }
  }
  for (const auto& [what, file] : packages) {
    SCOPED_TRACE(what);
    ::cls_ksq_file reader;
    ASSERT_TRUE(reader.load_ksq_file(file));
    const cls_sample& back = Akt_Project().Sample(1);  // the only sample takes slot 1
    ASSERT_GT(back.Sample_Len, 0);
    EXPECT_EQ(back.Get_Loop(0), 0);
    EXPECT_EQ(back.Get_Loop(1), back.Sample_Len - 1);
  }
}

// A set sample that no used set takes keeps the slot of an earlier build; the slot now given to
// another sample holds that sample's events alone.
TEST_F(KsqWriter, ASampleOutsideTheSlotTableWritesNothingIntoAnotherSamplesSlot) {
  auto& s = add_wav(1, 1, 2, std::vector<int>(600, 100));
  s.INFO = "Pfiff";
  s.Event1Pos = 300;
  s.Event1Typ = 16;
  auto& stale = add_wav(2, sounddesk::kSetSampleArt, 2, std::vector<int>(400, 50));
  stale.FNR = 1;
  const Package_Run r = write(3);
  ASSERT_FALSE(r.failed) << r.lines.back();
  ASSERT_EQ(fnr(1), 1);
  const Bytes& f = r.file;
  const long long a = record_of(f, 1);
  const long long entry = 128 + be(f, 128 + 2198, 2);
  EXPECT_EQ(f[static_cast<std::size_t>(entry)], 1);
  EXPECT_EQ(le24(f, entry + 1), a + 10 + 300 * 2);
  EXPECT_EQ(f[static_cast<std::size_t>(entry + 6)], 16);
}

TEST_F(KsqWriter, AnImageTooLargeForTheFlashIsWrittenButReportedAsFailure) {
  // A record of 242 points fills 256 bytes exactly: the image grows by what the sample grows.
  add_wav(1, 1, 1, std::vector<int>(242, 128), 8);
  const Package_Run small = write(1);
  ASSERT_FALSE(small.failed);
  const long long base = be(small.file, 9, 4);
  add_wav(1, 1, 1, std::vector<int>(static_cast<std::size_t>(242 + 2097152 + 256 - base), 128), 8);
  const Package_Run r = write(1);
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(be(r.file, 9, 4), 2097152 + 256);
  EXPECT_TRUE(r.said(Txt(385) + "100" + Txt(386)));
  EXPECT_FALSE(r.said(Txt(194)));
  EXPECT_EQ(be(r.file, 128 + cv_block(r.file) + 244, 4), 0);  // no checksum
  EXPECT_EQ(r.progress.back(), 100.0f);
}

TEST_F(KsqWriter, FailuresEndWithAbbruchAndKeepTheOldFile) {
  testenv::write_file(package_path(), "old package");
  // The last lines of a failed run: the sample data's message, the file at fault (where one is)
  // and the cause, then "Abbruch".
  const auto sample_data_failure = [](const std::string& file, const char* cause) {
    std::vector<std::string> lines = {"Fehler beim Sampledaten verarbeiten!"};
    if (!file.empty()) lines.push_back(file);
    lines.push_back(OwnText(cause));
    lines.push_back(Txt(194));
    return lines;
  };
  const auto last_lines = [](const Package_Run& r, std::size_t n) {
    return std::vector<std::string>(r.lines.end() - static_cast<long>(std::min(n, r.lines.size())), r.lines.end());
  };
  for (auto& s : c().Samples) s.ART = 0;  // not even the system sounds
  Package_Run r = write(3);
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(last_lines(r, 3), sample_data_failure("", "sd_sample_data_none"));

  rich_project();
  make_current(3);
  const std::string s2 = prj() + "wav/s2.wav";
  const sounddesk::Sample_Rec kept = c().Samples[2];
  struct Case {
    const char* what;
    Long flash_type;
    std::function<void()> spoil, mend;
    std::string file;
    const char* cause;
  } cases[] = {
      {"file missing", 3, [&] { std::filesystem::rename(s2, s2 + ".weg"); },
       [&] { std::filesystem::rename(s2 + ".weg", s2); }, s2, "sd_sample_data_unreadable"},
      {"resolution 12", 3, [this] { c().Samples[2].RES = 12; }, [] {}, s2, "sd_sample_data_resolution"},
      {"one point more than the file holds", 3, [this] { ++c().Samples[2].SIZE; }, [] {}, s2, "sd_sample_data_short"},
      {"the same on the 8-bit path", 2, [this] { ++c().Samples[2].SIZE; }, [] {}, s2, "sd_sample_data_short"},
      // A missing resampler library on the halving path.
      {"no resampler", 2, [] { common_ctx().Samplerate_Library = "libkorva-no-such-library.so.0"; },
       [] { common_ctx().Samplerate_Library = "libsamplerate.so.0"; }, s2, "sd_sample_data_resampler"},
      // Two records of one long file do not fit the image: an error of no cause of ours.
      {"image overflow", 3,
       [this] {
         add_wav(20, 1, 1, std::vector<int>(9000000, 128), 8);
         c().Samples[21] = c().Samples[20];
       },
       [this] { c().Samples[20].ART = c().Samples[21].ART = 0; }, prj() + "wav/s20.wav", "sd_sample_data_other"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    k.spoil();
    r = write(k.flash_type);
    k.mend();
    c().Samples[2] = kept;
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(last_lines(r, 4), sample_data_failure(k.file, k.cause));
    EXPECT_EQ(testenv::read_file(package_path()), "old package");
    EXPECT_EQ(common_ctx().AktLokset, project().Loksets.Get_Obj(3));  // the loco set current before
  }
  ASSERT_FALSE(write(3).failed);

  // A set name beyond 255 characters, and a script parameter beyond a byte: the list names the
  // part that cannot hold the value.
  set(3).set_Name(std::string(256, 'x'));
  r = write(3);
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.lines.back(), Txt(194));
  EXPECT_TRUE(r.said(OwnText("ksq_part_not_storable") + " " + OwnText("ksq_part_set_names")));
  set(3).set_Name("kurz");
  EXPECT_FALSE(write(3).failed);
  // No flash type: no flash holds the image.
  r = write(0);
  EXPECT_TRUE(r.failed);
  EXPECT_TRUE(r.said(OwnText("ksq_part_not_storable") + " " + OwnText("ksq_part_image")));
  Project_Scripts().Item(1).ScriptState(0).set_Parameter(3, 300);
  r = write(3);
  EXPECT_TRUE(r.failed);
  EXPECT_TRUE(r.said(OwnText("ksq_part_not_storable") + " " + OwnText("ksq_part_scripts")));
  Project_Scripts().Item(1).ScriptState(0).set_Parameter(3, 0);

  // A CV without a value that fits its byte is refused, not written as 0.
  project().CVC.set_Wert(3, 300);
  ASSERT_EQ(project().CVC.Wert(3), 300);
  r = write(3);
  EXPECT_TRUE(r.failed);
  EXPECT_TRUE(r.said(OwnText("sd_ksq_cv_without_value") + " 3"));
  EXPECT_GT(testenv::read_file(package_path()).size(), 100u);
}

// A package that cannot be written names the file and the cause.
TEST_F(KsqWriter, AFailedWriteNamesTheFileAndTheCause) {
  rich_project();
  make_current(3);
  const struct {
    std::string file;
    std::string cause;
  } cases[] = {{tmp() + "ordner.ksq", OwnText("save_cause_is_folder")},
               {tmp() + "fehlt/out.ksq", OwnText("save_cause_other")}};
  std::filesystem::create_directories(tmp() + "ordner.ksq");
  for (const auto& k : cases) {
    sdtest::Package_Run r;
    sounddesk::cls_ksq_file w;
    w.File_Name = k.file;
    w.Response = [&](const std::string& t) { r.lines.push_back(t); };
    EXPECT_TRUE(w.Write_ksq()) << k.file;
    ASSERT_GE(r.lines.size(), 3u) << k.file;
    EXPECT_EQ(r.lines[r.lines.size() - 3], OwnText("ksq_save_failed") + " " + k.file);
    EXPECT_EQ(r.lines[r.lines.size() - 2], k.cause);
    EXPECT_EQ(r.lines.back(), Txt(194));
  }
}

TEST_F(KsqWriter, SampleNamesAndCountsTakeSixteenBits) {
  for (Integer n = 1; n <= 256; ++n) add_wav(n, 1, 1, {128}, 8);
  c().Samples[5].INFO = "";
  c().Samples[5].NAME = "Horn1.wav";
  std::filesystem::copy_file(prj() + "wav/s1.wav", prj() + "wav/Horn1.wav");
  const Package_Run r = write(3);
  ASSERT_FALSE(r.failed) << r.lines.back();
  const long long at = be(r.file, 28, 4);
  EXPECT_EQ(be(r.file, 32, 2), 256);
  long long pos = at;
  std::string horn;
  bool saw_256 = false;
  for (int e = 0; e < 256; ++e) {
    const long long slot = be(r.file, pos, 2);
    const int len = r.file.at(static_cast<std::size_t>(pos + 6));
    if (slot == fnr(5)) horn = std::string(r.file.begin() + pos + 7, r.file.begin() + pos + 7 + len);
    saw_256 = saw_256 || slot == 256;
    pos += 7 + len;
  }
  EXPECT_EQ(horn, "Horn1");
  EXPECT_TRUE(saw_256);
}

TEST_F(KsqWriter, SampleReportListsSlotsAndKeys) {
  rich_project();
  auto& fa = sounddesk::As_Sound_Lokset(*project().Loksets.Item(1)).SoundFAs;
  fa.set_Sample(0, 1);
  fa.set_FA_Index(0, 1);
  fa.set_Sample(1, 3);
  fa.set_FA_Index(1, 255);
  c().Samples[1].NAME = "Pfiff.wav";
  std::filesystem::copy_file(prj() + "wav/s1.wav", prj() + "wav/Pfiff.wav");
  c().Samples[1].Event2Typ = 17;
  c().Hooks.Key_Report = [](Integer k) {
    return k == 3 ? sounddesk::Key_Report_Entry{"Glocke.wav", "Glocke"} : sounddesk::Key_Report_Entry{};
  };
  ASSERT_FALSE(write(3).failed);
  const std::string report = testenv::read_file(prj() + "Sample_Info.txt");
  EXPECT_EQ(report.rfind("Nr.\tName\r\n", 0), 0u);
  EXPECT_NE(report.find("\r\n" + std::to_string(fnr(1)) + "\tPfiff.wav / Event1 = FA1 / Event2 = Event 2 / FA0v ein\r\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("\ts3.wav / Rauch-Ventilator ein\r\n"), std::string::npos);
  EXPECT_NE(report.find("\r\n\r\nTaste Funktionen\r\nF0:  \r\n"), std::string::npos);
  EXPECT_NE(report.find("\r\nF3:  Glocke.wav + Glocke\r\n"), std::string::npos);
  EXPECT_NE(report.find("\r\nF10: \r\n"), std::string::npos);

  std::filesystem::remove(prj() + "Sample_Info.txt");
  c().Decodertyp_Flag = false;
  ASSERT_FALSE(write(3).failed);
  EXPECT_FALSE(std::filesystem::exists(prj() + "Sample_Info.txt"));
}

TEST_F(KsqWriter, ScriptsOnTheSmallFlashWarnAndADieselFirstSetGivesCv265) {
  add_wav(1, 1, 2, {1, 2}, 8);
  for (int k = 0; k < 9; ++k) Project_Scripts().AddScript().set_State_Count(1);
  project().Loksets.Remove_Setnummer(1);
  set(101);
  make_current(101);
  const Package_Run r = write(2);
  ASSERT_FALSE(r.failed) << r.lines.back();
  EXPECT_TRUE(r.said(Txt(296)));
  EXPECT_EQ(r.file[static_cast<std::size_t>(128 + be(r.file, 128 + 2203, 2))], 9);
  EXPECT_EQ(project().CVC.Wert(265), 101);
  EXPECT_EQ(be(r.file, 2, 2), 1);
}

}  // namespace
