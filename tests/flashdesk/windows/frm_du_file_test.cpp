/*
 * Tests the software-selection page. Each test writes simulated software files into the configured
 * software folder and opens the page, calling Form_Activate as a first activation would. The
 * page's download window is counted rather than shown unless a real download is requested. Tests
 * then check the listed rows, read as name|version|id with a star when selected, along with the
 * shared configuration and any dialogs. A helper object closes the modal online-update window once
 * its end button is enabled and keeps that window's lines, while a local HTTP server serves the
 * version list and the software file.
 */
#include "flashdesk/windows/frm_du_file.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "flashdesk/mod_config.h"
#include "flashdesk/module_du.h"
#include "flashdesk/windows/frm_down_du.h"
#include "flashdesk/windows/frm_update.h"
#include "common/platform/ticks.h"
#include "tests/flashdesk/flashdesk_fixture.h"
#include "tests/support/caption_fit.h"
#include "tests/support/http_server.h"

namespace {

using devsim::SoftwareEntry;

class FilePageTest : public fdtest::FlashdeskTest {
 protected:
  void SetUp() override {
    FlashdeskTest::SetUp();
    flashdesk::Read_Inits();
    flashdesk::Load_Texts();
  }
  void TearDown() override {
    // The update page is created by Next and deleted here; deleting a null pointer does nothing.
    delete c().update_page;
    page.reset();
    FlashdeskTest::TearDown();
  }
  // Creates the page; downloads are counted instead of shown unless real_download is set.
  frm_Du_File& open(bool real_download = false) {
    page = std::make_unique<frm_Du_File>();
    // file_page is set so code reaching the page through the configuration finds this instance.
    c().file_page = page.get();
    if (!real_download) page->Show_Download_Window = [this] { ++downloads; };
    page->show();
    // Form_Activate is called directly, so the first-activation work (taking the newest file, or
    // the online update followed by the file dialog) happens inside open.
    page->Form_Activate();
    return *page;
  }
  std::string file(const std::string& name, const std::vector<SoftwareEntry>& entries) {
    // DECSOFT_Path is used as a plain prefix, so it must end with a separator.
    const std::string p = c().DECSOFT_Path + name;
    testenv::write_file(p, devsim::software_file(entries));
    return p;
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (int i = 0; i < page->ListView1->topLevelItemCount(); ++i) {
      auto* it = page->ListView1->topLevelItem(i);
      out.push_back(it->text(0).toStdString() + "|" + it->text(1).toStdString() + "|" + it->text(2).toStdString() +
                    (it->isSelected() ? "*" : ""));
    }
    return out;
  }
  std::unique_ptr<frm_Du_File> page;
  int downloads = 0;
};

// Every entry is listed and selected. An entry without major or minor shows version 1.0, and the
// title carries the file path through Caption_Path.
TEST_F(FilePageTest, FirstActivationListsTheNewestFileAllRowsSelected) {
  const std::string p = file("DS_1.kfw", {{.id = 200, .name = "NAME", .major = "1", .minor = "2", .type = 1, .payload = {}},
                                          {.id = 7, .name = "TWO", .type = 2, .payload = {}}});
  open();
  EXPECT_EQ(c().Software_File, p);
  EXPECT_EQ(rows(), (std::vector<std::string>{"NAME|1.2|200*", "TWO|1.0|7*"}));
  EXPECT_TRUE(page->Command3->isEnabled());
  EXPECT_EQ(page->windowTitle().toStdString(), "Software selection " + flashdesk::Caption_Path(p));
  EXPECT_EQ(page->ListView1->headerItem()->text(0), "Typ");
  EXPECT_EQ(page->ListView1->headerItem()->text(1), "Ver.");
  EXPECT_EQ(page->ListView1->headerItem()->text(2), "ID");
  EXPECT_EQ(page->Command3->text(), "Next -->");
  EXPECT_EQ(page->Command1->text(), "<-- Back");
  EXPECT_EQ(downloads, 0);
}

TEST_F(FilePageTest, ATrEntryWarnsAndBlocksNextButKeepsTheRows) {
  // The second entry (type 3, name TR) raises a single warning; the rows stay and Next is
  // disabled.
  file("DS_1.kfw", {{.id = 200, .name = "TQ", .type = 1, .payload = {}}, {.id = 5, .name = "TR", .type = 3, .payload = {}}});
  dialogs().answer_message(ui::MsgResult::OK);
  open();
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].text,
            "TR-Decoder werden derzeit nicht unterstützt. \r\nUpdate nur über USB-Stick möglich!");
  EXPECT_EQ(dialogs().records()[0].title, "Warnung");
  EXPECT_EQ(rows().size(), 2u);
  EXPECT_FALSE(page->Command3->isEnabled());
}

TEST_F(FilePageTest, NoSoftwareOpensTheOnlineUpdateThenTheFileDialog) {
  // With no software file in the folder, the online update runs once and the file dialog then
  // opens at DECSOFT_Path. The chosen file becomes Last_File, and its folder, with a trailing
  // slash, becomes Last_Folder.
  const std::string other = tmp() + "elsewhere/DECODER.DAT";
  testenv::write_file(other, ";0070000030000012AB      1.03:");
  dialogs().answer_open(other);
  open();
  EXPECT_EQ(downloads, 1);
  ASSERT_EQ(dialogs().records().size(), 1u);
  const auto& req = dialogs().records()[0].file;
  EXPECT_EQ(req.title, "Please select a software file");
  EXPECT_EQ(req.filter, "Software(*.dat;*.kfw)|*.dat;*.kfw");
  EXPECT_EQ(req.initial_folder, c().DECSOFT_Path);
  EXPECT_EQ(c().Last_Folder, tmp() + "elsewhere/");
  EXPECT_EQ(c().Last_File, other);
  EXPECT_EQ(rows(), std::vector<std::string>{"AB|1.0|7*"});
}

