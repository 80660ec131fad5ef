// End to end, as a user would: the programmer search, loads of the project and of a ready package
// into a simulated decoder, and the CV entries, through the real serial control on
// pseudo-terminals.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <mutex>

#include "common/cv/cls_CV.h"
#include "common/link/flash_package.h"
#include "common/link/port_messages.h"
#include "common/platform/sleep_inhibitor.h"
#include "common/project/cls_project.h"
#include "common/ui/text_table.h"
#include "sounddesk/project/cls_Lokset.h"
#include "tests/sounddesk/device/windows/sd_device_fixture.h"
#include "tests/common/link/download_driver.h"
#include "tests/support/caption_fit.h"
#include "tools/devsim/loading_device.h"

namespace {

using sounddesk::Device_Forms;

// The number that text shows where the text of key (its marks the number and second) has its first
// mark, when text begins as that text does; -1 otherwise.
long number_at(const std::string& text, const std::string& key, const std::string& second) {
  const std::string mark = "#";
  const std::string message = devlink::link_message(key, {mark, second});
  const std::string before = message.substr(0, message.find(mark));
  if (text.rfind(before, 0) != 0) return -1;
  const std::size_t end = text.find_first_not_of("0123456789", before.size());
  return end == before.size() || end == std::string::npos ? -1 : std::stol(text.substr(before.size(), end - before.size()));
}

// Where sounddesk lets the user choose its port, as the messages name it.
std::string port_choice() { return devlink::link_message("link_port_choice", {Txt(59) + " → " + Txt(61)}); }

class SdDevicePty : public sdtest::SdDeviceTest {
 protected:
  void SetUp() override {
    SdDeviceTest::SetUp();
    platform::set_sleep_inhibitor(std::make_shared<platform::RecordingSleepInhibitor>());
  }
  void TearDown() override {
    SdDeviceTest::TearDown();
    platform::set_sleep_inhibitor(nullptr);
  }
  std::shared_ptr<devsim::LoadingDevice> decoder_device(int type_id) {
    auto device = std::make_shared<devsim::LoadingDevice>(devsim::DeviceKind::Lodra);
    device->decoder.set_manufacturer(13);
    device->decoder.type_id = type_id;
    device->decoder.protocol_version = 1;
    device->decoder.set_version(5, 1);
    if (type_id < 128) {
      device->decoder.line = 'R';
      device->decoder.flash_type = 3;
      device->decoder.cv[249] = static_cast<std::uint8_t>(type_id);  // the type SUSI reports
    }
    return device;
  }
  // The decoder holds the image of the package and the project's CVs up to 1024.
  void decoder_holds(devsim::LoadingDevice& device, const std::string& package) {
    devlink::LoadPackage pkg;
    ASSERT_TRUE(pkg.Open(package));
    std::lock_guard<std::recursive_mutex> lock(device.mutex());
    const auto& file = pkg.Bytes();
    ASSERT_GT(pkg.Flash_Len, 0);
    for (long i = 0; i < pkg.Flash_Len; ++i)
      ASSERT_EQ(device.decoder.read_flash(static_cast<std::size_t>(i)), file[pkg.Flash_Start + i]) << "byte " << i;
    int compared = 0;
    for (const auto& cv : Akt_Project().CVC) {
      const Long n = cv->Num();
      if (n > 1024 || n == 7 || n == 8 || n == 31 || n == 32) continue;
      ASSERT_EQ(device.decoder.read_cv(static_cast<int>(n)), cv->Wert()) << "CV " << n;
      ++compared;
    }
    EXPECT_GT(compared, 100);
  }
  // The user presses OK in the CV window once its job has ended.
  void ok_when_cv_window_done() {
    QObject::connect(&cv_ok, &QTimer::timeout, [] {
      Frm_Download* f = Device_Forms().download.get();
      if (f && f->isVisible() && f->Download_Gestartet && !f->Job_Aktiv) f->findChild<QPushButton*>("Command2")->click();
    });
    cv_ok.start(20);
  }
  QTimer cv_ok;
};

TEST_F(SdDevicePty, SelectComPortMarksTheUpdateDeviceAndSkipsBluetooth) {
  auto device = decoder_device(160);
  const std::string link = serve(device, "ttyUSB7", "USB Serial").link_path();
  publish_ports({"ttyMODEM=Some Modem", "ttyBT=My BlueTooth link"});
  c().Comport.clear();
  trigger("mnu_comm");
  frm_comm* f = Device_Forms().comm.get();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->isVisible());
  EXPECT_FALSE(f->isModal());
  EXPECT_FALSE(f->Autoclose);
  EXPECT_EQ(f->windowTitle(), "Select Comm");
  ticks::wait_until([&] { return f->cmd_ok->text() == "OK"; }, 20000);
  std::vector<std::string> lines;
  for (int i = 0; i < f->List1->count(); ++i) lines.push_back(f->List1->item(i)->text().toStdString());
  EXPECT_EQ(lines, (std::vector<std::string>{link + " - Lodra/Palo3", tmp() + "ttyMODEM - exists"}));
  EXPECT_EQ(c().Comport, link);
  EXPECT_TRUE(c().Lodra_Aktiv);
  EXPECT_EQ(c().Lodra_Comport, link);
  // Still open: it keeps scanning until OK.
  EXPECT_TRUE(f->isVisible());
  f->cmd_ok->click();
  EXPECT_FALSE(f->isVisible());
}

