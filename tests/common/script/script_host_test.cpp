// The default script host answers from the current project.

#include <gtest/gtest.h>

#include "common/project/cls_project.h"
#include "common/script/cls_script_coll.h"
#include "common/script/mod_script_uebersicht.h"
#include "common/script/mod_scripts.h"
#include "tests/common/script/script_test_support.h"

namespace {

using namespace scripttest;

class ProjectHostTest : public testenv::ContextTest {
 protected:
  // Each test gets a new project with lokset 201, CVs 980 to 990, a reset value of 5 on CV 985,
  // and a sample 3 named "Pfiff".
  void SetUp() override {
    testenv::ContextTest::SetUp();
    auto& c = common_ctx();
    c.AktProject = std::make_shared<cls_project>();
    c.AktLokset = c.AktProject->Loksets.Get_Obj(201);
    for (Long n = 980; n <= 990; ++n) c.AktProject->CVC.Add_CV(n);
    c.AktProject->CVC.Item("985")->set_Resetwert(5);
    c.AktProject->Sample(3).Name = "Pfiff";
  }
  cls_project& project() { return *common_ctx().AktProject; }
};

TEST_F(ProjectHostTest, CvValuesAndSampleNamesComeFromTheProject) {
  EXPECT_NE(dynamic_cast<ProjectScriptHost*>(&script_host()), nullptr);
  Project_Scripts().Add(script("A", {st(4, {37}), st(1, {3}), st(1, {4}), st(15, {5, 0, 1})}));
  project().CVC.set_Wert(985, 9);
  // The value set with set_Wert is read back (9), not the reset value 5.
  EXPECT_EQ(script_host().Get_CV_Wert(985), 9);
  EXPECT_EQ(script_host().Get_CV_Wert(2000), 0) << "a CV the table lacks";
  EXPECT_EQ(Get_Script_Keys_Text(1), "F9");
  EXPECT_EQ(Get_Script_Outputs_Text(1), "FA8");
  // Sample 3 is listed with its name; sample 4 has no entry, so its name part is empty.
  EXPECT_EQ(Project_Scripts().Item(1).Get_Sound_String(), "Pfiff (3),  (4)");
  EXPECT_FALSE(project().Sample_exists(4)) << "listing a script adds no sample";
}

TEST_F(ProjectHostTest, ModifiedFlagAndSizesOfTheProject) {
  int captions = 0;
  common_ctx().Update_Caption_Hook = [&] { ++captions; };
  Project_Scripts().Add(script("A", {}));
  // 32 states of 8 bytes each.
  Project_Scripts().Item(1).set_State_Count(32);  // 256 bytes of the image
  project().Recalc_Size();
  const Long with_script = project().Project_Size();
  // Delete_Script asks first, and the queued Yes lets it go ahead.
  dialogs().answer_message(ui::MsgResult::Yes);
  Delete_Script(1);
  EXPECT_EQ(Project_Scripts().Count(), 0);
  EXPECT_TRUE(common_ctx().Project_Modified);
  // The deletion marks the project modified, runs the caption hook exactly once, and recomputes
  // the project size.
  EXPECT_EQ(captions, 1);
  EXPECT_EQ(project().Project_Size(), with_script - 256) << "the sizes were computed again";
}

TEST_F(ProjectHostTest, NoProjectAnswersNothing) {
  common_ctx().AktProject.reset();
  EXPECT_EQ(script_host().Get_CV_Wert(985), 0);
  EXPECT_EQ(script_host().Get_Sample_Name(3), "");
  // Without a project these calls must not fail, and Set_Modified still sets the context's flag.
  script_host().Recalc_Size();
  script_host().Set_Modified(true);
  EXPECT_TRUE(common_ctx().Project_Modified);
}

}  // namespace
