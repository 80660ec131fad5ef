// The cab window against the simulated DCC interface on an in-process port, on the virtual clock:
// driving (slider in twips, wheel, keys, buttons), addresses, the one-off commands, programming on
// the main with its change list and RailCom read-back, the page cache and the live filter editor.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <map>

#include "common/ui/windows/CrystalButton.h"
#include "common/ui/windows/frm_CV_List.h"
#include "common/ui/windows/frm_TR_Filter.h"
#include "cvdesk/dcc/windows/frm_Fahrpult.h"
#include "tests/cvdesk/dcc/zentrale_fixture.h"

namespace {

// The project as the cab sees it: CVs by number, undo steps counted.
struct Cab_Project : filter_ui::Filter_Project {
  std::map<Long, Integer> cvs;
  int undo_steps = 0;
  Integer Wert(Long n) const override { auto it = cvs.find(n); return it == cvs.end() ? 0 : it->second; }
  void SetCVWithUndo(Long n, Integer v) override {
    if (Wert(n) == v) return;
    cvs[n] = v;
    ++undo_steps;
  }
  void Redraw_CV_List() override {}
  void Set_Modified(bool) override {}
  std::string Filter_Path() const override { return ""; }
  std::string Desktop_Path() const override { return ""; }
  std::string StdFilterdir() const override { return ""; }
  std::string LastFilterdir() const override { return ""; }
  void set_LastFilterdir(const std::string&) override {}
};

class FahrpultTest : public ZentraleTest {
 protected:
  void SetUp() override {
    ZentraleTest::SetUp();
    project = std::make_shared<Cab_Project>();
    c().DCC_Hooks.Create_Cab = [this](Integer index, Integer adresse) -> Fahrpult* {
      auto* cab = new frm_Fahrpult(cvdesk::Station(), c().Frm_Zentrale.get(), project, index, adresse);
      real.emplace_back(cab);
      return cab;
    };
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    for (int a : {3, 4}) {
      devsim::DccLoco l;
      l.address = a;
      dev->track.locos.push_back(l);
    }
  }
  void TearDown() override {
    for (auto& cab : real) delete cab.data();
    ZentraleTest::TearDown();
  }
  frm_Fahrpult& open(Integer adresse = 3) {
    z().show();
    z().Open_Cab(adresse);
    return *real.back();
  }
  devsim::DccLoco loco(int a) {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    return *dev->track.loco(a);
  }
  int cv_of(int a, long n) {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    return n > 1024 ? dev->track.loco(a)->decoder.read_indexed(n) : dev->track.loco(a)->decoder.read_cv(static_cast<int>(n));
  }
  std::size_t packets_like(const std::vector<std::uint8_t>& bytes) {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    std::size_t n = 0;
    for (const auto& p : dev->track_log()) n += p == bytes;
    return n;
  }
  // Page writes queued for loco 3: "31=h", "32=l" in queue order.
  std::vector<std::string> queued() {
    std::vector<std::string> out;
    for (const auto& w : st().Lok_POM_Queue.NewEnum()) out.push_back(std::to_string(w->CVNum) + "=" + std::to_string(w->CVWert));
    return out;
  }
  // A key where the window system delivers it: the cab's focused control, else the cab.
  static void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, k, m);
  }

  std::shared_ptr<Cab_Project> project;
  std::vector<QPointer<frm_Fahrpult>> real;
};

TEST_F(FahrpultTest, SliderPositionsInTwips) {
  frm_Fahrpult& cab = open();
  struct Case { double y; Integer speed; } cases[] = {{135, 126}, {4035, 0}, {2085, 63}, {460, 116}, {1110, 94},
                                                      {-400, 126}, {9000, 0}};
  for (const auto& k : cases) {
    cab.Slider_Down(k.y);
    cab.Slider_Up();
    EXPECT_EQ(cab.Speed(), k.speed) << k.y;
    EXPECT_EQ(cab.lab_speed->text().toInt(), k.speed);
  }
  cab.Slider_Move(135);  // not dragging: nothing
  EXPECT_EQ(cab.Speed(), 0);
}

