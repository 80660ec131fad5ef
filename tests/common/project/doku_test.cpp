/*
 * Checks the documentation table: a collection of columns, each holding four fixed-size blocks of
 * texts selected by a type number. Each test builds a fresh collection. Several tests set fields
 * of common_ctx() first, because the first column's name depends on Sprache and
 * Add_globale_Spalten reads Fixe_Spalten. Columns are reached both by position and by string key,
 * and the tests pin down how those two stay in step through Add_Spalte and Clear.
 */
#include <gtest/gtest.h>

#include "common/platform/context.h"
#include "common/project/cls_doku_coll.h"
#include "tests/support/test_env.h"

namespace {

class Doku : public testenv::ContextTest {};

// Walks the columns in iteration order, so comparing the result also checks the order of the
// columns.
std::vector<std::string> names(const cls_doku_coll& d) {
  std::vector<std::string> n;
  for (const auto& c : d) n.push_back(c->Spaltenname);
  return n;
}

}  // namespace

TEST_F(Doku, ANewTableHasTheNameColumnWithFourEmptyBlocks) {
  // Sprache is set before the collection is built, so the constructor picks the first column's
  // name: 0 and 1 give "Name", 2 gives "Nom".
  for (auto [lang, name] : {std::pair{0, "Name"}, {1, "Name"}, {2, "Nom"}}) {
    common_ctx().Sprache = static_cast<Integer>(lang);
    cls_doku_coll d;
    ASSERT_EQ(d.Count(), 1);
    EXPECT_EQ(d.Item(1).Spaltenname, name) << "language " << lang;
    EXPECT_EQ(d.Item("1").SpaltenIndex, 1);
    std::vector<Long> sizes;
    for (const auto& block : d.Item(1)) {
      // IndexMax is the last valid index, so a block holds IndexMax + 1 texts; 19, 8, 4, 2 are
      // Get_Typ_Anzahl's 18, 7, 3, 1 plus one.
      sizes.push_back(block->IndexMax + 1);
      for (Long i = 0; i <= block->IndexMax; ++i) EXPECT_EQ(block->Text(i), "");
    }
    EXPECT_EQ(sizes, (std::vector<Long>{19, 8, 4, 2}));
    // Empty texts do not make a column count as used.
    EXPECT_EQ(d.Anz_Spalten_used(), 0);
  }
}

TEST_F(Doku, TypesHaveTheirSizesAndNames) {
  struct { Long t; Long max; const char* row_name; const char* typ_name; } cases[] = {
      {0, 18, "FA", "FA"}, {1, 7, "Servo", "Servo"}, {2, 3, "Input", "Eingang"}, {3, 1, "Venti", "Venti"}, {4, 0, "", ""}, {-1, 0, "", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(Get_Typ_Anzahl(c.t), c.max);
    EXPECT_EQ(Get_Typ_Name(c.t), c.row_name);
    cls_doku_typ b;
    b.set_Typ(c.t);
    EXPECT_EQ(b.TypName(), c.typ_name);
  }
  cls_doku_spalte s;
  // TypByName compares TypName exactly, so "Input" and lower-case "fa" find nothing; key "4" is
  // the same block as Typ(3).
  EXPECT_EQ(s.TypByName("Eingang"), &s.Typ(2));
  EXPECT_EQ(s.TypByName("Venti"), &s.Item("4"));
  EXPECT_EQ(s.TypByName("Input"), nullptr);
  EXPECT_EQ(s.TypByName("fa"), nullptr);
  EXPECT_THROW(s.Typ(4), std::out_of_range);
}

TEST_F(Doku, TextsStayInsideTheirBlock) {
  cls_doku_spalte s;
  cls_doku_typ& fa = s.Typ(0);
  fa.set_Text(18, "Kupplung");
  // Index 19 lies past FA's last index 18: writing it is silently dropped and reading it gives "",
  // while index -1 throws.
  fa.set_Text(19, "lost");
  EXPECT_EQ(fa.Text(18), "Kupplung");
  EXPECT_EQ(fa.Text(19), "");
  EXPECT_EQ(fa.Anz_Texte(), 1);
  EXPECT_THROW(fa.Text(-1), std::out_of_range);
  EXPECT_THROW(fa.set_Text(-1, "x"), std::out_of_range);
  // set_Typ empties the block even when the type is unchanged.
  fa.set_Typ(0);
  EXPECT_FALSE(fa.Typ_used()) << "setting the type empties the block";

  s.Typ(1).set_Text(3, "Pantograph");
  EXPECT_EQ(s.Anz_Typen_used(), 1);
  EXPECT_TRUE(s.Spalte_used());
}

TEST_F(Doku, AddSpalteNamesNewColumnsAndNeverDoubles) {
  cls_doku_coll d;
  EXPECT_EQ(d.Add_Spalte("").Spaltenname, "Neu");
  EXPECT_EQ(d.Add_Spalte("").Spaltenname, "Neu2");
  cls_doku_spalte& third = d.Add_Spalte("");
  EXPECT_EQ(third.Spaltenname, "Neu3");
  EXPECT_EQ(third.SpaltenIndex, 4);
  EXPECT_EQ(&d.Item("4"), &third);
  // An existing name returns that column instead of adding one, so only Name, Neu, Neu2 and Neu3
  // remain.
  EXPECT_EQ(&d.Add_Spalte("Neu2"), &d.Item(3));
  EXPECT_EQ(&d.Add_Spalte("Name"), &d.Item(1));
  EXPECT_EQ(d.Count(), 4);
  d.Item(2).Spaltenname = "Farbe";
  // Numbering takes the first free name, so renaming "Neu" makes "Neu" available again.
  EXPECT_EQ(d.Add_Spalte("").Spaltenname, "Neu") << "once no column is named Neu";
}

TEST_F(Doku, ClearKeepsTheFirstColumnWithItsTexts) {
  cls_doku_coll d;
  d.Item(1).Typ(0).set_Text(0, "Licht");
  for (const char* n : {"A", "B", "C", "D"}) d.Add_Spalte(n).Typ(2).set_Text(0, n);
  // The Name column plus four added columns, each with one text, gives 5.
  EXPECT_EQ(d.Anz_Spalten_used(), 5);
  d.Clear();
  ASSERT_EQ(d.Count(), 1);
  EXPECT_EQ(d.Item(1).Typ(0).Text(0), "Licht");
  d.Clear();
  EXPECT_EQ(d.Count(), 1);
  // After Clear the next column is at position 2 with key "2", so key "3" no longer exists.
  EXPECT_EQ(d.Add_Spalte("E").SpaltenIndex, 2) << "keys and positions start again after the first column";
  EXPECT_THROW(d.Item("3"), std::out_of_range);
}

TEST_F(Doku, GlobalColumnsAreAddedOnce) {
  cls_doku_coll d;
  d.Add_globale_Spalten();
  EXPECT_EQ(d.Count(), 1);
  common_ctx().Fixe_Spalten = {"A", "B"};
  // B already exists, so only A is appended after it; a second call adds nothing.
  d.Add_Spalte("B");
  d.Add_globale_Spalten();
  EXPECT_EQ(names(d), (std::vector<std::string>{"Name", "B", "A"}));
  d.Add_globale_Spalten();
  EXPECT_EQ(d.Count(), 3);
}
