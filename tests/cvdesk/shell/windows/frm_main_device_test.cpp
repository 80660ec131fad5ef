// End to end, as a user would: a package opened in the main window, loaded into the simulated
// decoder with Ctrl+Alt+X, and the CV entries of the device menu, through the real serial control
// on pseudo-terminals, on the real clock.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>

#include "common/cv/cls_undo_coll.h"
#include "common/cv/cv_address.h"
#include "common/cv/cv_keys.h"
#include "common/cv/mod_decodertypen.h"
#include "common/link/flash_package.h"
#include "common/link/windows/frm_comm.h"
#include "common/link/windows/frm_download.h"
#include "common/link/windows/frm_flash.h"
#include "common/platform/serial_control.h"
#include "common/link/port_messages.h"
#include "common/platform/sleep_inhibitor.h"
#include "common/project/cls_Sets_Coll.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/cv_page.h"
#include "cvdesk/cvpage/windows/cv_page_wiring.h"
#include "cvdesk/shell/device_ports.h"
#include "tests/common/link/download_driver.h"
#include "tests/common/project/cvset_package.h"
#include "tests/common/project/image_composer.h"
#include "tests/cvdesk/shell/windows/main_window_fixture.h"
#include "tools/devsim/cv_device.h"
#include "tools/devsim/loading_device.h"
#include "tools/devsim/pty_server.h"
#include "tests/support/pty_device.h"

