// sounddesk's Update_Func on a full project (256 samples, 16 scripts, every key, group and servo
// CV set) against writing the same 29 key lines and selecting the same entries in the same lists
// over the already filled models, measured in the same run, interleaved. Target: the median at
// most twice the plain writes' median.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <vector>

#include "bench/sounddesk_window.h"
#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/cls_scriptstate.h"
#include "common/script/script_host.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "bench/timing.h"

namespace {

using bench::median;
using bench::ms_since;

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 15;


// Fills the active project and the context so that every part Update_Func shows has content.
void fill_project() {
  auto& c = sounddesk::ctx();
  cls_project& p = Akt_Project();
  p.CDecoder.set_Flashtyp(1);
  auto& set = sounddesk::As_Sound_Lokset(*p.Loksets.Get_Obj(1));
  c.AktLokset = p.Loksets.Get_Obj(1);
  for (Integer n = 1; n <= 256; ++n) {
    auto& s = c.Samples[static_cast<std::size_t>(n)];
    // The sample kind cycles with n % 4. For example, n = 4 gives 255, n = 5 gives 1 + 5 = 6, and
    // n = 6 gives 128 + 6 = 134.
    s.ART = static_cast<Integer>(n % 4 == 0 ? 255 : n % 4 == 1 ? 1 + n % 100 : 128 + n % 16);
    s.NAME = "Geraeusch " + std::to_string(n) + ".wav";
  }
  c.Max_Sample_Nr = 256;
  for (Integer k = 0; k <= 28; ++k) {
    // Keys 0 to 28 get samples 1, 5, …, 113 and volumes 0 to 9.
    set.FTasten.set_Sample(k, static_cast<Integer>(1 + 4 * k));
    set.FTasten.set_Volume(k, static_cast<Integer>(k % 10));
  }
  for (Integer i = 0; i < 16; ++i) set.AblaufSounds.set_Sample(i, static_cast<Integer>(2 + 4 * i));
  for (Integer i = 0; i < 8; ++i) set.ZufGen.set_Sample(i, static_cast<Integer>(5 + 4 * i));
  for (Integer i = 0; i < 4; ++i) set.ReedSounds.set_Sample(i, static_cast<Integer>(9 + 4 * i));
  // Exceptions from set_CV are swallowed, so a CV it refuses does not stop the fill.
  const auto cv = [&p](Long n, int v) {
    try {
      p.set_CV(n, static_cast<Byte>(v));
    } catch (const std::exception&) {
    }
  };
  for (Long n = 33; n <= 46; ++n) cv(n, 0x5A);
  // Thirteen groups of six CVs start at 430, so the last group (g = 12) covers 502 to 507. Each
  // group holds g + 1, then 255, then four values in 1 to 15.
  for (Integer g = 0; g <= 12; ++g) {
    cv(430 + 6 * g, g + 1);
    cv(431 + 6 * g, 255);
    for (int i = 2; i <= 5; ++i) cv(430 + 6 * g + i, 1 + (g + i) % 15);
  }
  for (Long n = 181; n <= 184; ++n) cv(n, static_cast<int>(100 + n % 10));
  for (Long n = 308; n <= 313; ++n) cv(n, static_cast<int>(n - 300));
  for (Long n = 400; n <= 428; ++n) cv(n, 0);
  for (Integer s = 0; s < 16; ++s) {
    cls_script& script = Project_Scripts().AddScript();
    script.set_Name("Script " + std::to_string(s));
    script.set_State_Count(20);
    for (Long st = 0; st < 20; ++st) {
      script.ScriptState(st).set_Command(4);
      // Parameter 0 stays in 0 to 27. For example, s = 15 and st = 19 give 34 % 28 = 6.
      script.ScriptState(st).set_Parameter(0, (s + st) % 28);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  bench::Sounddesk_Window window(argc, argv);
  QApplication& app = window.app();
  auto* w = window.w;
  // The window is shown before the fill. The first Update_Func fills the models and lists that the
  // plain writes later reuse.
  w->show();
  fill_project();
  w->Update_Func();
  app.processEvents();

  // What a refresh writes: the 29 key lines and the selection of every sample and volume list.
  std::vector<std::pair<QLineEdit*, QString>> lines;
  // The 29 line edits are found by object name, and their filled texts are kept as what each run
  // writes back.
  for (int k = 0; k < 29; ++k) {
    auto* box = w->findChild<QLineEdit*>(QStringLiteral("txt_Tast_Info(%1)").arg(k));
    lines.emplace_back(box, box->text());
  }
  std::vector<std::pair<QComboBox*, int>> lists;
  // Only combo boxes whose names carry one of the five prefixes are timed.
  for (QComboBox* c : w->findChildren<QComboBox*>()) {
    const QString n = c->objectName();
    for (const char* prefix : {"Combo_F(", "Combo_L(", "Combo_Abl", "Combo_Zuf", "Combo_Reed"})
      if (n.startsWith(prefix)) lists.emplace_back(c, c->currentIndex());
  }

  std::vector<double> plain, refresh;
  for (int run = 0; run < kRuns; ++run) {
    auto t = Clock::now();
    {
      // The writes run with an Event_Lock_Raised held. It is released before processEvents, which
      // handles the posted events inside the timed span on both sides.
      Event_Lock_Raised lock;
      // Each write and selection is a real change, as on a refresh after the model changed.
      for (auto& [box, text] : lines) {
        // Clearing first makes the following setText a real change even though the text is the
        // same.
        box->clear();
        box->setText(text);
        box->setCursorPosition(0);
        box->setToolTip(text);
      }
      for (auto& [c, index] : lists) {
        // Going through -1 makes the selection of the same index a real change.
        c->setCurrentIndex(-1);
        c->setCurrentIndex(index);
      }
    }
    app.processEvents();
    plain.push_back(ms_since(t));

    // The refresh is timed right after the plain writes, in the same round, so both sides share
    // conditions.
    t = Clock::now();
    w->Update_Func();
    app.processEvents();
    refresh.push_back(ms_since(t));
  }
  const double b = median(plain), a = median(refresh);
  std::printf("29 key lines and %zu list selections written, median of %d: %8.3f ms\n", lists.size(), kRuns, b);
  std::printf("Update_Func on the full project, median:                %8.3f ms (%.2fx)\n", a, a / b);
  const bool ok = a <= 2 * b;
  std::printf("%s: at most 2x the plain writes\n", ok ? "PASS" : "FAIL");
  // Sounddesk_Window creates the window with new and never deletes it. It is deleted here, before
  // the context is removed.
  delete w;
  install_context(nullptr);
  return ok ? 0 : 1;
}
