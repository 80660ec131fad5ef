// Redrawing the features page: Analyse_Features with its drawing, offscreen, on a project that
// fills every row (29 key sounds, 40 samples on no key, 16 scripts of 256 states, 17 mapping
// groups with four outputs each, every NMRA row full), against creating, placing and showing the
// same number of plain buttons with the same captions and colours, measured in the same run,
// interleaved. Between two analyses every key gains or loses an info text, so that every button of
// every row moves. Target: the median at most twice the plain buttons' median.

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <vector>

#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/project/cls_project.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/ui/crystal_colors.h"
#include "common/ui/windows/CrystalButton.h"
#include "common/ui/windows/sstab.h"
#include "cvdesk/mapping/windows/feature_page.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"
#include "bench/cvdesk_window.h"
#include "bench/timing.h"

namespace {

using bench::median;
using bench::ms_since;

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 15;


void fill_project() {
  cls_project& p = Akt_Project();
  for (Integer k = 0; k <= 28; ++k) {
    const Long first = k == 0 ? 570 : k <= 19 ? 513 + 3 * (k - 1) : 673 + 3 * (k - 20);
    cls_sample& s = p.Sample(static_cast<Integer>(k + 1));
    s.Name = "Tastensound " + std::to_string(k);
    s.Art = 3;
    s.Get_Event(0).ActiveFlag = 1;
    s.Get_Event(0).Ausgang = static_cast<Byte>(3 + k % 13);
    p.set_CV(first, static_cast<Byte>(k + 1));
  }
  for (Integer n = 100; n < 140; ++n) {
    cls_sample& s = p.Sample(n);
    s.Name = "Geraeusch " + std::to_string(n);
    s.Art = 5;
    s.Usersample = n % 2 == 0;
  }
  for (int i = 1; i <= 16; ++i) {
    cls_script& s = Project_Scripts().AddScript();
    s.set_Name("Script " + std::to_string(i));
    for (Long st = 0; st < 256; ++st) {
      s.ScriptState(st).set_Command(st % 3 == 0 ? 4 : 1);
      s.ScriptState(st).set_Parameter(0, st % 30);
    }
    s.set_State_Count(256);
  }
  for (Integer g = 0; g <= 16; ++g) {
    const Long c = g <= 12 ? 430 + 6 * g : 722 + 6 * g;
    p.set_CV(c, static_cast<Byte>(1 + g));
    p.set_CV(c + 1, static_cast<Byte>(5 + g));
    for (int i = 0; i < 4; ++i) p.set_CV(c + 2 + i, static_cast<Byte>(1 + (g + i) % 13));
  }
  p.set_CV(61, 1);
  for (Long n = 33; n <= 46; ++n) p.set_CV(n, 255);
}

}  // namespace

int main(int argc, char** argv) {
  bench::Cvdesk_Window window(argc, argv);
  QApplication& app = window.app();
  Frm_Main* w = window.w;
  w->SSTab1().setCurrentIndex(2);
  app.processEvents();
  fill_project();
  Feature_Page& page = *cvdesk::ctx().Features_Page;
  page.Analyse_Features();
  app.processEvents();

  // What the page shows, ready made.
  struct Shown {
    QWidget* parent;
    QRect place;
    QString caption;
    QColor colour;
  };
  std::vector<Shown> shown;
  const auto take = [&](CrystalButton* b) {
    const Long c = b->BackColor();
    shown.push_back({b->parentWidget(), b->geometry(), QString::fromStdString(b->Caption()),
                     QColor(crystal::Red(c), crystal::Green(c), crystal::Blue(c))});
  };
  for (int i = 1; i <= page.Feature_Button_Count(); ++i) take(page.cmd_feature(i));
  for (int i = 1; i <= page.Unused_Button_Count(); ++i) take(page.cmd_unused(i));

  std::vector<double> plain, analysis;
  for (int run = 0; run < kRuns; ++run) {
    auto t = Clock::now();
    std::vector<QPushButton*> buttons;
    buttons.reserve(shown.size());
    for (const Shown& s : shown) {
      auto* b = new QPushButton(s.caption, s.parent);
      QPalette pal = b->palette();
      pal.setColor(QPalette::Button, s.colour);
      b->setPalette(pal);
      b->setGeometry(s.place);
      b->show();
      buttons.push_back(b);
    }
    app.processEvents();
    plain.push_back(ms_since(t));
    for (QPushButton* b : buttons) delete b;
    app.processEvents();

    for (Integer k = 0; k <= 29; ++k) Akt_Project().set_TastenInfo(k, run % 2 ? "Info " + std::to_string(k) : "");
    t = Clock::now();
    page.Analyse_Features();
    app.processEvents();
    analysis.push_back(ms_since(t));
  }

  const double b = median(plain), a = median(analysis);
  std::printf("%zu plain buttons created, placed and shown, median of %d: %8.2f ms\n", shown.size(), kRuns, b);
  std::printf("Analyse_Features with its drawing, median:            %8.2f ms (%.2fx)\n", a, a / b);
  const bool ok = a <= 2 * b;
  std::printf("%s: at most 2x the plain buttons\n", ok ? "PASS" : "FAIL");
  delete w;
  install_context(nullptr);
  return ok ? 0 : 1;
}