namespace {

TEST(DevicePorts, RecognisedByTheirDescriptiveNames) {
  const std::vector<Port_Entry> ports = {{"/dev/a", ""}, {"/dev/b", "Palo3 x"}, {"/dev/c", "Korva Lodra"}};
  EXPECT_EQ(FindDevicePortByName(ports), "/dev/b");  // the first match wins
  EXPECT_EQ(FindDevicePortByName({{"/dev/a", "usb korva device"}}), "/dev/a");
  EXPECT_EQ(FindDevicePortByName({{"/dev/a", ""}, {"/dev/b", "Modem"}}), "");
  EXPECT_TRUE(CheckStoredPort("/dev/b", ports));
  EXPECT_FALSE(CheckStoredPort("/dev/x", ports));
  EXPECT_FALSE(CheckStoredPort("", {{"", ""}}));
  EXPECT_TRUE(Is_Cab_Port("/dev/b", ports));
  EXPECT_FALSE(Is_Cab_Port("/dev/a", ports));
  EXPECT_FALSE(Is_Cab_Port("/dev/x", ports));
}

class DeviceMenuTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    platform::set_sleep_inhibitor(std::make_shared<platform::RecordingSleepInhibitor>());
  }
  void TearDown() override {
    w.reset();
    servers.clear();
    unsetenv("EXTRA_SERIAL_PORTS");
    serial::set_port_source(nullptr);
    platform::set_sleep_inhibitor(nullptr);
    MainWindowTest::TearDown();
  }

  // A simulated device on a pseudo-terminal with that descriptive name.
  devsim::PtyServer& serve(std::shared_ptr<devsim::DeviceModel> device, const std::string& name,
                           const std::string& description, bool paced = false) {
    servers.push_back(testenv::start_pty(device, tmp(), testenv::pty_options(name, description, paced), false));
    if (!servers.back()) throw std::runtime_error("simulator did not start");
    return *servers.back();
  }
  // The device behind a Lodra on the port the program found before, over the rails; the project
  // loaded.
  void serve_found_lodra(std::shared_ptr<devsim::DeviceModel> device) {
    const std::string link = serve(device, "ttyCV", "Korva Lodra").link_path();
    publish_ports();
    load();
    c().SUSI_Aktiv = false;
    c().Comport = link;
    c().com_seached = true;
  }
  // The ports the program sees: two that are no update device (one without a name), then the
  // simulated ones.
  void publish_ports() {
    testenv::write_file(tmp() + "ttyNONAME", "");
    testenv::write_file(tmp() + "ttyMODEM", "");
    std::string extra = tmp() + "ttyNONAME=;" + tmp() + "ttyMODEM=Some Modem";
    for (const auto& s : servers) extra += ";" + s->extra_ports_entry();
    setenv("EXTRA_SERIAL_PORTS", extra.c_str(), 1);
  }

  // Opens a package of the start-up project on the given line, as the user would.
  std::string open_package(bool tr) {
    if (!tr) Akt_Project().CDecoder.set_Flashtyp(2);
    const std::string path = tmp() + (tr ? "tr.ksq" : "tq.ksq");
    EXPECT_TRUE(cvdesk::Ksq_File().Save_ksq_file(path));
    w->OpenProject(path);
    EXPECT_TRUE(cvdesk::Ksq_File().Project_loaded);
    return path;
  }

  // Ctrl+Alt+X, then the loading window's run up to its end.
  frm_flash& sound_load() {
    press(key_target(), Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
    frm_flash* f = c().frm_flash_form.get();
    EXPECT_NE(f, nullptr);
    if (!f) throw std::runtime_error("no loading window");
    ticks::wait_until([&] { return f->Display.Lab_FS == "Fertig" && !f->Flash_Gestartet; }, 12000);
    return *f;
  }

  // The decoder holds the temporary package's image and CVs.
  void decoder_holds_the_package(devsim::LoadingDevice& device) {
    devlink::LoadPackage pkg;
    ASSERT_TRUE(pkg.Open(c().Temp_Project_Path));
    std::lock_guard<std::recursive_mutex> lock(device.mutex());
    const auto& file = pkg.Bytes();
    for (long i = 0; i < pkg.Flash_Len; ++i)
      ASSERT_EQ(device.decoder.read_flash(static_cast<std::size_t>(i)), file[pkg.Flash_Start + i]) << "byte " << i;
    for (long i = 0; i < pkg.CV_Anzahl; ++i) {
      const auto e = pkg.CV_Entry(i);
      if (e.Address == 6 || e.Address == 7) continue;  // version and maker stay the decoder's
      ASSERT_EQ(device.decoder.read_cv(e.Address + 1), e.Value) << "CV " << e.Address + 1;
      ASSERT_EQ(e.Value, Akt_Project().CV(e.Address + 1)) << "CV " << e.Address + 1;
    }
  }

  // A TR decoder behind the newer update device.
  static std::shared_ptr<devsim::LoadingDevice> tr_decoder() {
    auto device = std::make_shared<devsim::LoadingDevice>(devsim::DeviceKind::Lodra);
    device->decoder.set_manufacturer(13);
    device->decoder.type_id = 0;
    device->decoder.cv[249] = 0;
    device->decoder.set_version(4, 229);
    return device;
  }
  // Two of them, each on a port whose name says it is the maker's; the window loaded, SUSI on and
  // the project of a TR decoder open. The links are the ports' in the order the program lists them.
  std::vector<std::shared_ptr<devsim::LoadingDevice>> two_update_devices(std::vector<std::string>& links) {
    std::vector<std::shared_ptr<devsim::LoadingDevice>> devices = {tr_decoder(), tr_decoder()};
    links = {serve(devices[0], "ttyLODRA1", "Korva Lodra 1").link_path(),
             serve(devices[1], "ttyLODRA2", "Korva Lodra 2").link_path()};
    publish_ports();
    load();
    c().Device = 3;
    c().SUSI_Aktiv = true;
    open_package(true);
    return devices;
  }
  // What reached a device: its erases and the number of pages it got frames for.
  static std::pair<int, std::size_t> heard(devsim::LoadingDevice& device) {
    std::lock_guard<std::recursive_mutex> lock(device.mutex());
    return {device.erases, device.page_frames.size()};
  }

  // A TR decoder behind the newer update device on a port of that descriptive name; the window
  // loaded, SUSI on and no port chosen yet.
  std::shared_ptr<devsim::LoadingDevice> susi_tr_decoder(const std::string& description, std::string& link) {
    auto device = tr_decoder();
    link = serve(device, "ttyLODRA", description).link_path();
    publish_ports();
    load();
    c().Device = 3;
    c().SUSI_Aktiv = true;
    c().Comport.clear();
    return device;
  }

  // The CV page as the program wires it (the fixture's counters stand in for it), shown.
  Cv_Page& real_cv_page() {
    Attach_CV_Page(*w);
    w->hooks.Init_CV_List();
    w->SSTab1().setCurrentIndex(0);
    w->SSTab1_Click(0);
    return *c().CV_Page;
  }
  // The value each row of the page's list shows, by CV number.
  static std::map<Long, int> shown_values(const Cv_Page& page) {
    std::map<Long, int> shown;
    for (int i = 0; i < page.lvw_cvs->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* row = page.lvw_cvs->topLevelItem(i);
      shown[row->data(0, Qt::UserRole).toString().toLong()] = row->text(1).toInt();
    }
    return shown;
  }

  std::vector<std::unique_ptr<devsim::PtyServer>> servers;
};

