// As a new user meets the settings and the language tool: a fresh home, the update device
// simulated on a pty ("Korva Lodra"), cvdesk's settings dialog from its menu, the device chosen
// and detected, the test sound, English; then the language window: a CV text edited and saved,
// the text table exported and imported; finally the settings the program writes when it ends.
// Through the real serial control on the real clock.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include "common/link/windows/frm_comm.h"
#include "common/platform/audio_out.h"
#include "common/platform/serial_control.h"
#include "common/ui/text_table.h"
#include "cvdesk/shell/windows/frm_Settings.h"
#include "cvdesk/shell/windows/frm_sprachen.h"
#include "tests/cvdesk/cvpage/cv_page_fixture.h"
#include "tests/support/extra_ports_only.h"
#include "tests/support/modal_driver.h"
#include "tests/support/pty_device.h"
#include "tools/devsim/cv_device.h"

namespace cvpage_test {
namespace {

class SettingsStory : public CvPageTest {
 protected:
  void SetUp() override {
    CvPageTest::SetUp();
    serial::set_port_source(std::make_shared<testenv::ExtraPortsOnly>());
    device = std::make_shared<devsim::CvDevice>(devsim::DeviceKind::Lodra);
    simulator = testenv::start_pty(device, tmp(), testenv::pty_options("update-lodra", "Korva Lodra"));
    ASSERT_NE(simulator, nullptr);
    for (const auto& p : serial::list_ports())
      if (p.description == "Korva Lodra") port = p.path;
    ASSERT_FALSE(port.empty());
  }
  void TearDown() override {
    host.reset();
    simulator.reset();
    unsetenv("EXTRA_SERIAL_PORTS");
    serial::set_port_source(nullptr);
    CvPageTest::TearDown();
  }

  std::vector<std::string> table() const {
    std::vector<std::string> t;
    for (int lang = 0; lang < 3; ++lang)
      for (int row = 0; row < kTextRows; ++row) t.push_back(Strings(row, lang));
    return t;
  }

