// Every caption of setdesk's windows fits its control, in each of the three languages of the
// suite (setdesk's own captions are German). A new window joins with one line in kWindows. The
// same walk checks each window's layout, in German, as it opens on the test screen
// (tests/support/window_layout.h).
#include <gtest/gtest.h>

#include <QLabel>
#include <functional>
#include <memory>
#include <vector>

#include "common/link/port_messages.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/frm_get_2_string.h"
#include "common/ui/windows/frm_log.h"
#include "setdesk/windows/frm_main.h"
#include "setdesk/transfer/windows/frm_download.h"
#include "setdesk/transfer/windows/transfer_windows.h"
#include "setdesk/windows/frm_settings.h"
#include "tests/setdesk/windows/main_window_fixture.h"
#include "tests/support/caption_fit.h"
#include "tests/support/window_layout.h"

namespace {

// Declared ahead so each window case's open function can take the fixture before the fixture's
// class is defined.
class SetdeskCaptionFit;

// One window under test: its name labels the test instance, open builds the window and returns it,
// and run_time lists captions set at run time (control name to texts) that are measured as well,
// none by default.
struct SetdeskWindowCase {
  const char* name;
  std::function<QWidget*(SetdeskCaptionFit&)> open;
  std::function<testenv::RunTimeCaptions()> run_time = [] { return testenv::RunTimeCaptions{}; };
};

// What the jobs window says of a failure: the port, the cause and the way out.
std::vector<std::string> download_failures() {
  using devlink::link_message;
  // Every port message below is built with this one port, so the measured widths include a real
  // port path.
  const std::string port = "/dev/ttyUSB0";
  const std::string in_settings = OwnText("setdesk_port_in_settings");
  std::vector<std::string> texts{
      OwnText("port_none") + " " + in_settings,
      link_message("link_no_decoder_rails", {port}) + " " + in_settings,
      link_message("link_no_decoder", {port}) + " " + in_settings,
      link_message("setdesk_no_sets_at_port", {port}) + " " + in_settings,
      "CV-Sets vom Decoder nicht unterstützt\n" + link_message("setdesk_no_sets_at_port", {port}) + " " + in_settings,
      link_message("link_port_lost", {port}) + " " + OwnText("setdesk_plug_in_again"),
      link_message("setdesk_set_no_answer", {OwnText("setdesk_step_start"), port}),
      link_message("setdesk_set_refused", {OwnText("setdesk_step_end"), port}),
      link_message("setdesk_connect_try", {"5", "5"})};
  // The start and end steps each give a no-answer try line, prefixed by the step's own text and a
  // colon.
  for (const char* step : {"setdesk_try_start", "setdesk_try_end"})
    texts.push_back(OwnText(step) + ": " + link_message("link_no_answer_try", {"5", "5"}));
  // A read's try, under the connection's while it connects.
  texts.push_back(link_message("setdesk_connect_try", {"5", "5"}) + "\n" +
                  devlink::no_answer_try_line(devlink::read_try_subject(7), 5, 5));
  // Read tries at two more addresses, each formatted by the same helper as the read under the
  // connection above.
  for (long address : {30000L, 30001L}) texts.push_back(devlink::no_answer_try_line(devlink::read_try_subject(address), 5, 5));
  // For each of three open failures the port's lines are joined, each followed by a space, so that
  // trailing space separates the last line from the settings hint.
  for (auto failure : {serial::OpenFailure::NotFound, serial::OpenFailure::Busy, serial::OpenFailure::PermissionDenied}) {
    std::string text;
    for (const std::string& line : devlink::port_open_failure_lines(port, {failure, ""})) text += line + " ";
    texts.push_back(text + in_settings);
  }
  return texts;
}

// Parameterised on a window and a language: GetParam yields the index into kSetdeskWindows and the
// language.
class SetdeskCaptionFit : public sdtest::MainWindowTest, public ::testing::WithParamInterface<testenv::WindowLanguage> {
 public:
  // Takes ownership of a window made with new and hands the same pointer back, so an open lambda
  // can keep and return it in one expression.
  template <class W>
  W* keep(W* window) {
    kept.emplace_back(window);
    return window;
  }
  // The main window comes from the base fixture's start and is not kept, since keep would take
  // ownership of it too.
  setdesk::Frm_Main& main_window() { return start(); }

