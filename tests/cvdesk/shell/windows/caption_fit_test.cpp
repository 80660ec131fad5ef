// Every caption of cvdesk's windows fits its control, in German, English and French. A new window
// joins with one line in kWindows. The same walk checks each window's layout as it opens on the
// test screen (tests/support/window_layout.h).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "common/link/port_messages.h"
#include "common/link/windows/frm_comm.h"
#include "common/link/windows/frm_download.h"
#include "common/link/windows/frm_flash.h"
#include "common/script/windows/UC_Scripte.h"
#include "common/script/windows/frm_Sim_Fahrpult.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/script/windows/frm_script.h"
#include "cvdesk/scripts/windows/script_editor_cvdesk.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/app_look.h"
#include "common/ui/windows/sstab.h"
#include "common/ui/windows/frm_Eingabe.h"
#include "common/ui/windows/frm_get_2_string.h"
#include "common/ui/windows/frm_log.h"
#include "common/ui/windows/doku_host.h"
#include "common/ui/windows/frm_Doku.h"
#include "common/ui/windows/frm_Doku_FT.h"
#include "common/ui/windows/frm_fixed_cols.h"
#include "common/ui/windows/frm_get_string.h"
#include "common/ui/windows/frm_TR_Filter.h"
#include "common/ui/windows/frm_TR_Filter_hilfe.h"
#include "cvdesk/dcc/windows/filter_window.h"
#include "cvdesk/dcc/windows/frm_Fahrpult.h"
#include "common/ui/windows/frm_CV_List.h"
#include "common/ui/windows/Frm_Debug_List.h"
#include "cvdesk/accessory/windows/accessory_windows.h"
#include "cvdesk/accessory/windows/frm_Weichen.h"
#include "cvdesk/accessory/windows/frm_Weichen_change_Adr.h"
#include "cvdesk/accessory/windows/frm_Weichen_ext.h"
#include "cvdesk/accessory/windows/frm_Weva_Konfig.h"
#include "cvdesk/accessory/windows/frm_prog_Weva.h"
#include "cvdesk/accessory/windows/frm_show_Weva_Konfig.h"
#include "cvdesk/dcc/windows/dcc_windows.h"
#include "cvdesk/dcc/windows/frm_zentrale.h"
#include "common/mapping/smapp_image.h"
#include "common/mapping/windows/frm_SMapp.h"
#include "cvdesk/mapping/cls_FTypen.h"
#include "cvdesk/mapping/cls_Feature.h"
#include "cvdesk/mapping/windows/frm_MAN_Taste.h"
#include "cvdesk/mapping/windows/frm_Optionen.h"
#include "cvdesk/mapping/windows/frm_SM_Gruppe.h"
#include "cvdesk/mapping/windows/frm_SOptionen.h"
#include "cvdesk/mapping/windows/frm_inmapp.h"
#include "cvdesk/shell/windows/frm_Settings.h"
#include "cvdesk/shell/windows/frm_Loks.h"
#include "cvdesk/shell/windows/frm_ferro_cvs.h"
#include "common/link/windows/frm_Read_CVs_Basa.h"
#include "common/project/windows/frm_show_gui.h"
#include "cvdesk/shell/windows/frm_sprachen.h"
#include "cvdesk/sound/windows/frm_addwav.h"
#include "cvdesk/sound/windows/frm_loop.h"
#include "common/project/cls_project.h"
#include "common/ui/windows/frm_export_CVs.h"
#include "common/cv/cls_Lokset.h"
#include "common/cv/cls_Loksets.h"
#include "common/project/cls_project.h"
#include "tests/cvdesk/shell/windows/main_window_fixture.h"
#include "tests/cvdesk/mapping/windows/mapping_window_helpers.h"
#include "tests/support/caption_fit.h"
#include "tests/support/window_layout.h"