TEST_F(FahrpultTest, KeysAndWheelDriveTheSimulatedDecoder) {
  frm_Fahrpult& cab = open();
  ASSERT_TRUE(st().Comm.Send_DCC_Active());
  Long r = 1, k = 0, x = 0, y = 0;
  for (int i = 0; i < 130; ++i) cab.MouseWheelRotation(r, k, x, y);
  EXPECT_EQ(cab.Speed(), 126);
  key(&cab, Qt::Key_Right);
  EXPECT_EQ(cab.Speed(), 126);
  key(&cab, Qt::Key_F1);
  key(&cab, Qt::Key_F3, Qt::ShiftModifier);
  key(&cab, Qt::Key_F12, Qt::ShiftModifier);
  key(&cab, Qt::Key_F8, Qt::ControlModifier);
  key(&cab, Qt::Key_F9, Qt::ControlModifier);
  key(&cab, Qt::Key_R);
  run_for(400);
  devsim::DccLoco l = loco(3);
  EXPECT_EQ(l.speed, 126);
  EXPECT_FALSE(l.forward);
  for (int f : {1, 13, 22, 28}) EXPECT_TRUE(l.f[f]) << f;
  for (int f : {9, 19}) EXPECT_FALSE(l.f[f]) << f;
  EXPECT_TRUE(cab.cmd_func[13]->Value());
  cab.Lok().set_Fahrstufe(5);
  key(&cab, Qt::Key_Down);
  EXPECT_EQ(cab.Speed(), 0);
  // A button pressed with the mouse drives the function too.
  cab.cmd_func[4]->set_Value(true);
  EXPECT_EQ(cab.Lok().FTaste(4), 1);
  cab.Stop_Click();
  run_for(200);
  EXPECT_EQ(loco(3).speed, 0);
}

TEST_F(FahrpultTest, AddressBoxRules) {
  frm_Fahrpult& cab = open();
  cab.txt_adr->setText("20000");
  EXPECT_EQ(cab.txt_adr->text(), "10239");
  cab.Adr_Step(1);
  EXPECT_EQ(cab.Akt_Lokadresse(), 10239);
  cab.txt_adr->setText("");
  cab.txt_adr_LostFocus();
  EXPECT_EQ(cab.txt_adr->text(), "3");
  cab.chk_broadcast->setChecked(true);
  cab.txt_adr->setText("0");
  cab.txt_adr_LostFocus();
  EXPECT_EQ(cab.Akt_Lokadresse(), 0);
  cab.txt_adr->setText("1");
  cab.txt_adr_LostFocus();
  cab.Adr_Step(0);
  EXPECT_EQ(cab.Akt_Lokadresse(), 1);
  // 3 -> 4 -> 3 shows loco 3 again as it was.
  cab.txt_adr->setText("3");
  cab.txt_adr_LostFocus();
  cab.Toggle_Function(7);
  cab.Step_Speed(20);
  cab.Adr_Step(1);
  EXPECT_EQ(cab.Akt_Lokadresse(), 4);
  EXPECT_FALSE(cab.cmd_func[7]->Value());
  EXPECT_EQ(cab.Speed(), 0);
  cab.Adr_Step(0);
  EXPECT_TRUE(cab.cmd_func[7]->Value());
  EXPECT_EQ(cab.Speed(), 20);
  // A digit starts address entry only with the panel closed.
  key(&cab, Qt::Key_7);
  EXPECT_EQ(cab.txt_adr->text(), "7");
}

TEST_F(FahrpultTest, ConsistAndNewAddressSendThreePacketsEach) {
  frm_Fahrpult& cab = open();
  cab.txt_consist_adr->setText("0");
  cab.cmd_consist_adr->click();
  EXPECT_EQ(real.size(), 1u);
  cab.txt_adr_neu->setText("1000");
  cab.cmd_short_adr->click();
  run_for(500);
  EXPECT_EQ(packets_like({3, 0x12, 0}), 3u);        // consist address 0
  EXPECT_EQ(packets_like({3, 244, 195, 232}), 3u);  // CV 17/18 = 1000
  EXPECT_EQ(cab.Akt_Lokadresse(), 1000);
  EXPECT_EQ(cab.txt_adr->text(), "1000");
  // The simulated decoder took the long address and now answers to it.
  EXPECT_EQ(cv_of(1000, 17), 195);
  EXPECT_EQ(cv_of(1000, 18), 232);
  EXPECT_EQ(cv_of(1000, 29) & 0x20, 0x20);
  cab.Step_Speed(30);
  run_for(300);
  EXPECT_EQ(loco(1000).speed, 30);
}

