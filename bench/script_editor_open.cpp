// Opening the script editor on a 256-state script whose every row shows all four parameter lists,
// until all rows are drawn (offscreen), against creating and filling the same number of bare
// editable combo boxes with the same item counts; then Redraw_All_States of the unchanged script,
// which only re-selects the lists it filled. Both measured in the same run, interleaved.
// Targets: the open at most 2x the bare lists, the redraw at most 0.25x the open.

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/cvdesk_window.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/script/windows/frm_script.h"
#include "cvdesk/scripts/windows/script_editor_cvdesk.h"
#include "bench/timing.h"

namespace {

using bench::median;
using bench::ms_since;

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 5;


}  // namespace

int main(int argc, char** argv) {
  bench::Cvdesk_Window window(argc, argv);
  QApplication& app = window.app();
  cls_script& s = Project_Scripts().AddScript();
  s.set_Name("Lang");
  for (Long st = 0; st < 256; ++st) {
    // "Thyristor Tonhöhe" and "I2C Command": four lists of 256 numbers each.
    s.ScriptState(st).set_Command(st % 2 ? 10 : 11);
    for (int k = 0; k < 4; ++k) s.ScriptState(st).set_Parameter(k, (st + k) % 256);
  }
  s.set_State_Count(256);
  cvdesk::Script_Editor_Opener& opener = *cvdesk::Script_Editor();

  std::vector<double> bare, open, redraw;
  for (int run = 0; run < kRuns; ++run) {
    auto t = Clock::now();
    QWidget host;
    host.resize(800, 600);
    for (int r = 0; r < 256; ++r) {
      QStringList commands;
      for (int i = 0; i < 34; ++i) commands << QString("Befehl %1").arg(i);
      auto* c = new QComboBox(&host);
      c->setEditable(true);
      c->addItems(commands);
      c->setCurrentIndex(r % 34);
      c->show();
      for (int k = 0; k < 4; ++k) {
        QStringList items;
        for (int i = 0; i < 256; ++i) items << QString::number(i);
        auto* l = new QComboBox(&host);
        l->setEditable(true);
        l->addItems(items);
        l->setCurrentIndex((r + k) % 256);
        l->show();
      }
      if (r % 10 == 0) app.processEvents();
    }
    app.processEvents();
    bare.push_back(ms_since(t));

    t = Clock::now();
    opener.Open_Script(1);
    app.processEvents();
    open.push_back(ms_since(t));
    frm_script* e = opener.Editor();
    if (!e || e->Loaded_Rows() < 256) {
      std::printf("FAIL: the editor did not draw all rows\n");
      return 1;
    }
    t = Clock::now();
    e->Redraw_All_States();
    app.processEvents();
    redraw.push_back(ms_since(t));
    e->cmd_cancel_Click();
    app.processEvents();
  }

  const double b = median(bare), o = median(open), r = median(redraw);
  std::printf("256 x 5 bare editable lists created and filled, median of %d: %8.2f ms\n", kRuns, b);
  std::printf("editor opened on 256 states, all rows drawn, median:     %8.2f ms (%.2fx)\n", o, o / b);
  std::printf("Redraw_All_States of the unchanged script, median:       %8.2f ms (%.2fx of the open)\n", r, r / o);
  const bool ok = o <= 2 * b && r <= 0.25 * o;
  std::printf("%s: open at most 2x the bare lists, redraw at most 0.25x the open\n", ok ? "PASS" : "FAIL");
  delete window.w;
  install_context(nullptr);
  return ok ? 0 : 1;
}
