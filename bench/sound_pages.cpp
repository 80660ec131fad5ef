// Loading the sound-parameter pages: Update_Func (function sounds with their key info),
// LoadSequenceRandomSets and LoadReedPantoServo, offscreen, on a project of 256 samples, against
// filling the same 53 sample lists with the same texts by one addItems each, measured in the same
// run, interleaved. Target: the median at most twice the plain fills' median.

#include <QApplication>
#include <QComboBox>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <vector>

#include "common/project/project_cvs.h"
#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/ui/windows/sstab.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"
#include "bench/cvdesk_window.h"
#include "bench/timing.h"

namespace {

using bench::median;
using bench::ms_since;

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 15;


// 256 samples: user sounds, sequence sounds of every kind the lists sort by, and drive sounds.
void fill_project() {
  cls_project& p = Akt_Project();
  for (Integer n = 1; n <= 256; ++n) {
    cls_sample& s = p.Sample(n);
    s.Num = n;
    s.Name = "Geraeusch " + std::to_string(n);
    s.Art = static_cast<Integer>(n % 4 == 0 ? 255 : n % 4 == 1 ? 1 : 128 + n % 16);
  }
  for (Integer r = 0; r < 29; ++r) p.set_CV(Get_Tasten_CV(r, 0), static_cast<Byte>(r + 1));
  for (Integer i = 0; i < 8; ++i) p.set_CV(Get_Zuf_CV(i), static_cast<Byte>(40 + i));
  for (Integer i = 0; i < 4; ++i) p.set_CV(Get_Reed_CV(i), static_cast<Byte>(60 + i));
  for (Integer row = 0; row < 12; ++row) p.set_CV(Get_Abl_CV(Get_Abl_Nummer(row)), static_cast<Byte>(130 + row));
}

QComboBox* list(Frm_Main* w, const char* name, int i) {
  return w->findChild<QComboBox*>(QStringLiteral("%1(%2)").arg(name).arg(i));
}

}  // namespace

int main(int argc, char** argv) {
  bench::Cvdesk_Window window(argc, argv);
  QApplication& app = window.app();
  Frm_Main* w = window.w;
  app.processEvents();
  fill_project();
  BuildSampleList(w->SampleList);
  Fill_Tasten_Sound_Tab();
  const auto load = [w] {
    w->hooks.Update_Func();
    w->hooks.LoadSequenceRandomSets();
    w->hooks.LoadReedPantoServo();
  };
  load();
  app.processEvents();

  // The 53 sample lists and the texts they show after a load.
  std::vector<std::pair<QComboBox*, QStringList>> lists;
  const auto take = [&](QComboBox* c) {
    QStringList texts;
    for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
    lists.emplace_back(c, texts);
  };
  for (int r = 0; r < 29; ++r) take(list(w, "Combo_F", r));
  for (int r = 0; r < 12; ++r) take(list(w, "Combo_Abl", r));
  for (int r = 0; r < 8; ++r) take(list(w, "Combo_Zuf", r));
  for (int r = 0; r < 4; ++r) take(list(w, "Combo_Reed", r));

  std::vector<double> plain, loads;
  for (int run = 0; run < kRuns; ++run) {
    auto t = Clock::now();
    {
      Event_Lock_Raised lock;
      for (auto& [c, texts] : lists) {
        c->clear();
        c->addItems(texts);
      }
    }
    app.processEvents();
    plain.push_back(ms_since(t));

    t = Clock::now();
    load();
    app.processEvents();
    loads.push_back(ms_since(t));
  }

  const double b = median(plain), a = median(loads);
  std::size_t lines = 0;
  for (const auto& l : lists) lines += static_cast<std::size_t>(l.second.size());
  std::printf("%zu sample lists (%zu lines) filled by addItems, median of %d: %8.2f ms\n", lists.size(), lines, kRuns, b);
  std::printf("Update_Func, LoadSequenceRandomSets, LoadReedPantoServo, median: %8.2f ms (%.2fx)\n", a, a / b);
  const bool ok = a <= 2 * b;
  std::printf("%s: at most 2x the plain fills\n", ok ? "PASS" : "FAIL");
  delete w;
  install_context(nullptr);
  return ok ? 0 : 1;
}