namespace {

using testenv::RunTimeCaptions;

// Declared ahead so that WindowCase's functions can take the fixture before it is defined.
class CaptionFit;

// A window as the program makes it (the fixture keeps it), and the captions the program gives
// its controls later, each with every text it can take.
struct WindowCase {
  // Also feeds the parameter names that Window_Language_Name builds from kWindows.
  const char* name;
  // Builds the window with the fixture's help and returns the widget to be checked. The widget is
  // owned through keep or shown, by the context, or is the main window itself.
  std::function<QWidget*(CaptionFit&)> open;
  // Captions that are set only while the program runs, each listed with every text it can take, so
  // that texts absent at opening are measured too.
  std::function<RunTimeCaptions()> run_time;
};

class CaptionFit : public MainWindowTest, public ::testing::WithParamInterface<testenv::WindowLanguage> {
 public:
  // The main window in the language of the test (its captions as after a change of language).
  QWidget* main_window() {
    // Loads the main window and then applies its texts in the test's language, as a change of
    // language at run time would.
    load();
    c().Sprache = static_cast<Integer>(language);
    w->Apply_Main_Texts();
    return w.get();
  }
  // The documentation windows over the project of the main window.
  std::shared_ptr<doku::Project_Doku_Host> doku_host() {
    QWidget* main = main_window();
    // The host reaches the main window through a captured pointer, so it depends on the fixture's
    // main window staying alive.
    return std::make_shared<doku::Project_Doku_Host>([main] { return main; });
  }
  // A window whose captions are set when it loads (on showing).
  template <class W>
  QWidget* shown(W* window) {
    // Kept first so that TearDown destroys the window. processEvents lets the show and load
    // handlers set their captions before anything is measured.
    keep(window);
    window->show();
    QApplication::processEvents();
    return window;
  }
  // The main window with the sound pages filled: the threshold page of a 20-step steam or diesel
  // set (its rows and scales made at run time), the sequence and input pages loaded.
  QWidget* sound_pages(bool diesel) {
    auto* main = static_cast<Frm_Main*>(main_window());
    cls_project& p = Akt_Project();
    // One steam set and one diesel set in use, so that either step count can be shown.
    p.FlashH.Dampfsets_used_cnt = 1;
    p.FlashH.Dieselsets_used_cnt = 1;
    p.DampfSet_Rec[0].AnzStufen = 19;
    p.DieselSet_Rec[0].AnzStufen = 20;
    // Lokset 101 selects the diesel case and 1 the steam case; Soundablauf follows the same
    // choice.
    c().AktLokset = p.Loksets.Get_Obj(diesel ? 101 : 1);
    c().AktLokset->Soundablauf = diesel ? 101 : 1;
    // Each tab is selected and its click handler is run, so pages 1, 6, 7 and 5 are each filled in
    // that order.
    for (int tab : {1, 6, 7, 5}) {
      main->SSTab1().setCurrentIndex(tab);
      main->SSTab1_Click(0);
    }
    return main;
  }
  // The loop editor loaded for a sample of the main window's project.
  QWidget* loop_editor() {
    main_window();
    cls_sample& s = Akt_Project().Sample(1);
    // A 2000-byte sample filled with the value 128 and looped from 1 to 1999, so the loop lies
    // inside the sample when the editor loads it.
    s.Sample_Len = 2000;
    s.set_Sampledat(std::vector<std::uint8_t>(2000, 128));
    s.Set_Loop(1, 1999);
    auto* f = new frm_loop;
    f->Set_Sample_Number(1);
    f->Form_Load();
    return shown(f);
  }
  // A feature of that kind, CV and output or group in the feature collection; its position.
  Integer feature(Long klasse, Long cv, Integer fa_or_group) {
    main_window();
    // Returns the position of the new feature in the feature collection; the pages below open on
    // that position.
    return mapping_test::add_feature(klasse, cv, fa_or_group);
  }
  QWidget* options_page(Long cv) {
    main_window();
    // Only CVs up to 46 get a kind-12 feature added first; the other CVs open at position 0.
    const Integer pos = cv <= 46 ? feature(12, cv, 0) : 0;
    return shown(new frm_Optionen(pos, cv));
  }
  // The script editor over a script that shows every caption kind of a row.
  QWidget* script_editor() {
    main_window();
    cls_script& s = Project_Scripts().AddScript();
    // One state per command 1 to 33, at state index c - 1, with the count set afterwards, so every
    // command kind has a row.
    for (Long c = 1; c <= 33; ++c) {
      cls_Scriptstate st;
      st.set_Command(c);
      s.set_ScriptState(c - 1, st);
    }
    s.set_State_Count(33);
    cvdesk::Script_Editor()->Open_Script(1);
    // The editor widget, not the window that hosts it, is what gets checked.
    return cvdesk::Script_Editor()->Editor();
  }
  template <class W>
  QWidget* keep(W* window) {
    // The unique_ptr takes ownership; the window is deleted in TearDown.
    kept.emplace_back(window);
    return window;
  }

