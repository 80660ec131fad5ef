// Reply-line assembly: lines end at CR, in whatever pieces the characters arrive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/dcc/rx_lines.h"

namespace {

// Fixture in which on_line receives each finished line without its CR and on_overlong counts the
// lines that were cut.
class RxLines : public ::testing::Test {
 protected:
  void SetUp() override {
    rx.on_line = [this](const std::string& l) { lines.push_back(l); };
    rx.on_overlong = [this] { ++overlong; };
  }
  dcc::Rx_Lines rx;
  std::vector<std::string> lines;
  int overlong = 0;
};

TEST_F(RxLines, ALineInTwoReadsIsHandedOverOnceWhole) {
  rx.feed("send");
  EXPECT_TRUE(lines.empty());
  // RxStr shows the part of a line held between feeds, and it is emptied once the line is handed
  // over.
  EXPECT_EQ(rx.RxStr(), "send");
  rx.feed("dcc B05\r");
  EXPECT_EQ(lines, (std::vector<std::string>{"senddcc B05"}));
  EXPECT_EQ(rx.RxStr(), "");
}

TEST_F(RxLines, TwoLinesInOneReadInTheirOrder) {
  rx.feed("OK\rsenddcc B05\r");
  EXPECT_EQ(lines, (std::vector<std::string>{"OK", "senddcc B05"}));
}

TEST_F(RxLines, ALineFeedStartsTheNextLine) {
  rx.feed("OK\r\nsenddcc B05\r\n");
  // Only CR ends a line, so each LF is kept as the first character of the next line.
  EXPECT_EQ(lines, (std::vector<std::string>{"OK", "\nsenddcc B05"}));
  EXPECT_EQ(rx.RxStr(), "\n");
  rx.clear();
  // After clear, two CRs hand over two empty lines, which brings the count from 2 to 4.
  rx.feed("\r\r");
  EXPECT_EQ(lines.back(), "");
  EXPECT_EQ(lines.size(), 4u);
}

TEST_F(RxLines, ALineThatNeverEndsIsCutAndTheNextOneReadAsUsual) {
  for (int i = 0; i < 3; ++i) rx.feed(std::string(1000, 'x'));
  EXPECT_EQ(rx.RxStr().size(), dcc::Rx_Lines::kMaxLine);
  EXPECT_EQ(overlong, 1);
  // Characters past the limit are dropped until the CR, so "yyy" never joins the cut line.
  rx.feed("yyy\rOK\r");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(dcc::Rx_Lines::kMaxLine, 'x'));
  EXPECT_EQ(lines[1], "OK");
  // A line of exactly the limit is whole and draws no notice; the next long line draws one more.
  rx.feed(std::string(dcc::Rx_Lines::kMaxLine, 'z') + "\r");
  EXPECT_EQ(lines.back().size(), dcc::Rx_Lines::kMaxLine);
  EXPECT_EQ(overlong, 1);
  // The notice comes as soon as the limit is passed, before any CR arrives.
  rx.feed(std::string(dcc::Rx_Lines::kMaxLine + 1, 'z'));
  EXPECT_EQ(overlong, 2);
  rx.clear();
  EXPECT_EQ(rx.RxStr(), "");
}

}  // namespace
