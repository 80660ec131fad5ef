// The command-station CV reader against the simulated command station: its lines, the read of
// CVs 1 to 180 with the station's wrong answers, and the table written by programming on the main.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/link/basa_link.h"
#include "common/link/windows/frm_Read_CVs_Basa.h"
#include "common/project/cls_project.h"
#include "common/ui/text_table.h"
#include "tests/common/link/link_fixture.h"
#include "tools/devsim/command_station.h"

namespace {

// Q lines carry the CV number as two hex digits and a CR, 180 becoming B4; Hex2FromText turns
// decimal 12 into 0C.
TEST(BasaLines, LinesAndReplies) {
  EXPECT_EQ(basa::Q_Line(5), "Q05\r");
  EXPECT_EQ(basa::Q_Line(180), "QB4\r");
  EXPECT_EQ(basa::L_Line(3, 703, 0), "L033403EEBE00\r");
  EXPECT_EQ(basa::L_Line(3, 181, 1), "L033403ECB401\r");
  EXPECT_EQ(basa::RN_Line(8, 8), "RN0808\r");
  EXPECT_EQ(basa::Hex2FromText("12"), "0C");
  // CV 300 is split as 299 = 1 · 256 + 43, followed by the value.
  EXPECT_EQ(basa::Row_Values(300, 5), (std::vector<Integer>{1, 43, 5}));
  const struct {
    Long cv;
    const char* reply;
    Integer value;
  } replies[] = {{5, "qn000507", 7},        {10, "QN000AFF\r\n", 255}, {10, "QN010AFF\r\n", 256},
                 {10, "QN000A", 256},       {10, "", 256},             {10, "QN000AZZ\r\n", 256}};
  // 256, one past any byte, marks a reply that is short, empty, not hex or names another CV;
  // lower-case replies count.
  for (const auto& r : replies) EXPECT_EQ(basa::Value_From_Reply(r.cv, r.reply), r.value) << r.reply;
}

class BasaReader : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    Fill_Strings();
    station = std::make_shared<devsim::CommandStation>();
    // CV n holds (5n + 1) mod 256, so CV 5 is 26, CV 11 is 56 and CV 50 is 251; CV 1 is then set
    // to 3.
    for (int n = 1; n <= 180; ++n) station->decoder.cv[n - 1] = static_cast<std::uint8_t>((n * 5 + 1) % 256);
    station->decoder.cv[0] = 3;
    bus->add("/dev/ttyUSB0", "Basa", station);
    // A project whose CV table holds CVs 1 to 1024, all 0.
    auto& c = common_ctx();
    std::string csv = "\"Typ\",\"CV-Num\",\"CV-Bit\",\"Resetwert\",\"Deutsch\",\"Englisch\",\"Franzoesisch\"\r\n";
    for (Long n = 1; n <= 1024; ++n) csv += "\"CV\"," + std::to_string(n) + ",,0,\"a\",\"a\",\"a\"\r\n";
    c.TR_CVs_Path = tmp() + "TR_CVs.csv";
    c.TQ_CVs_Path = tmp() + "TQ_CVs.csv";
    testenv::write_file(c.TR_CVs_Path, csv);
    testenv::write_file(c.TQ_CVs_Path, csv);
    c.CV_Hilfe_Path = tmp() + "CV_Hilfe_Texte.csv";
    testenv::write_file(c.CV_Hilfe_Path, "");
    c.AktProject = std::make_shared<cls_project>();
    c.AktLokset = c.AktProject->Loksets.Get_Obj(1);
    c.AktProject->CDecoder.set_Flashtyp(3);
    w = std::make_unique<frm_Read_CVs_Basa>();
  }
  void TearDown() override {
    w.reset();
    LinkTest::TearDown();
  }
  std::string status() const { return w->lab_status[0]->text().toStdString(); }
  std::string last_line() const { return station->lines().empty() ? "" : station->lines().back(); }

  std::shared_ptr<devsim::CommandStation> station;
  std::unique_ptr<frm_Read_CVs_Basa> w;
};

TEST_F(BasaReader, ReadsCvs1To180IntoTheProject) {
  // The station answers in lower case and in pieces, and the read must still succeed.
  station->lower_case = true;
  station->in_pieces = true;
  EXPECT_TRUE(w->read_cvs_Click());
  for (Long n = 1; n <= 180; ++n) ASSERT_EQ(Akt_Project().CV(n), station->decoder.cv[static_cast<std::size_t>(n - 1)]) << n;
  // The station records lines without their CR.
  EXPECT_EQ(station->lines().front(), "Q01");
  EXPECT_EQ(last_line(), "RE");
  EXPECT_EQ(status(), "");
  EXPECT_TRUE(w->Unread().empty());
}

