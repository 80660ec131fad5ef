#pragma once
// Ground of the feature page's widget tests: a loaded cvdesk main window offscreen with its real
// page 2, and the mouse and drag events a user's hand would send. A drag is sent as the drag-enter,
// drag-move and drop events that carry the pressed button's drag data (the offscreen platform
// delivers no drops of its own).

#include <QApplication>
#include <algorithm>
#include <QGroupBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/context.h"
#include "common/platform/twips.h"
#include "common/project/cls_project.h"
#include "common/ui/windows/CrystalButton.h"
#include "common/ui/windows/sstab.h"
#include "cvdesk/mapping/cls_FTypen.h"
#include "cvdesk/mapping/windows/feature_page.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"
#include "tests/support/test_env.h"

class QTabBar;

namespace feature_test {

class FeaturePageTest : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    c = &install<CvdeskContext>();
  }
  void TearDown() override {
    w.reset();
    ContextTest::TearDown();
  }

  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  void load() {
    w = std::make_unique<Frm_Main>();
    w->Form_Load();
    w->show();
    QApplication::setActiveWindow(w.get());
    settle();
  }
  Feature_Page& page() const { return *c->Features_Page; }
  static cls_project& P() { return *common_ctx().AktProject; }
  static void cv(Long n, Byte v) { P().set_CV(n, v); }
  static Byte value(Long n) { return P().CV(n); }

  // A click on the features page's tab.
  void show_features() {
    click_at(tab_bar(), tab_center(2));
    settle();
  }
  QPoint tab_center(int i) const;
  QWidget* tab_bar() const;
  static void click_at(QWidget* target, QPoint at);
  static void press(QWidget* target) {
    const QPoint at(target->width() / 2, target->height() / 2);
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
  }

  // The visible feature button (key rows and unused frame) with that caption.
  CrystalButton* button(const std::string& caption) const {
    for (int i = 1; i <= page().Feature_Button_Count(); ++i)
      if (page().cmd_feature(i)->Caption() == caption) return page().cmd_feature(i);
    for (int i = 1; i <= page().Unused_Button_Count(); ++i)
      if (page().cmd_unused(i)->Caption() == caption) return page().cmd_unused(i);
    return nullptr;
  }
  // Captions of the buttons on key row r, left to right.
  std::vector<std::string> row(int r) const {
    std::vector<std::string> out;
    for (int i = 1; i <= page().Feature_Button_Count(); ++i)
      if (page().Placed(false, i).Top == 535 + 350 * r) out.push_back(page().cmd_feature(i)->Caption());
    return out;
  }
  bool on_row(int r, const std::string& caption) const {
    const auto captions = row(r);
    return std::find(captions.begin(), captions.end(), caption) != captions.end();
  }
  // Every button drawn: caption, place, colour, on a row or in the frame.
  std::vector<std::string> picture() const {
    std::vector<std::string> out;
    for (bool unused : {false, true}) {
      const int n = unused ? page().Unused_Button_Count() : page().Feature_Button_Count();
      for (int i = 1; i <= n; ++i) {
        const Feature_Button b = page().Placed(unused, i);
        out.push_back((unused ? "unused " : "row ") + b.Caption + " @" + std::to_string(b.Left) + "," +
                      std::to_string(b.Top) + " w" + std::to_string(b.Width) + " c" + std::to_string(b.BackColor));
      }
    }
    return out;
  }
  QWidget* grid() const { return w->pages().pic_func_innen; }
  // A point of grid row r left of its feature buttons.
  static QPoint row_point(int r) { return {twips::to_px(1300), twips::to_px(500 + 350 * r + 175)}; }

  // Drags source (its drag data) over target to at and drops it there; the drop action the last
  // move was given (move: allowed icon, copy: refused icon).
  static Qt::DropAction drag(QWidget* source, QWidget* target, QPoint at) {
    std::unique_ptr<QMimeData> data(Feature_Page::Drag_Data(source));
    const auto actions = Qt::MoveAction | Qt::CopyAction;
    QDragEnterEvent enter(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
  }
  static Qt::DropAction drag_onto(QWidget* source, QWidget* target) {
    return drag(source, target, QPoint(target->width() / 2, target->height() / 2));
  }
  // A press and the drop on the same button: a click of the feature page.
  static void click_feature(CrystalButton* b) {
    press(b);
    drag_onto(b, b);
  }

  CvdeskContext* c = nullptr;
  std::unique_ptr<Frm_Main> w;
};

}  // namespace feature_test
