// frm_Doku_FT: the key descriptions F0 to F28 over the project's key-info texts.
#include <gtest/gtest.h>

#include "common/platform/mod_zwischenablage.h"
#include "common/platform/twips.h"
#include "common/ui/windows/frm_Doku_FT.h"
#include "tests/common/ui/windows/doku_fixture.h"

namespace {

using namespace grid_input;

// open_ft opens the key window through DokuTest::open and keeps pointers to the window and its
// grid for the checks.
class FrmDokuFtTest : public DokuTest {
 protected:
  frm_Doku_FT& open_ft() {
    f = &open<frm_Doku_FT>();
    g = f->VBFlexGrid1;
    return *f;
  }
  // The grid fits all columns and rows plus 60 twips each way, and the window matches the grid
  // exactly.
  void check_size() {
    EXPECT_EQ(g->width(), twips::to_px(g->Cols_Width() + 60));
    EXPECT_EQ(f->width(), g->width());
    EXPECT_EQ(g->height(), twips::to_px(f->RowsHeight() + 60));
    EXPECT_EQ(f->height(), g->height());
  }
  frm_Doku_FT* f = nullptr;
  ui::Flex_Grid* g = nullptr;
};

// The header row plus F0 to F28 gives 30 rows; each description stays empty until the project has
// a key-info text for it.
TEST_F(FrmDokuFtTest, ShowsTheKeysWithTheirTextsAndADescriptionColumnOf2500Twips) {
  open_ft();
  EXPECT_EQ(f->windowTitle(), "Tasten");
  ASSERT_EQ(g->Rows(), 30);
  ASSERT_EQ(g->Cols(), 2);
  EXPECT_EQ(g->TextMatrix(0, 0), "Taste");
  EXPECT_EQ(g->TextMatrix(0, 1), "Beschreibung");
  for (int i = 0; i <= 28; ++i) {
    EXPECT_EQ(g->TextMatrix(i + 1, 0), "F" + std::to_string(i));
    EXPECT_EQ(g->TextMatrix(i + 1, 1), "");
  }
  // The round trip through pixels matches the grid's own rounding of 2500 twips.
  EXPECT_EQ(g->ColWidth(1), twips::from_px(twips::to_px(2500)));
  check_size();
  // The window is docked: its right frame edge touches the main window's left frame edge.
  EXPECT_EQ(f->frameGeometry().right() + 1, main.frameGeometry().left());
  f->close();

  // Key-info index 3 is F3, shown in grid row 4.
  Akt_Project().set_TastenInfo(3, "Pfeife");
  open_ft();
  EXPECT_EQ(g->TextMatrix(4, 1), "Pfeife");
}

TEST_F(FrmDokuFtTest, AnEditGoesIntoTheKeyInfoAndALongTextWidensTheDockedWindow) {
  open_ft();
  // Grid row 6 is F5, so the text goes into TastenInfo(5).
  type_into(*g, 6, 1, "Horn");
  EXPECT_EQ(Akt_Project().TastenInfo(5), "Horn");
  EXPECT_TRUE(modified());
  const int width = f->width();
  // This text is wider than the column, so the window grows with it.
  type_into(*g, 7, 1, "Ein sehr langer Text, der nicht in die Spalte der Beschreibung passt");
  EXPECT_GT(f->width(), width);
  check_size();
  EXPECT_EQ(f->frameGeometry().right() + 1, main.frameGeometry().left()) << "stays docked";
}

TEST_F(FrmDokuFtTest, APasteStoresEveryRowItFilled) {
  open_ft();
  clear_modified();
  // Three lines each ending in CR LF; the last line end adds no row.
  Set_Clipboard_Text(0, "Horn\r\nGlocke\r\nPfeife\r\n", true);
  g->set_Cell(3, 1);  // F2 alone is selected
  key(*g, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Akt_Project().TastenInfo(2), "Horn");
  EXPECT_EQ(Akt_Project().TastenInfo(3), "Glocke");
  EXPECT_EQ(Akt_Project().TastenInfo(4), "Pfeife");
  EXPECT_EQ(g->TextMatrix(6, 1), "") << "no empty row from the last line end";
  EXPECT_TRUE(modified());

  // One Ctrl+Z after the paste also clears F3's text in the project.
  key(*g, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Akt_Project().TastenInfo(3), "") << "the grid's undo reaches the key-info texts";
}

TEST_F(FrmDokuFtTest, WideningWidensTheDescriptionAndTheHeightSnapsBack) {
  open_ft();
  const Long col = g->ColWidth(1);
  const int height = f->height();
  // 100 px wider adds 100 × 15 = 1500 twips to the description column, while the extra height is
  // discarded.
  f->resize(f->width() + 100, f->height() + 200);
  QApplication::processEvents();
  EXPECT_EQ(g->ColWidth(1), col + 100 * 15);
  EXPECT_EQ(f->height(), height);
  check_size();
}

}  // namespace
