// The in-place editors on small host windows that stand in for the windows that use them: a
// loco-set list (LabelEdit), a script list control (LabelEditUC), a simulator cab with value labels
// (LabelEditLab) and a page of feature buttons (LabelEditCB). Driven by real mouse and key events.
#include "common/ui/windows/label_edit.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "common/platform/twips.h"
#include "common/ui/windows/CrystalButton.h"
#include "tests/support/test_env.h"

namespace {

// Turns the editors' std::string texts into QString for the log entries.
QString str(const std::string& s) { return QString::fromStdString(s); }

// What the owner saw, in order: "changed c r old new" / "changed i old new" and "end"; each entry
// notes whether EditAktiv was still set.
struct Log {
  QStringList events;
};

template <class Editor>
void record(Editor& ed, Log& log) {
  // "end (idle)" marks an EditEnd raised after EditAktiv has already gone false; every test
  // expects plain "end".
  QObject::connect(&ed, &Editor::EditEnd, [&ed, &log] { log.events << (ed.EditAktiv() ? "end" : "end (idle)"); });
}

class EditorTest : public testenv::ContextTest {
 protected:
  // The window is made active and waited for, because focus moves and commits on focus loss need
  // an active window.
  void show(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  }
  // Finds the line edit an editor creates, named "txtLabelEdit_" plus a name taken from the
  // control given to Init.
  static QLineEdit* box_of(QWidget& window, const QString& name) {
    return window.findChild<QLineEdit*>("txtLabelEdit_" + name);
  }
};

// A list view with a header, columns of these widths in twips and one row per text list.
QTreeWidget* make_list(QWidget* parent, const char* name, QRect at, const QStringList& headers,
                       std::initializer_list<int> widths, const QList<QStringList>& rows) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(name);
  list->setGeometry(at);
  list->setRootIsDecorated(false);
  list->setColumnCount(static_cast<int>(headers.size()));
  list->setHeaderLabels(headers);
  // Without stretch the last column keeps its set width, which leaves the empty area right of it
  // that the last-column test clicks into.
  list->header()->setStretchLastSection(false);
  int i = 0;
  // Widths are given in twips and converted with twips::to_px.
  for (int w : widths) list->setColumnWidth(i++, twips::to_px(w));
  // Each item built with the list as parent appends itself as the next top-level row.
  for (const QStringList& row : rows) new QTreeWidgetItem(list, row);
  return list;
}

// ---- LabelEdit on a loco-set list ----

class LocoSetHost : public QWidget {
 public:
  explicit LocoSetHost(int rows = 4) {
    setObjectName("frm_Loks");
    resize(400, 300);
    QList<QStringList> sets;
    // Row i holds "i", "lok i" and "Dampfset i" in columns 0 to 2.
    for (int i = 1; i <= rows; ++i) sets.push_back({QString::number(i), QString("lok %1").arg(i), QString("Dampfset %1").arg(i)});
    lvw_loks = make_list(this, "lvw_loks", {20, 40, 360, 240}, {"SetNr", "Name", "Soundablauf"}, {700, 2000, 1500}, sets);
    other = new QPushButton("other", this);
    other->setGeometry(20, 5, 80, 25);
    objLabelEdit.Init(this, lvw_loks);
    record(objLabelEdit, log);
    QObject::connect(&objLabelEdit, &LabelEdit::TextChanged,
                     [this](Integer c, Integer r, const std::string& old_text, const std::string& new_text) {
                       // Logs the column index, the 1-based row and both texts, and marks "
                       // (idle)" if EditAktiv is already false.
                       log.events << QString("changed %1 %2 %3 %4%5")
                                         .arg(c)
                                         .arg(r)
                                         .arg(str(old_text), str(new_text), objLabelEdit.EditAktiv() ? "" : " (idle)");
                       // The owner shows the new name, as the loco-set window does.
                       if (c == 1) lvw_loks->topLevelItem(r - 1)->setText(1, str(new_text));
                     });
  }
  QTreeWidget* lvw_loks;
  QPushButton* other;
  LabelEdit objLabelEdit;
  Log log;
};

// A point inside the cell (row from 1, column index) as the list shows it now.
QPoint cell_point(QTreeWidget* list, int row, int col, int dx = 10) {
  const QRect r = list->visualItemRect(list->topLevelItem(row - 1));
  // The x comes from the header's viewport position, so it follows horizontal scrolling; dx moves
  // 10 pixels into the cell.
  return {list->header()->sectionViewportPosition(col) + dx, r.center().y()};
}