TEST_F(FahrpultTest, PanelWritesThroughTheLinkAndKeepsTheChangeList) {
  frm_Fahrpult& cab = open();
  project->cvs[1024] = 77;
  project->cvs[29] = 6;
  cab.Set_POM_Panel(true);
  cab.txt_cv_nummer->setText("2000");
  EXPECT_EQ(cab.txt_cv_nummer->text(), "1024");
  EXPECT_EQ(cab.txt_cv_wert->text(), "77");
  cab.CV_Number_Step(1);
  EXPECT_EQ(cab.CV_Nummer(), 1024);
  cab.txt_cv_wert->setText("300");
  EXPECT_EQ(cab.txt_cv_wert->text(), "255");
  cab.txt_cv_wert->setText("012");
  EXPECT_EQ(cab.txt_cv_wert->text(), "");
  EXPECT_EQ(cab.CV_Wert(), 12);

  cab.txt_cv_nummer->setText("29");
  cab.txt_cv_wert->setText("14");
  cab.cmd_Prog_CV->click();
  ASSERT_NE(cab.CV_List(), nullptr);
  EXPECT_EQ(cab.CV_List()->lst_changed_cvs->item(0)->text(), "CV29 = 6 -> 14");
  EXPECT_EQ(project->cvs[29], 6);
  cab.CV_List()->chk_set_cv->click();
  EXPECT_EQ(project->cvs[29], 14);
  EXPECT_EQ(project->undo_steps, 1);
  cab.CV_List()->chk_set_cv->click();
  cab.CV_List()->chk_set_cv->click();
  EXPECT_EQ(project->undo_steps, 1);
  run_for(1000);
  EXPECT_EQ(cv_of(3, 29), 14);

  // "CV Read" brings the decoder's value back through RailCom.
  cab.cmd_cv_read->click();
  EXPECT_TRUE(cab.txt_cv_wert->text().isEmpty());
  run_for(500);
  EXPECT_EQ(cab.txt_cv_wert->text(), "14");

  // CV 1 with 0 writes nothing; the button stays red.
  cab.txt_cv_nummer->setText("1");
  cab.txt_cv_wert->setText("0");
  cab.cmd_Prog_CV->click();
  EXPECT_EQ(cab.CV_List()->lst_changed_cvs->count(), 1);
  EXPECT_TRUE(cab.cmd_Prog_CV->styleSheet().contains("255,100,100"));
}

TEST_F(FahrpultTest, TheSelectedCvOfTheListGoesToTheFirstCab) {
  frm_Fahrpult& first = open();
  frm_Fahrpult& second = open();
  project->cvs[29] = 6;
  cvdesk::Cab_Show_CV(29);
  EXPECT_EQ(first.txt_cv_nummer->text(), "29");
  EXPECT_EQ(first.txt_cv_wert->text(), "6");
  EXPECT_EQ(second.txt_cv_nummer->text(), "266");
}

TEST_F(FahrpultTest, ASendWithoutTheLinkReportsNothingDone) {
  frm_Fahrpult& cab = open();
  st().Comm.Close_Com_Port();
  ASSERT_FALSE(st().Comm.Send_DCC_Active());
  cab.txt_cv_nummer->setText("29");
  cab.txt_cv_wert->setText("14");
  cab.cmd_Prog_CV->click();
  EXPECT_EQ(cab.CV_List(), nullptr);
  EXPECT_EQ(cab.cmd_Prog_CV->toolTip().toStdString(), Txt(320));
  EXPECT_EQ(project->cvs[29], 0);
  // The link going down forgot the page; nothing is cached while nothing can be sent.
  EXPECT_EQ(cab.Cached_Page(), 65535);
  cab.FP_Send_CV_Page(13, 2);
  EXPECT_EQ(cab.Cached_Page(), 65535);
}

TEST_F(FahrpultTest, PageCache) {
  frm_Fahrpult& cab = open();
  st().Lok_POM_Queue.NewEnum();
  cab.FP_Send_CV_Page(0, 1);
  EXPECT_TRUE(queued().empty());
  cab.FP_Reset_CV_Page();
  cab.FP_Send_CV_Page(0, 1);
  cab.FP_Send_CV_Page(0, 1);
  EXPECT_EQ(queued(), (std::vector<std::string>{"31=0", "32=1"}));
  run_for(1000);
  cab.Adr_Step(1);  // another decoder: the page goes out again
  cab.FP_Send_CV_Page(0, 1);
  EXPECT_EQ(queued(), (std::vector<std::string>{"31=0", "32=1"}));
}

TEST_F(FahrpultTest, DirectionByteFromRailCom) {
  frm_Fahrpult& cab = open();
  cab.RC_Richtungsbyte(8);  // bit 0 clear, bit 3 set, bit 1 clear
  EXPECT_EQ(cab.Lab_VR->text(), "Rw/Vw");
  EXPECT_EQ(cab.Lab_OW->text(), "West");
  cab.RC_Richtungsbyte(3);
  EXPECT_EQ(cab.Lab_VR->text(), "Vw");
  EXPECT_EQ(cab.Lab_OW->text(), "Ost");
  cab.chk_nachziehen->setChecked(true);
  cab.RC_Richtungsbyte(1);  // same d: no toggle
  EXPECT_EQ(cab.Lok().Fahrrichtung(), 0);
  cab.RC_Richtungsbyte(0);  // d 1, changed, differs from forward: toggles
  EXPECT_EQ(cab.Lok().Fahrrichtung(), 1);
}

