// The clipboard forms of CVs and sets, and what a paste takes of a text.
#include <gtest/gtest.h>

#include "common/project/cls_Sets_Coll.h"
#include "setdesk/cv_clipboard.h"

namespace {

using setdesk::CVWert_Rec;
using setdesk::Paste_Step;

// Builds clipboard text with CR LF after every line, the last one included, so {"a","b"} gives
// "a\r\nb\r\n".
std::string joined(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* l : lines) out += std::string(l) + "\r\n";
  return out;
}

// Page bytes default to 0 and 1, the page that plain pasted CVs carry in the expected results
// below.
CVWert_Rec cv_rec(Integer nr, Integer value, Byte hi = 0, Byte lo = 1) {
  CVWert_Rec r;
  r.CVNr = nr;
  r.CVWert = value;
  r.CVPageHi = hi;
  r.CVPageLo = lo;
  return r;
}

// Add_CV with page 16*256 = 4096 gives page bytes 16 and 0 (4096 = 16*256 + 0), as Form_B and
// Form_C show.
cls_CV_Set test_set() {
  cls_CV_Set set;
  set.Name = "Test";
  set.Nummer = 12;
  setdesk::Add_CV(set, 16 * 256, 300, 5);
  return set;
}

// Flattens records to {PageHi, PageLo, Nr, Wert} so that whole results compare in one EXPECT_EQ.
std::vector<std::array<int, 4>> fields(const std::vector<CVWert_Rec>& recs) {
  std::vector<std::array<int, 4>> out;
  for (const auto& r : recs) out.push_back({r.CVPageHi, r.CVPageLo, r.CVNr, r.CVWert});
  return out;
}

TEST(CvClipboard, FormAOfTwoCvs) {
  EXPECT_EQ(setdesk::Form_A({cv_rec(1, 3), cv_rec(29, 6)}),
            joined({"CVPageHi,0", "CVPageLo,1", "CVNr,1", "CVWert,3", "Obj,CV", "CVPageHi,0", "CVPageLo,1", "CVNr,29",
                    "CVWert,6", "Obj,CV"}));
}

TEST(CvClipboard, FormsBAndCOfASet) {
  const cls_CV_Set set = test_set();
  EXPECT_EQ(setdesk::Form_B(set),
            joined({"SetName,Test", "SetNr,12", "Obj,Set", "CVPageHi,16", "CVPageLo,0", "CVNr,300", "CVWert,5", "Obj,CV"}));
  EXPECT_EQ(setdesk::Form_C(set), joined({"Set-Name: Test", "Set-Nummer: 12", "CV-Page: CV31 = 16, CV32 = 0", "CV 300 = 5"}));
  // Page 1 holds plain CVs, so Form_C writes no CV-Page line for them, and the unset number prints
  // as 0.
  cls_CV_Set low;
  low.Name = "L";
  setdesk::Add_CV(low, 1, 1, 2);
  setdesk::Add_CV(low, 1, 256, 3);
  EXPECT_EQ(setdesk::Form_C(low), joined({"Set-Name: L", "Set-Nummer: 0", "CV 1 = 2", "CV 256 = 3"}));
  // CVs 1..256 sit on page 0 and are copied with page bytes 0 and 0.
  EXPECT_EQ(setdesk::Form_B(low).substr(0, 50), joined({"SetName,L", "SetNr,0", "Obj,Set", "CVPageHi,0", "CVPageLo,0"}).substr(0, 50));
}

TEST(CvClipboard, CvPasteOfPlainPairs) {
  struct Case {
    std::string text;
    std::vector<std::array<int, 4>> want;
  };
  // The first line fixes the separator, so "4;6" is dropped after "3,5" chose the comma. In the
  // fourth case, CV 1025, CV 0, value 256, "x" and value -1 each lose their line, and only 9,9 is
  // kept.
  const Case cases[] = {
      {"3,5\r\n4;6\r\n", {{0, 1, 3, 5}}},
      {"3;5", {{0, 1, 3, 5}}},
      {"3 5\r\n4,6", {}},                                 // the first line names no separator
      {"1025,5\r\n0,1\r\n7,256\r\nx,1\r\n8,-1\r\n9,9", {{0, 1, 9, 9}}},
      {"", {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(fields(setdesk::Parse_CV_Paste(k.text)), k.want);
  }
}

TEST(CvClipboard, CvPasteOfRecordsSkipsBlocksOutOfRange) {
  const std::string text =
      setdesk::Form_A({cv_rec(1, 3)}) + joined({"CVNr,2000", "CVWert,7", "Obj,CV"}) +
      joined({"CVNr,5", "CVWert,300", "Obj,CV"}) + joined({"CVPageHi,abc", "CVNr,300", "CVWert,1", "Obj,CV"}) +
      joined({"CVPageHi,0", "CVPageLo,5", "CVNr,300", "CVWert,2", "Obj,CV", "ignored line"});
  // Each Obj,CV closes a block. The blocks with CV 2000, value 300 or page byte "abc" are dropped
  // whole, and the line after the last Obj belongs to no block.
  EXPECT_EQ(fields(setdesk::Parse_CV_Paste(text)), (std::vector<std::array<int, 4>>{{0, 1, 1, 3}, {0, 5, 300, 2}}));
}

TEST(CvClipboard, SetPasteMakesSetsBeforeTheirCvs) {
  const std::string text = setdesk::Form_B(test_set()) + joined({"SetName,With, comma", "SetNr,3", "Obj,Set"}) +
                           joined({"SetNr,99999", "Obj,Set"});
  // Each Obj,Set gives an Add_Set and each Obj,CV a Store_CV, in text order. A field that is
  // refused keeps the value from the block before, as steps 2 and 3 show.
  const auto steps = setdesk::Parse_Set_Paste(text);
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].kind, Paste_Step::Kind::Add_Set);
  EXPECT_EQ(steps[0].Name, "Test");
  EXPECT_EQ(steps[0].Nummer, 12);
  EXPECT_EQ(steps[1].kind, Paste_Step::Kind::Store_CV);
  EXPECT_EQ(fields({steps[1].CV}), (std::vector<std::array<int, 4>>{{16, 0, 300, 5}}));
  // A name with a comma is not taken: the set keeps the previous block's name.
  EXPECT_EQ(steps[2].Name, "Test");
  EXPECT_EQ(steps[2].Nummer, 3);
  EXPECT_EQ(steps[3].Nummer, 3);  // a number beyond 16 bits is not taken
}

}  // namespace