void click(QTreeWidget* list, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
  // Clicks go to the viewport, in whose coordinates the rows are laid out.
  QTest::mouseClick(list->viewport(), b, Qt::NoModifier, p);
}

class LabelEditTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    host = std::make_unique<LocoSetHost>();
    show(*host);
    box = box_of(*host, "lvw_loks");
    ASSERT_NE(box, nullptr);
    list = host->lvw_loks;
  }
  // Editing means both that the box is shown and that the editor reports EditAktiv.
  bool editing() const { return box->isVisible() && host->objLabelEdit.EditAktiv(); }

  std::unique_ptr<LocoSetHost> host;
  QLineEdit* box = nullptr;
  QTreeWidget* list = nullptr;
};

TEST_F(LabelEditTest, FirstClickArmsSecondClickStarts) {
  EXPECT_FALSE(box->isVisible());
  // The first click selects row 2 and arms its name cell without opening the box.
  click(list, cell_point(list, 2, 1));
  EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
  EXPECT_FALSE(editing());

  click(list, cell_point(list, 2, 0));  // another cell of the row arms that cell instead
  click(list, cell_point(list, 2, 1));
  EXPECT_FALSE(editing());

  // A second click on the armed cell, with no other click in between, opens the editor.
  click(list, cell_point(list, 2, 1));
  ASSERT_TRUE(editing());
  EXPECT_EQ(box->text(), "lok 2");
  EXPECT_EQ(box->selectedText(), "lok 2");
  EXPECT_EQ(QApplication::focusWidget(), box);
  // The box draws its text in the palette's highlight colour.
  EXPECT_EQ(box->palette().color(QPalette::Text), box->palette().color(QPalette::Highlight));

  // Over the cell: the cell's left, two pixels below the row's top, the column's width.
  const QRect row = list->visualItemRect(list->topLevelItem(1));
  const QPoint cell = list->viewport()->mapTo(host.get(), QPoint(list->header()->sectionViewportPosition(1), row.top()));
  EXPECT_EQ(box->geometry(), QRect(cell.x(), cell.y() + 2, list->columnWidth(1), row.height()));
  EXPECT_TRUE(host->log.events.isEmpty());
}

TEST_F(LabelEditTest, ThirdColumnNeverAndBelowTheRowsDisarms) {
  // Column 2 never opens, however often it is clicked.
  for (int i = 0; i < 3; ++i) click(list, cell_point(list, 1, 2));
  EXPECT_FALSE(editing());

  click(list, cell_point(list, 1, 1));
  // A click below the last row hits no cell and disarms, so the next click on the name only arms
  // it again.
  click(list, QPoint(50, list->viewport()->height() - 5));  // below the last row
  click(list, cell_point(list, 1, 1));
  EXPECT_FALSE(editing());
  click(list, cell_point(list, 1, 1));
  EXPECT_TRUE(editing());
}

TEST_F(LabelEditTest, ResetLastZeileDisarms) {
  click(list, cell_point(list, 3, 0));
  // Reset_LastZeile forgets the armed cell, so the following click only arms.
  host->objLabelEdit.Reset_LastZeile();
  click(list, cell_point(list, 3, 0));
  EXPECT_FALSE(editing());
  click(list, cell_point(list, 3, 0));
  EXPECT_TRUE(editing());
  // Column 0 of row 3 holds "3", so column 0 can be edited too.
  EXPECT_EQ(box->text(), "3");
}

TEST_F(LabelEditTest, EnterWithTheSameTextRaisesOnlyEditEnd) {
  click(list, cell_point(list, 1, 1));
  click(list, cell_point(list, 1, 1));
  ASSERT_TRUE(editing());
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_FALSE(box->isVisible());
  EXPECT_FALSE(host->objLabelEdit.EditAktiv());
  EXPECT_EQ(host->log.events, QStringList{"end"});

  QTest::mouseClick(host->other, Qt::LeftButton);
  EXPECT_EQ(host->log.events, QStringList{"end"}) << "the focus moving away raises nothing more";
}

TEST_F(LabelEditTest, ChangingOnlyTheCaseRaisesTextChanged) {
  // The name is set to "lok" so that "Lok" differs only in case; TextChanged still comes, so the
  // comparison keeps case.
  list->topLevelItem(1)->setText(1, "lok");
  click(list, cell_point(list, 2, 1));
  click(list, cell_point(list, 2, 1));
  ASSERT_TRUE(editing());
  QTest::keyClicks(box, "Lok");
  // Typing replaces the selected text, and the keypad Enter commits like Return.
  QTest::keyClick(box, Qt::Key_Enter);
  // TextChanged comes before EditEnd, and both come while EditAktiv is still set.
  EXPECT_EQ(host->log.events, (QStringList{"changed 1 2 lok Lok", "end"}));
  EXPECT_EQ(list->topLevelItem(1)->text(1), "Lok");

  // The end of the edit disarmed the cell: one click arms again, no edit.
  click(list, cell_point(list, 2, 1));
  EXPECT_FALSE(editing());
}