TEST_F(FahrpultTest, RailComRowsShowWhatTheSimulatedDecoderReports) {
  {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    devsim::DccLoco* l = dev->track.loco(3);
    l->rc_stat = 7;
    l->rc_alarm = 1;
    l->rc_temp = 42;
    l->rc_voltage = 155;
    l->rc_direction_bits = 8;
  }
  frm_Fahrpult& cab = open();
  cab.Lok().set_Fahrstufe(20);
  key(&cab, Qt::Key_R);
  run_for(1000);
  std::vector<std::string> shown;
  for (int r = 0; r < 7; ++r) shown.push_back(cab.ListView1->topLevelItem(r)->text(1).toStdString());
  EXPECT_EQ(shown, (std::vector<std::string>{"20", "155", "8", "1", "42", "0", "7"}));
  EXPECT_EQ(cab.Lab_VR->text(), "Rw/Vw");
  EXPECT_EQ(cab.Lab_OW->text(), "West");
}

TEST_F(FahrpultTest, EveryRailComRowShowsWholeInItsList) {
  frm_Fahrpult& cab = open();
  cab.show();
  QTreeWidget* list = cab.ListView1;
  QTreeWidgetItem* last = list->topLevelItem(list->topLevelItemCount() - 1);
  ASSERT_NE(last, nullptr);
  const QRect row = list->visualItemRect(last);
  EXPECT_LE(row.bottom(), list->viewport()->rect().bottom()) << "the last row ends below the list's visible part";
  EXPECT_FALSE(list->verticalScrollBar()->isVisible());
}

TEST_F(FahrpultTest, DoubleClickOnTheDirectionPictureTurnsTheDirectionOnceMore) {
  frm_Fahrpult& cab = open();
  cab.show();
  // On a machine busy with other test programs the window may take longer than the default 5 s.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cab, 30000));
  // Through the window system: the first click turns to reverse, the double click back to forward,
  // and releasing the second click turns nothing.
  const QPoint at = cab.Image1[0]->mapTo(&cab, cab.Image1[0]->rect().center());
  QTest::mouseDClick(cab.windowHandle(), Qt::LeftButton, {}, at);
  EXPECT_EQ(cab.Lok().Fahrrichtung(), 0);
  EXPECT_TRUE(cab.Image1[0]->isVisible());
  EXPECT_FALSE(cab.Image1[1]->isVisible());
  // The double-click event alone, on either picture.
  QTest::mouseDClick(cab.Image1[0], Qt::LeftButton);
  EXPECT_EQ(cab.Lok().Fahrrichtung(), 1);
  EXPECT_TRUE(cab.Image1[1]->isVisible());
  QTest::mouseDClick(cab.Image1[1], Qt::LeftButton);
  QTest::mouseDClick(cab.Image1[0], Qt::LeftButton);
  EXPECT_EQ(cab.Lok().Fahrrichtung(), 1);
  run_for(400);
  EXPECT_FALSE(loco(3).forward);
}

TEST_F(FahrpultTest, FilterEditorWritesTheFilterPageLiveAndRestoresTheStandardPage) {
  frm_Fahrpult& cab = open();
  key(&cab, Qt::Key_E);
  frm_TR_Filter* f = cab.Filter_Editor();
  ASSERT_NE(f, nullptr);
  f->combo_Filtertyp[2]->setCurrentIndex(1);
  f->sli_qfactor[2]->setValue(40);
  run_for(2000);
  EXPECT_EQ(cv_of(3, 13 * 65536 + 513 + 8), 7);
  EXPECT_EQ(cv_of(3, 13 * 65536 + 513 + 10), 40);
  f->close();
  run_for(1000);
  EXPECT_EQ(cv_of(3, 31), 0);
  EXPECT_EQ(cv_of(3, 32), 1);
}

TEST_F(FahrpultTest, ClosingWaitsForTheQueuedWritesAndTheLastCabResetsTheDevice) {
  frm_Fahrpult& cab = open();
  for (int i = 0; i < 10; ++i) cab.FP_Send_CV(100 + i, static_cast<Integer>(i + 1));
  QPointer<frm_Fahrpult> gone(&cab);
  const std::size_t resets = lines_sent("RESET");
  cab.close();
  settle();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(cv_of(3, 100 + i), i + 1);
  EXPECT_TRUE(gone.isNull());
  EXPECT_EQ(lines_sent("RESET"), resets + 1);
  EXPECT_FALSE(st().Comm.Send_DCC_Active());
}

}  // namespace
