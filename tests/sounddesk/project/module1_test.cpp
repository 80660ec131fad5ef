// The small conversions: sequence-sound types, servo codes, output bytes, 24-bit bytes and the
// byte reads of a WAV file held in memory.
#include <gtest/gtest.h>

#include <vector>

#include "common/mapping/mod_sm_gruppen.h"
#include "common/platform/context.h"
#include "common/project/Module_ksq.h"
#include "sounddesk/project/Module1.h"
#include "sounddesk/project/sound_elements.h"

namespace {

using namespace sounddesk;

TEST(Module1, SequenceSoundTypes) {
  // Indexes 6..15 run straight onto 134..143, while 0..5 follow the listed order. Both 16 and -1
  // are out of range.
  const Integer expected[] = {128, 130, 133, 132, 129, 131, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143};
  for (Integer k = 0; k < 16; ++k) EXPECT_EQ(Abl_Index_To_Art(k), expected[k]) << k;
  EXPECT_THROW(Abl_Index_To_Art(16), Element_Range_Error);
  EXPECT_THROW(Abl_Index_To_Art(-1), Element_Range_Error);
}

TEST(Module1, ServoCodesRunThroughFourRanges) {
  struct Case { Byte code; Integer index; };
  // Each pair must convert in both directions. Codes 0..28, 90..95, 97, 101..114 and 201..216 give
  // the indexes shown, climbing to 66.
  const Case cases[] = {{0, 0}, {28, 28}, {90, 29}, {95, 34}, {97, 36}, {101, 37}, {114, 50}, {201, 51}, {216, 66}};
  for (const auto& k : cases) {
    EXPECT_EQ(sounddesk::Servo_Code_to_Index(k.code), k.index) << int(k.code);
    EXPECT_EQ(sounddesk::Servo_Index_to_Code(k.index), k.code) << k.index;
  }
  // Codes between or beyond those runs give index 0, as do index 67 and -1 when converting back.
  for (Byte code : {Byte(29), Byte(50), Byte(98), Byte(115), Byte(200), Byte(217)}) EXPECT_EQ(sounddesk::Servo_Code_to_Index(code), 0) << int(code);
  EXPECT_EQ(sounddesk::Servo_Index_to_Code(67), 0);
  EXPECT_EQ(sounddesk::Servo_Index_to_Code(-1), 0);
  // cvdesk's shorter list keeps its end at 208.
  EXPECT_EQ(::Servo_Code_to_Index(216), 0);
  EXPECT_EQ(::Servo_Index_to_Code(58), 208);
  EXPECT_EQ(::Servo_Index_to_Code(59), 0);
}

TEST(Module1, OutputBytesSplitAndBuild) {
  Integer out = -1, upper = -1;
  // The byte 0x2E splits into output 1 and upper 1, and 0x13 splits into output 5 and upper 0.
  Split_Output_Byte(out, upper, 0x2E);
  EXPECT_EQ(out, 1);
  EXPECT_EQ(upper, 1);
  Split_Output_Byte(out, upper, 0x13);
  EXPECT_EQ(out, 5);
  EXPECT_EQ(upper, 0);
  EXPECT_EQ(Build_Output_Byte(1, 1), 46);
  // Splitting must undo building for every output 0..15 and every upper value 0..7.
  for (Integer o = 0; o <= 15; ++o)
    for (Integer u = 0; u < 8; ++u) {
      Split_Output_Byte(out, upper, static_cast<Byte>(Build_Output_Byte(o, u)));
      EXPECT_EQ(out, o);
      EXPECT_EQ(upper, u);
    }
}

TEST(Module1, LongBytesAndTheirOverflow) {
  // The three functions take the top, middle and bottom byte of a 24-bit value. 16777215 is the
  // largest value allowed, and 16777216 or any negative value raises an overflow.
  EXPECT_EQ(Long_Byte_High(0x123456), 0x12);
  EXPECT_EQ(Long_Byte_Mid(0x123456), 0x34);
  EXPECT_EQ(Long_Byte_Low(0x123456), 0x56);
  EXPECT_EQ(Long_Byte_High(16777215), 255);
  EXPECT_THROW(Long_Byte_High(16777216), vb::OverflowError);
  EXPECT_THROW(Long_Byte_High(-1), vb::OverflowError);
  EXPECT_THROW(Long_Byte_Mid(-1), vb::OverflowError);
  EXPECT_THROW(Long_Byte_Low(-1), vb::OverflowError);
}

TEST(Module1, ReadsAreOneBasedLittleEndianAndZeroBeyondTheEnd) {
  const std::vector<std::uint8_t> file{0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 'W', 'A', 0xE9, 0x00, 0x00, 0x00, 0x80};
  // Positions are one-based and little-endian: bytes 1..4 (10 00 00 00) read as 16.
  EXPECT_EQ(Read_Long_At(file, 1), 16);
  EXPECT_EQ(Read_Word_At(file, 5), 1);
  EXPECT_EQ(Read_Byte_At(file, 7), 'W');
  // A count of 3 reads the three bytes from position 7 on, and the result is the text shown. A
  // count of 0 gives an empty string.
  EXPECT_EQ(Read_String_At(file, 7, 3), "WA\xC3\xA9");
  EXPECT_EQ(Read_String_At(file, 7, 0), "");
  // Position 14 is past the 13-byte buffer, and position 0 lies before it, so both read 0.
  EXPECT_EQ(Read_Byte_At(file, 14), 0);
  EXPECT_EQ(Read_Byte_At(file, 0), 0);
  // Missing bytes past the end count as 0: the word at 13 is 0x80, and the long at 12 is bytes 00
  // 80 00 00, which is 0x8000.
  EXPECT_EQ(Read_Word_At(file, 13), 0x80);
  EXPECT_EQ(Read_Long_At(file, 12), 0x8000);
  // Bytes 10..13 are 00 00 00 80, giving 0x80000000, which overflows a signed long.
  EXPECT_THROW(Read_Long_At(file, 10), vb::OverflowError);
}

TEST(Module1, DecValue) {
  EXPECT_EQ(Dec_Value(5), 4);
  // Dec_Value subtracts one, so -32768 (the smallest 16-bit value) has no result and overflows.
  EXPECT_EQ(Dec_Value(0), -1);
  EXPECT_THROW(Dec_Value(-32768), vb::OverflowError);
}

}  // namespace
