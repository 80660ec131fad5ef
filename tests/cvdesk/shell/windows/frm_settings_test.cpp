// The settings dialog: the port list and its click rules, the device options, the folders, the
// sound card with its test sound, the language, OK and Cancel; and the main window's settings
// entry opening it modally at its place.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "common/platform/audio_out.h"
#include "common/platform/known_folders.h"
#include "common/platform/twips.h"
#include "common/project/Mod_Sound.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_Settings.h"
#include "tests/cvdesk/shell/windows/main_window_fixture.h"
#include "tests/support/modal_driver.h"
#include "tools/devsim/inprocess.h"

namespace {

// Device path of the port the bus describes as "Palo3 cab".
const char* kPalo = "/dev/ttyACM1";

// Each test gets a fresh context with the text table filled. A simulated bus offers four ports:
// one without a description and three with one. A memory audio backend offers two cards, "Default"
// and "USB Audio", and the shared data, including ok.wav, is installed into the temporary folder.
class SettingsDialog : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    c = &install<CvdeskContext>();
    Fill_Strings();
    bus = std::make_shared<devsim::InProcessBus>();
    bus->add("/dev/ttyS0", "");
    bus->add("/dev/ttyUSB0", "Korva Lodra");
    bus->add("/dev/rfcomm0", "USB Bluetooth link");
    bus->add(kPalo, "Palo3 cab");
    serial::set_port_source(bus);
    sound = std::make_shared<audio_out::MemoryBackend>(std::vector<std::string>{"Default", "USB Audio"});
    audio_out::set_audio_backend(sound);
    c->Shared_Data_Path = tmp() + "shared/";
    // At least one file must be installed, since the sound tests read ok.wav from this folder.
    ASSERT_GT(known_folders::Install_Shared_Data(c->Shared_Data_Path), 0);
  }
  void TearDown() override {
    // The dialog is destroyed first, while the audio backend and port source it was opened with
    // are still installed.
    d.reset();
    audio_out::set_audio_backend(nullptr);
    serial::set_port_source(nullptr);
    ContextTest::TearDown();
  }

  frm_Settings& open() {
    // Assigning a new dialog destroys the one from any earlier open() in the same test.
    d = std::make_unique<frm_Settings>();
    d->show();
    return *d;
  }
  QStringList port_items() const {
    QStringList out;
    for (int i = 0; i < d->combo_com->count(); ++i) out << d->combo_com->itemText(i);
    return out;
  }
  int checked_option() const {
    // Returns the index of the checked device option, 0 to 2, or -1 when none is checked.
    for (int i = 0; i < 3; ++i)
      if (d->Opt_Device[i]->isChecked()) return i;
    return -1;
  }
  // The user picks an entry of the port list.
  void choose_port(const QString& caption) {
    const int i = d->combo_com->findText(caption);
    d->combo_com->setCurrentIndex(i);
    emit d->combo_com->activated(i);
  }

  CvdeskContext* c = nullptr;
  std::shared_ptr<devsim::InProcessBus> bus;
  std::shared_ptr<audio_out::MemoryBackend> sound;
  std::unique_ptr<frm_Settings> d;
};

TEST_F(SettingsDialog, ListsPortsByNameOrPathAndSelectsTheStoredOneQuietly) {
  c->Comport = kPalo;
  open();
  // A port is listed by its description, or by its path when it has none, as /dev/ttyS0 is.
  EXPECT_EQ(port_items(), (QStringList{"/dev/ttyS0", "Korva Lodra", "USB Bluetooth link", "Palo3 cab"}));
  // The stored path is matched to its entry, which shows the description. This selection happens
  // without activated, so no click rule runs, Device stays 0 and no option is checked.
  EXPECT_EQ(d->combo_com->currentText(), "Palo3 cab");
  // Selecting the stored port ran no click rule.
  EXPECT_FALSE(c->com_seached);
  EXPECT_FALSE(c->Lodra_Aktiv);
  EXPECT_EQ(c->Device, 0);
  EXPECT_EQ(checked_option(), -1);
  d->btn_ok->click();
  EXPECT_EQ(c->Comport, kPalo);
  EXPECT_EQ(c->Device, 0);
}

