// Start-up and shutdown of the main window.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <functional>

#include "common/cv/cls_CV.h"
#include "common/link/windows/frm_download.h"
#include "common/link/windows/frm_flash.h"
#include "common/cv/cls_undo_coll.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/sstab.h"
#include "common/platform/version.h"
#include "tests/cvdesk/shell/windows/main_window_fixture.h"

namespace {

using StartupTest = MainWindowTest;

// A tool window whose close handler may refuse.
class Tool_Window : public QWidget {
 public:
  // The object name is the one each test passes in. When refuse is set, every close event sent to
  // the window is ignored.
  explicit Tool_Window(const char* name, bool refuse) : refuse_(refuse) { setObjectName(name); }
  // Counts every close event received, whether accepted or refused, so a test can check that
  // shutdown asked this window exactly once.
  int closes = 0;

 protected:
  // Ignoring the event makes QWidget::close() return false and leaves the window shown, which is
  // how a refusing tool window stops the shutdown.
  void closeEvent(QCloseEvent* e) override {
    ++closes;
    if (refuse_) e->ignore();
    else e->accept();
  }

 private:
  bool refuse_;
};

// The major number is printed unpadded, while minor and revision are padded to two digits. A
// three-digit revision such as 123 keeps all three digits.
TEST(VersionString, MajorPlainMinorAndRevisionTwoDigits) {
  EXPECT_EQ(Version_String(1, 24, 7), "1.24.07");
  EXPECT_EQ(Version_String(10, 2, 123), "10.02.123");
  EXPECT_EQ(Version_String(0, 0, 0), "0.00.00");
}

// calls records each init step by name. A "(locked)" suffix marks a step that ran while Event_Lock
// was raised, so only Redraw_CVs and the address calculation run after the lock drops. The lock
// must be back at 0 when loading ends.
TEST_F(StartupTest, LoadRunsInOrderWithTheLockRaisedForTheMainPart) {
  load();
  const std::vector<std::string> expected = {
      "Init_Feature_Typen (locked)",     "Init_Label_Edit_CB (locked)",   "Init_CV_List (locked)",
      "Init_Sample_Grid (locked)",       "Clear_Ferro_Hints (locked)",     "SetSampleEventCaptions (locked)",
      "Redraw_Scripts (locked)",         "Init_Mapping_Controls (locked)", "FillSequenceRandomLists (locked)",
      "FillKeyCombos (locked)",          "Arrange_Legende (locked)",       "Redraw_CVs",
      "Calc_Decoderadresse_from_CV"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(c().Event_Lock, 0);

  EXPECT_EQ(w->windowTitle().toStdString(), "cvdesk (Version " + Program_Version_String() + ")");
  EXPECT_EQ(c().Version_String, Program_Version_String());
  EXPECT_EQ(c().Preamble_Bits, 100);
  EXPECT_EQ(c().Pausenzeit, 50);
  EXPECT_EQ(c().Sound_Buffer_Steps, 4);
  EXPECT_EQ(c().Max_CV, 1024);
  // Load selects the first of the tab control's eight pages.
  EXPECT_EQ(w->SSTab1().currentIndex(), 0);
  EXPECT_EQ(w->SSTab1().count(), 8);
  EXPECT_EQ(control<QLineEdit>("txt_adr")->text(), "3");
  EXPECT_TRUE(control<QRadioButton>("opt_alle_cvs(0)")->isChecked());
  EXPECT_EQ(legend.size(), 4u);
  // The legend has four entries, and the first is row 432 of the text table in the current
  // language.
  EXPECT_EQ(legend[0], Txt(432));
  // The empty project: the CV set 201 on the TR line, nothing loaded.
  EXPECT_EQ(action("mnu_Loks(0)")->text().toStdString(), c().mnu_Loks[0].Caption);
  EXPECT_TRUE(action("mnu_Loks(0)")->isChecked());
  EXPECT_TRUE(action("mnu_decodertyp(0)")->isChecked());
  EXPECT_TRUE(action("mnu_Audio_Filter")->isEnabled());
  EXPECT_TRUE(c().Projektdatei.empty());
  // Entries the settings did not ask for stay hidden.
  for (const char* hidden : {"mnu_export_ksj", "mnu_show_gui", "mnu_ferro_cv_checker", "mnu_lodra_test_cv_read",
                             "mnu_lodra_fahrpult2", "mnu_sprachen"})
    EXPECT_FALSE(action(hidden)->isVisible()) << hidden;
}

TEST_F(StartupTest, SettingsShowTheOptionalMenus) {
  // The settings file holds one quoted key per line, ended by CRLF, with an optional value after a
  // comma. Each key shown here turns on one optional menu entry.
  testenv::write_file(home() + ".config/Korva/KLV/cvdesk_Inits.ini",
                      "\"ShowFerroChecker\"\r\n\"ShowKorvaGUI\"\r\n\"KsjExport\"\r\n\"ExtendedCab\"\r\n\"Sprachen\",#TRUE#\r\n");
  load();
  for (const char* shown : {"mnu_export_ksj", "mnu_show_gui", "mnu_ferro_cv_checker", "mnu_lodra_fahrpult2", "mnu_sprachen"})
    EXPECT_TRUE(action(shown)->isVisible()) << shown;
  // No key in the file asks for this entry, so it stays hidden while the others appear.
  EXPECT_FALSE(action("mnu_lodra_test_cv_read")->isVisible());

  // Every entry the menu bar shows has a caption, in each language.
  std::function<void(const QList<QAction*>&, int)> walk = [&](const QList<QAction*>& entries, int lang) {
    for (QAction* a : entries) {
      if (!a->isVisible() || a->isSeparator()) continue;
      EXPECT_FALSE(a->text().trimmed().isEmpty()) << a->objectName().toStdString() << " language " << lang;
      if (a->menu()) walk(a->menu()->actions(), lang);
    }
  };
  // Each pass switches Sprache and reapplies the texts before walking, so an entry left empty in
  // any of the three languages fails with its name and language.
  for (int lang : {0, 1, 2}) {
    c().Sprache = static_cast<Integer>(lang);
    w->Apply_Main_Texts();
    walk(w->menuBar()->actions(), lang);
  }
  // These expectations run after the loop, when language 2 was the last one applied.
  EXPECT_EQ(action("mnu_export_ksj")->text(), "KSJ exportieren");
  EXPECT_EQ(action("mnu_show_gui")->text(), "KORVA GUI");
  EXPECT_EQ(action("mnu_ferro_cv_checker")->text(), "Ferro CV Checker");
  EXPECT_EQ(action("mnu_sprachen")->text(), "Sprachen");
}

TEST_F(StartupTest, AMissingCvDefinitionFileIsReported) {
  // The window is built without the fixture's load(), so the CV file can be removed before
  // Form_Load reads it.
  w = std::make_unique<Frm_Main>();
  QFile::remove(QString::fromStdString(c().TR_CVs_Path));
  // The OK answer is queued before the message appears, so the message box returns at once instead
  // of blocking the test.
  dialogs().answer_message(ui::MsgResult::OK);
  w->Form_Load();
  ASSERT_EQ(dialogs().records().size(), 1u);
  // The message text is the "cv_definitions_unreadable" text, a newline, then the path that
  // failed.
  EXPECT_EQ(dialogs().records()[0].text, OwnText("cv_definitions_unreadable") + "\n" + c().TR_CVs_Path);
  EXPECT_EQ(dialogs().records()[0].icon, ui::MsgIcon::Critical);
}

TEST_F(StartupTest, LoadedAgainWhileClosingGoesAtOnce) {
  w = std::make_unique<Frm_Main>();
  // With Prg_Closing already set, Form_Load must stop early. The empty Version_String shows that
  // it returned before the version was filled in.
  c().Prg_Closing = true;
  w->Form_Load();
  w->show();
  // settle() lets queued events run, so a close requested during load has taken effect before
  // visibility is checked.
  settle();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(c().Version_String.empty());
}

TEST_F(StartupTest, CloseIsRefusedSilentlyWhileALoadOrACvJobRuns) {
  load();
  const std::string settings = c().Settings_File;
  frm_flash& loading = c().frm_flash_form.instance(w.get());
  Frm_Download& cv_window = c().frm_download.instance(w.get());
  // Pass 0 marks a load as running and pass 1 marks a CV job as active, with the other flag
  // cleared each time. Every pass must refuse the close without setting Prg_Closing, closing
  // either window or writing the settings file.
  for (int busy = 0; busy < 2; ++busy) {
    loading.Flash_Gestartet = busy == 0;
    cv_window.Job_Aktiv = busy == 1;
    EXPECT_FALSE(w->close()) << busy;
    EXPECT_FALSE(c().Prg_Closing);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(c().frm_flash_form.get() && c().frm_download.get());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(settings)));
  }
  // Done: both windows go with the end of the program.
  cv_window.Job_Aktiv = false;
  // Flash_Gestartet was left false by the second pass, so clearing Job_Aktiv leaves nothing busy
  // and the close goes through.
  EXPECT_TRUE(w->close());
  EXPECT_FALSE(c().frm_flash_form.get() || c().frm_download.get());
  // Runs the deletions that closing queued through deferred delete, so they happen before the
  // fixture is torn down.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(StartupTest, AWindowThatRefusesToGoCancelsTheShutdown) {
  load();
  std::vector<bool> aborts;
  // The hook records each change of the DCC abort flag during shutdown.
  w->hooks.Set_DCC_Abort = [&](bool on) { aborts.push_back(on); };
  // Two tool windows are shown, one that accepts closing and one that refuses it.
  auto* willing = new Tool_Window("frm_Doku", false);
  Tool_Window refusing("frm_SMapp", true);
  willing->show();
  refusing.show();
  EXPECT_FALSE(w->close());
  EXPECT_EQ(refusing.closes, 1);
  EXPECT_FALSE(c().Prg_Closing);
  // The abort flag is raised when shutdown starts and lowered again once the refusing window
  // cancels it. The settings file is never written.
  EXPECT_EQ(aborts, (std::vector<bool>{true, false}));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(c().Settings_File)));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(StartupTest, EmptyProjectWithCvEditsEndsWithoutAQuestion) {
  load();
  // A CV write through the undo path marks the project modified. The project file name is still
  // empty, since nothing was loaded.
  SetCVWithUndo(1, 44, false);
  ASSERT_TRUE(c().Project_Modified);
  std::vector<bool> aborts;
  w->hooks.Set_DCC_Abort = [&](bool on) { aborts.push_back(on); };
  auto* tool = new Tool_Window("frm_Doku_FT", false);
  tool->show();
  EXPECT_TRUE(w->close());  // no dialog queued: a question would fail the test
  EXPECT_EQ(tool->closes, 1);
  EXPECT_TRUE(c().Prg_Closing);
  // Both entries are true: the abort flag is raised and, because the shutdown completes, never
  // lowered again.
  EXPECT_EQ(aborts, (std::vector<bool>{true, true}));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(c().Settings_File)));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(StartupTest, ACvChangeReachesTheWindow) {
  load();
  calls.clear();
  bool lokspez_shown = true;
  w->hooks.CV_Lokspez_Anzeige = [&](bool on) { lokspez_shown = on; };
  int rows = 0;
  // Each redraw adds 1 for CV 5 and 100 for any other CV, so a total of 1 proves that exactly one
  // row was redrawn and that it was CV 5.
  w->hooks.Redraw_CV = [&](cls_CV& cv) { rows += cv.Num() == 5 ? 1 : 100; };
  SetCVWithUndo(5, 12, false);
  EXPECT_EQ(rows, 1);
  EXPECT_FALSE(lokspez_shown);
  // Changing CV 5 also runs the function and address updates, in this order.
  EXPECT_EQ(calls, (std::vector<std::string>{"Update_Func", "Update_txt_adr"}));
  calls.clear();
  SetCVWithUndo(8, 1, false);  // never changed
  // The empty list shows that this write triggers none of the window updates.
  EXPECT_TRUE(calls.empty());
}

}  // namespace
