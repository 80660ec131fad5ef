// sounddesk's main window: its choice lists in the current language, found by name on whichever
// pages have them, and the layout after a resize or a page change.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include "common/platform/twips.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/cv_page.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "tests/sounddesk/shell/windows/sd_main_helpers.h"
#include "tests/sounddesk/sounddesk_fixture.h"

namespace {

using namespace sounddesk;

class MainTexts : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    use_small_tables();
    w = std::make_unique<Frm_Main>();
    // Stand-ins of the controls other pages bring.
    QWidget* p0 = w->Tab_Page(Frm_Main::Tab_Samples);
    QWidget* p2 = w->Tab_Page(Frm_Main::Tab_Sequence_Sounds);
    for (const char* name : {"combo_slots", "combo_sets", "Combo_CV310", "Combo_CV312"}) stand_in<QComboBox>(p0, name);
    for (const char* name : {"Combo_Servo(0)", "Combo_Servo(7)", "Combo_Panto(1)", "Combo_Abl_V(15)", "Combo_L(28)"})
      stand_in<QComboBox>(p2, name);
    // Starts checked so the test can show that Apply_Language clears it.
    stand_in<QCheckBox>(p2, "chk_cv313_inv")->setChecked(true);
    stand_in<QListWidget>(p0, "List3");
    sdtest::Load_Main(*w);
  }
  void TearDown() override {
    // The window goes before the base teardown runs, so it is destroyed while the context still
    // exists.
    w.reset();
    SounddeskTest::TearDown();
  }
  template <class W>
  W* stand_in(QWidget* page, const char* name) {
    auto* x = new W(page);
    x->setObjectName(name);
    return x;
  }
  QComboBox* combo(const char* name) { return w->findChild<QComboBox*>(name); }
  std::unique_ptr<Frm_Main> w;
};

// The languages are applied in turn, 1, 2 and then 0. The counts that stay equal each time show
// that each list is cleared before it is refilled, not appended to. The selected entries are
// checked too. After the loop, the inverted-CV check box is cleared and Event_Lock is 0.
TEST_F(MainTexts, ListsHoldTheirEntriesOnceInTheNewLanguage) {
  for (int language : {1, 2, 0}) {
    c().Sprache = static_cast<Integer>(language);
    w->Apply_Language();
    EXPECT_EQ(combo("Combo_Servo(7)")->count(), 67);
    EXPECT_EQ(combo("Combo_Servo(0)")->itemText(0).toStdString(), Txt(93));
    EXPECT_EQ(combo("Combo_Servo(0)")->itemText(66), "Event 16");
    EXPECT_EQ(combo("Combo_Panto(1)")->count(), 31);
    EXPECT_EQ(combo("Combo_Panto(1)")->currentIndex(), 0);
    EXPECT_EQ(combo("Combo_L(28)")->count(), 10);
    EXPECT_EQ(combo("Combo_L(28)")->itemText(9), "-27 dB");
    EXPECT_EQ(combo("Combo_Abl_V(15)")->currentText(), "-12 dB");
    EXPECT_EQ(combo("Combo_CV310")->count(), 30);
    EXPECT_EQ(combo("Combo_CV312")->itemText(1), "F1");
    EXPECT_EQ(combo("combo_slots")->count(), 8);
    EXPECT_EQ(combo("combo_slots")->currentText(), "4");
    EXPECT_EQ(combo("Combo_Decoder_Typ")->count(), 3);
  }
  EXPECT_FALSE(w->findChild<QCheckBox*>("chk_cv313_inv")->isChecked());
  EXPECT_EQ(c().Event_Lock, 0);
}

// An empty set list gets a single entry with the text Txt(409). A second call finds the list
// filled and adds nothing.
TEST_F(MainTexts, EmptySetListShowsEmptyInTheLanguageAndAFilledOneStays) {
  combo("combo_sets")->clear();
  c().Sprache = 1;
  w->Apply_Main_Texts();
  EXPECT_EQ(combo("combo_sets")->itemText(0).toStdString(), Txt(409));
  EXPECT_EQ(combo("combo_sets")->count(), 1);
  w->Apply_Main_Texts();
  EXPECT_EQ(combo("combo_sets")->count(), 1);
}

// Filling the lists must not go through the handlers that write CVs. CV 310 keeps its value 3, and
// the project is not marked as modified.
TEST_F(MainTexts, FillingTheListsWritesNoCv) {
  load_table(true);
  set(1);
  make_current(1);
  project().CVC.Find(310)->set_Wert(3);
  c().Project_Modified = false;
  w->Apply_Language();
  EXPECT_EQ(project().CVC.Wert(310), 3);
  EXPECT_FALSE(c().Project_Modified);
}

// Without the table flag the decoder-type list selects index 0. With it, the list shows "TR 128
// MBit".
TEST_F(MainTexts, DecoderTypeListShowsTheFlashType) {
  load_table(false);
  w->Apply_Language();
  EXPECT_EQ(combo("Combo_Decoder_Typ")->currentIndex(), 0);
  load_table(true);
  w->Apply_Language();
  EXPECT_EQ(combo("Combo_Decoder_Typ")->currentText(), "TR 128 MBit");
}

// A small size snaps to 13485 by 10425 twips. At a width of 20000 twips, List3 becomes 20000 / 3 +
// 200 = 6666 + 200 = 6866 twips wide, using integer division.
TEST_F(MainTexts, ResizeSnapsToTheLimitsAndLaysOutThePageShown) {
  w->resize(300, 200);
  w->Form_Resize();
  EXPECT_EQ(w->width(), twips::to_px(13485));
  EXPECT_EQ(w->height(), twips::to_px(10425));
  w->resize(twips::to_px(20000), twips::to_px(15000));
  w->Form_Resize();
  EXPECT_EQ(w->findChild<QListWidget*>("List3")->width(), twips::to_px(20000 / 3 + 200));

  // Switching to the CV page refills the cleared list and calls Update_Func exactly once.
  int updates = 0, refills = 0;
  c().Hooks.Update_Func = [&] { ++updates; };
  QTreeWidget* list = w->CV_Page->lvw_cvs;
  load_table(true);
  set(1);
  make_current(1);
  list->clear();
  w->SSTab1->setCurrentIndex(Frm_Main::Tab_CVs);
  refills = list->topLevelItemCount();
  EXPECT_EQ(updates, 1);
  EXPECT_GT(refills, 0);
  const Long W = twips::from_px(w->width());
  const Long H = twips::from_px(w->height());
  // The list height is the window height minus 2100 twips. The bit-info field is the width minus
  // 105 + 6500 + 1100 = 7705 twips, so a width of 20000 gives 12295.
  EXPECT_EQ(list->height(), twips::to_px(H - 2100));
  EXPECT_EQ(w->findChild<QWidget*>("txt_Bit_Info(0)")->width(), twips::to_px(W - 105 - 6500 - 1100));

  // While maximised the controls keep the layout of the last normal size.
  const int before = list->height();
  w->setWindowState(Qt::WindowMaximized);
  w->Form_Resize();
  EXPECT_EQ(list->height(), before);
}

}  // namespace