TEST_F(SdDevicePty, StartChoiceToLoadAPackageSearchesOnceWithAutoclose) {
  publish_ports({"ttyA=Modem A", "ttyB=Korva Interface", "ttyC=Modem C"});
  c().Comport.clear();
  int menus = 0;
  main->Show_Start_Menu = [&] { c().StartMode = ++menus <= 2 ? 5 : 3; };
  dialogs().answer_open(std::nullopt);
  dialogs().answer_open(std::nullopt);
  c().LoadLastProjekt = 0;
  main->Form_Load({});
  EXPECT_EQ(menus, 3);
  frm_comm* f = Device_Forms().comm.get();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Autoclose);
  EXPECT_FALSE(f->isVisible());  // closed by itself after its first scan
  // "Korva" in a port's name marks it at once; nothing answered the probe, so the last port.
  EXPECT_EQ(f->List1->item(1)->text().toStdString(), tmp() + "ttyB - Lodra/Palo3");
  EXPECT_EQ(c().Comport, tmp() + "ttyC");
  EXPECT_TRUE(c().Comm_Searched);
  EXPECT_EQ(dialogs().pending(), 0u);  // the load entry asked for a package each time
}

TEST_F(SdDevicePty, RailLoadPutsTheBuiltImageAndTheProjectsCvsIntoATqDecoder) {
  load_table(false);
  Akt_Project().CDecoder.set_Flashtyp(2);
  auto device = decoder_device(160);
  c().Comport = serve(device, "ttyLODRA", "Korva Lodra").link_path();
  c().SUSI_Soundload_Aktiv = false;
  dialogs().answer_message(ui::MsgResult::OK);
  auto& f = run_to_end([&] { trigger("mnu_flash"); });
  EXPECT_EQ(f.Display.List1.last(), "Fertig");
  EXPECT_EQ(f.Display.Caption, "Ready");
  EXPECT_EQ(c().Akt_Flashtyp, 2);
  decoder_holds(*device, c().Temp_Project_Path);
}

