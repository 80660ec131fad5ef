// The grid script editor's first activation on a 256-state script whose every row shows five
// parameter texts ("Abfrage Parameter"), until all rows are drawn (offscreen), against creating,
// placing and captioning the same bare labels and line edits (seven labels and one line edit a
// row, events let through every ten rows as the editor does); then a redraw of all rows of the
// unchanged script. Both measured in the same run, interleaved.
// Targets: the first activation at most 2x the bare controls, the redraw at most 0.3x it.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/sounddesk_window.h"
#include "bench/timing.h"
#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "sounddesk/scripts/windows/frm_script_neu.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_main.h"

namespace {

using bench::median;
using bench::ms_since;
using Clock = std::chrono::steady_clock;
constexpr int kRuns = 7;
constexpr int kRows = 256;

// The bare controls of all rows, placed and captioned as the editor's rows are.
void bare_rows(QApplication& app) {
  QWidget host;
  host.resize(880, 640);
  host.show();
  for (int r = 0; r < kRows; ++r) {
    const int top = 40 + r * 19;
    int left = 16;
    for (int k = 0; k < 7; ++k) {
      auto* l = new QLabel(&host);
      l->setGeometry(left, top, 90, 17);
      l->setText(QString("Ist Ungleich %1").arg(r + k));
      l->setAutoFillBackground(true);
      l->show();
      left += 96;
    }
    auto* e = new QLineEdit(&host);
    e->setGeometry(left, top, 120, 17);
    e->setText(QString("Info %1").arg(r));
    e->show();
    if (r % 10 == 0) app.processEvents();
  }
  app.processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  bench::Sounddesk_Window window(argc, argv);
  QApplication& app = window.app();

  cls_script& s = Project_Scripts().AddScript();
  s.set_Name("Lang");
  for (Long st = 0; st < kRows; ++st) {
    cls_Scriptstate& state = s.ScriptState(st);
    state.set_Command(5);  // value, comparison, value text, CV reference and jump target
    state.set_Parameter(0, st % 20);
    state.set_Parameter(1, st % 8);
    state.set_Parameter(2, st % 200);
    state.set_Parameter(3, (st + 1) % kRows);
    state.set_Info("Info " + std::to_string(st));
  }
  s.set_State_Count(kRows);

  std::vector<double> bare, first, redraw;
  for (int run = 0; run < kRuns; ++run) {
    auto t = Clock::now();
    bare_rows(app);
    bare.push_back(ms_since(t));

    t = Clock::now();
    auto* w = new sounddesk::frm_script_neu;
    w->AktScript = 1;
    sounddesk::ctx().Script_Open = true;
    w->show();
    app.processEvents();
    first.push_back(ms_since(t));
    if (w->Last_Row_Loaded() < kRows - 1 || !w->Par_Labels(kRows - 1, 4)->isVisibleTo(w)) {
      std::printf("FAIL: the editor did not draw all rows\n");
      return 1;
    }
    t = Clock::now();
    w->Redraw_All_Rows();
    app.processEvents();
    redraw.push_back(ms_since(t));
    w->model().Akt_End_Setting = 3;
    w->close();
    app.processEvents();
  }

  const double b = median(bare), f = median(first), r = median(redraw);
  std::printf("256 rows of 7 bare labels and a line edit, median of %d: %8.2f ms\n", kRuns, b);
  std::printf("grid editor's first activation, all rows drawn, median: %8.2f ms (%.2fx)\n", f, f / b);
  std::printf("redraw of the unchanged script, median:                 %8.2f ms (%.2fx of the first)\n", r, r / f);
  const bool ok = f <= 2 * b && r <= 0.3 * f;
  std::printf("%s: first activation at most 2x the bare controls, redraw at most 0.3x of it\n", ok ? "PASS" : "FAIL");
  delete window.w;
  install_context(nullptr);
  return ok ? 0 : 1;
}
