// The small value helpers shared by the windows and the transfer code, and their widget side.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>
#include <vector>

#include "common/cv/bit_helpers.h"
#include "common/platform/path_split.h"
#include "common/project/project_cvs.h"
#include "common/project/cls_project.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "tests/support/test_env.h"

namespace {

using HelpersTest = testenv::ContextTest;

// Both splits must rebuild every address from 0 to 2047; 2000 = 31 · 64 + 16 and Adr_Port_Join(5,
// 3) = 5 · 4 + 3 = 23.
TEST(AddressHelpers, ObjectAddressRoundTripsThroughItsTwoCvs) {
  for (Integer a = 0; a <= 2047; ++a) {
    ASSERT_EQ(Objadr_from_CVs(Objadr_CV_Low(a), Objadr_CV_High(a)), a) << a;
    ASSERT_EQ(Adr_Join(Adr_Low6(a), Adr_High5(a)), a) << a;
  }
  EXPECT_EQ(Objadr_CV_Low(1029), 1);
  EXPECT_EQ(Objadr_CV_High(1029), 68);
  EXPECT_EQ(Adr_Low6(2000), 16);
  EXPECT_EQ(Adr_High5(2000), 31);
  EXPECT_EQ(Adr_Port_Join(5, 3), 23);
}

TEST(AddressHelpers, QuarterFloorsAndOutputCodes) {
  // Adr_Div4 floors, so -1 stays -1 rather than truncating to 0; 7 gives quotient 1 and remainder
  // 3.
  EXPECT_EQ(Adr_Div4(-1), -1);
  EXPECT_EQ(Adr_Div4(7), 1);
  EXPECT_EQ(Adr_Mod4(7), 3);
  struct Case { Integer index, value, code; };
  // Index 16 gives the same code as index 0.
  for (const Case& c : {Case{2, 1, 47}, Case{1, 0, 14}, Case{3, 0, 1}, Case{15, 7, 237}, Case{0, 2, 64},
                        Case{16, 2, 64}})
    EXPECT_EQ(Calc_Output_Code(c.index, c.value), c.code) << c.index << "," << c.value;
  EXPECT_EQ(Dec_Long(0), -1);
  // Decrementing INT32_MIN would leave the 32-bit range, so Dec_Long throws vb::OverflowError
  // instead of wrapping.
  EXPECT_THROW(Dec_Long(INT32_MIN), vb::OverflowError);
}

TEST(BitHelpers, FlagsOfAByteAndBack) {
  const BitFlags f = Byte_to_Bits(0xA5);
  // 0xA5 has bits 0, 2, 5 and 7 set, each held as -1.
  const Integer expected[8] = {-1, 0, -1, 0, 0, -1, 0, -1};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(f.flag[k], expected[k]) << k;
  EXPECT_EQ(Bits_to_Byte(f), 0xA5);
  BitFlags ones;
  for (auto& flag : ones.flag) flag = 1;  // only -1 counts as set
  EXPECT_EQ(Bits_to_Byte(ones), 0);
}

TEST(PathHelpers, PiecesOfAPath) {
  struct Case { const char* path; const char* without_ext; };
  // The extension is cut at the last dot anywhere in the path, so a dot in a folder name shortens
  // the folder; a name whose only dot is its first character keeps it.
  for (const Case& c : {Case{"C:\\x\\a.b.wav", "C:\\x\\a.b"}, Case{"readme", "readme"}, Case{".wav", ".wav"},
                        Case{"C:\\my.dir\\file", "C:\\my"}, Case{"/home/u/s.ksq", "/home/u/s"}})
    EXPECT_EQ(Datei_ohne_Ext(c.path), c.without_ext) << c.path;
  EXPECT_EQ(Datei_ohne_Pfad("C:\\x\\"), "");
  EXPECT_EQ(Datei_ohne_Pfad("C:\\x\\a.wav"), "a.wav");
  EXPECT_EQ(Datei_ohne_Pfad("/tmp/a.wav"), "a.wav");
  EXPECT_EQ(Pfad_ohne_Datei("file.wav"), "");
  EXPECT_EQ(Pfad_ohne_Datei("/tmp/a.wav"), "/tmp/");
}

TEST_F(HelpersTest, RangeCheckOfANumberBox) {
  struct Case { const char* typed; const char* shown; Integer value; bool selected; };
  // Out-of-range or unreadable text is replaced by the nearest bound and selected; 2.5 gives 2 and
  // 3.5 gives 4, halves going to the even number, with the text left as typed; 17x reads its
  // leading 17.
  const Case cases[] = {{"300", "255", 255, true}, {"", "1", 1, true},     {"2.5", "2.5", 2, false},
                        {"3.5", "3.5", 4, false},  {"abc", "1", 1, true},  {"17x", "17x", 17, false},
                        {"0", "1", 1, true},       {"255", "255", 255, false}};
  for (bool tagged : {false, true})
    for (const Case& c : cases) {
      QLineEdit box;
      box.setText(c.typed);
      std::vector<std::string> tags_seen;
      // Records the tag each time the check rewrites the text, to see what a change handler would
      // see.
      QObject::connect(&box, &QLineEdit::textChanged, [&] { tags_seen.push_back(ui::Tag(&box)); });
      const Integer v = tagged ? Check_Text_Range_Tag(box, 1, 255) : Check_Text_Range(box, 1, 255);
      EXPECT_EQ(v, c.value) << c.typed;
      EXPECT_EQ(box.text().toStdString(), c.shown) << c.typed;
      EXPECT_EQ(box.hasSelectedText() && box.selectedText() == box.text(), c.selected) << c.typed;
      // The change handler sees "Edit" while the check rewrites the text; the tag is empty after.
      EXPECT_EQ(tags_seen, c.selected ? std::vector<std::string>{tagged ? "Edit" : ""} : std::vector<std::string>{})
          << c.typed;
      EXPECT_EQ(ui::Tag(&box), "");
    }
}

TEST_F(HelpersTest, SampleListGroupsByKind) {
  auto& c = common_ctx();
  c.AktProject = std::make_shared<cls_project>();
  // Added out of kind order: the list takes kinds 1..127, then 128..253, then 255.
  struct Sample { Integer num, art; const char* name; };
  for (const Sample& s : {Sample{3, 255, ""}, Sample{4, 0, "none"}, Sample{5, 200, ""}, Sample{6, 254, "always"},
                          Sample{12, 1, "Pfiff"}, Sample{7, 1, ""}}) {
    cls_sample& smp = c.AktProject->Sample(s.num);
    smp.Art = s.art;
    smp.Name = s.name;
  }
  SampleList list;
  // Count starts at 99 to show BuildSampleList sets it rather than adding to it.
  list.Count = 99;
  BuildSampleList(list);
  // Kinds 0 and 254 are left out, so six samples give four entries.
  ASSERT_EQ(list.Count, 4);
  const char* texts[] = {"Pfiff (12)", "unbekannt (7)", "Ablaufsound (5)", "Fahrsound (3)"};
  const Integer ids[] = {12, 7, 5, 3}, kinds[] = {1, 1, 200, 255};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list.Text[i], texts[i]);
    EXPECT_EQ(list.ID[i], ids[i]);
    EXPECT_EQ(list.Nr[i], kinds[i]);
  }
}