TEST_F(LabelEditTest, LosingTheFocusCommits) {
  click(list, cell_point(list, 4, 0));
  click(list, cell_point(list, 4, 0));
  ASSERT_TRUE(editing());
  // The selected "4" is replaced, giving "104".
  QTest::keyClicks(box, "104");
  // The click moves focus to another widget, which commits the edit.
  QTest::mouseClick(host->other, Qt::LeftButton);
  EXPECT_EQ(host->log.events, (QStringList{"changed 0 4 4 104", "end"}));
  EXPECT_FALSE(box->isVisible());
}

TEST_F(LabelEditTest, AScrolledListFindsTheCellUnderThePointer) {
  LocoSetHost many(60);
  many.lvw_loks->setGeometry(20, 40, 150, 200);  // narrower than its columns, shorter than its rows
  show(many);
  QTreeWidget* l = many.lvw_loks;
  QLineEdit* b = box_of(many, "lvw_loks");
  // Scrolled 20 rows down and 30 pixels right.
  l->verticalScrollBar()->setValue(20);
  l->horizontalScrollBar()->setValue(30);  // the first column partly out of view
  ASSERT_GT(l->header()->offset(), 0);

  const int row = l->indexAt(QPoint(5, 5)).row() + 1;  // the first row shown
  ASSERT_GT(row, 20);
  // x = 5 lies in the partly hidden column 0 of the first row shown.
  const QPoint p(5, l->visualItemRect(l->topLevelItem(row - 1)).center().y());
  click(l, p);
  click(l, p);
  ASSERT_TRUE(b->isVisible());
  EXPECT_EQ(b->text(), QString::number(row));
  EXPECT_EQ(b->x(), l->x()) << "the box never starts left of the list";

  QTest::keyClicks(b, "99");
  QTest::keyClick(b, Qt::Key_Return);
  // The logged row counts from 1 and matches the row the pointer was over after scrolling.
  EXPECT_EQ(many.log.events.front(), QString("changed 0 %1 %1 99").arg(row));

  // The second column is shown whole: the box lies over it as shown.
  const QPoint q = cell_point(l, row, 1);
  click(l, q);
  click(l, q);
  ASSERT_TRUE(b->isVisible());
  EXPECT_EQ(b->text(), QString("lok %1").arg(row));
  // The box's x is the column's scrolled left edge mapped into the host.
  EXPECT_EQ(b->x(), l->viewport()->mapTo(&many, QPoint(l->header()->sectionViewportPosition(1), 0)).x());
}

// ---- LabelEditUC on a script list control ----

class ScriptListHost : public QWidget {
 public:
  explicit ScriptListHost(int rows = 5) {
    setObjectName("UC_Scripte");
    resize(700, 300);
    QList<QStringList> scripts;
    for (int i = 1; i <= rows; ++i)
      scripts.push_back({QString::number(i), QString("Script %1").arg(i), "F1", "A1", "980", QString("Sound %1").arg(i)});
    lvw_Scripts = make_list(this, "lvw_Scripts", {10, 10, 680, 200}, {"Aktiv", "Name", "Tasten", "Ausgänge", "CVs", "Sounds"},
                            {700, 2000, 1000, 1000, 600, 2000}, scripts);
    other = new QPushButton("other", this);
    other->setGeometry(10, 250, 80, 25);
    objLabelEdit.Init(this, lvw_Scripts);
    // Activate_Col counts columns from 1, so 2 switches on the name column, index 1; the
    // last-column test shows 6 reaching index 5.
    objLabelEdit.Activate_Col(2);
    record(objLabelEdit, log);
    QObject::connect(&objLabelEdit, &LabelEditUC::TextChanged,
                     [this](Integer c, Integer r, const std::string& old_text, const std::string& new_text) {
                       // This log adds no " (idle)" mark.
                       log.events << QString("changed %1 %2 %3 %4").arg(c).arg(r).arg(str(old_text), str(new_text));
                     });
  }
  QTreeWidget* lvw_Scripts;
  QPushButton* other;
  LabelEditUC objLabelEdit;
  Log log;
};

class LabelEditUCTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    host = std::make_unique<ScriptListHost>();
    show(*host);
    list = host->lvw_Scripts;
    box = box_of(*host, "lvw_Scripts");
    ASSERT_NE(box, nullptr);
  }
  std::unique_ptr<ScriptListHost> host;
  QTreeWidget* list = nullptr;
  QLineEdit* box = nullptr;
};

TEST_F(LabelEditUCTest, RightClickOnAColumnNotSwitchedOnSelectsTheRowOnly) {
  // Column index 2 is not switched on, so the right click only selects row 3.
  click(list, cell_point(list, 3, 2), Qt::RightButton);
  EXPECT_EQ(list->currentItem(), list->topLevelItem(2));
  EXPECT_FALSE(box->isVisible());
  // LabelEditUC opens only on the right button, even on a column that is switched on.
  click(list, cell_point(list, 3, 1), Qt::LeftButton);
  EXPECT_FALSE(box->isVisible()) << "the left button starts nothing";
}

TEST_F(LabelEditUCTest, RightClickOnTheNameEditsIt) {
  click(list, cell_point(list, 2, 1), Qt::RightButton);
  ASSERT_TRUE(box->isVisible());
  EXPECT_TRUE(host->objLabelEdit.EditAktiv());
  EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
  EXPECT_EQ(box->selectedText(), "Script 2");
  const QRect row = list->visualItemRect(list->topLevelItem(1));
  const QPoint top = list->viewport()->mapTo(host.get(), row.topLeft());
  // Unlike LabelEdit, x is the list's x plus the column's unscrolled header position plus 2, and y
  // is the row's top in the host plus 2.
  EXPECT_EQ(box->geometry(),
            QRect(list->x() + list->header()->sectionPosition(1) + 2, top.y() + 2, list->columnWidth(1), row.height()));

  QTest::keyClicks(box, "Horn");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(host->log.events, (QStringList{"changed 1 2 Script 2 Horn", "end"}));
}

TEST_F(LabelEditUCTest, RightOfTheLastColumnIsTheLastColumn) {
  host->objLabelEdit.Activate_Col(6);
  // The right edge of the last column, which must leave at least 20 pixels of empty viewport to
  // click into.
  const int right = list->header()->sectionViewportPosition(5) + list->columnWidth(5);
  ASSERT_LT(right + 20, list->viewport()->width());
  // A right click in the empty area right of the columns opens the last column, which
  // Activate_Col(6) switched on.
  click(list, QPoint(right + 10, cell_point(list, 4, 0).y()), Qt::RightButton);
  ASSERT_TRUE(box->isVisible());
  EXPECT_EQ(box->text(), "Sound 4");
  // Column numbers outside the accepted range, such as 0 and 17, throw std::out_of_range.
  EXPECT_THROW(host->objLabelEdit.Activate_Col(0), std::out_of_range);
  EXPECT_THROW(host->objLabelEdit.Activate_Col(17), std::out_of_range);
}

TEST_F(LabelEditUCTest, AVerticallyScrolledListEditsTheRowUnderThePointer) {
  ScriptListHost many(40);
  show(many);
  QTreeWidget* l = many.lvw_Scripts;
  l->verticalScrollBar()->setValue(12);
  // The first row shown, counted from 1.
  const int row = l->indexAt(QPoint(5, 5)).row() + 1;
  ASSERT_GT(row, 12);
  click(l, cell_point(l, row, 1), Qt::RightButton);
  QLineEdit* b = box_of(many, "lvw_Scripts");
  ASSERT_TRUE(b->isVisible());
  EXPECT_EQ(b->text(), QString("Script %1").arg(row));
  EXPECT_EQ(l->currentItem(), l->topLevelItem(row - 1));
  QTest::mouseClick(many.other, Qt::LeftButton);
  // Leaving an edit without changing the text raises only EditEnd.
  EXPECT_EQ(many.log.events, QStringList{"end"});
}

// ---- LabelEditLab on a simulator cab's value labels ----

class CabHost : public QWidget {
 public:
  CabHost() {
    setObjectName("frm_Sim_Fahrpult");
    resize(300, 200);
    auto* frame = new QWidget(this);
    frame->setGeometry(10, 10, 280, 150);
    for (int i = 0; i < 3; ++i) {
      // The labels show "0", "10" and "20" in a frame placed at (10, 10).
      lab_event[i] = new QLabel(QString::number(i * 10), frame);
      lab_event[i]->setObjectName(QString("lab_event(%1)").arg(i));
      lab_event[i]->setGeometry(20, 20 + 30 * i, 60, 20);
    }
    other = new QPushButton("other", this);
    other->setGeometry(10, 170, 80, 25);
    // Init gets the first label only; the one box is named after it and serves every label.
    objEventLabelEdit.Init(this, lab_event[0]);
    record(objEventLabelEdit, log);
    QObject::connect(&objEventLabelEdit, &LabelEditLab::TextChanged,
                     [this](Integer i, const std::string& old_text, const std::string& new_text) {
                       log.events << QString("changed %1 %2 %3").arg(i).arg(str(old_text), str(new_text));
                     });
  }
  QLabel* lab_event[3];
  QPushButton* other;
  LabelEditLab objEventLabelEdit;
  Log log;
};