TEST_F(DeviceMenuTest, SusiLoadOfATrProjectFindsThePortByItsName) {
  std::string link;
  auto device = susi_tr_decoder("Korva Lodra", link);
  open_package(true);
  SetCVWithUndo(3, 21, false);

  frm_flash& f = sound_load();
  EXPECT_EQ(c().Comport, link);
  EXPECT_EQ(f.Display.List1.last(), "Fertig");
  EXPECT_TRUE(f.Write_via_SUSI);
  decoder_holds_the_package(*device);
  EXPECT_EQ(device->decoder.read_cv(3), 21);
}

// The user chose the second of two update devices in the settings: the SUSI load goes there, and
// the choice stays.
TEST_F(DeviceMenuTest, SusiLoadGoesToThePortTheUserChoseAndKeepsIt) {
  std::vector<std::string> links;
  auto devices = two_update_devices(links);
  choose_port_in_settings("Korva Lodra 2");
  ASSERT_EQ(c().Comport, links[1]);

  frm_flash& f = sound_load();
  EXPECT_EQ(f.Display.List1.last(), "Fertig");
  EXPECT_TRUE(f.Write_via_SUSI);
  EXPECT_EQ(c().Comport, links[1]);
  decoder_holds_the_package(*devices[1]);
  EXPECT_EQ(heard(*devices[0]), (std::pair<int, std::size_t>{0, 0}));
}

// No port is stored, or the stored one is gone: the names are scanned, and the first update
// device found is loaded and stored.
TEST_F(DeviceMenuTest, SusiLoadScansTheNamesWhenTheStoredPortIsGone) {
  std::vector<std::string> links;
  auto devices = two_update_devices(links);
  c().Comport = tmp() + "ttyGONE";

  frm_flash& f = sound_load();
  EXPECT_EQ(f.Display.List1.last(), "Fertig");
  EXPECT_EQ(c().Comport, links[0]);
  decoder_holds_the_package(*devices[0]);
  EXPECT_EQ(heard(*devices[1]), (std::pair<int, std::size_t>{0, 0}));
}

TEST_F(DeviceMenuTest, OnePressLoadsOnceAlsoWhenThePortSearchOpens) {
  // A name without the maker's words: the port search has to find the device.
  std::string link;
  auto device = susi_tr_decoder("USB Serial", link);
  open_package(true);
  int searches = 0;
  QObject::connect(&cvdesk::comm_window(), &QDialog::finished, [&searches] { ++searches; });
  // The press lands on a control that leaves the key to its parents, as a click on it leaves it.
  auto* option = control<QWidget>("opt_alle_cvs(1)");
  option->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), option);

  frm_flash& f = sound_load();
  settle();
  EXPECT_EQ(searches, 1);
  EXPECT_EQ(c().Comport, link);
  EXPECT_EQ(f.Display.List1.last(), "Fertig");
  decoder_holds_the_package(*device);
  std::lock_guard<std::recursive_mutex> lock(device->mutex());
  EXPECT_EQ(device->erases, 1);
}

