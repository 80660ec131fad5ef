// The lists that are logs follow their last line as lines come, and leave a user who scrolled up
// where he is.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QScrollBar>
#include <functional>
#include <memory>

#include "common/ui/windows/filter_host.h"
#include "common/ui/windows/frm_CV_List.h"
#include "common/ui/windows/frm_log.h"
#include "tests/support/test_env.h"

namespace {

// A window with a log list, and how a line gets into it.
struct Log_Window {
  std::unique_ptr<QWidget> window;
  QListWidget* list = nullptr;
  std::function<void(int)> add;
};

struct Log_Case {
  const char* name;
  std::function<Log_Window()> make;
};
void PrintTo(const Log_Case& c, std::ostream* os) { *os << c.name; }

bool last_row_in_view(const QListWidget& list) {
  const int n = list.count();
  return n == 0 || list.viewport()->rect().contains(list.visualItemRect(list.item(n - 1)));
}

class LogFollowTest : public testenv::ContextTest, public testing::WithParamInterface<Log_Case> {};

TEST_P(LogFollowTest, EachNewLineIsInViewUnlessTheUserScrolledUp) {
  Log_Window w = GetParam().make();
  w.window->show();
  QListWidget& list = *w.list;
  for (int i = 0; i < 60; ++i) {
    w.add(i);
    ASSERT_TRUE(last_row_in_view(list)) << "line " << i;
  }
  ASSERT_FALSE(list.viewport()->rect().intersects(list.visualItemRect(list.item(0))));  // the list is full
  // A smaller window keeps the end in view.
  w.window->resize(w.window->width(), w.window->height() - 40);
  QCoreApplication::processEvents();
  EXPECT_TRUE(last_row_in_view(list));

  // Scrolled up by the user: new lines leave the view where it is.
  list.verticalScrollBar()->setValue(0);
  for (int i = 60; i < 70; ++i) w.add(i);
  EXPECT_FALSE(last_row_in_view(list));
  EXPECT_EQ(list.verticalScrollBar()->value(), 0);
  // Back at the end, the list follows again.
  list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
  for (int i = 70; i < 80; ++i) {
    w.add(i);
    EXPECT_TRUE(last_row_in_view(list)) << "line " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Logs, LogFollowTest,
    testing::Values(Log_Case{"frm_log",
                             [] {
                               auto log = std::make_unique<frm_log>();
                               Log_Window w{nullptr, log->lst_deb, nullptr};
                               w.add = [win = log.get()](int i) { win->add_line("line " + std::to_string(i)); };
                               w.window = std::move(log);
                               return w;
                             }},
                    Log_Case{"frm_CV_List",
                             [] {
                               auto cvs = std::make_unique<frm_CV_List>(
                                   std::make_shared<filter_ui::Current_Project_Filter>(filter_ui::Current_Project_Filter::Folders{}));
                               Log_Window w{nullptr, cvs->lst_changed_cvs, nullptr};
                               w.add = [win = cvs.get()](int i) { win->Add_Write(29, static_cast<Integer>(i)); };
                               w.window = std::move(cvs);
                               return w;
                             }}),
    [](const testing::TestParamInfo<Log_Case>& info) { return std::string(info.param.name); });

}  // namespace