  // Index into kCaptionLanguages, set by the test before open runs.
  int language = 0;

 protected:
  void TearDown() override {
    // Kept windows are deleted before the base teardown, while the main window and context they
    // use still exist.
    kept.clear();
    MainWindowTest::TearDown();
  }
  std::vector<std::unique_ptr<QWidget>> kept;
};

// For windows that take no run-time captions.
RunTimeCaptions none() { return {}; }

// A port as the programs name USB serial adapters.
constexpr const char* kLongPort = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";

// Each entry is tested once in every language; adding a window means adding one entry here.
const WindowCase kWindows[] = {
    {"Frm_Main", [](CaptionFit& f) { return f.main_window(); }, none},
    {"Frm_Main_steam_thresholds", [](CaptionFit& f) { return f.sound_pages(false); }, none},
    {"Frm_Main_diesel_thresholds", [](CaptionFit& f) { return f.sound_pages(true); }, none},
    {"frm_comm", [](CaptionFit& f) { return f.keep(new frm_comm); },
     [] { return RunTimeCaptions{{"cmd_ok", {Txt(477), "OK"}}}; }},
    {"frm_flash", [](CaptionFit& f) { return f.keep(new frm_flash); },
     [] { return RunTimeCaptions{{"cmd_ende", {Txt(94), Txt(95)}}, {"Lab_FS", {"Fertig", "Abbruch"}}, {"lab_3", {"(R=Reload)"}}}; }},
    // Shown as after a job (its activation starts none), so a longer text fits it at once.
    {"Frm_Download",
     [](CaptionFit& f) {
       auto* w = new Frm_Download;
       f.keep(w);
       // Marked as started before showing, so the activation starts no job.
       w->Download_Gestartet = true;
       w->show();
       return static_cast<QWidget*>(w);
     },
     [] {
       // The warning label is given its longest messages, built with the long port name and joined
       // over several lines.
       return RunTimeCaptions{{"Label1", {Txt(167), "Verbindung wird hergestellt (Schiene)", "Übertragung fehlgeschlagen"}},
                              {"lab_sn", {Txt(372), "keine Seriennummer"}},
                              {"lab_warnung",
                               {OwnText("cv_write_definitions_incomplete"),
                                devlink::join_lines(devlink::port_answer_lines("link_no_decoder", kLongPort)),
                                devlink::link_message("link_port_lost", {kLongPort}) + "\n" +
                                    devlink::link_message("link_read_partial", {"1024"}),
                                devlink::join_lines(devlink::cv_no_answer_lines("276 (0.5)", kLongPort)) + "\n" +
                                    devlink::link_message("link_read_partial", {"1024"}),
                                devlink::join_lines(devlink::cv_write_no_answer_lines("276 (0.5)", kLongPort, 1024)),
                                devlink::join_lines(
                                    devlink::cv_no_answer_lines(devlink::link_message("link_type_cv"), kLongPort)),
                                // A read's end message with the page put-back's try under it.
                                devlink::join_lines(devlink::cv_no_answer_lines("276 (0.5)", kLongPort)) + "\n" +
                                    devlink::link_message("link_read_partial", {"1024"}) + "\n" +
                                    devlink::link_message("cv_page_put_back") + " – CV 32: " +
                                    devlink::link_message("link_no_answer_try", {"11", "11"}),
                                "CV " + devlink::link_message("link_type_cv") + ": " +
                                    devlink::link_message("link_no_answer_try", {"10", "10"}),
                                devlink::link_message("link_protocol_version") + ": " +
                                    devlink::link_message("link_no_answer_try", {"5", "5"})}}};
     }},
    {"frm_log", [](CaptionFit& f) { return f.keep(new frm_log); }, none},
    {"frm_export_CVs", [](CaptionFit& f) { return f.keep(new frm_export_CVs); }, none},
    {"frm_get_2_string", [](CaptionFit& f) { return f.keep(new frm_get_2_string); },
     [] { return RunTimeCaptions{{"Label1", {"Set-Name:"}}, {"Label2", {"Set-Nummer:"}}}; }},
    {"frm_Eingabe", [](CaptionFit& f) { return f.keep(new frm_Eingabe); }, none},
    {"frm_Doku", [](CaptionFit& f) { return f.keep(new frm_Doku(f.doku_host())); }, none},
    {"frm_Doku_FT", [](CaptionFit& f) { return f.keep(new frm_Doku_FT(f.doku_host())); }, none},
    {"frm_fixed_cols", [](CaptionFit& f) { return f.keep(new frm_fixed_cols(f.main_window())); }, none},
    {"frm_get_string", [](CaptionFit& f) { return f.keep(new frm_get_string); },
     [] { return RunTimeCaptions{{"Label1", {"Neue fixe Spalte:"}}}; }},
    {"frm_Settings", [](CaptionFit& f) { return f.shown(new frm_Settings); }, none},
    {"frm_sprachen", [](CaptionFit& f) { return f.shown(new frm_sprachen(static_cast<Frm_Main*>(f.main_window()))); }, none},
    {"frm_addwav", [](CaptionFit& f) { return f.keep(new frm_addwav); }, none},
    {"frm_loop", [](CaptionFit& f) { return f.loop_editor(); },
     [] { return RunTimeCaptions{{"cmd_play", {"Play", "End Loop", "Short", "End Sound"}}}; }},
    {"frm_MAN_Taste", [](CaptionFit& f) { return f.keep(new frm_MAN_Taste(f.main_window())); }, none},
    // The command station's windows live in the context (the wide layout shows every control).
    {"frm_zentrale",
     [](CaptionFit&) {
       // Set before the window is fetched so that its wide layout, with every control, is what
       // gets measured.
       cvdesk::ctx().ExtendedCab = true;
       // The window belongs to the context, so it is not kept.
       return static_cast<QWidget*>(&cvdesk::Zentrale());
     },
     [] { return RunTimeCaptions{{"lab_status", {"Status: " + Txt(320), "Status: " + Txt(321)}}}; }},
    // The accessory windows (the wide turnout window shows the test buttons).
    {"frm_Weichen",
     [](CaptionFit&) {
       cvdesk::ctx().ExtendedCab = true;
       return static_cast<QWidget*>(&cvdesk::Weichen());
     },
     [] {
       return RunTimeCaptions{{"lab_adresse", {"Unteradr=3   Adr=2044"}}, {"lab_taste(1)", {"F8"}}};
     }},
    {"frm_Weichen_change_Adr", [](CaptionFit& f) { return f.keep(new frm_Weichen_change_Adr); }, none},
    {"frm_Weichen_ext", [](CaptionFit&) { return static_cast<QWidget*>(&cvdesk::Weichen_ext()); }, none},
    {"frm_Weva_Konfig", [](CaptionFit&) { return static_cast<QWidget*>(&cvdesk::Weva_Konfig()); },
     [] {
       return RunTimeCaptions{{"Frame1", {"Signal 2  (Modus 3)"}},
                              {"Frame_Bilder", {" Signalbilder für Signal 8"}},
                              {"lab_Adresse", {"Adresse (1-2043)", "Adresse (1-510):"}},
                              {"lab_output", {"15"}}};
     }},
    {"frm_show_Weva_Konfig", [](CaptionFit& f) { return f.keep(new frm_show_Weva_Konfig); }, none},
    {"frm_prog_Weva", [](CaptionFit& f) { return f.keep(new frm_prog_Weva); }, none},
    {"Frm_Debug_List", [](CaptionFit&) { return static_cast<QWidget*>(&cvdesk::Debug_Log().Load()); },
     [] { return RunTimeCaptions{{"cmd_start", {"Stop", "Start"}}}; }},
    {"frm_TR_Filter", [](CaptionFit& f) { return f.shown(new frm_TR_Filter(cvdesk::Filter_Project())); },
     [] { return RunTimeCaptions{{"lab_fc_0", {"16033 Hz"}}, {"lab_qf_wert_0", {"0.71"}}, {"lab_gain_wert_0", {"-11.9"}}}; }},
    {"frm_TR_Filter_hilfe", [](CaptionFit& f) { return f.shown(new frm_TR_Filter_hilfe); }, none},
    // The cab in its wide layout with the panel open shows every control.
    {"frm_Fahrpult",
     [](CaptionFit& f) {
       // The same wide layout is switched on for the cab before it is created.
       cvdesk::ctx().ExtendedCab = true;
       return f.shown(cvdesk::Create_Cab(0, 3));
     },
     [] {
       return RunTimeCaptions{{"lab_speed", {"126"}},
                              {"Lab_VR", {"Rw/Vw", "Vw/Rw"}},
                              {"Lab_OW", {"West", "Ost"}}};
     }},
    {"frm_CV_List", [](CaptionFit& f) { return f.shown(new frm_CV_List(cvdesk::Filter_Project())); }, none},
    {"UC_Scripte", [](CaptionFit& f) { return f.shown(new UC_Scripte); }, none},
    {"frm_Sim_Fahrpult", [](CaptionFit& f) { return f.shown(new frm_Sim_Fahrpult); },
     [] {
       return RunTimeCaptions{{"cmd_richtung", {Txt(532), Txt(533)}},
                              {"cmd_notstop", {Txt(103), "STOP"}},
                              {"cmd_MAN", {Txt(103), Txt(173)}},
                              {"cmd_Fahrsound", {Txt(103), Txt(173)}},
                              {"lab_sollrichtung", {Txt(280), Txt(281)}},
                              {"lab_istrichtung", {Txt(280), Txt(281)}},
                              {"lab_event(0)", {Txt(225), Txt(226), Txt(227), "255"}}};
     }},
    {"frm_script", [](CaptionFit& f) { return f.script_editor(); }, none},
    {"frm_SMapp",
     [](CaptionFit& f) {
       return f.shown(new frm_SMapp(f.main_window(), std::make_shared<Project_SMapp_Host>(nullptr)));
     },
     none},
    {"frm_SM_Gruppe", [](CaptionFit& f) { return f.shown(new frm_SM_Gruppe(f.feature(13, 436, 1))); }, none},
    {"frm_SOptionen",
     [](CaptionFit& f) { return f.shown(new frm_SOptionen(f.feature(5, 513, 0), nullptr)); },
     [] {
       return RunTimeCaptions{{"lab_Length", {Txt(195) + ": 12,5 s"}},
                              {"lab_Samplerate", {Txt(136) + ": 44100 Hz / 16 Bit"}}};
     }},
    {"frm_inmapp", [](CaptionFit& f) {
       f.main_window();
       return f.shown(new frm_inmapp(3));
     },
     none},
    {"frm_Optionen_155", [](CaptionFit& f) { return f.options_page(155); }, none},
    {"frm_Optionen_156", [](CaptionFit& f) { return f.options_page(156); }, none},
    {"frm_Optionen_347", [](CaptionFit& f) { return f.options_page(347); }, none},
    {"frm_Optionen_397", [](CaptionFit& f) { return f.options_page(397); }, none},
    {"frm_Optionen_309", [](CaptionFit& f) { return f.options_page(309); }, none},
    {"frm_Optionen_33", [](CaptionFit& f) { return f.options_page(33); }, none},
    {"frm_Optionen_107", [](CaptionFit& f) { return f.options_page(107); }, none},
    {"frm_Optionen_119", [](CaptionFit& f) { return f.options_page(119); }, none},
    {"frm_show_gui", [](CaptionFit& f) { return f.keep(new frm_show_gui); },
     [] { return RunTimeCaptions{{"lab_crc", {"CRC = FF"}}}; }},
    {"frm_Loks", [](CaptionFit& f) { return f.keep(new frm_Loks(f.main_window(), [](Integer) {})); }, none},
    // Opened over the main window's project.
    {"frm_ferro_cvs",
     [](CaptionFit& f) {
       f.main_window();
       return f.keep(new frm_ferro_cvs);
     },
     none},
    {"frm_Read_CVs_Basa",
     [](CaptionFit& f) {
       // Read_On_Activate is off, so opening the window starts no read.
       auto* reader = new frm_Read_CVs_Basa;
       reader->Read_On_Activate = false;
       return f.keep(reader);
     },
     [] {
       return RunTimeCaptions{{"lab_status(0)", {"Arbeite", "Bereit", "Fehler!"}},
                              {"lab_status(1)", {"CV723=255", "CV8=8"}}};
     }},
};

TEST_P(CaptionFit, CaptionsAndLayoutFit) {
  // The parameter pairs an index into kWindows with a language index.
  const auto [index, lang] = GetParam();
  const WindowCase& window = kWindows[index];
  language = lang;
  // Set before open so that windows which set their captions on load use this language.
  c().Sprache = static_cast<Integer>(lang);
  QWidget* shown = window.open(*this);
  // Checks the captions present at opening together with every run-time text of the entry.
  const auto misfits = testenv::Caption_Misfits(shown, testenv::kCaptionLanguages[lang], window.run_time());
  EXPECT_TRUE(misfits.empty()) << testenv::Describe(misfits);
  // A separate check of the window's layout as it opens on the test screen.
  const auto faults = testenv::Layout_Faults(shown, testenv::kCaptionLanguages[lang]);
  EXPECT_TRUE(faults.empty()) << testenv::Describe(faults);
}

// One test per window and language, named through Window_Language_Name.
INSTANTIATE_TEST_SUITE_P(CvdeskWindows, CaptionFit, testenv::Every_Window_In_Every_Language(std::size(kWindows)),
                         testenv::Window_Language_Name(kWindows));


// Without the preferred font family the fallback font still fits the CV page's captions.
class FallbackFontCaptionFit : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // A family that cannot be found, so Qt falls back to another font.
    QApplication::setFont(ui::Design_Font({"No Such Family"}));
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    // Restores the font after the base teardown, so the next test starts with the program font
    // again.
    QApplication::setFont(program_font);
  }
  // Taken when the fixture is constructed, before SetUp replaces the application font.
  const QFont program_font = QApplication::font();
};

TEST_F(FallbackFontCaptionFit, CvPageCaptionsFit) {
  load();
  // Checks the German, English and French texts in turn on page 0 of the main tab, the CV page.
  for (int lang : {0, 1, 2}) {
    c().Sprache = static_cast<Integer>(lang);
    w->Apply_Main_Texts();
    const auto misfits = testenv::Caption_Misfits(w->SSTab1().page(0), testenv::kCaptionLanguages[lang]);
    EXPECT_TRUE(misfits.empty()) << testenv::Describe(misfits);
  }
}

// At a laptop's scale the main window opens within the screen, its controls apart.
class CvdeskScaledMain : public MainWindowTest {};

TEST_F(CvdeskScaledMain, OpensWithinTheScreen) {
  // Outside a scaled run, the test only checks that Run_Scaled succeeds and stops there.
  if (!testenv::In_Scaled_Run()) {
    EXPECT_TRUE(testenv::Run_Scaled());
    return;
  }
  load();
  // The layout is checked against the German texts only.
  const auto faults = testenv::Layout_Faults(w.get(), "German");
  EXPECT_TRUE(faults.empty()) << testenv::Describe(faults);
}

}  // namespace
