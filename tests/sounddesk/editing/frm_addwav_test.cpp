// sounddesk's sample dialog driven while it runs modally: the type buttons and their rows, the
// information labels, the number a new sample gets, the record it stores, and edit mode.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/platform/twips.h"
#include "common/ui/text_table.h"
#include "sounddesk/editing/windows/frm_addwav.h"
#include "sounddesk/project/project_upkeep.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/modal_driver.h"

namespace samples_test {

using sounddesk::frm_addwav;
using testenv::ModalDriver;

// Each test builds its own dialog, because the fixture keeps no window of its own; fill gives
// every dialog the same described file, so the test's checked values (format, length, loop, ID)
// all follow from it.
class AddWavDialogTest : public sdtest::SounddeskTest {
 protected:
  // A 16-bit 22050 Hz file of 44100 samples named name.
  static void fill(frm_addwav& d, const std::string& name = "Glocke ID(1A2B).wav") {
    // The values are traced through the add test: 44100 points shown at 22050 Hz make "Length: 2
    // s", DataStart becomes DATAPOS 45, CueFound 1 becomes LOOP 1, and the loop 100..44000 becomes
    // L1/L2.
    sounddesk::Wav_Info w;
    w.RateCode = 2;
    w.Bits = 16;
    w.SampleCount = 44100;
    w.DataStart = 45;
    w.CueFound = 1;
    w.LoopStart = 100;
    w.LoopEnd = 44000;
    // The folder given here is what a stored record keeps as PFAD; the name is what the labels and
    // the description field start from.
    d.Set_Wav(w, name, "samples/");
  }
  // The action is queued before Show_Modal because Show_Modal does not return while the dialog is
  // open; each test's action ends the dialog itself, by a button, Escape or close.
  void run(frm_addwav& d, const std::function<void(frm_addwav&)>& act) {
    ModalDriver modal;
    modal.then([&](QWidget* m) { act(*static_cast<frm_addwav*>(m)); });
    d.Show_Modal();
  }
};

// Rows hold four buttons and restart at the top of each frame: index 3 is the fourth column (5325,
// 360), index 4 wraps to 240 in the next row 480 twips lower, and index 14 is the eighth button of
// the steam frame (row 1, column 3).
TEST_F(AddWavDialogTest, TypeButtonsWrapIntoRowsOfFourInTheirThreeFrames) {
  c().Sprache = 1;
  frm_addwav d;
  fill(d);
  d.Form_Load();
  struct Case { int index; QGroupBox* frame; int left, top; };
  // Indices 0 to 6 sit in the general frame, from 7 the steam frame and from 15 the diesel frame;
  // index 25 is the diesel frame's eleventh button, so row 2, column 2 at (3630, 1320).
  const Case cases[] = {{0, d.Frame_Allgemein, 240, 360},  {3, d.Frame_Allgemein, 5325, 360},
                        {4, d.Frame_Allgemein, 240, 840},  {6, d.Frame_Allgemein, 3630, 840},
                        {7, d.Frame_Dampf, 240, 360},      {14, d.Frame_Dampf, 5325, 840},
                        {15, d.Frame_Diesel, 240, 360},    {25, d.Frame_Diesel, 3630, 1320}};
  for (const Case& k : cases) {
    QPushButton* b = d.cmdTyp[static_cast<std::size_t>(k.index)];
    EXPECT_EQ(b->parentWidget(), k.frame) << k.index;
    // Positions are written in twips and compared after twips::to_px, so the check holds at any
    // pixel ratio.
    EXPECT_EQ(b->geometry().topLeft(), QPoint(twips::to_px(k.left), twips::to_px(k.top))) << k.index;
  }
  // In English button 3 is 600 twips high while its neighbour keeps 375; the German dialog below
  // gives the same button 375.
  EXPECT_EQ(d.cmdTyp[3]->height(), twips::to_px(600));
  EXPECT_EQ(d.cmdTyp[2]->height(), twips::to_px(375));
  EXPECT_EQ(d.cmdTyp[3]->text().simplified(), "Station announcement");
  // The button index and the type it carries in its Tag differ: index 3 carries 9.
  EXPECT_EQ(d.cmdTyp[3]->property("Tag").toString(), "9");
  EXPECT_EQ(d.cmdTyp[25]->text().simplified(), QString::fromStdString(Txt(191)));

  c().Sprache = 0;
  frm_addwav german;
  fill(german);
  german.Form_Load();
  EXPECT_EQ(german.cmdTyp[3]->height(), twips::to_px(375));
}

// The top number is 12 and slot 5 is empty, yet the new sample gets 13: below 256 the next number
// follows the top, not the lowest gap.
TEST_F(AddWavDialogTest, AddModeShowsTheFileAndProceedStoresTheRecord) {
  c().Sprache = 1;
  c().Max_Sample_Nr = 12;
  c().Samples[5] = {};  // a gap below does not matter
  frm_addwav d;
  fill(d);
  // The texts are read inside the modal run and kept here, because the dialog has closed by the
  // time run returns.
  QString format, length, name, infos;
  bool proceed_shown = false;
  run(d, [&](frm_addwav& m) {
    format = m.lab_Samplerate->text();
    length = m.lab_Length->text();
    name = m.lab_Name->text();
    infos = m.txt_infos->text();
    proceed_shown = m.cmd_weiter->isVisible();
    // The selected type button is the one tinted (200, 250, 200); a click moves the tint to the
    // clicked button.
    EXPECT_EQ(m.cmdTyp[0]->palette().color(QPalette::Button), QColor(200, 250, 200));
    QTest::mouseClick(m.cmdTyp[1], Qt::LeftButton);
    EXPECT_NE(m.cmdTyp[0]->palette().color(QPalette::Button), QColor(200, 250, 200));
    EXPECT_EQ(m.cmdTyp[1]->palette().color(QPalette::Button), QColor(200, 250, 200));
    // Ending with cmd_weiter, not Command1, is what sets Open_Loop_Editor below.
    ModalDriver::press(&m, "cmd_weiter");
  });
  EXPECT_EQ(format, "Format: 22050 Hz / 16 Bit");
  EXPECT_EQ(length, "Length: 2 s");
  EXPECT_EQ(name, "Name: Glocke ID(1A2B).wav");
  // The description starts as the file name without ".wav".
  EXPECT_EQ(infos, "Glocke ID(1A2B)");
  EXPECT_TRUE(proceed_shown);
  EXPECT_EQ(c().Added_Sample_Nr, 13);
  EXPECT_TRUE(c().Open_Loop_Editor);
  EXPECT_EQ(c().Max_Sample_Nr, 13);
  const auto& s = c().Samples[13];
  EXPECT_EQ(s.ART, 3);
  EXPECT_EQ(s.NAME, "Glocke ID(1A2B).wav");
  EXPECT_EQ(s.PFAD, "samples/");
  EXPECT_EQ(s.SIZE, 44100);
  EXPECT_EQ(s.DATAPOS, 45);
  EXPECT_EQ(s.L1, 100);
  EXPECT_EQ(s.L2, 44000);
  EXPECT_EQ(s.LOOP, 1);
  EXPECT_EQ(s.Event1Pos, 0);
  // The second event point is the last sample point: 44100 points give 44099.
  EXPECT_EQ(s.Event2Pos, 44099);
  EXPECT_EQ(s.SR, 2);
  EXPECT_EQ(s.RES, 16);
  EXPECT_EQ(s.INFO, "Glocke ID(1A2B)");
  // The ID is the hexadecimal number in the file name's "ID(1A2B)": 0x1A2B is 6699.
  EXPECT_EQ(s.ID, 6699);
  EXPECT_TRUE(c().Project_Modified);
}

// Next_Sample_Number gives the number after the top while the top is below 256, the lowest free
// slot once the top is 256, and 0 when all 256 slots are taken.
TEST_F(AddWavDialogTest, NumbersAboveTheTopReuseTheLowestFreeOne) {
  struct Case { Integer max; std::vector<Integer> free; Integer expected; };
  const Case cases[] = {{12, {}, 13}, {255, {}, 256}, {256, {40, 41}, 40}, {256, {}, 0}};
  for (const Case& k : cases) {
    // Every slot 1 to 256 is taken (ART 3) before each case, so only the case's listed slots are
    // free (ART 0).
    for (Integer n = 1; n <= 256; ++n) c().Samples[static_cast<std::size_t>(n)].ART = 3;
    for (Integer n : k.free) c().Samples[static_cast<std::size_t>(n)].ART = 0;
    c().Max_Sample_Nr = k.max;
    EXPECT_EQ(sounddesk::Next_Sample_Number(), k.expected) << k.max;
  }
}

// Two OK answers are queued for the two refusals; the third press succeeds only after slot 77 is
// freed and a description is set again.
TEST_F(AddWavDialogTest, FullTableAndEmptyNameKeepTheDialogOpen) {
  for (Integer n = 1; n <= 256; ++n) c().Samples[static_cast<std::size_t>(n)].ART = 3;
  c().Max_Sample_Nr = 256;
  frm_addwav d;
  fill(d, "id(00ff)x.wav");
  dialogs().answer_message(ui::MsgResult::OK);
  dialogs().answer_message(ui::MsgResult::OK);
  bool open_after = false;
  run(d, [&](frm_addwav& m) {
    ModalDriver::press(&m, "Command1");
    m.txt_infos->clear();
    ModalDriver::press(&m, "Command1");
    open_after = m.isVisible();
    c().Samples[77].ART = 0;
    m.txt_infos->setText("Pfiff");
    ModalDriver::press(&m, "Command1");
  });
  // The full table is reported first, as a warning, then the empty description, and neither
  // refusal closes the dialog.
  ASSERT_EQ(dialogs().records().size(), 2u);
  EXPECT_EQ(dialogs().records()[0].text, Txt(285));
  EXPECT_EQ(dialogs().records()[0].title, "Warnung");
  EXPECT_EQ(dialogs().records()[1].text, Txt(299));
  EXPECT_TRUE(open_after);
  EXPECT_EQ(c().Added_Sample_Nr, 77);
  // Command1 stores the sample but, unlike cmd_weiter, does not ask for the loop editor.
  EXPECT_FALSE(c().Open_Loop_Editor);
  // The ID comes from the file name "id(00ff)", lowercase letters included, even though the
  // description was replaced by "Pfiff".
  EXPECT_EQ(c().Samples[77].ID, 255);
  EXPECT_EQ(c().Max_Sample_Nr, 256);
}

// Cancel, Escape and the title bar all end the dialog without a record: the added number is reset
// to 0 and nothing else moves.
TEST_F(AddWavDialogTest, AnyOtherCloseStoresNothing) {
  struct Case { const char* what; std::function<void(frm_addwav&)> end; };
  const Case cases[] = {
      {"Cancel", [](frm_addwav& m) { ModalDriver::press(&m, "Command2"); }},
      {"Escape", [](frm_addwav& m) { QTest::keyClick(&m, Qt::Key_Escape); }},
      {"title bar", [](frm_addwav& m) { m.close(); }},
  };
  for (const Case& k : cases) {
    // The preset values make any change visible: 9 must drop to 0, and with a top of 3 a stored
    // sample would have landed in slot 4.
    c().Added_Sample_Nr = 9;
    c().Max_Sample_Nr = 3;
    c().Project_Modified = false;
    frm_addwav d;
    fill(d);
    run(d, k.end);
    EXPECT_EQ(c().Added_Sample_Nr, 0) << k.what;
    EXPECT_EQ(c().Max_Sample_Nr, 3) << k.what;
    EXPECT_EQ(c().Samples[4].ART, 0) << k.what;
    EXPECT_FALSE(c().Project_Modified) << k.what;
  }
}

// With Edit_Nr set, the dialog shows sample 8 instead of a file: no proceed button, the length
// from its SR and SIZE (22050 points give 0.5 s here), and ART 12 shown as type 15.
TEST_F(AddWavDialogTest, EditModeChangesOnlyTypeAndDescription) {
  c().Sprache = 1;
  auto& s = c().Samples[8];
  s.ART = 12;
  s.NAME = "horn.wav";
  s.SR = 3;
  s.RES = 16;
  s.SIZE = 22050;
  s.INFO = "Horn";
  s.L1 = 5;
  c().Added_Sample_Nr = 4;
  frm_addwav d;
  d.Edit_Nr = 8;
  bool proceed_shown = true;
  QString length;
  run(d, [&](frm_addwav& m) {
    proceed_shown = m.cmd_weiter->isVisible();
    length = m.lab_Length->text();
    EXPECT_EQ(m.Selected_Type(), 15);
    EXPECT_EQ(m.txt_infos->text(), "Horn");
    QTest::mouseClick(m.cmdTyp[16], Qt::LeftButton);
    m.txt_infos->setText("Fehlstart");
    ModalDriver::press(&m, "Command1");
  });
  EXPECT_FALSE(proceed_shown);
  EXPECT_EQ(length, "Length: 0.5 s");
  // Clicking button 16 stores ART 13; name, loop and the added number stay as they were.
  EXPECT_EQ(s.ART, 13);
  EXPECT_EQ(s.INFO, "Fehlstart");
  EXPECT_EQ(s.NAME, "horn.wav");
  EXPECT_EQ(s.L1, 5);
  EXPECT_EQ(c().Added_Sample_Nr, 4);
}

}  // namespace samples_test
