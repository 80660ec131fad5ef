#include <gtest/gtest.h>

#include <limits>

#include "common/platform/record_fields.h"

using records::FieldReader;

TEST(RecordFields, ReadsQuotedNumbersBooleansAndEmpty) {
  FieldReader r("\"Version\",1\r\n\"Name\",\"a, \"\"b\"\r\n\"Flag\"\r\n\"B\",#TRUE#\r\n,\"x\"\r\n\"Single\",12.5\r\n");
  EXPECT_EQ(r.read_string(), "Version");
  EXPECT_EQ(r.read_whole(), 1);
  EXPECT_EQ(r.read_string(), "Name");
  EXPECT_EQ(r.read_string(), "a, ");  // no escapes: the text ends at the next quote
  EXPECT_EQ(r.read_string(), "Flag");
  EXPECT_EQ(r.read_string(), "B");
  EXPECT_TRUE(r.read_bool());
  EXPECT_EQ(r.read_number(), 0);  // empty field as a number
  EXPECT_EQ(r.read_string(), "x");
  EXPECT_EQ(r.read_string(), "Single");
  EXPECT_DOUBLE_EQ(r.read_number(), 12.5);
  EXPECT_TRUE(r.eof());
  EXPECT_THROW(r.next(), records::PastEnd);
}

TEST(RecordFields, MismatchConsumesTheField) {
  FieldReader r("\"comport\",\"/dev/ttyUSB0\",7\r\n");
  r.read_string();
  EXPECT_THROW(r.read_number(), records::TypeMismatch);
  EXPECT_EQ(r.read_whole(), 7);
}

// A whole number beyond 64 bits is no value of the type: a type mismatch that consumes the field,
// as any unreadable value. 9223372036854775807 rounds to 2^63 as a double, one past the highest.
TEST(RecordFields, AWholeNumberBeyond64BitsIsATypeMismatch) {
  FieldReader r("1e20,-1e20,9223372036854775807,-9223372036854775808,1e400,&H7FFF,3\r\n");
  for (const char* beyond : {"1e20", "-1e20", "9223372036854775807"})
    EXPECT_THROW(r.read_whole(), records::TypeMismatch) << beyond;
  EXPECT_EQ(r.read_whole(), std::numeric_limits<long long>::min());
  EXPECT_EQ(r.read_whole(), 0);  // beyond a double: Val gives 0
  EXPECT_EQ(r.read_whole(), 32767);
  EXPECT_EQ(r.read_whole(), 3);
  EXPECT_TRUE(r.eof());
}

TEST(RecordFields, WriterRoundTrip) {
  records::FieldWriter w;
  w.string("Main_Window_Left").number(-120).end_record().string("Flag").end_record().string("B").boolean(false).end_record();
  EXPECT_EQ(w.text(), "\"Main_Window_Left\",-120\r\n\"Flag\"\r\n\"B\",#FALSE#\r\n");
  FieldReader r(w.text());
  r.read_string();
  EXPECT_EQ(r.read_number(), -120);
  EXPECT_EQ(r.read_string(), "Flag");
  EXPECT_EQ(r.read_string(), "B");
  EXPECT_FALSE(r.read_bool());
}

TEST(FieldReaderSkip, MovesPastTheWholeClosingLineOnly) {
  // Neither a value "/S" inside a record nor a longer tag closes; the quoted line does.
  records::FieldReader r("\"S\"\r\n\"Info\",\"/S\"\r\n\"/Sx\"\r\n\"/S\"\r\n\"after\"\r\n");
  EXPECT_EQ(r.read_string(), "S");
  ASSERT_TRUE(r.skip_past_line("/S"));
  EXPECT_EQ(r.line(), 5);
  EXPECT_EQ(r.read_string(), "after");

  records::FieldReader bare("\"S\"\n1\n/S\nlast");
  bare.read_string();
  ASSERT_TRUE(bare.skip_past_line("/S"));
  EXPECT_EQ(bare.read_string(), "last");

  records::FieldReader none("\"S\",\"/S\"\r\n2\r\n");
  none.read_string();
  EXPECT_FALSE(none.skip_past_line("/S"));
  EXPECT_EQ(none.read_string(), "/S");  // nothing moved
}
