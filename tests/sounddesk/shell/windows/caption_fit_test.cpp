// Every caption of sounddesk's windows fits its control, in German, English and French. A new
// window joins with one line in kWindows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "sounddesk/project/Mod_Loksets.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "sounddesk/shell/windows/frm_new_Decodertyp.h"
#include "sounddesk/shell/windows/frm_changes.h"
#include "sounddesk/shell/windows/frm_sel_set.h"
#include "sounddesk/shell/windows/frm_start.h"
#include "sounddesk/shell/windows/help_windows.h"
#include "sounddesk/shell/windows/settings_dialogs.h"
#include "tests/sounddesk/shell/windows/sd_main_helpers.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/caption_fit.h"

namespace {

class SdCaptionFit;

// A window as the program makes it (the fixture keeps it).
struct SdWindowCase {
  const char* name;
  std::function<QWidget*(SdCaptionFit&)> open;
};

class SdCaptionFit : public sdtest::SounddeskTest, public ::testing::WithParamInterface<testenv::WindowLanguage> {
 public:
  template <class W>
  W* keep(W* window) {
    kept.emplace_back(window);
    return window;
  }

 protected:
  void TearDown() override {
    kept.clear();
    SounddeskTest::TearDown();
  }
  std::vector<std::unique_ptr<QWidget>> kept;
};

const SdWindowCase kSdWindows[] = {
    {"Frm_Main",
     [](SdCaptionFit& f) {
       auto* w = f.keep(new sounddesk::Frm_Main);
       sdtest::Load_Main(*w);
       const auto [index, lang] = f.GetParam();
       sounddesk::ctx().Sprache = static_cast<Integer>(lang);  // the start-up read the stored language
       w->Apply_Main_Captions();
       return w;
     }},
    {"frm_start", [](SdCaptionFit& f) { return f.keep(new sounddesk::frm_start); }},
    {"frm_optionen", [](SdCaptionFit& f) { return f.keep(new sounddesk::frm_optionen); }},
    {"frm_soundkarte", [](SdCaptionFit& f) { return f.keep(new sounddesk::frm_soundkarte); }},
    {"frm_changes", [](SdCaptionFit& f) { return f.keep(new sounddesk::frm_changes); }},
    {"frm_info", [](SdCaptionFit& f) { return f.keep(new sounddesk::frm_info); }},
    {"frm_author", [](SdCaptionFit& f) { return f.keep(new sounddesk::frm_author); }},
    {"frm_help", [](SdCaptionFit& f) { return f.keep(new sounddesk::frm_help); }},
    {"frm_new_Decodertyp", [](SdCaptionFit& f) { return f.keep(new sounddesk::frm_new_Decodertyp); }},
    {"frm_8_16_Bit", [](SdCaptionFit& f) { return f.keep(new sounddesk::frm_8_16_Bit); }},
    {"frm_projekttyp", [](SdCaptionFit& f) { return f.keep(new sounddesk::frm_projekttyp); }},
    {"frm_sel_set",
     [](SdCaptionFit& f) {
       sounddesk::ctx().DSets[0].NAME = "Dampf 1";
       return f.keep(new sounddesk::frm_sel_set(nullptr, {0}));
     }},
};

TEST_P(SdCaptionFit, EveryCaptionFitsItsControl) {
  const auto [index, lang] = GetParam();
  c().Sprache = static_cast<Integer>(lang);
  QWidget* shown = kSdWindows[index].open(*this);
  const auto misfits = testenv::Caption_Misfits(shown, testenv::kCaptionLanguages[lang]);
  EXPECT_TRUE(misfits.empty()) << testenv::Describe(misfits);
}

INSTANTIATE_TEST_SUITE_P(SounddeskWindows, SdCaptionFit, testenv::Every_Window_In_Every_Language(std::size(kSdWindows)),
                         testenv::Window_Language_Name(kSdWindows));

}  // namespace
