#pragma once
// Ground of the CV page tests: a loaded cvdesk main window whose project is then replaced by one
// on a line without definition files, with a few CVs defined by hand and steam loco set 1
// current. The page is the window's page 0. Keys and clicks are sent as Qt events.

#include <QCoreApplication>
#include <QString>
#include <initializer_list>
#include <memory>
#include <string>

#include "common/cv/cls_CV.h"
#include "common/project/cls_project.h"
#include "common/ui/windows/cls_CV_List.h"
#include "common/ui/windows/cv_page.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"
#include "tests/support/test_env.h"

class QTreeWidgetItem;

namespace cvpage_test {

// One CV of a test table: number, reset value, description (all three languages alike).
struct Def {
  Long n;
  Integer reset;
  std::string info;
};

class CvPageTest : public testenv::ContextTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the main window (once) and makes a project current whose table holds exactly these CVs;
  // the TR line unless tq is set.
  void make_project(std::initializer_list<Def> defs, bool tq = false);
  // Shows page 0 for the project (the window's page switch).
  void open_page();
  // Makes, loads and shows the main window with its start-up project.
  void load_window();

  cls_project& P() { return *common_ctx().AktProject; }
  std::shared_ptr<cls_CV> cv(Long n) { return P().CVC.Find(n); }
  Integer value(Long n) { return P().CVC.Wert(n); }

  // ---- the list ----
  QStringList rows() const;      // first column of every row, in order
  QTreeWidgetItem* row(Long n) const;
  QString selected_row() const;  // first column of the selected row, "" when none
  void click_row(Long n);
  void double_click_row(Long n);

  // ---- keys and mouse ----
  static void type(QWidget* w, const QString& text);
  static void key(QWidget* w, int qt_key);
  static void click(QWidget* w);
  static void focus(QWidget* w);

  QString text(const char* name) const;

  CvdeskContext* c = nullptr;
  std::unique_ptr<Frm_Main> host;
  QWidget* page_widget = nullptr;
  Cv_Page* page = nullptr;
};

}  // namespace cvpage_test
