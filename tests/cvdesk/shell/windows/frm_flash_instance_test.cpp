// cvdesk's one loading window: kept in the program's context and loading the current project.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>

#include "common/link/windows/frm_flash.h"
#include "common/platform/sleep_inhibitor.h"
#include "common/platform/ticks.h"
#include "common/project/cls_project.h"
#include "common/ui/text_table.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "tests/support/test_env.h"

namespace {

class CvdeskFlash : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    platform::set_sleep_inhibitor(std::make_shared<platform::RecordingSleepInhibitor>());
  }
  void TearDown() override {
    platform::set_sleep_inhibitor(nullptr);
    ContextTest::TearDown();
  }
};

TEST_F(CvdeskFlash, OneInstanceThatTakesTheFlashTypeOfTheCurrentProject) {
  CvdeskContext& c = install<CvdeskContext>();
  c.AktProject = std::make_shared<cls_project>();
  c.AktProject->CDecoder.set_Flashtyp(3);
  frm_flash& f = c.frm_flash_form.instance();
  EXPECT_EQ(&f, &c.frm_flash_form.instance());

  // A TR project over the rails: the run names what it cannot do and sends nothing.
  f.Prepare_Sound_Load(tmp() + "egal.ksq", false);
  f.Show_Modeless();
  ticks::wait_until([&] { return f.Display.Lab_FS == "Fertig"; }, 200);
  EXPECT_EQ(c.Load_Flashtyp, 3);
  EXPECT_EQ(f.Display.List1.lines(), (std::vector<std::string>{Txt(381)}));
  EXPECT_EQ(f.windowTitle(), "Abort");

  QPointer<frm_flash> alive(&f);
  f.cmd_ende->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(c.frm_flash_form.get(), nullptr);
}

}  // namespace
