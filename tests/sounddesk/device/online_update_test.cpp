// sounddesk's online update: the version list, the version comparison, and the installer that is
// only downloaded (never run), against a loopback HTTP server.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "common/platform/ticks.h"
#include "common/ui/text_table.h"
#include "sounddesk/device/online_update.h"
#include "sounddesk/device/windows/frm_down.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/sounddesk/shell/windows/sd_main_helpers.h"
#include "tests/support/caption_fit.h"
#include "tests/support/http_server.h"
#include "tests/support/modal_driver.h"

namespace {

using sounddesk::Online_Update;

TEST(KlvVersionList, ReadsTheTwoBlocksAndSkipsOthers) {
  // There are four records: the update block, its location record closed by its marker, an
  // unrelated block that is skipped, and the setup block with no closing marker.
  const std::string list =
      "\"KLV_Update\",\"Version\",\"01.25.00\",\"Info\",\"x\",\"MinVersion\",\"01.24.00\"\r\n"
      "\"Location\",\"https://a.b/u/\",\"Datei\",\"u.exe\",\"/KLV_Update\"\r\n"
      "\"Decodersw\",\"Version\",\"9\",\"KLV_Setup\",\"/Decodersw\"\r\n"
      "\"KLV_Setup\",\"Version\",\"001.30.00\",\"Location\",\"https://a.b/s/\",\"Datei\",\"s.exe\"\r\n";
  const auto v = sounddesk::Read_KLV_Version_List(list);
  // The update's Version loses its leading zero, unlike the MinVersion just below it.
  EXPECT_EQ(v.Update_Version, "1.25.00");
  EXPECT_EQ(v.Update_MinVersion, "01.24.00");  // taken as it stands
  EXPECT_EQ(v.Update_Location, "https://a.b/u/");
  EXPECT_EQ(v.Update_File, "u.exe");
  EXPECT_EQ(v.Setup_Version, "01.30.00");  // one "0" only; the file's end closes the block
  EXPECT_EQ(v.Setup_Location, "https://a.b/s/");
  EXPECT_EQ(v.Setup_File, "s.exe");
}

TEST(KlvVersionList, InstallersOnlyAsPlainNamesFromTheUpdateServer) {
  // Refused: empty text, a path separator of either kind, a drive prefix, ".." alone, and any name
  // holding "..".
  for (const char* bad : {"", "../x", "a/b.exe", "a\\b.exe", "c:x.exe", "..", "x..exe"})
    EXPECT_FALSE(sounddesk::Plain_Installer_Name(bad)) << bad;
  EXPECT_TRUE(sounddesk::Plain_Installer_Name("KLV_Update_1.25.exe"));
  // A location is accepted only with the configured server's scheme, host and port. Host case does
  // not matter and an explicit 443 equals the https default, while http, port 8443, another host,
  // a file URL or empty text fail.
  const std::string server = "https://upd.example.invalid";
  EXPECT_TRUE(sounddesk::On_Update_Server("https://upd.example.invalid/files/", server));
  EXPECT_TRUE(sounddesk::On_Update_Server("https://UPD.example.invalid:443/x/", server));
  EXPECT_FALSE(sounddesk::On_Update_Server("http://upd.example.invalid/files/", server));
  EXPECT_FALSE(sounddesk::On_Update_Server("https://upd.example.invalid:8443/", server));
  EXPECT_FALSE(sounddesk::On_Update_Server("https://other.example.invalid/", server));
  EXPECT_FALSE(sounddesk::On_Update_Server("file:///etc/", server));
  EXPECT_FALSE(sounddesk::On_Update_Server("", server));
}

class SdOnlineUpdate : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    // The paths point into the test's temporary folder. Prg_Version 1.24.07 is the installed
    // version that every comparison below starts from.
    use_test_paths();
    u.Prg_Version = "1.24.07";
    // Every line the updater shows goes to lines, in order.
    u.add_line = [this](const std::string& l) { lines.push_back(l); };
  }
  // The shared data folder and the start-up file of the test (the main window's start-up sets its own).
  void use_test_paths() {
    c().Shared_Data_Path = tmp() + "shared/";
    std::filesystem::create_directories(c().Shared_Data_Path);
    c().Inits_Ini_Path = tmp() + "inits.ini";
    // The start-up file names the loopback server as the update server. The list is then fetched
    // from its /update/ path, which the request counts below confirm.
    testenv::write_file(c().Inits_Ini_Path, "[Config]\r\nupdateserver=" + http.base() + "\r\n");
  }
  // Serves a list with one update block and one setup block. The update's location defaults to the
  // loopback /files/ folder, and file and location let a test offer a bad name or another server.
  // The setup always points at /setup/.
  void serve_list(const std::string& update_min, const std::string& update_version, const std::string& setup_version,
                  const std::string& file = "KLV_Update.exe", const std::string& location = "") {
    const std::string loc = location.empty() ? http.base() + "/files/" : location;
    http.set("/update/KLV_Version.txt",
             "\"KLV_Update\",\"Version\",\"" + update_version + "\",\"MinVersion\",\"" + update_min +
                 "\",\"Location\",\"" + loc + "\",\"Datei\",\"" + file + "\",\"/KLV_Update\"\r\n" +
                 "\"KLV_Setup\",\"Version\",\"" + setup_version + "\",\"Location\",\"" + http.base() +
                 "/setup/\",\"Datei\",\"KLV_Setup.exe\",\"/KLV_Setup\"\r\n");
  }
  testenv::Http_Server http;
  Online_Update u;
  std::vector<std::string> lines;
};