// "Nur CVs in Decoder laden" on the rails into a device that stops acknowledging: the run ends
// "Abort" with the CV that got no answer, the port, both causes, where sounddesk chooses its port and
// the count written, not "Ready".
TEST_F(SdDevicePty, CvOnlyRailLoadIntoADeviceThatStopsEndsAbort) {
  load_table(false);
  Akt_Project().CDecoder.set_Flashtyp(2);
  auto device = decoder_device(160);
  {
    std::lock_guard<std::recursive_mutex> lock(device->mutex());
    device->cut = {devsim::LoadingDevice::CutFrame::CvWrite, 20, false};  // ten CVs, each sent twice
  }
  const std::string port = serve(device, "ttyLODRA", "Korva Lodra").link_path();
  c().Comport = port;
  c().SUSI_Soundload_Aktiv = false;
  dialogs().answer_message(ui::MsgResult::OK);
  auto& f = run_to_end([&] { sounddesk::mnu_flash_cv_Click(); });
  EXPECT_EQ(f.Display.Caption, "Abort");
  EXPECT_EQ(f.Display.Lab_FS, "Abbruch");
  EXPECT_EQ(f.Display.List1.last(), "Abbruch");
  const auto& l = f.Display.List1.lines();
  const auto at =
      std::find_if(l.begin(), l.end(), [&](const std::string& s) { return number_at(s, "link_cv_no_answer", port) > 0; });
  ASSERT_NE(at, l.end());
  std::vector<std::string> lines =
      devlink::cv_write_no_answer_lines(std::to_string(number_at(*at, "link_cv_no_answer", port)), port, 10);
  EXPECT_EQ(lines[1], port_choice());
  EXPECT_EQ(std::vector<std::string>(at, std::min(at + static_cast<long>(lines.size()), l.end())), lines);
  std::lock_guard<std::recursive_mutex> lock(device->mutex());
  EXPECT_EQ(device->cv_writes.size(), 20u);
}

// A decoder that does not give its type on the rails: the sound load ends "Abort" naming the
// decoder type, the port and where sounddesk chooses its port, takes no type over and loads
// nothing.
TEST_F(SdDevicePty, ALoadWhoseDecoderTypeDoesNotComeEndsAbort) {
  load_table(false);
  Akt_Project().CDecoder.set_Flashtyp(1);
  auto device = decoder_device(160);
  {
    std::lock_guard<std::recursive_mutex> lock(device->mutex());
    device->silent_reads.insert(30000);
  }
  const std::string port = serve(device, "ttyTYPE", "Korva Lodra").link_path();
  c().Comport = port;
  c().SUSI_Soundload_Aktiv = false;
  c().Startbyte = 77;
  auto& f = run_to_end([&] { sounddesk::Program_Project(); });
  EXPECT_EQ(f.Display.Caption, "Abort");
  EXPECT_EQ(f.Display.Lab_FS, "Abbruch");
  const std::vector<std::string> named = devlink::cv_no_answer_lines(devlink::link_message("link_type_cv"), port);
  EXPECT_EQ(named.back(), port_choice());
  const auto& l = f.Display.List1.lines();
  EXPECT_NE(std::search(l.begin(), l.end(), named.begin(), named.end()), l.end());
  EXPECT_EQ(c().Startbyte, 77);
  EXPECT_EQ(Akt_Project().CDecoder.Flashtyp(), 1);
  std::lock_guard<std::recursive_mutex> lock(device->mutex());
  EXPECT_EQ(device->erases, 0);
  EXPECT_TRUE(device->cv_writes.empty());
}

// A load over a port where no device answers (a plain serial line, as the port stored by default):
// the window names the port, that no device answered there, and where sounddesk chooses its port,
// in the user's language.
class SdLoadNoDevice : public SdDevicePty, public ::testing::WithParamInterface<int> {};

