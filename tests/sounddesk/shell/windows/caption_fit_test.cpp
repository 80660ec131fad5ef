// Every caption of sounddesk's windows fits its control, in German, English and French. A new
// window joins with one line in kWindows. The same walk checks each window's layout as it opens on
// the test screen (tests/support/window_layout.h).
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <vector>

#include "common/link/port_messages.h"
#include "common/ui/text_table.h"
#include "sounddesk/editing/windows/frm_change_tasten.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "sounddesk/editing/windows/frm_addwav.h"
#include "sounddesk/editing/windows/frm_hgschaltwerk.h"
#include "sounddesk/editing/windows/frm_loop.h"
#include "sounddesk/editing/windows/frm_test_dampf.h"
#include "sounddesk/editing/windows/frm_sample_fehlen.h"
#include "sounddesk/editing/windows/frm_sample_stats.h"
#include "sounddesk/device/windows/device_windows.h"
#include "sounddesk/device/windows/frm_conn.h"
#include "sounddesk/device/windows/frm_down.h"
#include "sounddesk/device/windows/filter_window.h"
#include "common/ui/windows/frm_TR_Filter.h"
#include "sounddesk/device/windows/frm_Fahrpult.h"
#include "sounddesk/project/Mod_Loksets.h"
#include "sounddesk/scripts/windows/frm_Script_Auswahl.h"
#include "sounddesk/scripts/windows/frm_script_neu.h"
#include "sounddesk/scripts/windows/script_editor_sounddesk.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "sounddesk/shell/windows/frm_new_Decodertyp.h"
#include "sounddesk/shell/windows/frm_changes.h"
#include "sounddesk/shell/windows/frm_Loks.h"
#include "sounddesk/shell/windows/frm_sel_set.h"
#include "sounddesk/shell/windows/frm_sprachen.h"
#include "sounddesk/shell/windows/frm_start.h"
#include "sounddesk/shell/windows/help_windows.h"
#include "sounddesk/shell/windows/settings_dialogs.h"
#include "tests/sounddesk/shell/windows/sd_main_helpers.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "common/platform/mod_monitor.h"
#include "common/ui/text_table.h"
#include "tests/support/caption_fit.h"
#include "tests/support/modal_driver.h"
#include "tests/support/window_layout.h"