TEST_F(DeviceMenuTest, ValuesAtCvsTheTableLacksTravelFromAPackageIntoTheDecoder) {
  std::string link;
  auto device = susi_tr_decoder("Korva Lodra", link);

  // A package made elsewhere: values at CVs the table lacks in its CV-set block (base set and loco
  // set 1) and in its CV list.
  const std::vector<std::pair<Long, Integer>> base = {{3, 21}, {10, 5}, {1024, 77}}, loco = {{26, 8}},
                                              list = {{49, 66}, {1024, 77}};
  cls_Sets_Coll sets;
  sets.Add_CVSet("Set0", 8, 8, 0);
  sets.Add_CVSet("Set1", 265, 1, 1);
  for (const auto& [n, v] : base) (*sets.begin())->Add_CV(n, v);
  for (const auto& [n, v] : loco) (*std::next(sets.begin()))->Add_CV(n, v);
  composer::Package pkg = Package_With_CV_Sets(sets);
  for (const auto& [n, v] : list)
    pkg.cv_list.push_back({static_cast<std::uint8_t>((n - 1) >> 8), static_cast<std::uint8_t>((n - 1) & 0xFF),
                           static_cast<std::uint8_t>(v)});
  const std::string elsewhere = tmp() + "elsewhere.ksq";
  const composer::Bytes file = composer::compose_package(pkg);
  testenv::write_file(elsewhere, std::string(file.begin(), file.end()));

  // Opened, saved under another name, opened again and loaded.
  w->OpenProject(elsewhere);
  ASSERT_TRUE(cvdesk::Ksq_File().Project_loaded);
  for (Long n : {10, 26, 49, 1024}) ASSERT_FALSE(Akt_Project().CVC.Find(n)) << n;
  const std::string saved = tmp() + "saved.ksq";
  dialogs().answer_save(saved);
  ASSERT_TRUE(w->SaveProject(true, "", false));
  w->OpenProject(saved);
  ASSERT_EQ(cvdesk::Ksq_File().Active_Filename, saved);
  frm_flash& f = sound_load();
  EXPECT_EQ(f.Display.List1.last(), "Fertig");
  std::lock_guard<std::recursive_mutex> lock(device->mutex());
  for (const auto& [n, v] : {std::pair<int, int>{3, 21}, {10, 5}, {26, 8}, {49, 66}, {1024, 77}})
    EXPECT_EQ(device->decoder.read_cv(n), v) << "CV " << n;
}