// Before each case the flags are set to the opposite of the expected result and Device is set to
// 2, so every expectation shows a change made by the click. A Lodra or Palo3 name turns Lodra on
// and picks option 2 and Device 3. A plain path picks option 0 and Device 1. The Bluetooth link
// instead moves the selection to /dev/ttyS0 and clears com_seached.
TEST_F(SettingsDialog, PortClickRules) {
  struct Case {
    const char* port;
    bool lodra;
    int option;
    Long device;
    bool searched;
    const char* selected;
  } cases[] = {
      {"Korva Lodra", true, 2, 3, true, "Korva Lodra"},
      {"Palo3 cab", true, 2, 3, true, "Palo3 cab"},
      {"/dev/ttyS0", false, 0, 1, true, "/dev/ttyS0"},
      {"USB Bluetooth link", false, 0, 1, false, "/dev/ttyS0"},
  };
  for (const Case& k : cases) {
    c->Comport = "/dev/ttyUSB0";
    c->Lodra_Aktiv = !k.lodra;
    c->com_seached = !k.searched;
    c->Device = 2;
    open();
    choose_port(k.port);
    EXPECT_EQ(c->Lodra_Aktiv, k.lodra) << k.port;
    EXPECT_EQ(checked_option(), k.option) << k.port;
    EXPECT_EQ(c->Device, k.device) << k.port;
    EXPECT_EQ(c->com_seached, k.searched) << k.port;
    EXPECT_EQ(d->combo_com->currentText(), k.selected) << k.port;
  }
  // A lower-case name counts as well.
  bus->set_description("/dev/ttyS0", "korva lodra (2)");
  c->Device = 1;
  open();
  choose_port("korva lodra (2)");
  EXPECT_TRUE(c->Lodra_Aktiv);
  EXPECT_EQ(c->Device, 3);
}

// A stored port that is absent from the bus is added as a fifth entry under its path. Device 3
// checks option 2, since the option index is Device minus 1.
TEST_F(SettingsDialog, AStoredPortThatIsNotPluggedInIsListedAndKept) {
  c->Comport = "/dev/ttyUSB9";
  c->Device = 3;
  open();
  EXPECT_EQ(port_items().size(), 5);
  EXPECT_EQ(d->combo_com->currentText(), "/dev/ttyUSB9");
  EXPECT_EQ(checked_option(), 2);
  d->btn_ok->click();
  EXPECT_EQ(c->Comport, "/dev/ttyUSB9");
  EXPECT_EQ(c->Device, 3);
}

TEST_F(SettingsDialog, OkStoresThePortPathOrNothingWhenNoneIsChosen) {
  open();
  // With no port stored, nothing is selected, and OK stores an empty port.
  EXPECT_EQ(d->combo_com->currentIndex(), -1);
  d->btn_ok->click();
  EXPECT_EQ(c->Comport, "");

  c->Comport = "/dev/ttyS0";
  open();
  // The port is picked by its name, but OK stores its path.
  choose_port("Palo3 cab");
  d->btn_ok->click();
  EXPECT_EQ(c->Comport, kPalo);
}

TEST_F(SettingsDialog, CancelKeepsWhatTookEffectAtOnceAndDropsTheRest) {
  c->Comport = "/dev/ttyS0";
  c->Device = 3;
  c->Sound_Card_Index = 1;
  c->StdCvdir = "/home/cv/";
  open();
  // Device follows the option index plus one at once. The port pick below resets the option, and
  // the second click sets Device to 2 again.
  d->Opt_Device[1]->click();      // Palo3: at once
  choose_port("Korva Lodra");     // the port flags and the option: at once
  d->Opt_Device[1]->click();
  d->Combo_lan->setCurrentIndex(1);  // English: at once
  d->cboSound->setCurrentIndex(1);
  d->txt_std_cv_pfad->setText("/elsewhere/");
  d->btn_cancel->click();
  // Cancel keeps Device, the language and the port flags, which took effect at once. It drops the
  // port, sound card and folder changes, which only OK would store.
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(c->Device, 2);
  EXPECT_EQ(c->Sprache, 1);
  EXPECT_TRUE(c->Lodra_Aktiv);
  EXPECT_TRUE(c->com_seached);
  EXPECT_EQ(c->Comport, "/dev/ttyS0");
  EXPECT_EQ(c->Sound_Card_Index, 1);
  EXPECT_EQ(c->StdCvdir, "/home/cv/");
}

