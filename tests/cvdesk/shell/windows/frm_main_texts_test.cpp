// The main window's captions in the three languages.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "common/cv/cls_undo_coll.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/sstab.h"
#include "cvdesk/shell/main_texts.h"
#include "tests/cvdesk/shell/windows/main_window_fixture.h"

namespace {

using CaptionsTest = MainWindowTest;

// Builds the caption a language should show by joining its parts in order. A part with a row of 0
// or more is looked up in the text table, and a negative row uses the part's fixed text. For
// example, parts {row 86, fixed ":"} in language 1 give Strings(86, 1) + ":".
std::string expected(const main_texts::Caption& c, int lang) {
  std::string text;
  for (const auto& p : c.parts) text += p.row >= 0 ? Strings(p.row, lang) : p.fixed;
  return text;
}

// Menu and control captions are gathered into one list and compared in French and then in German.
// Passing the German round after French proves that reapplying the texts rewrites every caption
// back instead of leaving French text behind.
TEST_F(CaptionsTest, FrenchThenGermanRestoresEveryCaption) {
  load();
  std::vector<main_texts::Caption> all = main_texts::Menu_Captions();
  const auto& controls = main_texts::Control_Captions();
  all.insert(all.end(), controls.begin(), controls.end());
  // The object name is tried as a menu, then an action, then any widget. A name found under none
  // of these gives a "<missing …>" text, so the failure names the control.
  const auto caption_of = [&](const main_texts::Caption& cap) -> std::string {
    const QString name = QString::fromStdString(main_texts::Object_Name(cap.control, cap.index));
    QObject* o = w->findChild<QMenu*>(name);
    if (!o) o = w->findChild<QAction*>(name);
    if (!o) o = w->findChild<QWidget*>(name);
    return o ? ui::caption(o) : "<missing " + name.toStdString() + ">";
  };
  int differing = 0;
  for (int lang : {2, 0}) {
    c().Sprache = static_cast<Integer>(lang);
    w->Apply_Main_Texts();
    for (const auto& cap : all) {
      EXPECT_EQ(caption_of(cap), expected(cap, lang)) << cap.control << "(" << cap.index << ") language " << lang;
      // The count runs in both passes, so every caption whose German and French texts differ is
      // counted twice.
      if (expected(cap, 0) != expected(cap, 2)) ++differing;
    }
    // Tab captions are checked by index against the same part lists.
    for (const auto& tab : main_texts::Tab_Captions())
      EXPECT_EQ(w->SSTab1().tabText(tab.index).toStdString(), expected(tab, lang)) << "tab " << tab.index;
  }
  EXPECT_GT(differing, 100);  // the languages really differ
}

TEST_F(CaptionsTest, SpotChecksInGermanAndEnglish) {
  load();
  // Tab 5 is given a caption of its own before the language switch. It must survive
  // Apply_Main_Texts, while tab 0 takes its text from the table.
  w->SSTab1().setTabText(5, "Diesel-Schwellen");
  EXPECT_EQ(ui::caption(action("mnu_decodertyp(0)")), "TR-Decoder");
  EXPECT_EQ(ui::caption(action("mnu_decodertyp(1)")), "TQ-Decoder");
  c().Sprache = 1;
  w->Apply_Main_Texts();
  EXPECT_EQ(ui::caption(action("mnu_decodertyp(0)")), "TR decoder");
  // Label43 keeps its fixed text, including the two spaces.
  EXPECT_EQ(ui::caption(control("Label43")), "Fw  Bw");
  EXPECT_EQ(ui::caption(control("Lab_Setumschaltung")), Strings(86, 1) + ":");
  EXPECT_EQ(ui::caption(w->findChild<QMenu*>("mnu_datei")), "File");
  EXPECT_EQ(w->SSTab1().tabText(5), "Diesel-Schwellen");  // the sound pages caption tab 5
  EXPECT_EQ(w->SSTab1().tabText(0).toStdString(), Strings(16, 1));
  // The standard sound names gave the function-keys entry its start-up caption.
  EXPECT_EQ(ui::caption(action("mnu_function_keys")), Strings(408, 1));
}

// Key names run from F0 to F28 with MAN at index 29. In the output names, 0 is "-", 1 and 2 are
// FA0v and FA0r, FAn sits at index n + 2 up to FA13 at 15, and the events 1 to 8 fill 16 to 23.
TEST_F(CaptionsTest, NameTables) {
  load();
  const auto& keys = c().Key_Names;
  EXPECT_EQ(keys[0], "F0");
  EXPECT_EQ(keys[28], "F28");
  EXPECT_EQ(keys[29], "MAN");
  const auto& out = c().Output_Names;
  const std::pair<int, const char*> cases[] = {{0, "-"},   {1, "FA0v"},      {2, "FA0r"},     {3, "FA1"},
                                               {15, "FA13"}, {16, "Event 1"}, {23, "Event 8"}};
  for (const auto& [i, name] : cases) EXPECT_EQ(out[static_cast<std::size_t>(i)], name) << i;
}

TEST_F(CaptionsTest, VolumeListsKeepTheirStepAndWriteNothing) {
  load();
  auto* first = control<QComboBox>("Combo_L(0)");
  auto* fourth = control<QComboBox>("Combo_L(4)");
  // Each volume list has ten entries in 3 dB steps, from -0 dB down to -27 dB.
  ASSERT_EQ(first->count(), 10);
  EXPECT_EQ(first->currentIndex(), 0);
  EXPECT_EQ(first->itemText(0), "-0 dB");
  EXPECT_EQ(first->itemText(9), "-27 dB");
  // The fourth list's position is set and the modified flag is cleared first. The language switch
  // must then leave the position, the entry count, the modified flag and the undo count as they
  // were, and must fire no index-change signal.
  fourth->setCurrentIndex(3);
  c().Project_Modified = false;
  const auto undo_before = Undo_Coll().Count();
  int changed = 0;
  QObject::connect(fourth, &QComboBox::currentIndexChanged, [&] { ++changed; });
  auto* info = control<QLineEdit>("txt_Tast_Info(4)");
  // The info box is shrunk on purpose so the check below proves that applying the texts resizes
  // it.
  info->resize(10, info->height());
  c().Sprache = 2;
  w->Apply_Main_Texts();
  EXPECT_EQ(fourth->currentIndex(), 3);
  EXPECT_EQ(fourth->count(), 10);
  EXPECT_EQ(changed, 0);
  EXPECT_FALSE(c().Project_Modified);
  EXPECT_EQ(Undo_Coll().Count(), undo_before);
  // The target width is 5535 divided by 15, which is 369 pixels.
  EXPECT_EQ(info->width(), 5535 / 15);
}

}  // namespace