TEST_F(SdOnlineUpdate, OffersTheUpdateOrTheSetupByTheVersionsAsText) {
  struct Case {
    const char *min, *update, *setup, *question;
  };
  // Per row: minimum version, update version, setup version and the expected question, or nullptr
  // for no offer. With 1.24.07 installed, a newer update whose minimum is met is offered. When the
  // minimum is not met, or the update is not newer, a setup that compares higher as text is
  // offered; otherwise nothing is.
  const Case cases[] = {
      {"1.24.00", "1.24.08", "1.30.00", "Neue Update Version vorhanden. Wollen Sie Update herunterladen?"},
      {"1.25.00", "1.25.01", "1.30.00", "Neue Setup Version vorhanden. Wollen Sie Update herunterladen?"},
      {"1.24.00", "01.24.07", "1.30.00", "Neue Setup Version vorhanden. Wollen Sie Update herunterladen?"},
      {"1.24.00", "1.24.07", "1.24.07", nullptr},
      // As text "1.3.00" is higher than "1.24.07", and "1.24.06" lower.
      {"1.25.00", "1.25.01", "1.3.00", "Neue Setup Version vorhanden. Wollen Sie Update herunterladen?"},
      {"1.25.00", "1.25.01", "1.24.06", nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.update);
    lines.clear();
    dialogs().clear();
    serve_list(k.min, k.update, k.setup);
    // Answering No declines the download, so each offering row ends with the "not updated" line.
    if (k.question) dialogs().answer_message(ui::MsgResult::No);
    u.Run();
    // The first line always names the installed version. When nothing is offered, the second line
    // ends the run.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Aktuelle KLV Version: 1.24.07");
    if (k.question) {
      ASSERT_EQ(dialogs().records().size(), 1u);
      EXPECT_EQ(dialogs().records()[0].text, k.question);
      EXPECT_EQ(dialogs().records()[0].title, "KLV Update");
      EXPECT_EQ(lines.back(), "KLV wurde nicht aktualisiert");
    } else {
      EXPECT_TRUE(dialogs().records().empty());
      EXPECT_EQ(lines.size(), 2u);
    }
  }
}

TEST_F(SdOnlineUpdate, AMissingListOrVersionSaysDownloadFailed) {
  u.Run();  // the server has no list
  EXPECT_EQ(lines, (std::vector<std::string>{Txt(357)}));
  lines.clear();
  // An empty update version counts as a failed download too.
  serve_list("1.24.00", "", "1.30.00");
  u.Run();
  EXPECT_EQ(lines, (std::vector<std::string>{Txt(357)}));
  // An empty answer is no list: the one of before stays as it was.
  lines.clear();
  const std::string local = c().Shared_Data_Path + "KLV_Version.txt";
  testenv::write_file(local, "\"KLV_Update\",\"Version\",\"1.24.07\",\"/KLV_Update\"\r\n");
  const std::string before = testenv::read_file(local);
  http.set("/update/KLV_Version.txt", "");
  u.Run();
  EXPECT_EQ(lines, (std::vector<std::string>{Txt(357)}));
  EXPECT_EQ(testenv::read_file(local), before);
}