// A file that cannot be opened clears Software_File and the rows rather than keeping the previous
// listing.
TEST_F(FilePageTest, AFileThatCannotBeOpenedEmptiesTheChoice) {
  file("DS_1.kfw", {{.id = 200, .payload = {}}});
  open();
  page->List_Software_File(tmp() + "missing.kfw");
  EXPECT_EQ(c().Software_File, "");
  EXPECT_TRUE(rows().empty());
}

// Deselecting the middle row passes ids 1 and 3 in list order, and with no row selected the id
// list comes out empty.
TEST_F(FilePageTest, NextHandsTheSelectedIdsInListOrder) {
  file("DS_1.kfw", {{.id = 1, .name = "A", .payload = {}}, {.id = 2, .name = "B", .payload = {}}, {.id = 3, .name = "C", .payload = {}}});
  open();
  page->ListView1->topLevelItem(1)->setSelected(false);
  page->Command3->click();
  EXPECT_EQ(c().Decoder_IDs, (std::vector<std::string>{"1", "3"}));
  ASSERT_NE(c().update_page, nullptr);
  EXPECT_TRUE(c().update_page->isVisible());
  EXPECT_FALSE(page->isVisible());
  page->show();
  page->ListView1->clearSelection();
  page->Command3->click();
  EXPECT_TRUE(c().Decoder_IDs.empty());
}

// Closes the online-update window once its work has ended, keeping what it showed.
class DownloadWindowCloser {
 public:
  DownloadWindowCloser() {
    // Every 10 ms it looks for a modal download window. It waits while the end button is disabled,
    // for up to 10 s after construction, then copies the lines, counts the close and clicks end.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* w = qobject_cast<frm_down_DU*>(QApplication::activeModalWidget());
      if (!w) return;
      if (!w->cmd_ende->isEnabled() && since_.elapsed() < 10000) return;
      for (int i = 0; i < w->List1->count(); ++i) lines.push_back(w->List1->item(i)->text().toStdString());
      ++closed;
      w->cmd_ende->click();
    });
    since_.start();
    timer_.start(10);
  }
  std::vector<std::string> lines;
  int closed = 0;

 private:
  QTimer timer_;
  QElapsedTimer since_;
};

TEST_F(FilePageTest, OnlineUpdateFromTheServerIsListedWhenTheWindowCloses) {
  // A UK English locale fixes the long date format, e.g. 15 March 2023, and is restored once open
  // has returned.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  testenv::Http_Server srv;
  c().Update_Server = srv.base();
  const std::string sw = devsim::software_file({{.id = 200, .name = "NEW", .payload = devsim::software_pattern(64)}});
  srv.set("/update/KDS_Version.txt",
          "Decodersw,Version,3,Datum,15.03.2023,Location," + srv.base() + "/sw/,Datei,DS_2023.kfw,/Decodersw");
  srv.set("/sw/DS_2023.kfw", sw);
  DownloadWindowCloser closer;
  open(true);
  QLocale::setDefault(QLocale::system());
  // One close, a third line reporting the download, the downloaded file listed, and the version
  // list fetched only once.
  EXPECT_EQ(closer.closed, 1);
  ASSERT_EQ(closer.lines.size(), 3u);
  EXPECT_EQ(closer.lines[0], "Date of newest software: " +
                                 QLocale(QLocale::English, QLocale::UnitedKingdom)
                                     .toString(QDate(2023, 3, 15), QLocale::LongFormat)
                                     .toStdString());
  EXPECT_NE(closer.lines[0].find("March"), std::string::npos);
  EXPECT_EQ(closer.lines[2], "Software downloaded now");
  EXPECT_EQ(c().Software_File, c().DECSOFT_Path + "DS_2023.kfw");
  EXPECT_EQ(rows(), std::vector<std::string>{"NEW|1.0|200*"});
  EXPECT_EQ(srv.requests("/update/KDS_Version.txt"), 1);
}

// A date the list gives as a text of its own stands in the download window as it is: a long one
// wraps and reads whole, without a horizontal scroll bar.
TEST_F(FilePageTest, TheDownloadWindowsLongLinesReadWhole) {
  // The window is opened on its own here and the test waits up to 100000 ms for its end button;
  // only the version list is served.
  testenv::Http_Server srv;
  c().Update_Server = srv.base();
  const std::string date = "Spring 2023 once the software of every decoder line with sound and without it is released";
  srv.set("/update/KDS_Version.txt",
          "Decodersw,Version,3,Datum," + date + ",Location," + srv.base() + "/sw/,Datei,DS_2023.kfw,/Decodersw");
  frm_down_DU w;
  w.show();
  ticks::wait_until([&] { return w.cmd_ende->isEnabled(); }, 100000);
  ASSERT_GE(w.List1->count(), 1);
  EXPECT_EQ(w.List1->item(0)->text().toStdString(), flashdesk::Texts(43) + date);
  EXPECT_TRUE(testenv::List_Lines_Read_Whole(*w.List1));
  w.cmd_ende->click();
}

}  // namespace