TEST_P(SdLoadNoDevice, NamesThePortAndWhereToChooseIt) {
  c().Sprache = static_cast<Integer>(GetParam());
  auto device = decoder_device(0);
  device->stop_after = 0;
  const std::string port = serve(device, "ttyS0", "ttyS0").link_path();
  c().Comport = port;
  c().SUSI_Soundload_Aktiv = true;
  auto& f = run_to_end([&] { sounddesk::Program_Project(); });
  EXPECT_EQ(f.Display.Lab_FS, "Abbruch");
  const auto& l = f.Display.List1.lines();
  const auto at = std::find(l.begin(), l.end(), devlink::link_message("link_no_device", {port}));
  ASSERT_NE(at, l.end());
  ASSERT_NE(at + 1, l.end());
  EXPECT_EQ(*(at + 1), devlink::link_message("link_port_choice", {Txt(59) + " → " + Txt(61)}));
}

INSTANTIATE_TEST_SUITE_P(Languages, SdLoadNoDevice, ::testing::Values(0, 1, 2),
                         [](const auto& i) { return std::string(testenv::kCaptionLanguages[i.param]); });

TEST_F(SdDevicePty, ATrProjectIsNotLoadedOverTheRails) {
  auto device = decoder_device(0);
  auto& server = serve(device, "ttyLODRA", "Korva Lodra");
  c().Comport = server.link_path();
  c().SUSI_Soundload_Aktiv = false;
  const std::string before = testenv::read_file(c().Temp_Project_Path);
  // The refusal names the menu entry that switches the SUSI load on, and says so in its labels.
  const std::string remedy = devlink::link_message("sd_tr_needs_susi", {Txt(169)});
  EXPECT_NE(remedy.find(Txt(169)), std::string::npos);
  auto& f = run_to_end([&] { sounddesk::Program_Project(); });
  EXPECT_EQ(f.Display.List1.lines(), (std::vector<std::string>{Txt(381), remedy}));
  EXPECT_EQ(f.Display.Caption, "Abort");
  EXPECT_EQ(f.Display.Lab_FS, "Abbruch");
  EXPECT_EQ(f.Display.cmd_ende_Color, 0xFF0000u);
  EXPECT_EQ(server.bytes_received(), 0u);
  EXPECT_EQ(testenv::read_file(c().Temp_Project_Path), before);  // nothing built either

  // Only the CVs: the message is about CVs, not sound.
  dialogs().answer_message(ui::MsgResult::OK);
  auto& g = run_to_end([&] { sounddesk::mnu_flash_cv_Click(); });
  EXPECT_EQ(g.Display.List1.lines(), (std::vector<std::string>{OwnText("sd_tr_cv_rails_refused"), remedy}));
  EXPECT_EQ(g.Display.Lab_FS, "Abbruch");
  EXPECT_EQ(server.bytes_received(), 0u);
}

TEST_F(SdDevicePty, SusiLoadOfATqProjectIntoATrDecoderAsksToSwitch) {
  load_table(false);
  Akt_Project().CDecoder.set_Flashtyp(2);
  auto device = decoder_device(0);
  c().Comport = serve(device, "ttyLODRA", "Korva Lodra").link_path();
  c().SUSI_Soundload_Aktiv = true;

  // No: this run is built for the TR decoder, the project stays TQ.
  dialogs().answer_message(ui::MsgResult::No);
  auto& f = run_to_end([&] { sounddesk::Program_Project(); });
  EXPECT_EQ(dialogs().records().back().text, "Soll Projekt von TQ zu TR-Decoder umgeschaltet werden?");
  EXPECT_EQ(dialogs().records().back().title, "TR Decoder gefunden!");
  EXPECT_EQ(f.Display.List1.last(), "Fertig");
  EXPECT_EQ(c().Akt_Flashtyp, 3);
  EXPECT_EQ(Akt_Project().CDecoder.Flashtyp(), 2);
  EXPECT_TRUE(f.Write_via_SUSI);
  decoder_holds(*device, c().Temp_Project_Path);

  // The key R loads the same package again: no question, no writer line.
  run_to_end([&] { f.Form_KeyDown(Qt::Key_R); });
  EXPECT_EQ(f.Display.List1.last(), "Fertig");
  EXPECT_EQ(std::count(f.Display.List1.lines().begin(), f.Display.List1.lines().end(), Txt(384)), 0);
  EXPECT_EQ(dialogs().records().size(), 1u);

  // The next run asks again; Yes switches the project.
  dialogs().answer_message(ui::MsgResult::Yes);
  run_to_end([&] { sounddesk::Program_Project(); });
  EXPECT_EQ(dialogs().records().size(), 2u);
  EXPECT_EQ(Akt_Project().CDecoder.Flashtyp(), 3);
  const auto& lines = f.Display.List1.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Projekt auf TR geändert"), lines.end());
  EXPECT_EQ(f.Display.List1.last(), "Fertig");
}