TEST_F(DeviceMenuTest, RailLoadOfATqProjectUsesTheStoredPortAndRefusesToCloseMeanwhile) {
  auto device = std::make_shared<devsim::LoadingDevice>(devsim::DeviceKind::Palo3);
  device->decoder.set_manufacturer(13);
  device->decoder.type_id = 160;
  device->decoder.protocol_version = 1;
  device->decoder.set_version(5, 1);
  const std::string link = serve(device, "ttyPALO", "Palo3 cab", true).link_path();
  publish_ports();
  load();
  c().Device = 3;
  c().SUSI_Aktiv = false;
  c().Comport = link;
  open_package(false);
  if (!Akt_Project().TQ_Kompatibel) dialogs().answer_message(ui::MsgResult::Yes);

  // While the paced load runs (inside the loading window's own waits), the user tries to close
  // the program and presses Ctrl+Alt+X again.
  bool tried = false, closed = true, closing = true, temp_kept = false;
  QTimer meanwhile;
  QObject::connect(&meanwhile, &QTimer::timeout, [&] {
    frm_flash* running = c().frm_flash_form.get();
    if (tried || !running || !running->Flash_Gestartet) return;
    tried = true;
    closed = w->close();
    closing = c().Prg_Closing;
    const std::string temp = testenv::read_file(c().Temp_Project_Path);
    const Byte cv3 = Akt_Project().CV(3);
    SetCVWithUndo(3, 99, false);
    w->mnu_lodra_load_sound_Click();
    temp_kept = testenv::read_file(c().Temp_Project_Path) == temp;
    SetCVWithUndo(3, cv3, false);
  });
  meanwhile.start(20);
  press(key_target(), Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
  frm_flash* f = c().frm_flash_form.get();
  ASSERT_NE(f, nullptr);
  ticks::wait_until([&] { return f->Display.Lab_FS == "Fertig" && !f->Flash_Gestartet; }, 60000);
  meanwhile.stop();
  ASSERT_TRUE(tried);
  EXPECT_FALSE(closed);  // refused silently: no question was asked
  EXPECT_FALSE(closing);
  EXPECT_TRUE(temp_kept);
  EXPECT_FALSE(f->Write_via_SUSI);
  EXPECT_EQ(c().Comport, link);
  EXPECT_EQ(f->Display.List1.last(), "Fertig");
  decoder_holds_the_package(*device);
  std::lock_guard<std::recursive_mutex> lock(device->mutex());
  EXPECT_EQ(device->erases, 1);
}

TEST_F(DeviceMenuTest, CvEntriesReadTheDecoderAndIdentifyIt) {
  constexpr int kTypeTR = 5;
  auto device = std::make_shared<devsim::CvDevice>(devsim::DeviceKind::Lodra);
  auto& d = device->decoder;
  d.type_id = kTypeTR;
  d.protocol_version = 1;
  for (int n = 1; n <= 1024; ++n) d.cv[n - 1] = static_cast<std::uint8_t>((n * 7 + 3) % 256);
  d.cv[30] = 0;
  d.cv[31] = 1;
  d.set_manufacturer(13);
  d.set_version(4, 229);
  serve_found_lodra(device);

  // The user answers the CV window with OK once its job has ended.
  QTimer ok_when_done;
  QObject::connect(&ok_when_done, &QTimer::timeout, [&] {
    Frm_Download* f = c().frm_download.get();
    if (f && f->isVisible() && f->Download_Gestartet && !f->Job_Aktiv) f->findChild<QPushButton*>("Command2")->click();
  });
  ok_when_done.start(20);

  calls.clear();
  w->mnu_lodra_Typ_Click();
  ASSERT_NE(c().frm_download.get(), nullptr);
  EXPECT_FALSE(c().frm_download.get()->User_Abbruch);
  DecoderTypeInfo(kTypeTR);  // what the table says of this type
  const Long family = c().Decoderfamilie;
  const Integer variant = c().Decoder_Variante;
  EXPECT_GT(variant, 0);
  EXPECT_NE(static_cast<Long>(variant), family);  // the family is not replaced by the variant
  c().Decoderfamilie = 99;
  c().Decoder_Variante = 0;
  w->mnu_lodra_Typ_Click();
  EXPECT_EQ(c().Decoderfamilie, family);
  EXPECT_EQ(c().Decoder_Variante, variant);
  EXPECT_TRUE(calls.empty());

  // Read CVs from decoder: the project's CVs take the decoder's values.
  w->mnu_lodra_load_cvs_Click();
  EXPECT_FALSE(c().frm_download.get()->User_Abbruch);
  EXPECT_EQ(calls, (std::vector<std::string>{"Redraw_CVs", "Update_txt_adr"}));
  int compared = 0;
  for (Long n = 1; n <= 1024; ++n) {
    if (n == 7 || n == 8 || n == 31 || n == 32 || n == 65 || (n >= 250 && n <= 253)) continue;
    if (!Akt_Project().CVC.CVExists(cvkeys::Key(n))) continue;
    ASSERT_EQ(Akt_Project().CV(n), (n * 7 + 3) % 256) << "CV " << n;
    ++compared;
  }
  EXPECT_GT(compared, 500);
  ok_when_done.stop();
}

// A read the user stops part way closes its window; the page and its address box show what the
// project took over, and one message says how many CVs that were.
TEST_F(DeviceMenuTest, AStoppedCvReadSaysWhatItTookOver) {
  auto device = std::make_shared<devsim::CvDevice>(devsim::DeviceKind::Lodra);
  device->decoder.type_id = 5;
  device->decoder.protocol_version = 1;
  device->decoder.set_manufacturer(13);
  device->decoder.set_version(4, 229);
  serve_found_lodra(device);
  // The read selects the page CV 31 = 0, CV 32 = 1 before it reads them: the project holds others.
  SetCVWithUndo(31, 9, false);
  SetCVWithUndo(32, 9, false);
  Cv_Page& page = real_cv_page();
  // Elsewhere the decoder holds one more than the page shows: every CV taken shows a new value.
  const std::map<Long, int> before = shown_values(page);
  ASSERT_GT(before.size(), 100u);
  const auto decoder_value = [&before](Long n) { return n == 31 ? 0 : n == 32 ? 1 : (before.at(n) + 1) & 0xFF; };
  {
    std::lock_guard<std::recursive_mutex> lock(device->mutex());
    for (const auto& [n, v] : before)
      if (n <= 1024 && n != 7 && n != 8) device->decoder.cv[static_cast<std::size_t>(n - 1)] = static_cast<std::uint8_t>(decoder_value(n));
  }
  const QString address_before = page.txt_adr->text();
  QTimer stop;
  stop_read_once_served(stop, [this] { return c().frm_download.get(); }, *device, 30);  // well into the CVs
  dialogs().answer_message(ui::MsgResult::OK);
  calls.clear();
  w->mnu_lodra_load_cvs_Click();
  Frm_Download* f = c().frm_download.get();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->User_Abbruch);
  EXPECT_TRUE(f->Read_Stopped);
  EXPECT_GT(f->CVs_Taken, 0);
  EXPECT_LT(f->CVs_Taken, 1000);
  ASSERT_FALSE(dialogs().records().empty());
  EXPECT_EQ(dialogs().records().back().text, devlink::link_message("link_read_partial", {std::to_string(f->CVs_Taken)}));

  const std::map<Long, int> after = shown_values(page);
  ASSERT_EQ(after.size(), before.size());
  long taken = 0;
  for (const auto& [n, v] : after) {
    EXPECT_EQ(v, Akt_Project().CVC.Wert(n)) << "CV " << n;
    if (v == before.at(n)) continue;
    EXPECT_EQ(v, decoder_value(n)) << "CV " << n;
    ++taken;
  }
  EXPECT_EQ(taken, f->CVs_Taken);
  const std::optional<Long> address = cvaddr::Shown_Address();
  ASSERT_TRUE(address);
  EXPECT_NE(QString::number(*address), address_before);
  EXPECT_EQ(page.txt_adr->text(), QString::number(*address));
}

}  // namespace