TEST_F(SettingsDialog, CaptionsFollowTheLanguageListAtOnce) {
  c->Sprache = 2;
  open();
  EXPECT_EQ(d->Combo_lan->currentIndex(), 2);
  // Each caption is taken from the text table in the chosen language, some with a fixed ":" added.
  EXPECT_EQ(d->Label1->text().toStdString(), Strings(471, 2) + ":");
  // Changing the language list switches Sprache and every caption at once, with no OK.
  d->Combo_lan->setCurrentIndex(1);
  EXPECT_EQ(c->Sprache, 1);
  const std::pair<QWidget*, QString> captions[] = {
      {d->Label1, "COMM port:"},          {d->Label6, "Device:"},         {d->cmd_search, "Detect device"},
      {d->Frame2, "Select soundcard"},    {d->Frame3, "Default folders"}, {d->Label3, "ksq Files:"},
      {d->Label5, "Sample files:"},       {d->Label7, "Audio filter settings:"},
      {d->Frame_Lan, "Language"},         {d->Frame1, "Verbindung"},      {d->Label4, "CVs:"},
      {d->Label2, "Scripte:"},            {d->btn_ok, "OK"},              {d->btn_cancel, "Cancel"},
      {d->cmd_test, "Test"},
  };
  for (const auto& [w, text] : captions) EXPECT_EQ(QString::fromStdString(ui::caption(w)), text) << text.toStdString();
  EXPECT_EQ(d->windowTitle(), "Settings");
  // Going back to German and pressing OK leaves language 0 stored.
  d->Combo_lan->setCurrentIndex(0);
  d->btn_ok->click();
  EXPECT_EQ(c->Sprache, 0);
}

TEST_F(SettingsDialog, OkStoresTheFoldersAndTheFolderButtonsPickThem) {
  c->StdScriptdir = "/s/";
  c->StdProjektdir = "/p/";
  c->StdCvdir = "/c/";
  c->StdSamplesdir = "/w/";
  c->StdFilterdir = "/f/";
  open();
  const std::pair<QLineEdit*, QString> shown[] = {{d->txt_std_script_pfad, "/s/"}, {d->txt_std_ksq_pfad, "/p/"},
                                                  {d->txt_std_cv_pfad, "/c/"},     {d->txt_std_Samples_pfad, "/w/"},
                                                  {d->txt_std_Filter_pfad, "/f/"}};
  for (const auto& [box, text] : shown) EXPECT_EQ(box->text(), text);

  // Each folder answer is queued before its button is clicked. The folder dialog opens at the
  // folder currently stored for that button.
  dialogs().answer_folder(std::string("/home/user/Projekte"));
  d->cmd_change_ksq_path->click();
  EXPECT_EQ(dialogs().records().back().file.initial_folder, "/p/");
  dialogs().answer_folder(std::string("/home/user/cv/"));
  d->cmd_change_cv_path->click();
  // No folder chosen, so the script folder keeps "/s/".
  dialogs().answer_folder(std::nullopt);
  d->cmd_change_script_path->click();
  dialogs().answer_folder(std::string("/w2"));
  d->cmd_change_samples_path->click();
  dialogs().answer_folder(std::string("/f2/"));
  d->cmd_change_filter_path->click();
  d->btn_ok->click();
  EXPECT_EQ(c->StdProjektdir, "/home/user/Projekte/");
  EXPECT_EQ(c->StdCvdir, "/home/user/cv/");
  EXPECT_EQ(c->StdScriptdir, "/s/");
  // A missing trailing slash is added, so "/w2" is stored as "/w2/".
  EXPECT_EQ(c->StdSamplesdir, "/w2/");
  EXPECT_EQ(c->StdFilterdir, "/f2/");
}

// ---- sound ----

std::vector<std::uint8_t> ok_samples(const std::string& path) { return ReadPcmWavFile(path).wav.data; }

// Reads the colour the label draws its text with.
QColor text_colour(const QLabel* l) { return l->palette().color(QPalette::WindowText); }

TEST_F(SettingsDialog, TheStoredSoundCardIsSelectedAndNoneOrOnePastTheListSelectsTheDefault) {
  // Each pair is a stored card index and the list position it should select. Index 1 is the first
  // card. 0 and 7, which match no card, select position 0, the default. Selected_Card and the
  // stored value become position plus one, so OK stores 1 for both of them.
  const std::pair<Integer, int> cases[] = {{2, 1}, {1, 0}, {0, 0}, {7, 0}};
  for (auto [stored, position] : cases) {
    c->Sound_Card_Index = stored;
    open();
    EXPECT_EQ(d->cboSound->count(), 2);
    EXPECT_EQ(d->cboSound->itemText(0), "Default");
    EXPECT_EQ(d->cboSound->currentIndex(), position) << stored;
    EXPECT_EQ(d->Selected_Card, position + 1) << stored;
    d->btn_ok->click();
    EXPECT_EQ(c->Sound_Card_Index, position + 1) << stored;
  }
}

