// Every caption of flashdesk's windows fits its control, in German, English and French (the texts
// file the program ships). A new window joins with one line in kWindows. The same walk checks each
// window's layout as it opens on the test screen (tests/support/window_layout.h).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "common/link/port_messages.h"
#include "common/platform/known_folders.h"
#include "common/ui/windows/frm_log.h"
#include "flashdesk/mod_config.h"
#include "flashdesk/windows/frm_down_du.h"
#include "flashdesk/windows/frm_du_com.h"
#include "flashdesk/windows/frm_du_file.h"
#include "flashdesk/windows/frm_du_hilfe.h"
#include "flashdesk/windows/frm_du_info.h"
#include "flashdesk/windows/frm_update.h"
#include "tests/flashdesk/flashdesk_fixture.h"
#include "tests/support/caption_fit.h"
#include "tests/support/window_layout.h"

namespace {

class CaptionFit;

// A window as the program makes it and captions it (the fixture keeps it).
struct WindowCase {
  const char* name;
  std::function<QWidget*(CaptionFit&)> open;
};

class CaptionFit : public fdtest::FlashdeskTest, public ::testing::WithParamInterface<testenv::WindowLanguage> {
 public:
  template <class W>
  W* keep(W* window) {
    kept.emplace_back(window);
    return window;
  }
  ui::ScriptedDialogs& scripted() { return dialogs(); }

 protected:
  void SetUp() override {
    FlashdeskTest::SetUp();
    known_folders::Install_Shared_Data(c().Shared_Data_Path);
  }
  void TearDown() override {
    kept.clear();
    FlashdeskTest::TearDown();
  }
  std::vector<std::unique_ptr<QWidget>> kept;
};

const WindowCase kWindows[] = {
    {"frm_Du_Com", [](CaptionFit& f) { return f.keep(new frm_Du_Com); }},
    {"frm_Du_File",
     [](CaptionFit& f) {
       auto* w = f.keep(new frm_Du_File);
       // No software file yet: no download and the file dialog, cancelled.
       w->Show_Download_Window = [] {};
       f.scripted().answer_open(std::nullopt);
       w->Form_Activate();
       return w;
     }},
    {"frm_update",
     [](CaptionFit& f) {
       auto* w = f.keep(new frm_update);
       w->Form_Activate();
       // The longest lines of a failed run: the port of a long path, named with the causes.
       const std::string port = "/dev/serial/by-id/usb-Korva_Lodra_Update_Device_0123456789ABCDEF-if00-port0";
       for (const char* key : {"link_no_decoder_rails", "link_port_lost"}) w->add_line(devlink::link_message(key, {port}));
       return w;
     }},
    {"frm_down_DU",
     [](CaptionFit& f) {
       auto* w = f.keep(new frm_down_DU);
       // The lines of a run, a date the list gives as a long text among them.
       for (int n : {43, 44, 42, 45, 46}) w->add_line(flashdesk::Texts(n));
       w->add_line(flashdesk::Texts(43) +
                   "Spring 2023 once the software of every decoder line with sound and without it is released");
       return w;
     }},
    {"frm_log", [](CaptionFit& f) { return f.keep(new frm_log); }},
    {"frm_Du_Info", [](CaptionFit& f) { return f.keep(new frm_Du_Info); }},
    {"frm_Du_Hilfe", [](CaptionFit& f) { return f.keep(new frm_Du_Hilfe); }},
};

TEST_P(CaptionFit, CaptionsAndLayoutFit) {
  const auto [index, lang] = GetParam();
  c().Sprache = static_cast<Integer>(lang);
  flashdesk::Load_Texts();
  QWidget* shown = kWindows[index].open(*this);
  const auto misfits = testenv::Caption_Misfits(shown, testenv::kCaptionLanguages[lang]);
  EXPECT_TRUE(misfits.empty()) << testenv::Describe(misfits);
  const auto faults = testenv::Layout_Faults(shown, testenv::kCaptionLanguages[lang]);
  EXPECT_TRUE(faults.empty()) << testenv::Describe(faults);
}

INSTANTIATE_TEST_SUITE_P(FlashdeskWindows, CaptionFit, testenv::Every_Window_In_Every_Language(std::size(kWindows)),
                         testenv::Window_Language_Name(kWindows));

// At a laptop's scale the first window opens within the screen, its controls apart.
class FdScaledMain : public CaptionFit {};

TEST_F(FdScaledMain, OpensWithinTheScreen) {
  if (!testenv::In_Scaled_Run()) {
    EXPECT_TRUE(testenv::Run_Scaled());
    return;
  }
  flashdesk::Load_Texts();
  frm_Du_Com w;
  const auto faults = testenv::Layout_Faults(&w, "German");
  EXPECT_TRUE(faults.empty()) << testenv::Describe(faults);
}

}  // namespace
