/*
 * Tests the main window's construction, first show and close against a fresh temporary home
 * folder. Construction alone sets the language, creates the settings and cache folders and copies
 * the shipped data, while the settings files are written only when the window closes. The second
 * test seeds both settings files to show that the language marker, the stored position and the
 * port are read in and written back changed. FrmMainTest installs a CvdeskContext after
 * ContextTest's own set-up, and settings() names the folder both ini files live in.
 */
#include "cvdesk/shell/windows/frm_main.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>
#include <memory>

#include "common/platform/mod_ini.h"
#include "common/platform/known_folders.h"
#include "common/ui/text_table.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "tests/support/test_env.h"

namespace {

class FrmMainTest : public testenv::ContextTest {
 protected:
  // The base set-up runs first, so the context is installed into the environment that ContextTest
  // has just prepared.
  void SetUp() override {
    ContextTest::SetUp();
    install<CvdeskContext>();
  }
  std::string settings() const { return home() + ".config/Korva/KLV/"; }
};

// Nothing is seeded here, so each value checked is the default a first start produces. The
// settings file must not exist after show() but must exist after close(), which pins its writing
// to shutdown.
TEST_F(FrmMainTest, FirstStartInAFreshHome) {
  auto w = std::make_unique<Frm_Main>();
  auto& c = cvdesk::ctx();
  EXPECT_EQ(c.Sprache, 0);
  // With Sprache at 0, Txt(n) must read the same row as Strings(n, 0), so Txt looks up the current
  // language.
  EXPECT_EQ(Txt(198), Strings(198, 0));
  EXPECT_TRUE(is_dir(settings()));
  EXPECT_TRUE(is_dir(home() + ".cache/Korva/Temp"));
  // Every shipped data file is in the shared data folder.
  const QString shipped = QString::fromStdString(known_folders::Shipped_Data_Folder());
  // relativeFilePath keeps subfolders in the name, so a shipped file in a subfolder must sit in
  // the same subfolder of Shared_Data_Path.
  for (QDirIterator it(shipped, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    const QString rel = QDir(shipped).relativeFilePath(it.next());
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(c.Shared_Data_Path) + rel)) << rel.toStdString();
  }

  w->show();
  EXPECT_GE(c.Monitor_Count, 1);
  EXPECT_TRUE(is_dir(home() + "Documents/Korva/Filter"));
  EXPECT_EQ(c.Projektdir, home() + "Documents/Korva/");  // the file dialogs' first folder
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(settings() + "cvdesk_Inits.ini")));

  EXPECT_TRUE(w->close());
  EXPECT_TRUE(c.Prg_Closing);
  const std::string saved = testenv::read_file(settings() + "cvdesk_Inits.ini");
  // rfind with start position 0 can only match at the very beginning, so this is a starts-with
  // check on the saved text.
  EXPECT_EQ(saved.rfind("\"Version\",1\r\n", 0), 0u) << saved;
  EXPECT_EQ(testenv::read_file(settings() + "Inits.ini"), "[Config]\r\nLANGUAGE=de\r\n");
}

TEST_F(FrmMainTest, LanguageMarkerAndGeometryCarryOver) {
  // The marker is written in upper case as FR and is later read back as language 2. KSQFIRST=YES
  // is switched to NO during construction, before the window is shown.
  testenv::write_file(settings() + "inits.ini", "[Setup]\r\nKSQFIRST=YES\r\n[Config]\r\nLANGUAGE=FR\r\n");
  testenv::write_file(settings() + "cvdesk_Inits.ini",
                      "\"Main_Window_Left\",1500\r\n\"Main_Window_Top\",750\r\n\"comport\",\"/dev/ttyACM1\"\r\n");
  auto w = std::make_unique<Frm_Main>();
  auto& c = cvdesk::ctx();
  EXPECT_EQ(c.Sprache, 2);
  EXPECT_EQ(IniRead("Setup", "ksqfirst", c.Inits_Ini_Path, ""), "NO");

  w->show();
  // The stored position is 15 times the pixel position: 1500 and 750 give the top-left corner
  // (100, 50).
  EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(100, 50));
  EXPECT_EQ(c.Comport, "/dev/ttyACM1");
  w->move(40, 20);
  c.Sprache = 1;
  // Moving the window and changing the language before close() shows that both are taken from the
  // live state at shutdown rather than from what was read in.
  EXPECT_TRUE(w->close());
  w.reset();

  const std::string saved = testenv::read_file(settings() + "cvdesk_Inits.ini");
  // The move to (40, 20) is saved as 40 × 15 = 600 and 20 × 15 = 300.
  EXPECT_NE(saved.find("\"Main_Window_Left\",600\r\n\"Main_Window_Top\",300\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\"comport\",\"/dev/ttyACM1\"\r\n"), std::string::npos);
  // Language 1 is written back as "en" in lower case, and the [Setup] section keeps its NO.
  EXPECT_EQ(testenv::read_file(settings() + "inits.ini"), "[Setup]\r\nKSQFIRST=NO\r\n[Config]\r\nLANGUAGE=en\r\n");
}

}  // namespace
