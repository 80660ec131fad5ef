#pragma once
// Ground for the documentation windows: a current project made through the model, a host that
// answers from it, one 1920 x 1080 monitor and a main window stand-in at (900, 100).

#include <QApplication>
#include <QPointer>
#include <memory>

#include "common/platform/context.h"
#include "common/platform/mod_monitor.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_doku_coll.h"
#include "common/project/cls_project.h"
#include "common/ui/windows/doku_host.h"
#include "tests/common/ui/windows/grid_input.h"
#include "tests/support/test_env.h"

class DokuTest : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    mod_monitor::Init_Monitors({{0, 0, 1920, 1080}});
    common_ctx().AktProject = std::make_shared<cls_project>();
    main.setObjectName("main_window");
    main.setGeometry(900, 100, 600, 500);
    main.show();
  }

  // Opens a window of type W over the host and shows it active.
  template <class W>
  W& open() {
    auto* w = new W(host);
    windows.push_back(w);
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
    return *w;
  }

  void TearDown() override {
    for (const QPointer<QWidget>& w : windows) delete w.data();
    ContextTest::TearDown();
  }

  cls_doku_coll& table() { return Akt_Project().FA_Doku(); }
  bool modified() const { return common_ctx().Project_Modified; }
  void clear_modified() { Set_Modified(false); }

  int starts = 0;  // starts of the table
  std::shared_ptr<doku::Doku_Host> host =
      std::make_shared<doku::Project_Doku_Host>([this]() -> QWidget* { return &main; }, [this] { ++starts; });
  QWidget main;
  std::vector<QPointer<QWidget>> windows;
};