// A build that failed must not refuse the next run's ready-made package.
TEST_F(SdDevicePty, AReadyPackageLoadsAfterAFailedBuildWithoutItsCv7) {
  auto device = decoder_device(0);
  auto& server = serve(device, "ttyLODRA", "Korva Lodra");
  c().Comport = server.link_path();
  c().SUSI_Soundload_Aktiv = true;
  const std::string ready = tmp() + "ready.ksq";
  dialogs().answer_save(ready);
  auto& f = run_to_end([&] { trigger("mnu_read_to_use"); });
  ASSERT_EQ(f.Display.List1.last(), "Fertig");
  dialogs().answer_save(tmp() + "no/such/dir.ksq");
  run_to_end([&] { trigger("mnu_read_to_use"); });
  ASSERT_EQ(f.Display.List1.last(), "Fehler beim Schreiben");
  EXPECT_EQ(server.bytes_received(), 0u);  // package only: no port

  Akt_Project().CVC.set_Wert(3, 77);  // the project changes after the package was written
  dialogs().answer_open(ready);
  run_to_end([&] { trigger("mnu_flash_temp"); });
  EXPECT_EQ(f.Display.List1.last(), "Fertig");
  EXPECT_EQ(f.Display.Caption, "Ready");
  std::lock_guard<std::recursive_mutex> lock(device->mutex());
  EXPECT_EQ(device->decoder.read_cv(7), 5);  // the version stays the decoder's
  EXPECT_NE(device->decoder.read_cv(3), 77);
}

TEST_F(SdDevicePty, ASusiDecoderWithTypeIdSevenTakesNoCvsAfterTheImageButACvLoad) {
  auto device = decoder_device(7);
  c().Comport = serve(device, "ttyLODRA", "Korva Lodra").link_path();
  c().SUSI_Soundload_Aktiv = true;
  Akt_Project().CVC.set_Wert(3, 77);
  auto& f = run_to_end([&] { sounddesk::Program_Project(); });
  EXPECT_EQ(f.Display.List1.last(), "Fertig");
  {
    std::lock_guard<std::recursive_mutex> lock(device->mutex());
    EXPECT_NE(device->decoder.read_cv(3), 77);
  }
  dialogs().answer_message(ui::MsgResult::OK);
  run_to_end([&] { trigger("mnu_flash_cv"); });
  EXPECT_EQ(f.Display.List1.last(), "Fertig");
  std::lock_guard<std::recursive_mutex> lock(device->mutex());
  EXPECT_EQ(device->decoder.read_cv(3), 77);
}