// A server that answers the installer with nothing has not delivered it: the installer of the
// same name that was there before stays as it was.
TEST_F(SdOnlineUpdate, AnEmptyInstallerIsNotDownloadedAndTheOldOneStays) {
  serve_list("1.24.00", "1.24.08", "1.30.00");
  http.set("/files/KLV_Update.exe", "");
  const std::string path = c().Shared_Data_Path + "KLV_Update.exe";
  testenv::write_file(path, "MZ the installer of before");
  dialogs().answer_message(ui::MsgResult::Yes);
  u.Run();
  EXPECT_EQ(lines.back(), "KLV Update konnte nicht heruntergeladen werden");
  // The installer is asked for exactly once, with no retry after the empty answer.
  EXPECT_EQ(http.requests("/files/KLV_Update.exe"), 1);
  EXPECT_EQ(testenv::read_file(path), "MZ the installer of before");
  EXPECT_EQ(dialogs().records().size(), 1u);  // the offer only: no note to start it
  // No ".part" file is left beside the installer.
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST_F(SdOnlineUpdate, TheInstallerIsOnlyDownloadedAndNeverRun) {
  serve_list("1.24.00", "1.24.08", "1.30.00");
  http.set("/files/KLV_Update.exe", "MZ installer bytes");
  dialogs().answer_message(ui::MsgResult::Yes);
  // Yes takes the offer, and OK answers the note shown after the download.
  dialogs().answer_message(ui::MsgResult::OK);
  u.Run();
  const std::string path = c().Shared_Data_Path + "KLV_Update.exe";
  EXPECT_EQ(testenv::read_file(path), "MZ installer bytes");
  const auto perms = std::filesystem::status(path).permissions();
  // None of the three execute bits is set on the downloaded file.
  EXPECT_EQ(perms & (std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                     std::filesystem::perms::others_exec),
            std::filesystem::perms::none);
  EXPECT_EQ(lines.back(), "KLV Update wurde heruntergeladen aber nicht ausgeführt");
  ASSERT_EQ(dialogs().records().size(), 2u);  // the offer and the note: nothing about ending
  EXPECT_EQ(dialogs().records()[1].text,
            "KLV Update wurde heruntergeladen aber nicht ausgeführt. Starten Sie " + path + " später händisch!");
  // The program is not set to close after the download.
  EXPECT_FALSE(c().Prg_Closing);
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST_F(SdOnlineUpdate, TheSetupComesFromItsOwnLocation) {
  // The installed version is below the update's minimum, so the setup is offered. Its installer
  // comes from the setup block's own location, not from /files/.
  serve_list("1.25.00", "1.25.01", "1.30.00");
  http.set("/setup/KLV_Setup.exe", "setup");
  dialogs().answer_message(ui::MsgResult::Yes);
  dialogs().answer_message(ui::MsgResult::OK);
  u.Run();
  EXPECT_EQ(http.requests("/setup/KLV_Setup.exe"), 1);
  EXPECT_EQ(testenv::read_file(c().Shared_Data_Path + "KLV_Setup.exe"), "setup");
}

TEST_F(SdOnlineUpdate, ANameOutsideTheFolderOrAnotherServerIsRefused) {
  struct Case {
    std::string file, location;
  };
  // The cases are a parent-path name, the right name on another server, and a name with a
  // subfolder.
  const Case cases[] = {{"../x", ""}, {"KLV_Update.exe", "http://127.0.0.2:1/files/"}, {"sub/x.exe", ""}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file + " " + k.location);
    lines.clear();
    dialogs().clear();
    serve_list("1.24.00", "1.24.08", "1.30.00", k.file, k.location);
    // The installer does exist on the server, so a refusal shows only as no request for it.
    http.set("/files/KLV_Update.exe", "x");
    const int before = http.total_requests();
    dialogs().answer_message(ui::MsgResult::Yes);
    u.Run();
    EXPECT_EQ(lines.back(), "KLV Update konnte nicht heruntergeladen werden");
    EXPECT_EQ(http.total_requests(), before + 1);  // the list only
    EXPECT_TRUE(std::filesystem::is_empty(c().Shared_Data_Path + "../") == false);
    EXPECT_FALSE(std::filesystem::exists(tmp() + "x"));
    // Nothing lands beside the data folder or inside it.
    EXPECT_FALSE(std::filesystem::exists(c().Shared_Data_Path + "KLV_Update.exe"));
  }
}

TEST_F(SdOnlineUpdate, TheWindowChecksOnceAndEnablesItsButtonAfterwards) {
  serve_list("1.24.00", "1.24.07", "1.24.07");
  c().Version_String = "1.24.07";
  sounddesk::frm_down w;
  w.show();
  // The check runs after show, so the button starts disabled; wait_until polls for it with a limit
  // of 10000.
  EXPECT_FALSE(w.cmd_ende->isEnabled());
  ticks::wait_until([&] { return w.cmd_ende->isEnabled(); }, 10000);
  ASSERT_EQ(w.List1->count(), 2);
  EXPECT_EQ(w.List1->item(1)->text().toStdString(), "Neueste KLV Version: 1.24.07");
  EXPECT_EQ(w.windowTitle(), "Software Update");
  w.Form_Activate();  // a later activation checks nothing
  EXPECT_EQ(w.List1->count(), 2);
  // A single list request in all shows that Form_Activate fetched nothing again.
  EXPECT_EQ(http.requests("/update/KLV_Version.txt"), 1);
}

// A version the list gives as a long text stands in the window as it is: it wraps and reads whole,
// without a horizontal scroll bar.
TEST_F(SdOnlineUpdate, TheWindowsLongLinesReadWhole) {
  const std::string version = "1.25.00 for every decoder line with sound and without it, released in spring";
  serve_list("1.24.00", version, "1.24.07");
  c().Version_String = "1.24.07";
  // The long version compares higher as text than the installed one and the minimum is met, so the
  // offer comes and is declined.
  dialogs().answer_message(ui::MsgResult::No);
  sounddesk::frm_down w;
  w.show();
  ticks::wait_until([&] { return w.cmd_ende->isEnabled(); }, 10000);
  ASSERT_GE(w.List1->count(), 2);
  EXPECT_EQ(w.List1->item(1)->text().toStdString(), "Neueste KLV Version: " + version);
  // This checks that the wrapped item holds the whole text and that the list has no horizontal
  // scroll bar.
  EXPECT_TRUE(testenv::List_Lines_Read_Whole(*w.List1));
}

TEST_F(SdOnlineUpdate, TheUpdateMenuShowsTheWindowModally) {
  serve_list("1.24.00", "1.24.07", "1.24.07");
  sounddesk::Frm_Main main;
  sdtest::Load_Main(main);
  // Loading the main window sets its own paths, so the test's paths are set again after it.
  use_test_paths();
  c().Version_String = "1.24.07";
  std::string title;
  int rows = 0;
  testenv::ModalDriver modal;
  // The driver runs this once the modal window opens, while the menu's trigger is still on the
  // stack.
  modal.then([&](QWidget* w) {
    auto* d = qobject_cast<sounddesk::frm_down*>(w);
    ASSERT_NE(d, nullptr);
    title = d->windowTitle().toStdString();
    // The check may be running further up the stack: OK once its button is enabled.
    auto* poll = new QTimer(d);
    // The poll stops itself before pressing the button, so the press happens only once and rows is
    // read just before it.
    QObject::connect(poll, &QTimer::timeout, d, [&rows, d, poll] {
      if (!d->cmd_ende->isEnabled()) return;
      poll->stop();
      rows = d->List1->count();
      testenv::ModalDriver::press(d, "cmd_ende");
    });
    poll->start(20);
  });
  // trigger returns only after the modal window has closed, so title and rows are set by the time
  // the checks read them.
  main.findChild<QAction*>("mnu_update")->trigger();
  EXPECT_EQ(title, "Software Update");
  EXPECT_EQ(rows, 2);
  EXPECT_FALSE(c().Prg_Closing);
}

}  // namespace
