/*
 * Tests the log window: copying its rows to the clipboard with a chosen row end, selecting the
 * last row on show, sizing the list and copy button from the window only in its normal state,
 * following a devlink::LogList beside another on_change listener, and telling on_unload when
 * closed. Windows are built directly or from Options. Rows come in through add_line or follow. The
 * checks read lst_deb, cmd_zwischen, rows() and the clipboard.
 */
#include "common/ui/windows/frm_log.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>

#include "common/link/log_list.h"
#include "common/platform/mod_zwischenablage.h"
#include "tests/support/test_env.h"

namespace {

class FrmLogTest : public testenv::ContextTest {};

TEST_F(FrmLogTest, CopiesEveryRowWithTheProgramsLineEnd) {
  struct Case {
    const char* end;
    const char* want;
  };
  // Each row, the last one included, is followed by the row end, so three rows give three ends:
  // "A\r\nB\r\nC\r\n" for "\r\n".
  for (const Case k : {Case{"\r\n", "A\r\nB\r\nC\r\n"}, Case{"\r", "A\rB\rC\r"}}) {
    frm_log::Options o;
    o.row_end = k.end;
    frm_log w(o, nullptr);
    for (const char* l : {"A", "B", "C"}) w.add_line(l);
    // The clipboard is seeded with "old" so a copy that writes nothing shows up as "old" instead
    // of the expected text.
    Set_Clipboard_Text(0, "old", true);
    w.cmd_zwischen->click();
    EXPECT_EQ(Get_Clipboard_Text(0), k.want);
    // Copying leaves all three rows in the list.
    EXPECT_EQ(w.lst_deb->count(), 3);
  }
  // A window with no rows copies an empty text, which still replaces "old"; here the click handler
  // is called directly.
  frm_log empty;
  Set_Clipboard_Text(0, "old", true);
  empty.cmd_zwischen_Click();
  EXPECT_EQ(Get_Clipboard_Text(0), "");
}

TEST_F(FrmLogTest, ShowingSelectsTheLastRow) {
  frm_log w;
  w.add_line("first");
  w.add_line("last");
  w.show();
  // currentRow counts from 0, so 1 is the second and last row added.
  EXPECT_EQ(w.lst_deb->currentRow(), 1);
}

TEST_F(FrmLogTest, LayoutFollowsTheWindowInItsNormalStateOnly) {
  frm_log w;
  w.show();
  w.resize(600, 500);  // 9000 x 7500 twips
  // Expected sizes convert twips to pixels at 15 per pixel: the list is 360 twips narrower than
  // the window, so (9000 - 360) / 15 = 576 pixels wide.
  EXPECT_EQ(w.lst_deb->width(), (9000 - 360) / 15);
  EXPECT_EQ(w.lst_deb->height(), (7500 - 1425) / 15);
  // The button's top lies 1155 twips above the window's bottom: (7500 - 1155) / 15 = 423 pixels.
  EXPECT_EQ(w.cmd_zwischen->y(), (7500 - 1155) / 15);
  // The button is centred in the 600-pixel-wide window, to within one pixel.
  EXPECT_NEAR(w.cmd_zwischen->x() + w.cmd_zwischen->width() / 2.0, 300, 1);
  const QRect list = w.lst_deb->geometry();
  const QSize before = w.size();
  w.setWindowState(Qt::WindowMaximized);  // the platform gives the window the whole screen
  QCoreApplication::processEvents();
  // Without a real size change the next check would pass even if the layout ignored the window
  // state.
  ASSERT_NE(w.size(), before);
  EXPECT_EQ(w.lst_deb->geometry(), list);
  w.setWindowState(Qt::WindowNoState);
  w.resize(10, 10);  // smaller than the margins: sizes stop at 0
  EXPECT_EQ(w.lst_deb->width(), 0);
  EXPECT_EQ(w.lst_deb->height(), 0);
}

// A window following a log list shows what was logged before and each change after, also while
// someone else listens on the list's on_change; once the window is gone the list goes on alone.
TEST_F(FrmLogTest, FollowsItsListBesideAnotherListener) {
  using Rows = std::vector<std::string>;
  devlink::LogList list;
  list.add("a");
  int heard = 0;
  {
    frm_log w;
    // follow shows what the list held before the call, here "a".
    w.follow(list);
    EXPECT_EQ(w.rows(), Rows{"a"});
    // A second listener takes on_change while the window follows; the window must still see "b".
    list.on_change = [&] { ++heard; };
    list.add("b");
    EXPECT_EQ(w.rows(), (Rows{"a", "b"}));
    list.on_change = nullptr;
    list.add("c");
    EXPECT_EQ(w.rows(), (Rows{"a", "b", "c"}));
    list.clear();
    EXPECT_TRUE(w.rows().empty());
    list.add("d");
    EXPECT_EQ(w.rows(), Rows{"d"});
  }
  // The window is gone, and the list must go on alone; heard counts only "b" and "e", since "c"
  // and "d" came while on_change was null.
  list.on_change = [&] { ++heard; };
  list.add("e");
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(list.lines(), (Rows{"d", "e"}));
}

TEST_F(FrmLogTest, ClosingTellsTheOwner) {
  frm_log w;
  int unloads = 0;
  // on_unload is expected exactly once for one show and close.
  w.on_unload = [&] { ++unloads; };
  w.show();
  w.close();
  EXPECT_EQ(unloads, 1);
}

}  // namespace