 protected:
  void TearDown() override {
    // The windows made here are deleted before the base fixture's teardown runs.
    kept.clear();
    MainWindowTest::TearDown();
  }
  std::vector<std::unique_ptr<QWidget>> kept;
};

// Each row's position in this table is the window index that the parameter carries.
const SetdeskWindowCase kSetdeskWindows[] = {
    {"Frm_Main", [](SetdeskCaptionFit& f) -> QWidget* { return &f.main_window(); },
     [] { return testenv::RunTimeCaptions{{"lab_Anz_CVs", {"1024"}}}; }},
    {"frm_Settings", [](SetdeskCaptionFit& f) -> QWidget* { return f.keep(new setdesk::frm_Settings); }},
    {"frm_log", [](SetdeskCaptionFit& f) -> QWidget* { return f.keep(new frm_log(frm_log::Options{"\r"}, nullptr)); }},
    {"frm_get_2_string",
     [](SetdeskCaptionFit& f) -> QWidget* {
       auto* d = f.keep(new frm_get_2_string);
       // The dialog gets a title and labels here as a caller would set them, so those captions are
       // measured in place of empty ones.
       d->setWindowTitle("CV-Set umbenennen");
       d->Label1->setText("Neuer Set-Name:");
       d->Label2->setText("Set-Nummer:");
       return d;
     }},
    {"Frm_Download", [](SetdeskCaptionFit& f) -> QWidget* { return f.keep(new setdesk::Frm_Download); },
     [] {
       std::vector<std::string> warnings{"CV-Sets unterstützt (169 CVs max.)", "CV-Sets vom Decoder nicht unterstützt"};
       for (const std::string& text : download_failures()) warnings.push_back(text);
       return testenv::RunTimeCaptions{
           {"Label1",
            {"Verbindung wird hergestellt (Schiene)", "CV-Sets vom Decoder nicht unterstützt", "Verbindung hergestellt",
             "Connection Ok", "Établir une connexion"}},
           {"lab_warnung", warnings},
           {"lab_decoder", {"TQ 185 Version 255.255 gefunden"}},
           {"lab_sn", {"Seriennummer = 255:255:255:255"}}};
     }},
    {"frm_comm", [](SetdeskCaptionFit& f) -> QWidget* { return f.keep(new frm_comm(setdesk::Setdesk_Comm_Style())); },
     [] { return testenv::RunTimeCaptions{{"cmd_ok", {"Please Wait!", "OK"}}}; }},
};

TEST_P(SetdeskCaptionFit, CaptionsAndLayoutFit) {
  const auto [index, lang] = GetParam();
  // The language goes into the context and Fill_Strings reloads the texts before the window is
  // built, so its captions come out in that language.
  c().Sprache = static_cast<Integer>(lang);
  Fill_Strings();
  QWidget* shown = kSetdeskWindows[index].open(*this);
  shown->show();
  const auto misfits =
      testenv::Caption_Misfits(shown, testenv::kCaptionLanguages[lang], kSetdeskWindows[index].run_time());
  EXPECT_TRUE(misfits.empty()) << testenv::Describe(misfits);
  if (lang == 0) {  // setdesk's windows speak German only
    const auto faults = testenv::Layout_Faults(shown, testenv::kCaptionLanguages[lang]);
    EXPECT_TRUE(faults.empty()) << testenv::Describe(faults);
  }
}

// Every window index is paired with every language, and each instance is named after its window
// and language.
INSTANTIATE_TEST_SUITE_P(SetdeskWindows, SetdeskCaptionFit, testenv::Every_Window_In_Every_Language(std::size(kSetdeskWindows)),
                         testenv::Window_Language_Name(kSetdeskWindows));

// At a laptop's scale the main window opens within the screen, its controls apart.
class SetdeskScaledMain : public sdtest::MainWindowTest {};

TEST_F(SetdeskScaledMain, OpensWithinTheScreen) {
  // Outside a scaled run the test only requires that Run_Scaled succeeds; the layout check itself
  // runs when In_Scaled_Run holds.
  if (!testenv::In_Scaled_Run()) {
    EXPECT_TRUE(testenv::Run_Scaled());
    return;
  }
  const auto faults = testenv::Layout_Faults(&start(), "German");
  EXPECT_TRUE(faults.empty()) << testenv::Describe(faults);
}

}  // namespace