TEST_F(BasaReader, ACvThatKeepsFailingIsTriedTenTimesAndListed) {
  // The answers to CV 10 (the tenth to nineteenth Q answers) name the wrong CV.
  station->add_fault(devsim::Fault::replace("Q", {'Q', 'N', '0', '1', '0', 'A', '0', '0', '\r', '\n'}, 10, 10));
  EXPECT_FALSE(w->read_cvs_Click());
  // CV 10 is tried ten times, then the read goes on: it stays 0 while CV 11 still reads 56.
  EXPECT_EQ(std::count(station->lines().begin(), station->lines().end(), "Q0A"), 10);
  EXPECT_EQ(w->Unread(), std::vector<Long>{10});
  EXPECT_EQ(Akt_Project().CV(10), 0);
  EXPECT_EQ(Akt_Project().CV(11), 56);
  EXPECT_EQ(status(), "Fehler!");
  EXPECT_NE(w->lab_unread->text().indexOf("10"), -1);
}

TEST_F(BasaReader, ALateAnswerIsReadAgain) {
  station->add_fault(devsim::Fault::late("Q", 2100, 5));
  EXPECT_TRUE(w->read_cvs_Click());
  // The 2100 ms delay of the fifth answer outlasts the wait, so CV 5 is asked twice and still
  // reads 26.
  EXPECT_EQ(std::count(station->lines().begin(), station->lines().end(), "Q05"), 2);
  EXPECT_EQ(Akt_Project().CV(5), 26);
}

TEST_F(BasaReader, ASilentStationStopsAtCv1) {
  station->stop_after = 0;
  const auto start = now();
  EXPECT_FALSE(w->read_cvs_Click());
  EXPECT_EQ(station->lines().size(), 11u);  // ten reads of CV 1, then the end
  EXPECT_EQ(w->Unread().size(), 180u);
  // Each of the ten tries may take up to 2100 ms, with 100 ms slack.
  EXPECT_LE(now() - start, 10 * 2100 + 100);
  EXPECT_EQ(status(), "Fehler!");
}

TEST_F(BasaReader, ThePortGoneMidReadEndsTheRead) {
  station->vanish_after = 50;
  EXPECT_FALSE(w->read_cvs_Click());
  // The first 50 CVs arrive before the port goes, leaving CVs 51 to 180, 130 in all, unread, and
  // the read button enabled again.
  EXPECT_EQ(w->Unread().front(), 51);
  EXPECT_EQ(w->Unread().size(), 130u);
  EXPECT_EQ(Akt_Project().CV(50), 251);
  EXPECT_TRUE(w->read_cvs->isEnabled());
}

TEST_F(BasaReader, ProgCvsWritesTheTableOnTheMain) {
  w->txt_CV_Nr[1]->setText("300");
  w->txt_CV_Wert[1]->setText("5");
  w->txt_CV_Nr[7]->clear();
  EXPECT_TRUE(w->cmd_Prog_CVs_Click());
  const auto& cv = station->decoder.cv;
  EXPECT_EQ(cv[181 - 1], 1);
  // Seven rows of three CVs from CV 700 on; the second row is Row_Values(300, 5), and the emptied
  // eighth box ends the table.
  const int rows[7][3] = {{0, 1, 8}, {1, 43, 5}, {0, 55, 73}, {0, 57, 255}, {0, 50, 0}, {0, 52, 0}, {0, 53, 0}};
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(cv[700 + 3 * i + j - 1], rows[i][j]) << i << "," << j;
  // CV 181 is set to 1 first, the line L_Line(3, 181, 1) gives without its CR; RN0808 comes just
  // before the closing RE.
  EXPECT_EQ(station->lines()[0], "L033403ECB401");
  EXPECT_EQ(station->lines()[station->lines().size() - 2], "RN0808");
  EXPECT_EQ(last_line(), "RE");
  EXPECT_EQ(status(), "Bereit");
  // A success colours the button green; an error colours it red, as below.
  EXPECT_NE(w->cmd_Prog_CVs->styleSheet().indexOf("0, 255, 0"), -1);
}

TEST_F(BasaReader, AWrongEchoIsAnError) {
  station->wrong_rn_echo = true;
  EXPECT_FALSE(w->cmd_Prog_CVs_Click());
  EXPECT_EQ(status(), "Fehler!");
  EXPECT_NE(w->cmd_Prog_CVs->styleSheet().indexOf("255, 0, 0"), -1);
  // Even after the wrong echo the closing RE is sent.
  EXPECT_EQ(last_line(), "RE");
}

TEST_F(BasaReader, InvalidBoxesSendNothing) {
  const struct {
    QLineEdit* box;
    const char* text;
  } cases[] = {{w->txt_Adresse, ""}, {w->txt_Adresse, "0"},   {w->txt_Adresse, "128"}, {w->txt_CV_Nr[0], "0"},
               {w->txt_CV_Nr[0], "65537"}, {w->txt_CV_Wert[0], "256"}, {w->txt_CV_Wert[0], "x"}, {w->txt_com, "9"}};
  for (const auto& k : cases) {
    const QString old = k.box->text();
    k.box->setText(k.text);
    // Each invalid case shows one message box, answered OK in advance; the old text comes back
    // before the next case, so only one box is wrong at a time.
    dialogs().answer_message(ui::MsgResult::OK);
    EXPECT_FALSE(w->cmd_Prog_CVs_Click()) << k.text;
    k.box->setText(old);
  }
  EXPECT_TRUE(station->lines().empty());
  EXPECT_EQ(dialogs().records().size(), std::size(cases));
}

}  // namespace
