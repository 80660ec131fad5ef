/*
 * Checks that Set_Modified reports changes of the flag to Show_Caption as program name and loaded
 * file. A star marks the modified state.
 */
#include <gtest/gtest.h>

#include "common/project/Module_ksq.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "tests/support/test_env.h"

namespace {
class CvdeskCaption : public testenv::ContextTest {};
}  // namespace

TEST_F(CvdeskCaption, ModifiedStateChangesRefreshTheTitle) {
  CvdeskContext& c = install<CvdeskContext>();
  std::vector<std::string> titles;
  c.Show_Caption = [&](const std::string& t) { titles.push_back(t); };
  c.Caption_File_Name = "/daten/lok.csv";
  Set_Modified(true);
  // Setting true again is no change, so no title is added.
  Set_Modified(true);
  Set_Modified(false);
  EXPECT_EQ(titles, (std::vector<std::string>{"cvdesk   Geladen: /daten/lok.csv*", "cvdesk   Geladen: /daten/lok.csv"}));
}
