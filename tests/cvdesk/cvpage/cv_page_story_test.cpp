// The CV page as a new user meets it: the start-up project with the shipped CV table, a search
// typed into the list, a value, bits and an address changed, the CVs exported and imported into
// another project, copied to the clipboard and pasted back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>

#include "common/link/windows/frm_download.h"
#include "common/platform/context.h"
#include "common/platform/mod_zwischenablage.h"
#include "common/project/cls_project.h"
#include "common/ui/windows/sstab.h"
#include "common/ui/windows/cls_CV_List.h"
#include "common/ui/windows/cv_page.h"
#include "common/ui/windows/frm_export_CVs.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"
#include "tests/cvdesk/cvpage/cv_page_fixture.h"
#include "tools/devsim/cv_device.h"
#include "tools/devsim/pty_server.h"
#include "tests/support/pty_device.h"

namespace cvpage_test {
namespace {

class CvPageStoryTest : public CvPageTest {
 protected:
  Byte cv_of(Long n) { return P().CV(n); }
};

TEST_F(CvPageStoryTest, SearchEditExportImportCopyAndPaste) {
  load_window();
  ASSERT_NE(page, nullptr);
  c->Sprache = 1;  // an English-speaking user
  host->SSTab1_Click(0);
  EXPECT_GT(rows().size(), 500) << "the shipped table is listed";

  // "vol" typed into the list: the first letter moves to the filter box, the rest follows there.
  focus(page->lvw_cvs);
  type(page->lvw_cvs, "v");
  ASSERT_EQ(QApplication::focusWidget(), page->txt_filter);
  type(page->txt_filter, "ol");
  EXPECT_EQ(text("txt_filter"), "vol");
  const QStringList found = rows();
  EXPECT_TRUE(found.contains("514"));
  EXPECT_LT(found.size(), 200);
  for (const QString& n : found) EXPECT_TRUE(P().CVC.Find(n.toInt())) << n.toStdString();

  click_row(514);
  focus(page->txt_cv_wert);
  page->txt_cv_wert->selectAll();
  type(page->txt_cv_wert, "12");
  EXPECT_EQ(cv_of(514), 12);

  // Bits of CV 29 through the number box.
  focus(page->txt_cv_nummer);
  page->txt_cv_nummer->selectAll();
  type(page->txt_cv_nummer, "29");
  page->chk_CV_Bit[0]->click();
  EXPECT_EQ(cv_of(29), 7);

  // A long address.
  focus(page->txt_adr);
  page->txt_adr->selectAll();
  type(page->txt_adr, "1000\r");
  EXPECT_EQ(cv_of(17), 195);
  EXPECT_EQ(cv_of(18), 232);
  EXPECT_EQ(cv_of(29), 39);

  // Export, then import into a new project.
  const std::string csv = tmp() + "my.csv";
  dialogs().answer_save(csv);
  host->findChild<QAction*>("mnu_export_cv")->trigger();
  host->NewEmptyProject();
  EXPECT_EQ(cv_of(514), 0);
  EXPECT_EQ(text("txt_adr"), "3");
  dialogs().answer_open(csv);
  host->findChild<QAction*>("mnu_import_cv")->trigger();
  EXPECT_EQ(cv_of(514), 12);
  EXPECT_EQ(cv_of(29), 39);
  EXPECT_EQ(text("txt_adr"), "1000");
  EXPECT_NE(host->windowTitle().toStdString().find(csv), std::string::npos);

  // Copy the changed CVs as pairs, start afresh, paste them back.
  host->findChild<QAction*>("mnu_export_cv_clip")->trigger();
  frm_export_CVs* clip = c->Frm_Export_CVs.get();
  ASSERT_NE(clip, nullptr);
  clip->opt_format[3]->setChecked(true);
  clip->cmd_export->click();
  const std::string copied = Get_Clipboard_Text(0);
  EXPECT_NE(copied.find("514,12\r\n"), std::string::npos);
  host->NewEmptyProject();
  EXPECT_EQ(cv_of(514), 0);
  host->findChild<QAction*>("mnu_pop_CV_clipboard_paste")->trigger();
  EXPECT_EQ(cv_of(514), 12);
  EXPECT_EQ(cv_of(17), 195);
  EXPECT_EQ(text("txt_adr"), "1000");
}

}  // namespace
}  // namespace cvpage_test

namespace cvpage_test {
namespace {

TEST_F(CvPageStoryTest, CvsReadFromTheDecoderShowInTheListAndTheAddressBox) {
  // A simulated Lodra on a pseudo-terminal whose decoder holds a long address (CV 29 bit 5,
  // CV 17/18 = 195/232, that is address 1000); "Read CVs from decoder" through the device menu.
  auto device = std::make_shared<devsim::CvDevice>(devsim::DeviceKind::Lodra);
  {
    auto& d = device->decoder;
    d.type_id = 5;
    d.protocol_version = 1;
    d.cv[28] = 6 | 32;
    d.cv[16] = 195;
    d.cv[17] = 232;
    d.set_manufacturer(13);
  }
  auto server = testenv::start_pty(device, tmp(), testenv::pty_options("ttyREAD", "Korva Lodra"));
  ASSERT_NE(server, nullptr);

  load_window();
  c->SUSI_Aktiv = false;
  c->Comport = server->link_path();
  c->com_seached = true;
  // The user answers the CV window with OK once its job has ended.
  QTimer ok_when_done;
  QObject::connect(&ok_when_done, &QTimer::timeout, [&] {
    Frm_Download* f = c->frm_download.get();
    if (f && f->isVisible() && f->Download_Gestartet && !f->Job_Aktiv) f->findChild<QPushButton*>("Command2")->click();
  });
  ok_when_done.start(20);
  host->findChild<QAction*>("mnu_lodra_load_cvs")->trigger();
  ok_when_done.stop();
  unsetenv("EXTRA_SERIAL_PORTS");

  ASSERT_NE(c->frm_download.get(), nullptr);
  EXPECT_FALSE(c->frm_download.get()->User_Abbruch);
  EXPECT_EQ(text("txt_adr"), "1000");
  EXPECT_EQ(c->Lok_Adresse, 1000);
  ASSERT_NE(row(17), nullptr);
  EXPECT_EQ(row(17)->text(1), "195");
  EXPECT_EQ(row(29)->text(1), "38");
}

}  // namespace
}  // namespace cvpage_test
