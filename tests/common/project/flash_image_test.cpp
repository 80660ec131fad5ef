/*
 * Builds flash images from projects set up by the PackageTest fixture and checks the layout byte
 * by byte: header fields, sample table entries, sample records with their trailers, and the event
 * table. Get_Flashdata also writes back into the project and the ksq header: sample addresses,
 * Flash_Len and Decoderklasse. On the TQ line, Flashtyp 2, samples are converted to 8 bits and
 * their loops and events are rescaled. The remaining tests check that a failed build or save
 * leaves the project exactly as it was, and that a repeated build is identical.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/platform/context.h"
#include "common/project/cls_project.h"
#include "common/project/flash_builder.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/ui/text_table.h"
#include "tests/common/project/image_composer.h"
#include "tests/common/project/package_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Rounds v up to a multiple of n; for example align(3589, 4096) = 4096.
long long align(long long v, long long n) { return (v + n - 1) / n * n; }

class ImageBuilder : public PackageTest {
 protected:
  const Bytes& build() { return Get_Flashdata(p(), ksq.KsqHeader(), 128); }
  // Sample n's table entry is four bytes at 4·(n - 1); the record address is the big-endian 24-bit
  // value in bytes 1 to 3.
  long long table_address(const Bytes& img, int n) {
    return (img.at(4 * (n - 1) + 1) << 16) | (img.at(4 * (n - 1) + 2) << 8) | img.at(4 * (n - 1) + 3);
  }
};

TEST_F(ImageBuilder, EmptyProjectImageLength) {
  p().Coll_Name = "Leer";
  const Bytes img = build();
  const long long block_len = u32(img, 2452);
  EXPECT_GT(block_len, 0);
  // 2560 + 1 + 4 + 1024 = 3589 rounds up to 4096, the block start stored at 2448; its length is
  // stored at 2452.
  const long long p_ = align(2560 + 1 + 4 + 1024, 4096);
  EXPECT_EQ(u32(img, 2448), p_);
  // q is the next 4096 boundary after the block. The image is q + 4144 rounded to 256, plus one
  // more 256-byte page.
  const long long q = align(p_ + block_len, 4096);
  EXPECT_EQ(static_cast<long long>(img.size()), align(q + 4144, 256) + 256);
  // 2198 holds the event-table address, which is q here.
  EXPECT_EQ(u16(img, 2198), q);
  EXPECT_EQ(img[2203], 0);
  EXPECT_EQ(img[2204], 0);
  EXPECT_EQ(img[2200], 2);
  EXPECT_EQ(img[2201], 8);
  // 2196 holds the image length in 256-byte pages.
  EXPECT_EQ(u16(img, 2196), static_cast<long long>(img.size()) / 256);
  EXPECT_EQ(ksq.KsqHeader().Flash_Len, static_cast<Long>(img.size()));
  EXPECT_EQ(ksq.KsqHeader().Decoderklasse, 2);
  for (int slot = 0; slot < 64; ++slot) EXPECT_EQ(u16(img, 2208 + 2 * slot), 0);
}

TEST_F(ImageBuilder, SampleRecordsEndsAndTrailers) {
  cls_sample& wide = add_sample(1, true, 100, 0x20);
  wide.set_ID(0, 0xA1);
  wide.set_ID(1, 0xA2);
  wide.Name = "breit";
  cls_sample& narrow = add_sample(2, false, 100, 0x04);
  narrow.set_ID(0, 0xB1);
  narrow.set_ID(1, 0xB2);
  narrow.Usersample = false;
  const Bytes img = build();
  const long long a = table_address(img, 1);
  EXPECT_EQ(img[0], 1);
  // The record's first byte is the Init flags, with 0x80 added for 16-bit data.
  EXPECT_EQ(img[a], 0xA0);
  // Data starts at a + 10, so the end pointer a + 208 is the first byte of the last of the 100
  // two-byte samples. The trailer follows at a + 210: two IDs, the name length 5 for "breit", the
  // name, then the user flag at a + 218.
  EXPECT_EQ(le24(img, a + 1), a + 208);
  EXPECT_EQ(img[a + 210], 0xA1);
  EXPECT_EQ(img[a + 211], 0xA2);
  EXPECT_EQ(img[a + 212], 5);
  EXPECT_EQ(img[a + 218], 0);  // not a user sample
  const long long b = table_address(img, 2);
  // Records start on 256-byte boundaries. The 8-bit end pointer b + 109 = b + 10 + 99 is the last
  // data byte.
  EXPECT_EQ(b % 256, 0);
  EXPECT_EQ(le24(img, b + 1), b + 109);
  EXPECT_EQ(img[b + 110], 0xB1);
  EXPECT_EQ(img[b + 111], 0xB2);
  EXPECT_EQ(p().Sample(1).Flashadr, a);
}

TEST_F(ImageBuilder, UserSamplesLastSharedRecordsAndCvSetsWithoutRecords) {
  // Sample 3 is a user sample, so it is placed after 200. Twin 6 shares sample 5's record: it gets
  // the same address and adds no bytes.
  add_sample(3, false, 10, 0x04).Usersample = true;
  add_sample(200, false, 10, 0x04);
  add_sample(5, false, 10, 0x04, 255);
  p().Loksets.Get_Obj(205);
  const Long without_twin = static_cast<Long>(build().size());
  cls_sample& twin = p().Sample(6);
  twin.Art = 255;
  twin.Doppelt = true;
  twin.DopSampNr = 5;
  const Bytes img = build();
  EXPECT_LT(table_address(img, 200), table_address(img, 3));
  EXPECT_EQ(img[4 * 5], 255);
  EXPECT_EQ(table_address(img, 6), table_address(img, 5));
  EXPECT_EQ(static_cast<Long>(img.size()), without_twin);
  for (int slot = 0; slot < 64; ++slot) EXPECT_EQ(u16(img, 2208 + 2 * slot), 0);
}

TEST_F(ImageBuilder, TqLineReducesSamplesTo8Bit22kHz) {
  // Flashtyp 2 is the TQ line, reported as Decoderklasse 1.
  p().CDecoder.set_Flashtyp(2);
  cls_sample& s = add_sample(1, true, 4410, 0x20 | 0x08);
  s.Set_Loop(0, 101);
  s.Set_Loop(1, 4000);
  s.Get_Event(0).SamplePos = 301;
  s.Get_Event(1).SamplePos = 4001;
  cls_sample& v = add_sample(2, true, 4, 0x04);
  // Samples are stored low byte first; conversion keeps the high byte and offsets it to unsigned,
  // so -32768, -129, 0 and 32767 become 0, 127, 128 and 255.
  v.set_Sampledat({0x00, 0x80, 0x7F, 0xFF, 0x00, 0x00, 0xFF, 0x7F});  // -32768, -129, 0, 32767
  const Bytes img = build();
  EXPECT_EQ(ksq.KsqHeader().Decoderklasse, 1);

  const Long n = s.Sample_Len;
  EXPECT_NEAR(n, 2205, 20);
  EXPECT_FALSE(s.Res16Bit);
  EXPECT_EQ(s.Init & 0x80, 0);
  EXPECT_EQ(s.Init & 0x20, 0);
  EXPECT_EQ(s.Init & 0x04, 0x04);
  EXPECT_EQ(s.Init & 0x08, 0x08);
  // 101 becomes 50 and 301 becomes 150. 4000 and 4001 sit 409 and 408 samples before the old end
  // and land 204 before the new end.
  EXPECT_EQ(s.Get_Loop(0), 50);
  EXPECT_EQ(s.Get_Loop(1), n - 1 - 204);
  EXPECT_EQ(s.Get_Event(0).SamplePos, 150);
  EXPECT_EQ(s.Get_Event(1).SamplePos, n - 1 - 204);
  EXPECT_EQ(static_cast<Long>(s.Sampledat().size()), n);  // the held data is the converted data
  const long long a = table_address(img, 1);
  EXPECT_EQ(img[a], s.Init);
  // For 8-bit data, a + 9 + n is the last data byte; the loop end is at a + 7.
  EXPECT_EQ(le24(img, a + 1), a + 9 + n);
  EXPECT_EQ(le24(img, a + 7), a + 10 + s.Get_Loop(1));
  // Events in the table are counted in bytes of the 8-bit record.
  EXPECT_EQ(le24(img, u16(img, 2198) + 9), a + 10 + n - 1 - 204);

  const long long b = table_address(img, 2);
  EXPECT_EQ(Bytes(img.begin() + b + 10, img.begin() + b + 14), (Bytes{0, 127, 128, 255}));
  EXPECT_EQ(v.Sample_Len, 4);
  EXPECT_EQ(v.Init & 0x04, 0x04);

  // Saved again: nothing changes any more.
  const Bytes again = build();
  EXPECT_EQ(again, img);
  // The second build finds the data already converted, so it is not halved again.
  EXPECT_EQ(s.Sample_Len, n);
}

TEST_F(ImageBuilder, TqConversionKeepsLoopAndEventsInsideTheSample) {
  p().CDecoder.set_Flashtyp(2);
  // Odd lengths with every point on the last frame: halving moves a start past the new end.
  const Long lengths[] = {4411, 4409, 44101, 1001};
  Integer n = 0;
  for (Long len : lengths) {
    cls_sample& s = add_sample(++n, true, len, 0x20);
    s.Set_Loop(0, len - 1);
    s.Set_Loop(1, len - 1);
    s.Get_Event(0).SamplePos = len - 1;
    s.Get_Event(1).SamplePos = len - 1;
  }
  const Bytes img = build();
  for (Integer k = 1; k <= n; ++k) {
    const cls_sample& s = p().Sample(k);
    const Long last = s.Sample_Len - 1;
    const long long a = table_address(img, k);
    EXPECT_EQ(le24(img, a + 1), a + 10 + last) << k;
    EXPECT_LE(le24(img, a + 4), le24(img, a + 7)) << k;
    EXPECT_LE(le24(img, a + 7), a + 10 + last) << k;
    for (int e = 0; e < 2; ++e) {
      // The event table has 16 bytes per sample and 8 per event, with each address starting one
      // byte into its event.
      EXPECT_LE(le24(img, u16(img, 2198) + 16 * (k - 1) + 8 * e + 1), a + 10 + last) << k;
      EXPECT_LE(s.Get_Event(e).SamplePos, last) << k;
    }
    EXPECT_LE(s.Get_Loop(0), s.Get_Loop(1)) << k;
    EXPECT_LE(s.Get_Loop(1), last) << k;
  }
}

TEST_F(ImageBuilder, TrLineKeeps16Bit44kHz) {
  // The default line keeps 16-bit data and the length, and the header keeps 0xA0.
  cls_sample& s = add_sample(1, true, 4410, 0x20);
  const Bytes img = build();
  EXPECT_TRUE(s.Res16Bit);
  EXPECT_EQ(s.Sample_Len, 4410);
  EXPECT_EQ(img[table_address(img, 1)], 0xA0);
  EXPECT_EQ(build(), img);
}

TEST_F(ImageBuilder, FailedBuildChangesNothing) {
  p().CDecoder.set_Flashtyp(2);
  auto make = [this] {
    cls_sample& s = add_sample(1, true, 2000, 0x20);
    s.Set_Loop(1, 1999);
    add_sample(2, false, 300, 0x04);
    Project_Scripts().AddScript().set_Name("eins");
  };
  make();
  const auto lokset = common_ctx().AktLokset;
  // The extra scripts make the build throw. Every value checked below must match what it was
  // before the call, and saving must also fail.
  for (int k = 0; k < 16; ++k) Project_Scripts().AddScript().set_Name("mehr");
  const Bytes old_image = p().Flashdata();
  const Long old_adr = p().Sample(2).Flashadr;
  EXPECT_THROW(build(), std::exception);
  EXPECT_EQ(p().Flashdata(), old_image);
  EXPECT_EQ(p().Sample(2).Flashadr, old_adr);
  EXPECT_TRUE(p().Sample(1).Res16Bit);
  EXPECT_EQ(p().Sample(1).Sample_Len, 2000);
  EXPECT_EQ(p().FlashH.Script_Adress, 0);
  EXPECT_EQ(common_ctx().AktLokset, lokset);
  EXPECT_FALSE(ksq.Save_ksq_file(path("fails.ksq")));

  while (Project_Scripts().Count() > 1) Project_Scripts().Remove(Project_Scripts().Count());
  ASSERT_TRUE(ksq.Save_ksq_file(path("after_failure.ksq")));

  ksq.Leer_ksq_file();
  p().CDecoder.set_Flashtyp(2);
  Project_Scripts().Clear();
  make();
  ASSERT_TRUE(ksq.Save_ksq_file(path("alone.ksq")));
  EXPECT_EQ(bytes_of(path("after_failure.ksq")), bytes_of(path("alone.ksq")));
}

TEST_F(ImageBuilder, MissingConverterFailsATqSaveWithTheSaveMessage) {
  p().CDecoder.set_Flashtyp(2);
  add_sample(1, true, 100, 0x20);
  // A converter library that cannot be loaded fails the TQ save with the save message, the path
  // and the export error, and leaves the sample at 16 bits.
  common_ctx().Samplerate_Library = "libkorva-missing.so.0";
  EXPECT_FALSE(ksq.Save_ksq_file(path("tq.ksq")));
  ASSERT_TRUE(ksq.Save_Error);
  EXPECT_EQ(ksq.Save_Error->Text, OwnText("ksq_save_failed") + "\n" + path("tq.ksq") + "\nExport nicht gefunden!");
  EXPECT_TRUE(p().Sample(1).Res16Bit);
}

}  // namespace
