/*
 * Tests the info and help boxes through the fixture's context c(), which holds the version string,
 * the program date and the single help box. The version line is checked both as a plain function
 * and as it appears in a constructed box. The info box is run modally, with a driver pressing its
 * button. The help box is opened twice to show that it is reused, then closed and deleted.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include "flashdesk/windows/fd_windows.h"
#include "flashdesk/windows/frm_du_hilfe.h"
#include "flashdesk/windows/frm_du_info.h"
#include "tests/flashdesk/flashdesk_fixture.h"
#include "tests/support/modal_driver.h"

namespace {

class BoxesTest : public fdtest::FlashdeskTest {};

TEST_F(BoxesTest, VersionLineAlwaysShowsTheDate) {
  // The date is formatted in the current locale's short format, so the expected text follows
  // whatever locale the tests run under.
  const QString date = QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat);
  EXPECT_EQ(frm_Du_Info::Version_Line("1.24.07", flashdesk::Civil_Date{2024, 3, 5}),
            "Version 1.24.07     " + date.toStdString());
  EXPECT_EQ(frm_Du_Info::Version_Line("1.24.07", std::nullopt), "Version 1.24.07");
  c().Version_String = "2.05.03";
  c().Program_Date = flashdesk::Civil_Date{2024, 3, 5};
  frm_Du_Info box;
  EXPECT_EQ(box.Label2->text(), "Version 2.05.03     " + date);
  EXPECT_EQ(box.windowTitle(), "Info");
}

TEST_F(BoxesTest, InfoIsModalAndOkClosesIt) {
  testenv::ModalDriver modal;
  // The callback runs once the modal box is up and presses Command1; acted() being 1 shows the box
  // was shown and left exactly once.
  modal.then([](QWidget* w) { testenv::ModalDriver::press(w, "Command1"); });
  flashdesk::Show_Info_Box(nullptr);
  EXPECT_EQ(modal.acted(), 1);
}

TEST_F(BoxesTest, HelpIsOneInstanceWithTheFixedGermanText) {
  flashdesk::Show_Help_Box();
  auto* help = c().help_box;
  ASSERT_NE(help, nullptr);
  flashdesk::Show_Help_Box();
  EXPECT_EQ(c().help_box, help);
  EXPECT_EQ(help->windowTitle(), "Hilfe");
  auto* l11 = help->findChild<QLabel*>("Label11");
  ASSERT_NE(l11, nullptr);
  EXPECT_TRUE(l11->text().contains("\"DECODERSW.DAT\""));
  EXPECT_EQ(help->findChildren<QLabel*>().size(), 16);
  help->Command1->click();
  // Deletion is deferred, so flushing DeferredDelete events is what lets c().help_box read null in
  // the next check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(c().help_box, nullptr);
}

}  // namespace
