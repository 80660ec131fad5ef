// A new user's first session on the features page: a package from our writer, its features moved,
// cleared and renamed, saved and opened again.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "common/project/Module_ksq.h"
#include "common/project/cls_ksq_file.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "tests/cvdesk/mapping/feature_fixture.h"
#include "tests/cvdesk/mapping/feature_page_fixture.h"

namespace {

using feature_test::FeaturePageTest;

class FeatureStoryTest : public FeaturePageTest {
 protected:
  // A package holding a horn on F3, a script that queries F4, the NMRA mapping of F0 alone, a
  // mapping group on F2 and an info text on F1.
  std::string make_package() {
    cls_sample& horn = P().Sample(12);
    horn.Name = "Horn";
    horn.Art = 3;
    horn.Init = 0x04;
    horn.Sample_Len = 400;
    std::vector<std::uint8_t> data(400);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(128 + (i % 40) - 20);
    horn.set_Sampledat(std::move(data));
    horn.UseSampledat = true;
    cv(519, 12);
    cv(520, 40);
    cv(521, 8);
    feature_test::query_script("Glocke", {3});  // F4
    for (Long n = 34; n <= 46; ++n) cv(n, 0);
    cv(33, 1);
    cv(430, 2);
    cv(431, 0);
    cv(432, 1);
    P().set_TastenInfo(1, "Pfeife");
    const std::string path = tmp() + "lok.ksq";
    EXPECT_TRUE(cvdesk::Ksq_File().Save_ksq_file(path));
    Set_Modified(false);
    return path;
  }
};

TEST_F(FeatureStoryTest, OpenMoveClearRenameSaveAndOpenAgain) {
  load();
  const std::string path = make_package();
  w->OpenProject(path);
  show_features();
  EXPECT_EQ(row(3).back(), "Horn (12)");
  EXPECT_EQ(row(4).back(), "Glocke");
  EXPECT_EQ(row(0).back(), "FA0v/Vw");
  EXPECT_EQ(row(2).back(), "FA1/Vw");
  EXPECT_EQ(row(1).front(), "Pfeife");

  // The horn to F5.
  press(button("Horn (12)"));
  EXPECT_EQ(drag(button("Horn (12)"), grid(), row_point(5)), Qt::MoveAction);
  EXPECT_EQ(value(525), 12);
  EXPECT_EQ(value(526), 40);
  EXPECT_EQ(value(527), 8);
  EXPECT_EQ(value(519), 0);
  EXPECT_EQ(row(5).back(), "Horn (12)");

  // The script onto F6, the group onto the unused frame.
  drag(button("Glocke"), grid(), row_point(6));
  EXPECT_EQ(Project_Scripts().Item(1).ScriptState(0).Parameter(0), 5);
  EXPECT_EQ(row(6).back(), "Glocke");
  drag_onto(button("FA1/Vw"), w->pages().Frame_Unused);
  EXPECT_EQ(value(430), 0);
  EXPECT_EQ(button("FA1/Vw"), nullptr);

  // The info text renamed.
  click_feature(button("Pfeife"));
  auto* box = grid()->findChild<QLineEdit*>("txtLabelEdit_cmd_feature");
  ASSERT_NE(box, nullptr);
  box->setText("Pfeife kurz");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QCoreApplication::sendEvent(box, &enter);
  EXPECT_EQ(row(1).front(), "Pfeife kurz");
  EXPECT_TRUE(c->Project_Modified);

  const std::vector<std::string> before = picture();
  ASSERT_TRUE(w->SaveProject(false, path, false));
  w->OpenProject(path);
  show_features();
  EXPECT_EQ(picture(), before);
  EXPECT_EQ(P().TastenInfo(1), "Pfeife kurz");
}

}  // namespace
