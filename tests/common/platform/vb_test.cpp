/*
 * Tests the vb numeric conversions, the cp1252 code page conversion, and the splitting and joining
 * of text lines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/platform/codepage.h"
#include "common/platform/vb.h"

TEST(VbNumbers, RoundingIsHalfToEvenWithOverflow) {
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -32768.5 gives -32768.
  struct { double in; Integer out; } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.4999, 0}, {32767.4, 32767}, {-32768.5, -32768}};
  for (auto c : cases) EXPECT_EQ(vb::CInt(c.in), c.out) << c.in;
  // 32767.5 rounds to 32768, one past the Integer maximum, and -32769 lies one below the minimum.
  EXPECT_THROW(vb::CInt(32767.5), vb::OverflowError);
  EXPECT_THROW(vb::CInt(-32769), vb::OverflowError);
  EXPECT_THROW(vb::CByte(-1), vb::OverflowError);
  EXPECT_EQ(vb::CLng(2147483647.4), 2147483647);
  EXPECT_THROW(vb::CLng(2147483647.5), vb::OverflowError);
  EXPECT_EQ(vb::CLngLng(-9223372036854775808.0), std::numeric_limits<long long>::min());
  EXPECT_EQ(vb::CLngLng(9223372036854774784.0), 9223372036854774784LL);  // the highest double below 2^63
  EXPECT_THROW(vb::CLngLng(9223372036854775808.0), vb::OverflowError);
  EXPECT_THROW(vb::CLngLng(-9223372036854777856.0), vb::OverflowError);
  EXPECT_THROW(vb::ToInteger(40000), vb::OverflowError);
}

TEST(VbNumbers, IntDivisionAndMod) {
  // Int floors and Fix truncates. IDiv and Mod truncate, giving -3 and -1, while FloorDiv and
  // FloorMod round down: -7 = 3 × -3 + 2.
  EXPECT_EQ(vb::Int(-1.5), -2);
  EXPECT_EQ(vb::Fix(-1.5), -1);
  EXPECT_EQ(vb::IDiv(-7, 2), -3);
  EXPECT_EQ(vb::Mod(-7, 3), -1);
  EXPECT_EQ(vb::FloorDiv(-7, 2), -4);
  EXPECT_EQ(vb::FloorMod(-7, 3), 2);
  EXPECT_EQ(vb::Bool(true), -1);
}

TEST(VbNumbers, ValReadsALeadingNumber) {
  // Val skips spaces between digits and reads &H and &O prefixes. It stops at the first other
  // character, such as a comma, and gives 0 when no number starts the text. &hFFFF wraps to -1.
  struct { const char* in; double out; } cases[] = {
      {"12abc", 12}, {" 1 2", 12}, {"&H1F", 31}, {"&hFFFF", -1}, {"&O17", 15}, {"2.5e1", 25},
      {"1,5", 1}, {"abc", 0}, {"", 0}, {"-3.25", -3.25}, {".5", 0.5}, {"1e", 1}, {"+7", 7}};
  for (auto c : cases) EXPECT_DOUBLE_EQ(vb::Val(c.in), c.out) << c.in;
}

TEST(VbNumbers, StrUsesPointDecimals) {
  EXPECT_EQ(vb::Str(15000), "15000");
  EXPECT_EQ(vb::Str(-2.5), "-2.5");
  EXPECT_EQ(vb::StrSingle(0.1f), "0.1");
  EXPECT_EQ(vb::StrSingle(1234.5f), "1234.5");
}

TEST(CodePage, EveryByteRoundTrips) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  // All 256 byte values, 0x81 among them, survive a trip to UTF-8 and back.
  EXPECT_EQ(cp1252::from_utf8(cp1252::to_utf8(all)), all);
  EXPECT_EQ(cp1252::to_utf8("\x81"), "\xC2\x81");
}

TEST(CodePage, UnicodeToBytes) {
  EXPECT_EQ(cp1252::from_utf8("\xC3\xBC\xE2\x82\xAC"), "\xFC\x80");  // ü€
  EXPECT_EQ(cp1252::from_utf8("\xC5\x81"), "?");                      // Ł is off the page
  EXPECT_EQ(cp1252::from_utf8("a\xFF" "b"), "a?b");                  // broken UTF-8
  // Converted within the text: the text after each shortened character moves up.
  std::string t = "ab\xC3\xBC" "cd\xE2\x82\xAC" "ef\xC3";
  cp1252::from_utf8_in_place(t);
  EXPECT_EQ(t, "ab\xFC" "cd\x80" "ef?");
}

TEST(TextLines, SplitAndJoin) {
  // Lone CR, LF and CRLF each end a line: c ends at the lone CR, and an empty fourth line ends at
  // the final CRLF, with no fifth line after it.
  auto l = textlines::split("a\r\nb\nc\r\r\n");
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[2], "c");
  EXPECT_EQ(l[3], "");
  EXPECT_EQ(textlines::join_crlf({"x", "y"}), "x\r\ny\r\n");
}
