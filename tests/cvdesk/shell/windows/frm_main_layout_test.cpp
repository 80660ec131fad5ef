// The layout applied to the main window's widgets.
#include <gtest/gtest.h>

#include "common/platform/ticks.h"

#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QTreeWidget>

#include "common/platform/twips.h"
#include "common/ui/windows/sstab.h"
#include "tests/cvdesk/shell/windows/main_window_fixture.h"

namespace {

using LayoutTest = MainWindowTest;

int px(double twips) { return twips::to_px(twips); }

// Sets the window's outer size (twips) and lets the layout run.
void resize_outer(QWidget& w, double width, double height) {
  const QSize frame_extra = w.frameGeometry().size() - w.geometry().size();
  w.resize(px(width) - frame_extra.width(), px(height) - frame_extra.height());
  MainWindowTest::settle();
}

TEST_F(LayoutTest, OuterSizeStaysWithinItsLimits) {
  load();
  struct Case { double w, h, w_out, h_out; };
  for (const Case& k : {Case{14000, 10400, 14670, 10400}, Case{36000, 10300, 35685, 10700},
                        Case{20000, 22000, 20000, 21900}}) {
    resize_outer(*w, k.w, k.h);
    EXPECT_EQ(w->frameGeometry().width(), px(k.w_out)) << k.w;
    EXPECT_EQ(w->frameGeometry().height(), px(k.h_out)) << k.h;
    // The tab control fills the client area.
    EXPECT_EQ(w->SSTab1().size(), w->centralWidget()->size());
  }
}

TEST_F(LayoutTest, MinimizedWindowIsLeftAlone) {
  load();
  w->SSTab1().setCurrentIndex(2);
  EXPECT_FALSE(w->tmr_redraw().is_active());  // the page switch stops it after its layout
  w->Form_Resize();  // a resize on the features page starts it
  ASSERT_TRUE(w->tmr_redraw().is_active());
  auto* list_frame = control<QWidget>("pic_func_aussen");
  const QRect before = list_frame->geometry();
  w->setWindowState(Qt::WindowMinimized);
  w->tmr_redraw().stop();
  w->Form_Resize();
  EXPECT_FALSE(w->tmr_redraw().is_active());
  w->tmr_redraw().start();
  w->Form_Resize();
  EXPECT_TRUE(w->tmr_redraw().is_active());
  EXPECT_EQ(list_frame->geometry(), before);
}

TEST_F(LayoutTest, CvPageHeightOnlyResizeSetsOnlyTheListHeight) {
  load();
  resize_outer(*w, 20000, 12000);
  auto* list = control<QTreeWidget>("lvw_cvs");
  list->setColumnCount(3);
  auto* detail = control<QGroupBox>("Frame_CV_detail");
  auto* bit0 = control<QLabel>("lab_bit_info(0)");
  const int info_width = list->columnWidth(2);
  const QRect detail_before = detail->geometry(), bit_before = bit0->geometry();
  const int list_width = list->width();

  resize_outer(*w, 20000, 13000);
  EXPECT_EQ(list->height(), px(twips::from_px(w->SSTab1().height()) - 1350));
  EXPECT_EQ(list->width(), list_width);
  EXPECT_EQ(list->columnWidth(2), info_width);
  EXPECT_EQ(detail->geometry(), detail_before);
  EXPECT_EQ(bit0->geometry(), bit_before);

  // A width change on another page is laid out when the CV page shows again.
  w->SSTab1().setCurrentIndex(4);
  resize_outer(*w, 24000, 13000);
  EXPECT_EQ(list->width(), list_width);
  w->SSTab1().setCurrentIndex(0);
  const long tab_w = twips::from_px(w->SSTab1().width());
  const long x = std::lround(tab_w * 0.43);
  EXPECT_EQ(list->width(), px(x - 460));
  EXPECT_EQ(list->columnWidth(2), px(x - 460 - 1675));
  EXPECT_EQ(detail->x(), px(x));
}

TEST_F(LayoutTest, FeaturesPageRestartsTheRedrawTimerAndHidesItsBarWhenTall) {
  ticks::VirtualClock clock;  // the 200-ms rule, independent of the machine's load
  load();
  w->SSTab1().setCurrentIndex(2);
  auto* bar = control<QScrollBar>("VScroll2");
  resize_outer(*w, 16000, 12735);
  EXPECT_TRUE(bar->isVisible());
  bar->setValue(40);
  w->tmr_redraw().stop();
  resize_outer(*w, 16000, 13500);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(bar->value(), 0);
  EXPECT_TRUE(w->tmr_redraw().is_active());
  calls.clear();
  // One rebuild, 200 ms after the last resize.
  ticks::wait_until([&] { return !calls.empty(); }, 50);
  EXPECT_EQ(calls, std::vector<std::string>{"Analyse_Features"});
  EXPECT_FALSE(w->tmr_redraw().is_active());
}

}  // namespace