TEST_F(HelpersTest, OptionIndexAndEffectList) {
  QRadioButton a, b, c;
  QRadioButton* group[] = {&a, &b, &c};
  // -1 when no option of the group is checked.
  EXPECT_EQ(Get_Option_Index(group), -1);
  c.setChecked(true);
  EXPECT_EQ(Get_Option_Index(group), 2);

  common_ctx().Sprache = 1;
  QComboBox list;
  list.addItem("kept");
  Fill_Effect_List(list);
  // The existing item is kept and 29 effect names follow it, some taken from the string table in
  // language 1.
  ASSERT_EQ(list.count(), 30);
  EXPECT_EQ(list.itemText(0), "kept");
  EXPECT_EQ(list.itemText(1).toStdString(), Strings(228, 1));
  EXPECT_EQ(list.itemText(2), "Mars Light");
  EXPECT_EQ(list.itemText(13).toStdString(), Strings(229, 1));
  EXPECT_EQ(list.itemText(29).toStdString(), Strings(520, 1));
}

// Counts the palette changes a control receives.
class Palette_Changes : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::PaletteChange) ++count;
    // Returning false lets the control still handle every event it gets.
    return false;
  }
};

TEST(Backgrounds, AColourIsPaintedOnceAndFillsTheBackground) {
  QLabel label;
  QPushButton button;
  Palette_Changes changes;
  label.installEventFilter(&changes);
  ui::set_back(&label, Qt::red);
  EXPECT_EQ(label.palette().color(QPalette::Window), QColor(Qt::red));
  EXPECT_TRUE(label.autoFillBackground());
  EXPECT_EQ(changes.count, 1);
  ui::set_back(&label, Qt::red);
  EXPECT_EQ(changes.count, 1) << "an unchanged colour leaves the control alone";
  ui::set_back(&label, ui::button_face());
  EXPECT_EQ(changes.count, 2);
  ui::set_back(&button, ui::button_face(), QPalette::Button);
  EXPECT_TRUE(button.autoFillBackground()) << "the face colour it already had, but now filled";
  ui::set_back(&button, Qt::green, QPalette::Button);
  EXPECT_EQ(button.palette().color(QPalette::Button), QColor(Qt::green));
  // A null control must be accepted without effect.
  ui::set_back(nullptr, Qt::red);
}

TEST(Captions, AmpersandShowsAsItselfEverywhere) {
  QLineEdit box;
  QRadioButton option;
  ui::set_caption(&option, "Loop & Short");
  // Qt reads a single & in a button's text as a shortcut mark, so set_caption doubles it there and
  // caption undoes that; a line edit takes text literally and keeps it as given.
  EXPECT_EQ(option.text(), "Loop && Short");
  EXPECT_EQ(ui::caption(&option), "Loop & Short");
  ui::set_caption(&box, "a&b");
  EXPECT_EQ(ui::caption(&box), "a&b");
}

}  // namespace
