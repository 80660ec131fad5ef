// The missing-samples list that a project load shows through the main window (its long paths read
// whole), and the set-rename dialog.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/platform/twips.h"
#include "sounddesk/editing/windows/frm_sample_fehlen.h"
#include "sounddesk/editing/windows/frm_sample_stats.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "tests/sounddesk/shell/windows/sd_main_helpers.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/caption_fit.h"
#include "tests/support/modal_driver.h"

namespace samples_test {

using testenv::ModalDriver;

// Tests two sample dialogs that run modally. ModalDriver's then callback receives the dialog once
// it is shown, reads or edits its widgets and presses a button by name, after which the opening
// call returns. The first test drives the missing-samples list through the hook the main window
// installs on load, then the statistics window. The second runs the set-rename dialog for a diesel
// set and for a set from DSets.
class SampleDialogsTest : public sdtest::SounddeskTest {};

TEST_F(SampleDialogsTest, TheLoadersListShowsThroughTheMainWindow) {
  sounddesk::Frm_Main w;
  sdtest::Load_Main(w);
  // Load_Main installs the hook that the loader calls.
  ASSERT_TRUE(c().frm_sample_fehlen);
  QStringList shown;
  QRect list, ok;
  ModalDriver modal;
  modal.then([&](QWidget* m) {
    auto* d = static_cast<sounddesk::frm_sample_fehlen*>(m);
    EXPECT_EQ(d->windowTitle(), "Warnung");
    for (int i = 0; i < d->lst_fehlen->count(); ++i) shown << d->lst_fehlen->item(i)->text();
    // A sample's long path reads whole, without a horizontal scroll bar.
    EXPECT_TRUE(testenv::List_Lines_Read_Whole(*d->lst_fehlen));
    // At 9000 by 6000 twips the list is 360 twips narrower and 1890 shorter than the dialog, and
    // OK's top is 1140 above the bottom, centred at 4500.
    d->resize(twips::to_px(9000), twips::to_px(6000));
    list = d->lst_fehlen->geometry();
    ok = d->cmd_ok->geometry();
    ModalDriver::press(d, "cmd_ok");
  });
  const std::string path =
      "/home/someone/Dokumente/Korva/Projekte/Dampflok BR 50 mit Tender und Kohlenkasten/Sounds/Pfeifen und Glocken/"
      "Pfeife lang mit Echo am Tunnel und Bahnhof.wav";
  // Each file is followed by an indented reason line; the list must show all four strings in the
  // given order.
  c().frm_sample_fehlen({"/p/bell.wav", "  Datei nicht vorhanden", path, "  Wav-Datei nicht gefunden!"});
  EXPECT_EQ(shown, (QStringList{"/p/bell.wav", "  Datei nicht vorhanden", QString::fromStdString(path),
                                "  Wav-Datei nicht gefunden!"}));
  EXPECT_EQ(list.width(), twips::to_px(9000 - 360));
  EXPECT_EQ(list.height(), twips::to_px(6000 - 1890));
  EXPECT_EQ(ok.top(), twips::to_px(6000 - 1140));
  // Two pixels allow for rounding in the twip conversion.
  EXPECT_NEAR(ok.center().x(), twips::to_px(4500), 2);
  // Nothing found: no window.
  sounddesk::frm_sample_fehlen::Show_Lines({});

  // The statistics open beside the main window, one window however often asked.
  ASSERT_TRUE(c().Show_Sample_Stats);
  // Asked twice, yet only one statistics window is found among the main window's children, and it
  // takes the main window's height.
  c().Show_Sample_Stats();
  c().Show_Sample_Stats();
  const auto stats = w.findChildren<sounddesk::frm_sample_stats*>();
  ASSERT_EQ(stats.size(), 1);
  EXPECT_TRUE(stats[0]->isVisible());
  EXPECT_EQ(stats[0]->height(), w.height());
  EXPECT_TRUE(c().Show_Loop_Editor);
}

TEST_F(SampleDialogsTest, RenameStoresTheTypedNameAndCancelNothing) {
  c().DiSets[4].NAME = "V 100";
  c().DSets[4].NAME = "BR 50";
  struct Case { bool diesel; const char* typed; const char* button; const char* expected; bool modified; };
  // The third case cancels after typing, so the name stays V 200 from the first case and the
  // project stays unmodified; the second stores an empty name.
  const Case cases[] = {{true, "V 200", "cmd_ok", "V 200", true},
                        {false, "", "cmd_ok", "", true},
                        {true, "x", "cmd_cancel", "V 200", false}};
  for (const Case& k : cases) {
    // Reset before each case so the flag reflects only that dialog's outcome.
    c().Project_Modified = false;
    QString before;
    ModalDriver modal;
    modal.then([&](QWidget* m) {
      auto* d = static_cast<sounddesk::frm_set_umbenennen*>(m);
      before = d->txt_set_name->text();
      d->txt_set_name->setText(k.typed);
      ModalDriver::press(d, k.button);
    });
    sounddesk::frm_set_umbenennen::Rename(4, k.diesel);
    EXPECT_EQ(k.diesel ? c().DiSets[4].NAME : c().DSets[4].NAME, k.expected) << k.typed;
    EXPECT_EQ(c().Project_Modified, k.modified) << k.typed;
  }
}

}  // namespace samples_test