// With the setting Ignore_Timeout a page pass that gives up starts again at its page.
TEST_F(SdDevicePty, IgnoreTimeoutResumesAPagePassThatTimedOut) {
  load_table(false);
  Akt_Project().CDecoder.set_Flashtyp(2);
  auto device = decoder_device(160);
  // From the tenth page answer on, 36 answers are lost: more than a pass waits for.
  device->add_fault(devsim::Fault::drop("page", 10, 36));
  c().Comport = serve(device, "ttyLODRA", "Korva Lodra").link_path();
  c().SUSI_Soundload_Aktiv = false;
  c().Ignore_Timeout = 1;
  dialogs().answer_message(ui::MsgResult::OK);
  auto& f = run_to_end([&] { trigger("mnu_flash"); });
  const std::string resumed = OwnText("flash_timeout_resumed") + " ";
  const auto& lines = f.Display.List1.lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(resumed, 0) == 0; }), 1);
  EXPECT_GT(f.Flash_Pages, 12);
  EXPECT_EQ(f.Display.List1.last(), "Fertig");
  decoder_holds(*device, c().Temp_Project_Path);

  // Without the setting the same loss ends the run.
  c().Ignore_Timeout = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(device->mutex());
    device->clear_faults();
    device->add_fault(devsim::Fault::drop("page", device->answers("page") + 10, 36));
  }
  dialogs().answer_message(ui::MsgResult::OK);
  run_to_end([&] { trigger("mnu_flash"); });
  EXPECT_EQ(f.Display.List1.last(), "Abbruch");
}

TEST_F(SdDevicePty, ReadCvsFillsTheProjectAndIdentifyTakesNothingOver) {
  auto device = decoder_device(5);
  auto& d = device->decoder;
  for (int n = 1; n <= 1024; ++n) d.cv[static_cast<std::size_t>(n - 1)] = static_cast<std::uint8_t>((n * 7 + 3) % 256);
  d.cv[0] = 42;   // short address
  d.cv[28] = 6;   // CV 29: short address, 28 steps
  d.cv[30] = 0;
  d.cv[31] = 1;
  d.set_manufacturer(13);
  d.set_version(4, 229);
  c().Comport = serve(device, "ttyCV", "Korva Lodra").link_path();
  c().SUSI_Soundload_Aktiv = false;
  ok_when_cv_window_done();
  int redraws = 0, funcs = 0;
  c().Hooks.Redraw_CV_List = [&] { ++redraws; };
  c().Hooks.Update_Func = [&] { ++funcs; };

  c().Decoderfamilie = 99;
  trigger("mnu_Decodertyp_Abfragen");
  EXPECT_TRUE(dialogs().records().empty());
  EXPECT_FALSE(Device_Forms().download.get()->User_Abbruch);
  EXPECT_EQ(redraws, 0);

  c().Reset_Set_Aktiv = 0;
  c().Project_Modified = false;
  dialogs().answer_message(ui::MsgResult::OK);
  trigger("mnu_read_cv");
  EXPECT_EQ(dialogs().records().back().text, Txt(111));
  EXPECT_FALSE(Device_Forms().download.get()->User_Abbruch);
  int compared = 0;
  for (const auto& cv : Akt_Project().CVC) {
    const Long n = cv->Num();
    if (n > 1024 || n == 1 || n == 29 || n == 7 || n == 8 || n == 31 || n == 32 || n == 65 || (n >= 250 && n <= 253))
      continue;
    // Sound-element CVs show their elements; of these the read passes the random generators on.
    if (cv->CVBereich != 0 && !(n >= 315 && n <= 338)) continue;
    ASSERT_EQ(Akt_Project().CV(n), (n * 7 + 3) % 256) << "CV " << n;
    ++compared;
  }
  EXPECT_GT(compared, 300);
  EXPECT_EQ(c().Lok_Adresse, 42);
  EXPECT_EQ(c().Reset_Set_Aktiv, 1);
  EXPECT_TRUE(c().Project_Modified);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(funcs, 1);
}

