// The options and sound-device dialogs of sounddesk store what the user chose.
#include <gtest/gtest.h>

#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "common/platform/audio_out.h"
#include "common/ui/text_table.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "sounddesk/shell/windows/settings_dialogs.h"
#include "tests/sounddesk/shell/windows/sd_main_helpers.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/modal_driver.h"

namespace {

using namespace sounddesk;

// Adds nothing to SounddeskTest.
class SdOptions : public sdtest::SounddeskTest {};

// OK takes each control into the context. An unchecked box gives 0 and a checked one gives 1, and
// the language is the combo's index. The preamble text "62.5x" is read by its leading number 62.5,
// which rounds to 62.
TEST_F(SdOptions, OkTakesEveryControl) {
  c().Sprache = 0;
  c().Preamble_Bits = 50;
  frm_optionen d;
  d.chk_last_projekt->setChecked(false);
  d.chk_ignore_timeout->setChecked(true);
  d.Combo_lan->setCurrentIndex(1);
  d.txt_std_pfad->setText("/p/");
  d.txt_preamble_bits->setText("62.5x");
  d.txt_timing->setText("abc");
  d.findChild<QPushButton*>("cmd_ok")->click();
  EXPECT_EQ(c().LoadLastProjekt, 0);
  EXPECT_EQ(c().Ignore_Timeout, 1);
  EXPECT_EQ(c().Sprache, 1);
  EXPECT_EQ(c().Std_Projekt_Pfad, "/p/");
  EXPECT_EQ(c().Preamble_Bits, 62);  // half to even
  EXPECT_EQ(c().Pausenzeit, 0);      // no number: 0, limited at the next start
}

// The folder answers are used in the order they were queued. The first, nullopt, cancels the
// script-path change and leaves "/s/". The second, "/new", is shown with a trailing slash added.
// Cancel then stores neither folder.
TEST_F(SdOptions, CancelAndCancelledFolderChangeNothing) {
  c().StdScriptdir = "/s/";
  frm_optionen d;
  dialogs().answer_folder(std::nullopt);
  dialogs().answer_folder("/new");
  d.findChild<QPushButton*>("cmd_change_script_path")->click();
  EXPECT_EQ(d.txt_std_script_pfad->text(), "/s/");
  d.findChild<QPushButton*>("cmd_change_filter_path")->click();
  EXPECT_EQ(d.txt_std_Filter_pfad->text(), "/new/");
  d.findChild<QPushButton*>("cmd_cancel")->click();
  EXPECT_EQ(c().StdFilterdir, "");
}

// The queued action runs on the modal options dialog that the menu entry opens: it chooses index 1
// and presses OK. The main menu titles then follow Strings(…, 1).
TEST_F(SdOptions, ChoosingEnglishChangesTheMainCaptions) {
  Frm_Main w;
  sdtest::Load_Main(w);
  testenv::ModalDriver modal;
  modal.then([](QWidget* d) {
    d->findChild<QComboBox*>("Combo_lan")->setCurrentIndex(1);
    testenv::ModalDriver::press(d, "cmd_ok");
  });
  w.findChild<QAction*>("mnu_optionen")->trigger();
  EXPECT_EQ(c().Sprache, 1);
  EXPECT_EQ(w.findChild<QMenu*>("mnu_datei")->title().toStdString(), Strings(45, 1));
}

// Each test gets a memory backend with three devices. TearDown removes it so that no later test
// plays through it.
class SdSoundcard : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    backend = std::make_shared<audio_out::MemoryBackend>(std::vector<std::string>{"Default", "USB", "HDMI"});
    audio_out::set_audio_backend(backend);
  }
  void TearDown() override {
    audio_out::set_audio_backend(nullptr);
    SounddeskTest::TearDown();
  }
  std::shared_ptr<audio_out::MemoryBackend> backend;
};

// The stored number is the row plus one, and 0 also selects the first row. A number with no
// device, such as 9, falls back to row 0.
TEST_F(SdSoundcard, StoredNumberSelectsItsDevice) {
  const std::pair<Integer, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {9, 0}};
  for (auto [card, row] : cases) {
    c().Soundcard = card;
    frm_soundkarte d;
    EXPECT_EQ(d.cboSound->currentIndex(), row) << card;
  }
}

// Both shown values fit (value + 1) × 10 ms: 7 gives 80 ms and 0 gives 10 ms. OK stores row 2 as
// Soundcard 3 and the slider position unchanged as BufferLen.
TEST_F(SdSoundcard, SliderShowsMillisecondsAndOkStores) {
  c().BufferLen = 7;
  frm_soundkarte d;
  EXPECT_EQ(d.lab_buff->text(), "80 ms");
  d.Slider1->setValue(0);
  EXPECT_EQ(d.lab_buff->text(), "10 ms");
  d.Slider1->setValue(20);
  d.cboSound->setCurrentIndex(2);
  d.btn_ok_Click();
  EXPECT_EQ(c().Soundcard, 3);
  EXPECT_EQ(c().BufferLen, 20);
}

// Only one sink is opened. After draining it, sound reached the chosen device "USB" and none
// reached "HDMI".
TEST_F(SdSoundcard, TestPlaysOnTheChosenDevice) {
  frm_soundkarte d;
  d.cboSound->setCurrentIndex(1);
  d.cmd_test_Click();
  EXPECT_EQ(d.lab_err->text(), "OK");
  ASSERT_EQ(backend->sinks().size(), 1u);
  backend->sinks()[0]->drain();
  EXPECT_FALSE(backend->played_on("USB").empty());
  EXPECT_TRUE(backend->played_on("HDMI").empty());
}

// With no device at all, the test shows "Error" in red, and OK stores 0.
TEST_F(SdSoundcard, NoDeviceShowsError) {
  audio_out::set_audio_backend(std::make_shared<audio_out::MemoryBackend>(std::vector<std::string>{}));
  frm_soundkarte d;
  d.cmd_test_Click();
  EXPECT_EQ(d.lab_err->text(), "Error");
  EXPECT_EQ(d.lab_err->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  d.btn_ok_Click();
  EXPECT_EQ(c().Soundcard, 0);
}

}  // namespace