namespace {

class SdCaptionFit;

// A window as the program makes it (the fixture keeps it).
struct SdWindowCase {
  const char* name;
  std::function<QWidget*(SdCaptionFit&)> open;
};

class SdCaptionFit : public sdtest::SounddeskTest, public ::testing::WithParamInterface<testenv::WindowLanguage> {
 public:
  using SounddeskTest::set;
  using SounddeskTest::dialogs;
  using SounddeskTest::tmp;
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

// The main window with the set editor of loco set nr shown (steam 1..32, diesel 101..132).
QWidget* Open_Set_Editor(SdCaptionFit& f, Integer nr) {
  auto* w = f.keep(new sounddesk::Frm_Main);
  sdtest::Load_Main(*w);
  auto& c = sounddesk::ctx();
  c.Sprache = static_cast<Integer>(std::get<1>(f.GetParam()));
  auto& l = sounddesk::As_Sound_Lokset(*Akt_Project().Loksets.Get_Obj(nr));
  l.set_Soundablauftyp(l.Settyp == 1 ? 2 : 1);
  c.DiSets[0].STUFEN = 3;
  c.DSets[0].STUFEN = 9;
  sounddesk::Update_Lokset_Menu();
  c.AktLokset = Akt_Project().Loksets.Get_Obj(nr);
  c.Schedule_Active = true;
  w->Apply_Main_Captions();
  sounddesk::Run_Hook(c.Hooks.Akt_Anz_Stufen_Combo);
  sounddesk::Run_Hook(c.Hooks.refresh_sets);
  sounddesk::Run_Hook(c.Hooks.Reset_Soundset_Listindex);
  return w;
}

// The grid editor as an opener shows it, on a script whose row has parameter texts; with its
// command picker open.
sounddesk::frm_script_neu* Open_Grid_Editor(bool picker) {
  cls_script& s = Project_Scripts().AddScript();
  s.set_Name("Anfahren");
  s.set_State_Count(2);
  s.ScriptState(0).set_Command(5);
  s.ScriptState(1).set_Command(4);
  auto* w = new sounddesk::frm_script_neu;
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  w->AktScript = 1;
  sounddesk::ctx().Script_Open = true;
  w->show();
  if (picker) w->lab_cmd_MouseDown(0, false);
  return w;
}

// The main window as a user starts it for a new project from the start menu: a TR project (the
// default decoder type) with a steam loco, its set with four chuff slots across the set row.
QWidget* Open_New_Project(SdCaptionFit& f) {
  auto* w = f.keep(new sounddesk::Frm_Main(nullptr, sounddesk::Frm_Main::Page_Build::After_Start_Menu));
  sdtest::Keep_Last_Project_Closed();
  w->Show_Start_Menu = [] { sounddesk::ctx().StartMode = 2; };
  w->Quit = [] {};
  sounddesk::ctx().Sprache = static_cast<Integer>(std::get<1>(f.GetParam()));
  f.dialogs().answer_save(f.tmp() + "Neu.ksj");
  testenv::ModalDriver modal;
  modal.then([](QWidget* d) { testenv::ModalDriver::press(d, "com_ok"); });  // the decoder type
  modal.then([](QWidget* d) { testenv::ModalDriver::press(d, "com_ok"); });  // a steam loco
  w->Form_Load({});
  w->show();
  return w;
}

const SdWindowCase kSdWindows[] = {
    {"Frm_Main_new_project", [](SdCaptionFit& f) { return Open_New_Project(f); }},
    {"Frm_Main_steam_set", [](SdCaptionFit& f) { return Open_Set_Editor(f, 1); }},
    {"Frm_Main_diesel_set", [](SdCaptionFit& f) { return Open_Set_Editor(f, 101); }},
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
    {"frm_change_tasten",
     [](SdCaptionFit& f) {
       auto* d = f.keep(new sounddesk::frm_change_tasten);
       d->Taste_Nr = 3;
       d->Form_Activate();
       return d;
     }},
    {"frm_Script_Auswahl", [](SdCaptionFit& f) { return f.keep(new sounddesk::frm_Script_Auswahl); }},
    {"frm_script",
     [](SdCaptionFit& f) {
       static sounddesk::Sounddesk_Script_Editor_Variant variant;
       mod_monitor::Init_Monitors();  // the main window's loading does this first
       cls_script& s = Project_Scripts().AddScript();
       s.set_Name("Anfahren");
       s.set_State_Count(1);
       s.ScriptState(0).set_Command(1);
       auto* e = f.keep(new frm_script(variant, nullptr));
       e->Show_Script(1);
       return e;
     }},
    // The same with "single line" rows, over a script of several rows.
    {"frm_script_single_line",
     [](SdCaptionFit& f) {
       static sounddesk::Sounddesk_Script_Editor_Variant variant;
       mod_monitor::Init_Monitors();
       cls_script& s = Project_Scripts().AddScript();
       s.set_Name("Anfahren");
       s.set_State_Count(3);
       for (int i = 0; i < 3; ++i) s.ScriptState(i).set_Command(1 + i);
       auto* e = f.keep(new frm_script(variant, nullptr));
       e->Show_Script(1);
       e->findChild<QCheckBox*>("chk_info_off")->click();
       return e;
     }},
    {"frm_addwav",
     [](SdCaptionFit& f) {
       auto* d = f.keep(new sounddesk::frm_addwav);
       d->Wav_Name = "Bahnhofsansage.wav";
       d->Wav_SR = 3;
       d->Wav_Res = 16;
       d->Wav_Size = 441000;
       d->Form_Load();
       return d;
     }},
    {"frm_loop",
     [](SdCaptionFit& f) {
       auto& s = sounddesk::ctx().Samples[5];
       s = {};
       s.ART = 3;
       s.SIZE = 100;
       s.RES = 8;
       s.SR = 1;
       auto* w = f.keep(new sounddesk::frm_loop);
       w->Sample_Nr = 5;
       w->Form_Load();
       return w;
     }},
    {"frm_script_neu", [](SdCaptionFit& f) { return f.keep(Open_Grid_Editor(false)); }},
    {"frm_script_neu_picker", [](SdCaptionFit& f) { return f.keep(Open_Grid_Editor(true)); }},
    {"frm_sample_fehlen", [](SdCaptionFit& f) { return f.keep(new sounddesk::frm_sample_fehlen); }},
    {"frm_test_dampf",
     [](SdCaptionFit& f) {
       auto* w = f.keep(new sounddesk::frm_test_dampf);
       w->setAttribute(Qt::WA_DeleteOnClose, false);
       w->Form_Load();
       w->Form_Activate();
       return w;
     }},
    {"frm_test_dampf_diesel",
     [](SdCaptionFit& f) {
       auto* w = f.keep(new sounddesk::frm_test_dampf);
       w->setAttribute(Qt::WA_DeleteOnClose, false);
       w->Diesel_Preview = 1;
       w->Form_Load();
       w->Form_Activate();
       return w;
     }},
    {"frm_hgschaltwerk",
     [](SdCaptionFit& f) {
       auto* w = f.keep(new sounddesk::frm_hgschaltwerk);
       w->setAttribute(Qt::WA_DeleteOnClose, false);
       return w;
     }},
    {"frm_set_umbenennen", [](SdCaptionFit& f) { return f.keep(new sounddesk::frm_set_umbenennen); }},
    {"frm_sample_stats",
     [](SdCaptionFit& f) {
       auto* w = f.keep(new sounddesk::frm_sample_stats);
       w->setAttribute(Qt::WA_DeleteOnClose, false);
       w->Form_Activate();
       return w;
     }},
    {"frm_comm", [](SdCaptionFit& f) { return f.keep(new frm_comm(sounddesk::Sounddesk_Comm_Style())); }},
    {"frm_flash", [](SdCaptionFit& f) { return f.keep(new sounddesk::Sound_Flash); }},
    {"frm_down", [](SdCaptionFit& f) { return f.keep(new sounddesk::frm_down); }},
    {"frm_conn", [](SdCaptionFit& f) { return f.keep(new sounddesk::frm_conn); }},
    {"frm_TR_Filter",
     [](SdCaptionFit& f) {
       auto* w = f.keep(sounddesk::Create_Filter_Editor(false));
       w->Init_Filterstufen();
       return w;
     }},
    {"frm_Fahrpult",
     [](SdCaptionFit& f) {
       sounddesk::ctx().ExtendedCab = true;  // every group in view
       auto* w = f.keep(new sounddesk::frm_Fahrpult);
       w->setAttribute(Qt::WA_DeleteOnClose, false);
       w->show();  // the captions are set at loading
       // The longest status it shows: stopped for want of syncs, and how to connect again.
       w->Label1->setText(QString::fromStdString("Status: " + OwnText("sd_console_no_sync")));
       return w;
     }},
    {"Frm_Download",
     [](SdCaptionFit& f) {
       auto* w = f.keep(new Frm_Download);
       w->Download_Gestartet = true;  // shown as after a job: its activation starts none
       w->show();
       // A connection failure with the place where sounddesk chooses its port.
       w->lab_warnung->setText(QString::fromStdString(devlink::join_lines(devlink::port_answer_lines(
           "link_no_decoder", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"))));
       return w;
     }},
    {"frm_log", [](SdCaptionFit& f) {
       frm_log::Options opt;
       opt.row_end = "\r";
       auto* w = f.keep(new frm_log(opt, nullptr));
       w->show();  // the controls are placed at the first showing
       return w;
     }},
    {"frm_sel_set",
     [](SdCaptionFit& f) {
       sounddesk::ctx().DSets[0].NAME = "Dampf 1";
       return f.keep(new sounddesk::frm_sel_set(nullptr, {0}));
     }},
    // The main window owns these two; the fixture keeps the main window.
    {"frm_Loks",
     [](SdCaptionFit& f) -> QWidget* {
       auto* w = f.keep(new sounddesk::Frm_Main);
       sdtest::Load_Main(*w);
       sounddesk::ctx().Sprache = static_cast<Integer>(std::get<1>(f.GetParam()));
       Akt_Project().CDecoder.set_Flashtyp(3);  // all three add buttons shown
       f.set(1).set_Name("Dampflok 1");
       sounddesk::Update_Lokset_Menu();
       return new sounddesk::frm_Loks(w);
     }},
    {"frm_sprachen",
     [](SdCaptionFit& f) -> QWidget* {
       auto* w = f.keep(new sounddesk::Frm_Main);
       sdtest::Load_Main(*w);
       sounddesk::ctx().Sprache = static_cast<Integer>(std::get<1>(f.GetParam()));
       return new sounddesk::frm_sprachen(w);
     }},
};

TEST_P(SdCaptionFit, CaptionsAndLayoutFit) {
  const auto [index, lang] = GetParam();
  c().Sprache = static_cast<Integer>(lang);
  QWidget* shown = kSdWindows[index].open(*this);
  const auto misfits = testenv::Caption_Misfits(shown, testenv::kCaptionLanguages[lang]);
  EXPECT_TRUE(misfits.empty()) << testenv::Describe(misfits);
  const auto faults = testenv::Layout_Faults(shown, testenv::kCaptionLanguages[lang]);
  EXPECT_TRUE(faults.empty()) << testenv::Describe(faults);
  // The main window's pages 0 to 4 are named in the window's language (texts 12 to 16).
  if (const auto* tabs = shown->findChild<QTabWidget*>("SSTab1")) {
    for (int page = 0; page < 5; ++page) EXPECT_EQ(tabs->tabText(page).toStdString(), Txt(12 + page)) << page;
  }
}

INSTANTIATE_TEST_SUITE_P(SounddeskWindows, SdCaptionFit, testenv::Every_Window_In_Every_Language(std::size(kSdWindows)),
                         testenv::Window_Language_Name(kSdWindows));

// At a laptop's scale the main window opens within the screen, its controls apart.
class SdScaledMain : public sdtest::SounddeskTest {};

TEST_F(SdScaledMain, OpensWithinTheScreen) {
  if (!testenv::In_Scaled_Run()) {
    EXPECT_TRUE(testenv::Run_Scaled());
    return;
  }
  sounddesk::Frm_Main w;
  sdtest::Load_Main(w);
  const auto faults = testenv::Layout_Faults(&w, "German");
  EXPECT_TRUE(faults.empty()) << testenv::Describe(faults);
}

}  // namespace
