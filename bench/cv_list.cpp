// Refilling the CV list: redraw_cvs of a 1500-CV table, and the refill after one letter typed
// into the list (which starts a filter), each against the bare cost of filling the same list
// widget with 1500 precomputed rows (texts, colour and check box ready), measured in the same run,
// interleaved. Target: each median at most twice the bare one.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "common/cv/cls_Loksets.h"
#include "common/project/cls_project.h"
#include "common/ui/windows/cls_CV_List.h"
#include "common/ui/windows/cv_page.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main_pages.h"
#include "bench/timing.h"

namespace {

using bench::median;
using bench::ms_since;

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 15;
constexpr int kCvs = 1500;


// One row as the list shows it after redraw_cvs: number text, the tag stored as column 0's user
// data, value text, info text, the value column's colour and the check state.
struct Row {
  QString num, tag, value, info;
  QColor colour;
  bool checked;
};

// Builds a project of kCvs CVs: the first 1024 are numbered 1 to 1024, and the rest count up from
// 13 * 65536 + 257. For example, i = 1024 gives CV 852225 and i = 1499 gives 852700.
void make_project() {
  auto& c = cvdesk::ctx();
  c.TQ_CVs_Path = "/nonexistent/TQ_CVs.csv";
  c.TR_CVs_Path = "/nonexistent/TR_CVs.csv";
  c.AktProject = std::make_shared<cls_project>();
  cls_project& p = *c.AktProject;
  p.CDecoder.set_Flashtyp(3);
  const char* words[] = {"Lautstaerke", "Beschleunigung", "Bremsweg", "Licht", "Adresse", "Konfiguration"};
  for (int i = 0; i < kCvs; ++i) {
    const Long n = i < 1024 ? i + 1 : 13 * 65536 + 257 + (i - 1024);
    auto cv = p.CVC.Add_CV(n);
    cv->set_Resetwert(static_cast<Integer>(n % 7));
    for (Long lang = 0; lang < 3; ++lang) {
      // The info word is chosen by n % 6, so each number gets the same word in all three
      // languages.
      cv->SetInfo(lang, std::string(words[n % 6]) + " Nummer " + std::to_string(n));
      for (Long b = 0; b < 8; ++b) cv->SetBitInfo(lang, b, "Bit " + std::to_string(b) + " schaltet Funktion");
    }
  }
  c.AktLokset = p.Loksets.Get_Obj(1);
  p.CVC.Akt_Refs();
  // Item is 1-based here. Every third CV gets 200, which differs from every reset value because n
  // % 7 is at most 6.
  for (int i = 0; i < kCvs; i += 3) p.CVC.Item(i + 1)->set_Wert(200);
}

// The baseline fill. Updates are off while building, and all items go in with one addTopLevelItems
// call. Each row gets the same flags, alignment, colour and check state as the copied rows.
void bare_fill(QTreeWidget* list, const std::vector<Row>& rows) {
  list->setUpdatesEnabled(false);
  list->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<int>(rows.size()));
  for (const Row& r : rows) {
    auto* it = new QTreeWidgetItem();
    it->setText(0, r.num);
    it->setData(0, Qt::UserRole, r.tag);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    it->setText(1, r.value);
    it->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    it->setForeground(1, r.colour);
    it->setCheckState(0, r.checked ? Qt::Checked : Qt::Unchecked);
    it->setText(2, r.info);
    items.append(it);
  }
  list->addTopLevelItems(items);
  list->setUpdatesEnabled(true);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  install_context(std::make_unique<CvdeskContext>());
  make_project();

  QWidget host;
  auto* pop = new QMenu(&host);
  pop->setObjectName("mnu_pop_CV");
  auto* page_widget = new QWidget(&host);
  Build_CV_Page(page_widget);
  Cv_Page page(&host, page_widget);
  host.resize(1000, 900);
  page_widget->resize(1000, 900);
  host.show();
  QApplication::setActiveWindow(&host);
  app.processEvents();

  // The rows the presenter shows, ready made.
  page.CVListObj->redraw_cvs();
  std::vector<Row> rows;
  for (int i = 0; i < page.lvw_cvs->topLevelItemCount(); ++i) {
    QTreeWidgetItem* it = page.lvw_cvs->topLevelItem(i);
    rows.push_back({it->text(0), it->data(0, Qt::UserRole).toString(), it->text(1), it->text(2),
                    it->foreground(1).color(), it->checkState(0) == Qt::Checked});
  }
  QTreeWidget bare_list(&host);
  bare_list.setColumnCount(3);
  // Same geometry as lvw_cvs, so both lists lay out the same visible area.
  bare_list.setGeometry(page.lvw_cvs->geometry());
  bare_list.show();

  std::vector<double> bare, refill, letter;
  // Each run interleaves the bare fill, an unfiltered refill and a one-letter filter. A slow
  // moment of the machine therefore touches all three alike.
  for (int i = 0; i < kRuns; ++i) {
    auto t = Clock::now();
    bare_fill(&bare_list, rows);
    app.processEvents();
    bare.push_back(ms_since(t));

    // Both the edit and Filtertext are emptied, so the timed refill shows all rows.
    page.txt_filter->clear();
    page.CVListObj->Filtertext.clear();
    t = Clock::now();
    page.CVListObj->redraw_cvs();
    app.processEvents();
    refill.push_back(ms_since(t));

    // Events are processed before the clock starts, so clearing and focusing stay outside the
    // letter's time.
    page.Suche_changed = true;
    page.txt_filter->clear();
    page.lvw_cvs->setFocus();
    app.processEvents();
    t = Clock::now();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, "e");
    QApplication::sendEvent(page.lvw_cvs, &key);
    // Processing events inside the timed span counts the work the key press queues.
    app.processEvents();
    letter.push_back(ms_since(t));
  }

  const double b = median(bare), r = median(refill), l = median(letter);
  std::printf("fill of %d precomputed rows, median of %d: %8.2f ms\n", static_cast<int>(rows.size()), kRuns, b);
  std::printf("redraw_cvs of a %d-CV table, median:        %8.2f ms (%.2fx)\n", kCvs, r, r / b);
  // The row count is read after the last run, so it is the filtered list's count.
  std::printf("refill after one typed filter letter, median: %8.2f ms (%.2fx, %d rows)\n", l, l / b,
              page.lvw_cvs->topLevelItemCount());
  const bool ok = r <= 2 * b && l <= 2 * b;
  std::printf("%s: each at most 2x the bare fill\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}