namespace {

// A machine without serial ports.
class NoPorts : public serial::PortSource {
 public:
  std::vector<serial::PortInfo> list() override { return {}; }
  std::unique_ptr<serial::Endpoint> open(const std::string& path, const serial::LineSettings&,
                                         serial::OpenError* error) override {
    if (error) *error = serial::OpenError{serial::OpenFailure::NotFound, "no such port: " + path};
    return nullptr;
  }
};

TEST_F(DeviceMenuTest, SusiLoadWithoutAPortStartsNothing) {
  serial::set_port_source(std::make_shared<NoPorts>());
  load();
  c().Device = 3;
  c().SUSI_Aktiv = true;
  c().Comport.clear();
  open_package(true);
  // The search window runs its first cycle, finds nothing and closes itself.
  w->mnu_lodra_load_sound_Click();
  EXPECT_TRUE(c().com_seached);
  EXPECT_TRUE(c().Comport.empty()) << c().Comport;
  EXPECT_EQ(c().frm_flash_form.get(), nullptr);
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(c().Temp_Project_Path)));
}

TEST_F(DeviceMenuTest, CabEntryRecognisesTheCabPortAndOpensTheCab) {
  testenv::write_file(tmp() + "ttyCAB", "");
  setenv("EXTRA_SERIAL_PORTS", (tmp() + "ttyCAB=Palo3 cab").c_str(), 1);
  load();
  std::vector<Integer> cabs;
  w->hooks.Open_Cab = [&](Integer address) { cabs.push_back(address); };
  c().Comport = tmp() + "ttyCAB";
  c().Lok_Adresse = 1234;
  press(key_target(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(c().Lodra_Aktiv);
  EXPECT_TRUE(c().com_seached);
  c().ExtendedCab = true;
  action("mnu_lodra_fahrpult")->trigger();
  EXPECT_EQ(cabs, (std::vector<Integer>{1234, 3}));

  // Palo3 or Updra chosen: only with Lodra.
  c().Device = 2;
  dialogs().answer_message(ui::MsgResult::OK);
  w->mnu_lodra_fahrpult2_Click();
  EXPECT_EQ(dialogs().records().back().text, Txt(328));
  EXPECT_EQ(cabs.size(), 2u);
}

}  // namespace
