// The sample statistics window: its list lines per type and in total, the grid of the chosen
// line, and the in-place edits of slot and description.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "common/platform/twips.h"
#include "common/ui/text_table.h"
#include "sounddesk/editing/windows/frm_sample_stats.h"
#include "tests/sounddesk/sounddesk_fixture.h"

namespace samples_test {

using sounddesk::frm_sample_stats;

class SampleStatsTest : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    project().CDecoder.set_Flashtyp(1);
  }
  // A sample of type art taking bytes on flash type 1 (8-bit: one byte per point).
  void sample(Integer n, Integer art, Long bytes, const std::string& info = "") {
    auto& s = c().Samples[static_cast<std::size_t>(n)];
    s.ART = art;
    s.SIZE = bytes;
    s.RES = 8;
    s.SR = 2;
    s.INFO = info;
    s.NAME = "s" + std::to_string(n) + ".wav";
  }
  static QStringList column(QTableWidget* g, int col) {
    QStringList s;
    for (int r = 0; r < g->rowCount(); ++r) s << g->item(r, col)->text();
    return s;
  }
};

TEST_F(SampleStatsTest, LinesAndTheirTexts) {
  EXPECT_EQ(sounddesk::Stats_Total_Line(1, 0, 0, 2097152), "Total:  Count: 0\tMemory: 64 kB / 2048 kB");
  EXPECT_EQ(sounddesk::Stats_Total_Line(0, 2, 3000, 4194304), "Gesamt:  Anzahl: 2\tSpeicher: 67 kB / 4096 kB");
  EXPECT_EQ(sounddesk::Stats_Type_Line("Glocke", 2, 3000, 2097152),
            "Klasse: Glocke              \tAnz: 2\tDatasize:    3 kB\t0%");
  EXPECT_EQ(sounddesk::Stats_Size_Text(1536), "1.5 kB");
}

TEST_F(SampleStatsTest, EmptyTableShowsOnlyTheTotalAndTheSystemSoundsOnTheirLine) {
  for (Integer n = 257; n <= 259; ++n) c().Samples[static_cast<std::size_t>(n)].ART = 0;
  c().Sprache = 1;
  frm_sample_stats w;
  w.Form_Activate();
  ASSERT_EQ(w.List1->count(), 2);
  EXPECT_EQ(w.List1->item(1)->text().toStdString(), "Total:  Count: 0\tMemory: 64 kB / 2048 kB");
  EXPECT_EQ(w.List1->currentRow(), 1);
  EXPECT_EQ(w.MSFlexGrid1->rowCount(), 0);
  EXPECT_EQ(w.MSFlexGrid1->columnCount(), 7);
}

TEST_F(SampleStatsTest, TypeLinesAndTheGridOrder) {
  sample(2, 3, 1000, "Glocke 1");
  sample(5, 3, 2000, "Glocke 2");
  sample(3, 255, 500);
  sample(4, 12, 100);
  c().List3 = {2};
  set(1).FTasten.set_Sample(1, 5);
  frm_sample_stats w;
  w.Form_Activate();
  const std::string bell = w.List1->item(0)->text().toStdString();
  EXPECT_EQ(bell, "Klasse: " + std::string(Std_Sound_Names(3)) +
                      std::string(20 - std::min<std::size_t>(20, Std_Sound_Names(3).size()), ' ') +
                      "\tAnz: 2\tDatasize:    3 kB\t0%");
  // The total line: all samples, set samples last, no system sounds.
  EXPECT_EQ(column(w.MSFlexGrid1, 6), (QStringList{"s2.wav", "s4.wav", "s5.wav", "s3.wav"}));
  EXPECT_EQ(column(w.MSFlexGrid1, 4), (QStringList{"", "", QString::fromUtf8("✓"), ""}));
  EXPECT_EQ(column(w.MSFlexGrid1, 2), (QStringList{"22", "22", "22", "22"}));
  // The system sounds' own line lists them, used.
  for (int i = 0; i < w.List1->count(); ++i)
    if (w.List1->item(i)->data(Qt::UserRole).toInt() == 254) w.List1->setCurrentRow(i);
  EXPECT_EQ(column(w.MSFlexGrid1, 4), (QStringList(3, QString::fromUtf8("✓"))));
  // The chosen line survives the next activation.
  const int chosen = w.List1->currentRow();
  w.Form_Activate();
  EXPECT_EQ(w.List1->currentRow(), chosen);
}

TEST_F(SampleStatsTest, InPlaceEditsOfSlotAndDescription) {
  sample(2, 3, 1000, "Glocke");
  sample(6, 3, 1000, "Pfiff");
  frm_sample_stats w;
  w.show();
  // Its activation rebuilds it; let that happen before the edits.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  w.Form_Activate();
  c().Project_Modified = false;
  auto edit = [&](int row, int col, const char* typed, int key) {
    w.MSFlexGrid1->setCurrentCell(row, col);
    w.Grid_Edit(' ');
    w.Text1->setText(typed);
    QTest::keyClick(w.Text1, static_cast<Qt::Key>(key));
  };
  struct Case { const char* typed; int key; Integer slot; bool modified; };
  const Case cases[] = {{"12", Qt::Key_Return, 12, true}, {"300", Qt::Key_Return, 0, true},
                        {"-4", Qt::Key_Return, 0, false}, {"70000", Qt::Key_Return, 0, false},
                        {"9", Qt::Key_Escape, 0, false}};
  for (const Case& k : cases) {
    c().Project_Modified = false;
    edit(0, 1, k.typed, k.key);
    EXPECT_EQ(c().Samples[2].FNR, k.slot) << k.typed;
    EXPECT_EQ(c().Project_Modified, k.modified) << k.typed;
    EXPECT_FALSE(w.Text1->isVisible()) << k.typed;
  }
  edit(0, 5, "Glocke neu", Qt::Key_Return);
  EXPECT_EQ(c().Samples[2].INFO, "Glocke neu");
  EXPECT_EQ(w.MSFlexGrid1->item(0, 5)->text(), "Glocke neu");
  // Down drops the edit and moves on.
  edit(0, 5, "weg", Qt::Key_Down);
  EXPECT_EQ(c().Samples[2].INFO, "Glocke neu");
  EXPECT_EQ(w.MSFlexGrid1->currentRow(), 1);
  // A typed letter replaces the description in the box; other columns do not edit.
  w.MSFlexGrid1->setCurrentCell(1, 5);
  w.MSFlexGrid1->setFocus();
  QTest::keyClick(w.MSFlexGrid1, Qt::Key_X);
  EXPECT_TRUE(w.Text1->isVisible());
  EXPECT_EQ(w.Text1->text(), "x");
  QTest::keyClick(w.Text1, Qt::Key_Escape);
  w.MSFlexGrid1->setCurrentCell(1, 2);
  w.Grid_Edit('a');
  EXPECT_FALSE(w.Text1->isVisible());
}

TEST_F(SampleStatsTest, SizeLimits) {
  frm_sample_stats w;
  w.show();
  w.resize(twips::to_px(5000), twips::to_px(4000));
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(w.width(), twips::to_px(10000));
  EXPECT_EQ(w.height(), twips::to_px(8000));
  EXPECT_EQ(w.MSFlexGrid1->width(), twips::to_px(10000 - 585));
  EXPECT_EQ(w.cmd_ok->y(), twips::to_px(8000 - 1155));
}

}  // namespace samples_test
