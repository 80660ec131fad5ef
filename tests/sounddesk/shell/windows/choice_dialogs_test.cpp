// The decoder-type, flash-format and project-type dialogs, driven as the user would.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "common/ui/text_table.h"
#include "sounddesk/shell/windows/frm_new_Decodertyp.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/modal_driver.h"

namespace {

using namespace sounddesk;

// Fixture that loads the small tables before each dialog test.
class ChoiceDialogs : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    use_small_tables();
  }
};

TEST_F(ChoiceDialogs, DecoderTypeWindowShowsItsTextsAndPreselectsTr) {
  // The language is set before the dialog is built, so the title and frame caption must come from
  // that language's text table.
  c().Sprache = 1;
  frm_new_Decodertyp w;
  EXPECT_EQ(w.windowTitle().toStdString(), Txt(378));
  EXPECT_EQ(w.findChild<QGroupBox*>("Frame1")->title().toStdString(), Txt(64));
  ASSERT_EQ(w.opt_typ.size(), 3u);
  EXPECT_EQ(w.opt_typ[0]->text(), "TQ (16 MBit Flash)");
  // The third option, TR, is checked when the window opens.
  EXPECT_TRUE(w.opt_typ[2]->isChecked());
}

TEST_F(ChoiceDialogs, DecoderTypeWindowSetsTheFlashTypeHoweverItCloses) {
  struct Case { int option; bool ok; Long flashtyp; bool tr; };
  // The flash type follows the checked option even when the dialog is dismissed. Option 1
  // dismissed still gives 2, option 0 with OK gives 1, and only option 2 (flash type 3) makes the
  // TR decoder active.
  for (const Case k : {Case{0, true, 1, false}, Case{1, false, 2, false}, Case{2, false, 3, true}}) {
    // Flash type 4 is set before each case, so a result of 1 to 3 cannot be left over from the
    // previous case.
    project().CDecoder.set_Flashtyp(4);
    frm_new_Decodertyp w;
    testenv::ModalDriver modal;
    modal.then([&](QWidget* d) {
      d->findChild<QRadioButton*>(QStringLiteral("opt_typ(%1)").arg(k.option))->setChecked(true);
      if (k.ok) testenv::ModalDriver::press(d, "com_ok");
      else testenv::ModalDriver::dismiss(d);
    });
    w.exec();
    EXPECT_EQ(project().CDecoder.Flashtyp(), k.flashtyp) << k.option;
    EXPECT_EQ(project().CDecoder.TRDecoder_Aktiv(), k.tr) << k.option;
  }
}

TEST_F(ChoiceDialogs, FlashFormatButtons) {
  for (const auto& [button, type] : {std::pair{"cmd_8Bit", 2}, std::pair{"cmd_16Bit", 3}}) {
    c().Akt_Flashtyp = 0;
    frm_8_16_Bit w;
    testenv::ModalDriver modal;
    // The binding is copied into the capture because C++17 lambdas cannot capture structured
    // bindings directly.
    modal.then([button = button](QWidget* d) { testenv::ModalDriver::press(d, button); });
    w.exec();
    EXPECT_EQ(c().Akt_Flashtyp, type) << button;
  }
}

TEST_F(ChoiceDialogs, ProjectTypeKeepsTheLastChoice) {
  c().Sprache = 2;
  {
    frm_projekttyp w;
    EXPECT_EQ(w.windowTitle().toStdString(), Txt(374));
    EXPECT_EQ(w.findChild<QGroupBox*>("Frame1")->title().toStdString(), Txt(401));
    EXPECT_EQ(w.opt_typ[2]->text().toStdString(), Txt(377));
    EXPECT_TRUE(w.opt_typ[0]->isChecked());
  }
  // Two dialogs are queued. The first picks option 2 and is dismissed, and Ask_Settyp still
  // returns 2. The second must open with option 2 already checked, because the last choice is
  // kept.
  testenv::ModalDriver modal;
  modal.then([](QWidget* d) {
    d->findChild<QRadioButton*>("opt_typ(2)")->setChecked(true);
    testenv::ModalDriver::dismiss(d);
  });
  modal.then([](QWidget* d) {
    EXPECT_TRUE(d->findChild<QRadioButton*>("opt_typ(2)")->isChecked());
    testenv::ModalDriver::press(d, "com_ok");
  });
  EXPECT_EQ(frm_projekttyp::Ask_Settyp(), 2);
  EXPECT_EQ(frm_projekttyp::Ask_Settyp(), 2);
}

}  // namespace