// The CV window goes over the transport the user chose: with SUSI off a decoder that answers on
// the rails only is read completely and no SUSI frame is sent; with SUSI on it speaks SUSI.
TEST_F(SdDevicePty, ReadCvsGoesOverTheChosenTransport) {
  auto rails = decoder_device(5);
  rails->susi_port = false;
  for (int n = 1; n <= 1024; ++n)
    rails->decoder.cv[static_cast<std::size_t>(n - 1)] = static_cast<std::uint8_t>((n * 5 + 2) % 256);
  rails->decoder.cv[30] = 0;
  rails->decoder.cv[31] = 1;
  rails->decoder.set_manufacturer(13);
  c().Comport = serve(rails, "ttyRails", "Korva Lodra").link_path();
  c().SUSI_Soundload_Aktiv = false;
  ok_when_cv_window_done();
  dialogs().answer_message(ui::MsgResult::OK);
  trigger("mnu_read_cv");
  EXPECT_FALSE(Device_Forms().download.get()->User_Abbruch);
  EXPECT_EQ(Akt_Project().CV(3), (3 * 5 + 2) % 256);
  {
    std::lock_guard<std::recursive_mutex> lock(rails->mutex());
    EXPECT_EQ(std::count(rails->commands().begin(), rails->commands().end(), "SUSIV2"), 0);
    EXPECT_GT(rails->reads.size(), 100u);
  }

  auto susi = decoder_device(5);
  c().Comport = serve(susi, "ttySusi", "Korva Lodra").link_path();
  c().SUSI_Soundload_Aktiv = true;
  trigger("mnu_Decodertyp_Abfragen");
  EXPECT_FALSE(Device_Forms().download.get()->User_Abbruch);
  std::lock_guard<std::recursive_mutex> lock(susi->mutex());
  EXPECT_EQ(std::count(susi->commands().begin(), susi->commands().end(), "SUSIV2"), 1);
}

// A read whose device goes silent, or whose port goes away, part way: the CV window says how many
// CVs the project took from the decoder and that the others keep the project's values, and first
// which port was lost, or which CV got no answer through which port, both causes and where
// sounddesk chooses its port.
class SdReadCut : public SdDevicePty, public ::testing::WithParamInterface<bool> {};

TEST_P(SdReadCut, SaysWhatItTookOver) {
  const bool vanish = GetParam();
  auto device = decoder_device(5);
  {
    std::lock_guard<std::recursive_mutex> lock(device->mutex());
    auto& d = device->decoder;
    d.cv[30] = 0;
    d.cv[31] = 1;
    d.set_manufacturer(13);
    d.set_version(4, 229);
    device->cut = {devsim::LoadingDevice::CutFrame::CvRead, 40, vanish};
  }
  const std::string port = serve(device, "ttySTOP", "Korva Lodra").link_path();
  c().Comport = port;
  c().SUSI_Soundload_Aktiv = false;
  std::string shown;
  QTimer ok;
  QObject::connect(&ok, &QTimer::timeout, [&] {
    Frm_Download* f = Device_Forms().download.get();
    if (!f || !f->isVisible() || !f->Download_Gestartet || f->Job_Aktiv) return;
    shown = f->findChild<QLabel*>("lab_warnung")->text().toStdString();
    f->findChild<QPushButton*>("Command2")->click();
  });
  ok.start(20);
  dialogs().answer_message(ui::MsgResult::OK);
  trigger("mnu_read_cv");
  EXPECT_TRUE(Device_Forms().download.get()->User_Abbruch);
  std::string head;
  long silent_cv = -1;
  if (vanish) {
    head = devlink::link_message("link_port_lost", {port}) + "\n";
  } else {
    silent_cv = number_at(shown, "link_cv_no_answer", port);
    ASSERT_GT(silent_cv, 0) << shown;
    head = devlink::link_message("link_cv_no_answer", {std::to_string(silent_cv), port}) + "\n" + port_choice() + "\n";
  }
  ASSERT_EQ(shown.substr(0, head.size()), head) << shown;
  shown = shown.substr(head.size());
  // "<n> CVs ...": some, but not all, were taken over, each from a CV before the silent one.
  const long taken = number_at(shown, "link_read_partial", "");
  EXPECT_GT(taken, 0) << shown;
  EXPECT_LT(taken, 40);
  if (!vanish) {
    EXPECT_GT(silent_cv, taken);
  }
  EXPECT_EQ(shown, devlink::link_message("link_read_partial", {std::to_string(taken)}));
}