TEST_F(EditorTest, LabelCaptionEditedOverTheLabel) {
  CabHost host;
  show(host);
  QLineEdit* box = box_of(host, "lab_event(0)");
  ASSERT_NE(box, nullptr);
  // The index passed to MouseClick is the one TextChanged reports.
  host.objEventLabelEdit.MouseClick(host.lab_event[1], 1);
  ASSERT_TRUE(box->isVisible());
  EXPECT_EQ(box->selectedText(), "10");
  // Label 1 lies at (20, 50) with a size of 60 by 20 in its frame; the box takes that rectangle, 2
  // pixels higher.
  EXPECT_EQ(box->geometry(), QRect(20, 50, 60, 22)) << "the label's rectangle, 30 twips higher";

  QTest::keyClicks(box, "12");
  // A click on another label commits the open edit before the next starts.
  host.objEventLabelEdit.MouseClick(host.lab_event[2], 2);
  EXPECT_EQ(host.log.events, (QStringList{"changed 1 10 12", "end"}));
  // The new edit shows label 2's caption.
  EXPECT_EQ(box->text(), "20");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(host.log.events.back(), "end");
  // Three entries in all: the change, its end, and the end of the second edit, which raised no
  // change.
  EXPECT_EQ(host.log.events.size(), 3);
  EXPECT_EQ(host.lab_event[1]->text(), "10") << "the editor never writes the caption itself";
}

// ---- LabelEditCB on a page of feature buttons ----

TEST_F(EditorTest, ButtonCaptionEditedInTheContainer) {
  QWidget page;
  page.resize(400, 300);
  auto* pic_func_innen = new QWidget(&page);
  pic_func_innen->setGeometry(0, 40, 400, 250);
  // A plain button and, the one edited, an owner-drawn one.
  auto* crystal = new CrystalButton(pic_func_innen);
  crystal->set_Caption("Info 1");
  // The first is a plain button, the second an owner-drawn CrystalButton whose caption comes from
  // set_Caption.
  QWidget* cmd_feature[2] = {new QPushButton("Info 0", pic_func_innen), crystal};
  for (int i = 0; i < 2; ++i) {
    cmd_feature[i]->setObjectName(QString("cmd_feature(%1)").arg(i));
    cmd_feature[i]->setGeometry(10 + 120 * i, 10, 110, 40);
  }
  auto* other = new QPushButton("other", &page);
  LabelEditCB objLabelEditCB;
  // Init gets the page, the first button and the container.
  objLabelEditCB.Init(&page, cmd_feature[0], pic_func_innen);
  Log log;
  record(objLabelEditCB, log);
  QObject::connect(&objLabelEditCB, &LabelEditCB::TextChanged,
                   [&](Integer key, const std::string& old_text, const std::string& new_text) {
                     log.events << QString("changed %1 %2 %3").arg(key).arg(str(old_text), str(new_text));
                   });
  show(page);

  // The box lives in the container and is named after the first button's caption, not its object
  // name.
  QLineEdit* box = pic_func_innen->findChild<QLineEdit*>("txtLabelEdit_Info 0");
  ASSERT_NE(box, nullptr);
  // The key 7 is what TextChanged reports as its first value.
  objLabelEditCB.MouseClick(cmd_feature[1], 7);
  ASSERT_TRUE(box->isVisible());
  // Button 1's rectangle in the container, 2 pixels higher.
  EXPECT_EQ(box->geometry(), QRect(130, 10, 110, 42));
  EXPECT_EQ(box->selectedText(), "Info 1");
  QTest::keyClicks(box, "Pfeife");
  // Clicking another button takes the focus and commits "Pfeife".
  QTest::mouseClick(other, Qt::LeftButton);
  EXPECT_EQ(log.events, (QStringList{"changed 7 Info 1 Pfeife", "end"}));
  // After the commit the editor is no longer active.
  EXPECT_FALSE(objLabelEditCB.EditAktiv());
}

}  // namespace