  std::shared_ptr<devsim::CvDevice> device;
  std::unique_ptr<devsim::PtyServer> simulator;
  std::string port;
};

TEST_F(SettingsStory, ANewUserSetsUpTheDeviceSoundAndLanguageAndEditsTexts) {
  // The language tool is in the menu only when the settings file names it; nothing else is set.
  testenv::write_file(home() + ".config/Korva/KLV/cvdesk_Inits.ini", "\"Sprachen\",#TRUE#\r\n");
  load_window();
  ASSERT_TRUE(c->Comport.empty());
  ASSERT_EQ(c->Device, 0);
  ASSERT_NE(page, nullptr);
  const bool sound_device = !audio_out::audio_backend().devices().empty();

  // ---- Options > Settings ----
  cvdesk::comm_window().Autoclose = true;
  QStringList ports, search_lines;
  std::string sound_result;
  QColor sound_colour;
  bool chose_lodra = false, detected_lodra = false;
  QString english_caption;
  testenv::ModalDriver modal(30000);
  modal.then([&](QWidget* w) {
    auto* d = static_cast<frm_Settings*>(w);
    for (int i = 0; i < d->combo_com->count(); ++i) ports << d->combo_com->itemText(i);
    const int korva = d->combo_com->findText("Korva Lodra");
    d->combo_com->setCurrentIndex(korva);
    emit d->combo_com->activated(korva);
    chose_lodra = d->Opt_Device[2]->isChecked() && c->Device == 3 && c->Lodra_Aktiv;
    c->Lodra_Aktiv = false;
    d->cmd_search->click();  // the port search, until the user presses its button
    detected_lodra = d->combo_com->currentText() == "Korva Lodra" && d->Opt_Device[2]->isChecked();
    d->cmd_test->click();
    sound_result = d->lab_err->text().toStdString();
    sound_colour = d->lab_err->palette().color(QPalette::WindowText);
    d->Combo_lan->setCurrentIndex(1);
    english_caption = d->Label1->text();
    d->btn_ok->click();
  });
  modal.then([&](QWidget* w) {
    // The search window: once its first search has ended, OK.
    auto* timer = new QTimer(w);
    QObject::connect(timer, &QTimer::timeout, w, [w, timer, &search_lines] {
      auto* ok = w->findChild<QPushButton*>("cmd_ok");
      if (ok->text().toStdString() == Txt(477)) return;
      timer->stop();
      auto* list = w->findChild<QListWidget*>("List1");
      for (int i = 0; i < list->count(); ++i) search_lines << list->item(i)->text();
      ok->click();
    });
    timer->start(20);
  });
  host->findChild<QAction*>("mnu_settings")->trigger();
  EXPECT_EQ(modal.acted(), 2);
  EXPECT_TRUE(ports.contains("Korva Lodra"));
  EXPECT_TRUE(chose_lodra);
  EXPECT_FALSE(cvdesk::comm_window().Autoclose);
  EXPECT_TRUE(search_lines.filter(" - Lodra/Palo3").size() == 1) << search_lines.join("|").toStdString();
  EXPECT_EQ(c->Comport, port);
  EXPECT_TRUE(c->Lodra_Aktiv);
  EXPECT_TRUE(c->com_seached);
  EXPECT_TRUE(detected_lodra);
  if (sound_device) {
    EXPECT_EQ(sound_result, "OK");
  } else {
    EXPECT_EQ(sound_result, Strings(474, 0));
    EXPECT_EQ(sound_colour, QColor(255, 0, 0));
  }
  EXPECT_EQ(english_caption, "COMM port:");
  EXPECT_EQ(c->Sprache, 1);
  EXPECT_EQ(host->findChild<QMenu*>("mnu_datei")->title(), "File");
  EXPECT_EQ(c->Device, 3);

  // ---- Windows > Sprachen: CV 29's English info ----
  QAction* sprachen = host->findChild<QAction*>("mnu_sprachen");
  ASSERT_TRUE(sprachen->isVisible());
  sprachen->trigger();
  frm_sprachen* f = c->Frm_Sprachen.get();
  ASSERT_NE(f, nullptr);
  click_row(29);
  ASSERT_EQ(f->lab_CVinfo->text(), "CV 29");
  f->txt_cvtexte[1]->setText(f->txt_cvtexte[1]->text() + " (mine)");
  EXPECT_EQ(row(29)->text(2), f->txt_cvtexte[1]->text());
  ASSERT_EQ(c->TR_CVs_Path, c->Shared_Data_Path + "TR_CVs.csv");
  f->Command1->click();
  EXPECT_NE(testenv::read_file(c->TR_CVs_Path).find(" (mine)\""), std::string::npos);

  // The text table out to the desktop and back.
  const auto before = table();
  dialogs().answer_message(ui::MsgResult::OK);
  f->cmd_export->click();
  EXPECT_FALSE(testenv::read_file(c->Desktop_Path + "Export.txt").empty());
  f->cmd_import->click();
  EXPECT_EQ(table(), before);

  // ---- the program ends ----
  dialogs().answer_message(ui::MsgResult::No);  // the CV texts were saved already
  ASSERT_TRUE(host->close());
  const std::string settings = testenv::read_file(c->Settings_File);
  EXPECT_NE(settings.find("\"comport\",\"" + port + "\"\r\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("\"Device\",3\r\n"), std::string::npos);
  EXPECT_NE(settings.find(std::string("\"card_index\",") + (sound_device ? "1" : "0") + "\r\n"), std::string::npos);
  EXPECT_NE(testenv::read_file(c->Inits_Ini_Path).find("LANGUAGE=en"), std::string::npos);
  EXPECT_EQ(dialogs().pending(), 0u);
}

}  // namespace
}  // namespace cvpage_test
