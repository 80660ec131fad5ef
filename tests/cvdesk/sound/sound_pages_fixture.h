#pragma once
// Ground of the sound-parameter page tests (pages 1, 5, 6 and 7): the loaded main window of the
// samples tests with every page's own hooks, and helpers to set CVs quietly, pick loco sets, take
// a snapshot of everything a page could write, and reach the pages' controls.

#include <QCheckBox>
#include <QScrollBar>
#include <QSlider>
#include <map>
#include <utility>

#include "common/cv/cls_CV.h"
#include "common/cv/cls_Lokset.h"
#include "common/cv/cls_Loksets.h"
#include "tests/cvdesk/sound/samples_fixture.h"

class SoundPagesTest : public SamplesTest {
 protected:
  // The window, with steam loco set 1 current (so CVs set by put() are the project's own).
  void open_pages() {
    open_window();
    current_loco(1);
  }
  // Shows tab n as the user's click does.
  void tab(int n) {
    w->SSTab1().setCurrentIndex(n);
    w->SSTab1_Click(0);
  }
  // A CV value stored without the pages and without marking the project.
  static void put(Long n, Integer v) { Akt_Project().CVC.set_Wert(n, v); }
  static int cv(Long n) { return Akt_Project().CV(n); }
  bool modified() { return c().Project_Modified; }
  void unmark() { Set_Modified(false); }

  // Loco set n (created when missing) becomes the current one.
  void current_loco(Integer n) { c().AktLokset = Akt_Project().Loksets.Get_Obj(n); }

  // Every CV's value and loco-specific flag, the loco sets' stored values and the modified flag.
  struct Snapshot {
    std::map<Long, std::pair<Integer, bool>> cvs;
    std::map<std::pair<Integer, Long>, Integer> loco_values;
    bool modified = false;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot snapshot() {
    Snapshot s;
    for (const auto& cv : Akt_Project().CVC) s.cvs[cv->Num()] = {cv->Wert(), cv->Lokspez()};
    for (const auto& set : Akt_Project().Loksets)
      for (const auto& e : *set) s.loco_values[{set->Setnummer, e->Num}] = set->CVWert(e->Num);
    s.modified = modified();
    return s;
  }

  // Samples of the kinds the lists sort by: 1 (user), 130 (sequence), 254 and 255 (drive sounds).
  void add_kinds() {
    add_sample(1, 1, 100, 2, false, "Pfiff");
    add_sample(2, 130, 100, 2, false, "Quietschen");
    add_sample(3, 254, 100, 2, false, "Leer");
    add_sample(4, 255, 100, 2, false, "Fahrt");
    add_sample(5, 130, 100, 2, false, "Quietschen2");
    BuildSampleList(w->SampleList);
  }

  template <class W = QWidget>
  W* el(const char* name, int i) const {
    W* found = control<W>(QString("%1(%2)").arg(name).arg(i).toUtf8().constData());
    EXPECT_NE(found, nullptr) << name << "(" << i << ")";
    return found;
  }
  static QStringList lines(const QComboBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
    return out;
  }
};