INSTANTIATE_TEST_SUITE_P(Device, SdReadCut, ::testing::Values(false, true),
                         [](const auto& i) { return std::string(i.param ? "PortGone" : "Silent"); });

// A read the user stops part way closes its window; the sound elements, the address, the CV list
// and the changed flag follow the CVs it took over, and one message says how many they were.
TEST_F(SdDevicePty, AStoppedReadSaysWhatItTookOver) {
  auto device = decoder_device(5);
  {
    std::lock_guard<std::recursive_mutex> lock(device->mutex());
    auto& d = device->decoder;
    d.set_manufacturer(13);
    d.set_version(4, 229);
    d.cv[0] = 42;  // short address
    d.cv[28] = 6;  // CV 29: short address, 28 steps
    for (int n = 315; n <= 338; ++n) d.cv[static_cast<std::size_t>(n - 1)] = static_cast<std::uint8_t>(n - 300);
  }
  c().Comport = serve(device, "ttyABORT", "Korva Lodra").link_path();
  c().SUSI_Soundload_Aktiv = false;
  c().Lok_Adresse = 1234;
  c().Reset_Set_Aktiv = 0;
  c().Project_Modified = false;
  int redraws = 0;
  c().Hooks.Redraw_CV_List = [&] { ++redraws; };
  QTimer stop;
  stop_read_once_served(stop, [] { return Device_Forms().download.get(); }, *device, 340);  // past CV 338
  dialogs().answer_message(ui::MsgResult::OK);
  dialogs().answer_message(ui::MsgResult::OK);
  trigger("mnu_read_cv");
  Frm_Download* f = Device_Forms().download.get();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->User_Abbruch);
  EXPECT_TRUE(f->Read_Stopped);
  EXPECT_GT(f->CVs_Taken, 0);
  EXPECT_LT(f->CVs_Taken, 1000);
  EXPECT_EQ(dialogs().records().back().text, devlink::link_message("link_read_partial", {std::to_string(f->CVs_Taken)}));

  const sounddesk::cls_ZufGen& generators = sounddesk::Akt_Sound_Lokset()->ZufGen;
  for (Integer g = 0; g < 8; ++g) {
    EXPECT_EQ(generators.IntervalMin(g), 15 + 3 * g) << g;
    EXPECT_EQ(generators.IntervalMax(g), 16 + 3 * g) << g;
    EXPECT_EQ(generators.LoopDauer(g), 17 + 3 * g) << g;
  }
  EXPECT_EQ(c().Lok_Adresse, 42);
  EXPECT_EQ(redraws, 1);
  EXPECT_TRUE(c().Project_Modified);
  EXPECT_EQ(c().Reset_Set_Aktiv, 0);  // set by a complete read only
}

TEST_F(SdDevicePty, AFailedReadLeavesTheProjectAsItWas) {
  c().Comport = tmp() + "gone";
  c().SUSI_Soundload_Aktiv = false;
  ok_when_cv_window_done();
  c().Lok_Adresse = 1234;
  c().Reset_Set_Aktiv = 0;
  c().Project_Modified = false;
  int redraws = 0;
  c().Hooks.Redraw_CV_List = [&] { ++redraws; };
  dialogs().answer_message(ui::MsgResult::OK);
  // The CV window reports the missing port; the user then closes it.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    Frm_Download* f = Device_Forms().download.get();
    if (f && f->isVisible() && !f->Job_Aktiv) f->close();
  });
  closer.start(50);
  trigger("mnu_read_cv");
  EXPECT_TRUE(Device_Forms().download.get()->User_Abbruch);
  EXPECT_EQ(c().Lok_Adresse, 1234);
  EXPECT_EQ(c().Reset_Set_Aktiv, 0);
  EXPECT_FALSE(c().Project_Modified);
  EXPECT_EQ(redraws, 0);
}

}  // namespace