TEST_F(SettingsDialog, TestPlaysOkWavOnTheChosenCardUntilTheDialogUnloads) {
  c->Sound_Card_Index = 2;
  open();
  // A successful test shows "OK" in green and opens one output, on the stored second card.
  d->cmd_test->click();
  EXPECT_EQ(d->lab_err->text(), "OK");
  EXPECT_EQ(text_colour(d->lab_err), QColor(0, 255, 0));
  ASSERT_EQ(sound->sinks().size(), 1u);
  auto sink = sound->sinks()[0];
  EXPECT_EQ(sink->device().description, "USB Audio");
  // Advancing the output by 1000 leaves the sound still playing, so Cancel has to stop it. The
  // dialog closing ends playback, with nothing drained afterwards and exactly 1000 played.
  sink->advance(1000);
  EXPECT_EQ(sink->status(), audio_out::Status::Playing);
  d->btn_cancel->click();
  EXPECT_EQ(sink->status(), audio_out::Status::Stopped);
  EXPECT_EQ(sink->drain(), 0u);
  EXPECT_EQ(sink->played().size(), 1000u);

  // Played to the end, the card got every sample of ok.wav.
  open();
  d->cmd_test->click();
  // Draining plays the rest of ok.wav. played_on adds up every output on that card, so the total
  // is the 1000 from the cancelled run plus the whole data of the file.
  sound->sinks().back()->drain();
  EXPECT_EQ(sound->played_on("USB Audio").size(), 1000 + ok_samples(d->Test_Wav_Path).size());
  EXPECT_TRUE(sound->played_on("Default").empty());
}

TEST_F(SettingsDialog, TestShowsTheErrorInRedWithoutAFileADeviceOrAPlayableSound) {
  const std::string ok = c->Shared_Data_Path + "ok.wav";
  const std::string good = testenv::read_file(ok);
  // An empty file text means the file is removed. Each case installs its own backend, so the "no
  // device" case has no card at all.
  struct Case {
    const char* what;
    std::string file;  // "" removes it
    std::vector<std::string> devices;
  } cases[] = {
      {"ok.wav removed", "", {"Default"}},
      {"cut", good.substr(0, good.size() - 100), {"Default"}},
      {"not PCM", good.substr(0, 20) + '\3' + good.substr(21), {"Default"}},
      {"no device", good, {}},
  };
  for (const Case& k : cases) {
    // Only the first case removes the file; every later case writes it back.
    if (k.file.empty()) std::filesystem::remove(ok);
    else testenv::write_file(ok, k.file);
    sound = std::make_shared<audio_out::MemoryBackend>(k.devices);
    audio_out::set_audio_backend(sound);
    open();
    d->cmd_test->click();
    // Each failure shows text row 474 in red and leaves no test output behind.
    EXPECT_EQ(d->lab_err->text().toStdString(), Txt(474)) << k.what;
    EXPECT_EQ(text_colour(d->lab_err), QColor(255, 0, 0)) << k.what;
    EXPECT_EQ(d->Test_Output(), nullptr) << k.what;
  }
}

// ---- opened from the main window ----

class SettingsMenuTest : public MainWindowTest {};

// The driver acts on the dialog once it shows. It records the dialog's position and whether it is
// modal, switches to English and presses OK.
TEST_F(SettingsMenuTest, TheSettingsEntryOpensTheDialogModallyAtTheWindowsLeftEdgeThenRefreshes) {
  load();
  const auto g = w->Geometry();
  QPoint at;
  bool modal = false;
  testenv::ModalDriver driver;
  driver.then([&](QWidget* dialog) {
    at = dialog->frameGeometry().topLeft();
    modal = dialog->isModal() && dialog->objectName() == "frm_Settings";
    auto* lan = dialog->findChild<QComboBox*>("Combo_lan");
    lan->setCurrentIndex(1);
    testenv::ModalDriver::press(dialog, "btn_ok");
  });
  calls.clear();
  // The dialog opens at the main window's left edge, 1000 units below its top, converted with
  // twips::to_px.
  action("mnu_settings")->trigger();
  EXPECT_EQ(driver.acted(), 1);
  EXPECT_TRUE(modal);
  EXPECT_EQ(at, QPoint(twips::to_px(g.Left), twips::to_px(g.Top + 1000)));
  // The main window took the language after the dialog.
  EXPECT_EQ(control<QMenu>("mnu_datei")->title().toStdString(), Strings(410, 1));
  EXPECT_EQ(count("Init_Feature_Typen"), 1u);
}

}  // namespace
