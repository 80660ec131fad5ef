// The transfer jobs window on the simulated update device: writing a set as a decoder CV set,
// the decoder query, the CV rules of the set classes, failures and the abort.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <functional>

#include "common/link/port_messages.h"
#include "common/ui/text_table.h"
#include "setdesk/export/cls_tl_project.h"
#include "setdesk/transfer/cls_tq_schiene_soundload.h"
#include "setdesk/transfer/windows/frm_download.h"
#include "tests/setdesk/transfer/transfer_fixture.h"

namespace {

using devsim::Fault;
using setdesk::Frm_Download;
using CvList = std::vector<std::pair<int, int>>;

class DownloadWindow : public sdtest::TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    Fresh_Database();
    set_id = Add_Set("Lok", 8);
  }
  void TearDown() override {
    if (Frm_Download* w = c().download_window) delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TransferTest::TearDown();
  }
  Frm_Download& window() {
    Frm_Download& w = setdesk::Download_Window();
    w.show();
    return w;
  }
  QString text(const char* name) { return window().findChild<QLabel*>(name)->text(); }
  void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  // What the jobs say beside "not supported": the port, both causes and where to act.
  std::string no_sets_where() {
    return devlink::link_message("setdesk_no_sets_at_port", {port}) + " " + OwnText("setdesk_port_in_settings");
  }

  Long set_id = 0;
};

TEST_F(DownloadWindow, FeatureFiveWritesTheSetWithoutRenumbering) {
  for (auto [cv, v] : CvList{{1, 3}, {7, 1}, {8, 13}, {29, 6}, {65, 2}, {251, 9}, {300, 7}}) Put_CV(cv, v);
  Put_CV(300, 9, 0, 5);
  Frm_Download& w = window();
  w.Start_Download_CVSet(set_id);
  EXPECT_EQ(w.windowTitle(), "CV-Set schreiben");
  EXPECT_EQ(text("lab_warnung"), "CV-Sets unterstützt (169 CVs max.)");
  EXPECT_EQ(text("Label1"), "CV-Set geladen!");
  EXPECT_EQ(dev->cvset, (CvList{{1, 3}, {29, 6}, {300, 7}}));
  EXPECT_EQ(dev->cvset_ends, 1);
  EXPECT_EQ(c().CVSet_Klasse, 2);
  EXPECT_FALSE(c().Download_Gestartet);
  EXPECT_FALSE(w.Job_Aktiv());
  EXPECT_TRUE(w.cmd_ok->isEnabled());
  EXPECT_FALSE(w.cmd_Abbruch->isEnabled());
  EXPECT_TRUE(logged("Set-CV Start True"));
  EXPECT_TRUE(logged("Write CV 300"));
  EXPECT_TRUE(logged("Set-CV End True"));
  EXPECT_EQ(c().Soundload_Host, nullptr);
}

TEST_F(DownloadWindow, FeatureTwoRenumbersIntoTheSmallCvSpace) {
  dev->cvset_feature = 2;
  for (auto [cv, v] : CvList{{8, 13}, {26, 1}, {100, 1}, {201, 1}, {300, 1}, {355, 12}, {430, 3}}) Put_CV(cv, v);
  Frm_Download& w = window();
  w.Start_Download_CVSet(set_id);
  EXPECT_EQ(dev->cvset, (CvList{{8, 13}, {100, 12}, {201, 3}}));
  EXPECT_EQ(text("lab_warnung"), "CV-Sets unterstützt (94 CVs max.)");
  EXPECT_EQ(c().CVSet_Klasse, 1);
}

struct MapCase {
  Integer cv;
  Long klasse;
  bool allowed;
  Integer sent;
};
class SetCvRules : public ::testing::TestWithParam<MapCase> {};
TEST_P(SetCvRules, FilterAndRenumbering) {
  const MapCase m = GetParam();
  setdesk::CVWert_Rec rec;
  rec.CVNr = m.cv;
  rec.CVPageLo = 1;
  EXPECT_EQ(Frm_Download::CV_In_Set_Allowed(rec, m.klasse), m.allowed);
  Frm_Download::Map_Set_CV(rec, m.klasse);
  EXPECT_EQ(rec.CVNr, m.sent);
}
INSTANTIATE_TEST_SUITE_P(
    Classes, SetCvRules,
    ::testing::Values(MapCase{7, 2, false, 7}, MapCase{252, 3, false, 252}, MapCase{300, 3, true, 300},
                      MapCase{8, 1, true, 8}, MapCase{97, 1, true, 104}, MapCase{309, 1, true, 102},
                      MapCase{349, 1, true, 101}, MapCase{394, 1, true, 103}, MapCase{352, 1, true, 98},
                      MapCase{477, 1, true, 248}, MapCase{512, 1, true, 253}, MapCase{257, 1, false, 257},
                      MapCase{104, 1, false, 104}, MapCase{97, 2, true, 97}, MapCase{430, 0, true, 201}));

TEST_F(DownloadWindow, APageBeyondThreeIsNeverSent) {
  setdesk::CVWert_Rec rec;
  rec.CVNr = 5;
  rec.CVPageLo = 4;
  EXPECT_FALSE(Frm_Download::CV_In_Set_Allowed(rec, 2));
  rec.CVPageLo = 0;
  rec.CVPageHi = 1;
  EXPECT_FALSE(Frm_Download::CV_In_Set_Allowed(rec, 1));
}

TEST_F(DownloadWindow, ACvOrValueOutsideItsRangeIsNeverAllowed) {
  struct Case {
    Integer cv;
    Integer value;
  };
  for (Case k : {Case{0, 1}, Case{1025, 1}, Case{-1, 1}, Case{5, 256}, Case{5, -1}}) {
    setdesk::CVWert_Rec rec;
    rec.CVNr = k.cv;
    rec.CVWert = k.value;
    for (Long klasse : {1, 2, 3}) EXPECT_FALSE(Frm_Download::CV_In_Set_Allowed(rec, klasse)) << k.cv << " " << k.value;
  }
}

TEST_F(DownloadWindow, AValueTheDecoderCannotTakeStopsTheSetBeforeAnythingIsSent) {
  Put_CV(1, 3);
  const Long second = Add_Set("Zweitlok", 11);
  Put_CV(2, 4);
  Put_CV(1, 256);
  dialogs().answer_message(ui::MsgResult::OK);
  Frm_Download& w = window();
  w.Start_Download_CVSet(second);
  ASSERT_FALSE(dialogs().records().empty());
  EXPECT_EQ(dialogs().records().back().text,
            OwnText("setdesk_set_out_of_range", 0) + "\nSet 11 - Zweitlok, CV 1 = 256");
  EXPECT_EQ(bus->endpoint(port), nullptr);  // the port was never opened
  EXPECT_EQ(dev->cvset_starts, 0);
  EXPECT_TRUE(dev->cvset.empty());
  EXPECT_EQ(text("Label1"), "CV-Sets nicht geladen!");
  EXPECT_FALSE(w.Job_Aktiv());
  // The other set still goes.
  w.Start_Download_CVSet(set_id);
  EXPECT_EQ(text("Label1"), "CV-Set geladen!");
  EXPECT_EQ(dev->cvset, (CvList{{1, 3}}));
}

// A CV without a value is refused like one out of range and named as empty: nothing goes to the
// decoder, and the export writes no file.
TEST_F(DownloadWindow, ACvWithoutAValueIsRefusedByTheTransferAndTheExport) {
  Put_CV(1, 3);
  sdtest::Sqlite(c().DBConn.File_Name(), "INSERT INTO CVs (SetID, CVPageHi, CVPageLo, CVNr, CVWert) VALUES (" +
                                             std::to_string(set_id) + ", 0, 1, 2, NULL);");
  const std::string named = OwnText("setdesk_set_out_of_range", 0) + "\nSet 8 - Lok, CV 2 " +
                            OwnText("setdesk_cv_value_empty", 0);
  dialogs().answer_message(ui::MsgResult::OK);
  Frm_Download& w = window();
  w.Start_Download_CVSet(set_id);
  ASSERT_FALSE(dialogs().records().empty());
  EXPECT_EQ(dialogs().records().back().text, named);
  EXPECT_EQ(bus->endpoint(port), nullptr);
  EXPECT_TRUE(dev->cvset.empty());
  EXPECT_EQ(text("Label1"), "CV-Sets nicht geladen!");

  const std::string file = tmp() + "sets.ksq";
  dialogs().answer_message(ui::MsgResult::OK);
  EXPECT_FALSE(setdesk::Export_TL_Project(0, file));
  EXPECT_FALSE(is_file(file));
  EXPECT_NE(dialogs().records().back().text.find(named), std::string::npos) << dialogs().records().back().text;
}

// More CVs than a 16-bit count (the CV numbers repeat): the job steps through all of them, and the
// one behind 32,768 CVs that the decoder's class leaves out arrives.
TEST_F(DownloadWindow, ASetOfMoreThan32767CvsIsWrittenToItsEnd) {
  sdtest::Sqlite(c().DBConn.File_Name(),
                 "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM k WHERE i<32768) INSERT INTO CVs "
                 "(SetID,CVPageHi,CVPageLo,CVNr,CVWert) SELECT " + std::to_string(set_id) + ",0,1,7,1 FROM k;");
  Put_CV(29, 6);
  Frm_Download& w = window();
  w.Start_Download_CVSet(set_id);
  EXPECT_EQ(text("Label1"), "CV-Set geladen!");
  EXPECT_EQ(dev->cvset, (CvList{{29, 6}}));
  EXPECT_EQ(w.ProgressBar1->value(), 100);
}

TEST_F(DownloadWindow, ADecoderWithoutSetsGetsNothing) {
  dev->cvset_feature = std::nullopt;
  Put_CV(1, 3);
  Frm_Download& w = window();
  w.Start_Download_CVSet(set_id);
  EXPECT_EQ(text("Label1"), "CV-Sets vom Decoder nicht unterstützt");
  // The same silence comes from a port that is not the update device's: where to look.
  EXPECT_EQ(text("lab_warnung").toStdString(), no_sets_where());
  EXPECT_EQ(dev->cvset_starts, 0);
  EXPECT_EQ(text("lab_decoder"), "TQ 185 Version 4.7 gefunden");
}

TEST_F(DownloadWindow, ARefusedCvMeansTheSetWasNotLoaded) {
  for (auto [cv, v] : CvList{{1, 3}, {2, 4}, {3, 5}}) Put_CV(cv, v);
  dev->refuse_cvset_cv.insert(2);
  Frm_Download& w = window();
  w.Start_Download_CVSet(set_id);
  EXPECT_EQ(dev->cvset_ends, 1);
  EXPECT_EQ(text("Label1"), "CV-Sets nicht geladen!");
  EXPECT_EQ(w.Refused_CVs(), 1);
  EXPECT_EQ(w.ProgressBar1->value(), 33);  // where the set stopped
  EXPECT_TRUE(logged("Write Set-CV False"));
  EXPECT_TRUE(logged("Set-CVs nicht angenommen: 1"));
}

// A set that did not arrive names the step, the port and the cause, and what to do; the bar stays
// where the set stopped.
TEST_F(DownloadWindow, ASetThatDidNotArriveSaysWhereAndWhy) {
  using devlink::link_message;
  using CutFrame = devsim::LoadingDevice::CutFrame;
  struct Case {
    const char* what;
    std::function<void(devsim::LoadingDevice&)> fault;
    std::string why;
    int bar;
  };
  const std::string cv2 = "CV 2";
  const std::string lost = link_message("link_port_lost", {port}) + " " + OwnText("setdesk_plug_in_again");
  const Case cases[] = {
      {"refused CV", [](devsim::LoadingDevice& d) { d.refuse_cvset_cv.insert(2); },
       link_message("setdesk_set_refused", {cv2, port}), 33},
      {"refused end", [](devsim::LoadingDevice& d) { d.refuse_cvset_command.insert(0x0C); },
       link_message("setdesk_set_refused", {OwnText("setdesk_step_end"), port}), 99},
      // Feature query, start and CV 1 are answered, then the device is silent.
      {"silent from CV 2", [](devsim::LoadingDevice& d) { d.cut = {CutFrame::SetFrame, 3, false}; },
       link_message("setdesk_set_no_answer", {cv2, port}), 33},
      {"port gone after the start", [](devsim::LoadingDevice& d) { d.cut = {CutFrame::SetFrame, 2, true}; }, lost, 0},
      {"port gone at the end", [](devsim::LoadingDevice& d) { d.cut = {CutFrame::SetFrame, 5, true}; }, lost, 99},
      // Gone before the CV-set query: a lost port is no "not supported".
      {"port gone before the query", [](devsim::LoadingDevice& d) { d.cut = {CutFrame::SetFrame, 0, true}; }, lost, 0},
  };
  for (auto [cv, v] : CvList{{1, 3}, {2, 4}, {3, 5}}) Put_CV(cv, v);
  for (const Case& k : cases) {
    replace_device();
    k.fault(*dev);
    window().Start_Download_CVSet(set_id);
    EXPECT_EQ(text("Label1"), "CV-Sets nicht geladen!") << k.what;
    EXPECT_EQ(text("lab_warnung").toStdString(), k.why) << k.what;
    EXPECT_TRUE(logged(k.why)) << k.what;
    EXPECT_EQ(window().ProgressBar1->value(), k.bar) << k.what;
  }
}

// A packet that got no answer at all after its five tries ends the set there: nothing follows it
// (no further CV, no end), each repeat was shown, and the bar stays where the set stopped. The cut
// counts the CV-set frames the device takes: the feature query, the start, then the CVs.
TEST_F(DownloadWindow, TheFirstSilentPacketEndsTheSet) {
  using devlink::link_message;
  for (auto [cv, v] : CvList{{1, 3}, {2, 4}, {3, 5}}) Put_CV(cv, v);
  setdesk::cls_TQ_Schiene_Soundload packets;  // builds the packets as the job sends them
  struct Case {
    long cut;
    std::vector<std::uint8_t> packet;
    std::string shown;  // the step while it is tried again
    std::string step;   // the step the end message names
    int bar;
  };
  const Case cases[] = {
      {1, packets.CVSet_Packet(0x08, 0, 0), OwnText("setdesk_try_start"), OwnText("setdesk_step_start"), 0},
      {3, packets.CVSet_Packet(0x04, 1, 4), "CV 2", "CV 2", 33},
      {5, packets.CVSet_Packet(0x0C, 0, 0), OwnText("setdesk_try_end"), OwnText("setdesk_step_end"), 99},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.cut);
    replace_device();
    dev->cut = {devsim::LoadingDevice::CutFrame::SetFrame, k.cut, false};
    Frm_Download& w = window();
    std::vector<std::string> tries;  // what lab_warnung showed as each repeat went out
    devlink::link_log().on_change = [&] {
      const std::string shown = text("lab_warnung").toStdString();
      if (shown.rfind(k.shown + ": ", 0) == 0 && (tries.empty() || tries.back() != shown)) tries.push_back(shown);
    };
    int highest = 0;
    auto bar =
        QObject::connect(w.ProgressBar1, &QProgressBar::valueChanged, [&](int v) { highest = std::max(highest, v); });
    w.Start_Download_CVSet(set_id);
    devlink::link_log().on_change = nullptr;
    QObject::disconnect(bar);

    const devsim::Bytes& sent = dev->received();
    ASSERT_GE(sent.size(), 30u);
    devsim::Bytes five;
    for (int i = 0; i < 5; ++i) five.insert(five.end(), k.packet.begin(), k.packet.end());
    EXPECT_EQ(devsim::Bytes(sent.end() - 25, sent.end()), five);
    EXPECT_NE(devsim::Bytes(sent.end() - 30, sent.end() - 25), k.packet);
    EXPECT_EQ(dev->cvset_ends, 0);
    std::vector<std::string> expected;
    for (int n = 2; n <= 5; ++n)
      expected.push_back(k.shown + ": " + link_message("link_no_answer_try", {std::to_string(n), "5"}));
    EXPECT_EQ(tries, expected);
    EXPECT_EQ(text("Label1"), "CV-Sets nicht geladen!");
    EXPECT_EQ(text("lab_warnung").toStdString(), link_message("setdesk_set_no_answer", {k.step, port}));
    EXPECT_EQ(w.ProgressBar1->value(), k.bar);
    EXPECT_EQ(highest, k.bar);
  }
}

// While a job waits on a silent decoder each read that got no answer shows its tries (under the
// connection's own try while it connects), and the label says again what it said once the read has
// ended: the window never stands still for more than 3 s. What it shows takes no time: the job lasts
// as long from the fault to its end as it always has.
TEST_F(DownloadWindow, EachUnansweredReadShowsItsTries) {
  using CutFrame = devsim::LoadingDevice::CutFrame;
  struct Case {
    const char* what;
    bool set_job;
    bool update_mode_on;  // an earlier job switched the device into update mode
    long reads_answered;  // CV reads the device answers before it falls silent
    std::vector<std::string> tried;  // what the try lines name, in their order
    QString label;                   // Label1 at the end
    QString warning;                 // lab_warnung at the end ("*": the connection's failure)
    std::int64_t fault_to_end;       // ms of virtual time, as the job has always taken
  };
  const QString failed = "Verbindung fehlgeschlagen";
  const Case cases[] = {
      // CV 8 in both connection tries.
      {"silent from the start", false, false, 0, {"CV 8", "CV 8"}, failed, "*", 5610},
      // The device restarted meanwhile: three tries, the switch-on and two more; the device falls
      // silent at the first CV read it takes (of the fourth try), and no read before it was answered.
      {"silent after a restart", false, true, 0, {"CV 8", "CV 8", "CV 8", "CV 8", "CV 8"}, failed, "*", 5610},
      // The type and the protocol version after CV 8, then the version in CV 7.
      {"silent after CV 8", true, false, 1, {"CV 250 (Decoder-Typ)", "Protokoll-Version", "CV 7"},
       "CV-Sets vom Decoder nicht unterstützt", QString::fromStdString(no_sets_where()), 8150},
      // CV 8, CV 7, 65 and 250 came; CV 251 of the serial number does not.
      {"silent at CV 251", false, false, 4, {"CV 251"}, QString::fromStdString(Txt(167)),
       "CV-Sets unterstützt (169 CVs max.)", 2550},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    replace_device();
    c().Lodra_Aktiv = k.update_mode_on;
    dev->cut = {CutFrame::CvRead, k.reads_answered, false};
    Frm_Download& w = window();
    // What the window showed at each change, looked at every tick of the virtual clock.
    struct Screen {
      std::int64_t at;
      QString status, warning;
      int bar;
    };
    std::vector<Screen> screens;
    auto look = [&] {
      const Screen now_shown{now(), w.Label1->text(), w.lab_warnung->text(), w.ProgressBar1->value()};
      if (screens.empty() || screens.back().status != now_shown.status || screens.back().warning != now_shown.warning ||
          screens.back().bar != now_shown.bar)
        screens.push_back(now_shown);
    };
    ticks::Timer looking(look);
    looking.start(10);
    std::int64_t fault_at = -1;
    dev->on_receive = [&](const devsim::Bytes&) {
      if (fault_at < 0 && dev->cut_taken()) fault_at = now();
    };
    const std::int64_t started = now();
    if (k.set_job) w.Start_Download_CVSet(set_id);
    else w.Start_Get_Decoderinfo();
    const std::int64_t ended = now();
    looking.stop();
    dev->on_receive = nullptr;

    EXPECT_EQ(text("Label1"), k.label);
    EXPECT_EQ(text("lab_warnung"), k.warning == "*" ? QString::fromStdString(devlink::link_message(
                                                          "link_no_decoder", {port}) + " " + OwnText("setdesk_port_in_settings"))
                                                    : k.warning);
    // Each read's tries 2 to 5 in turn, each shown alone or under the connection's try.
    std::vector<std::string> expected, shown;
    for (const std::string& subject : k.tried)
      for (int n = 2; n <= 5; ++n)
        expected.push_back(subject + ": " + devlink::link_message("link_no_answer_try", {std::to_string(n), "5"}));
    for (const Screen& s : screens) {
      const std::string last = s.warning.split('\n').last().toStdString();
      if (last.find("keine Antwort, Versuch") != std::string::npos && (shown.empty() || shown.back() != last))
        shown.push_back(last);
    }
    EXPECT_EQ(shown, expected);
    if (!k.update_mode_on && k.reads_answered == 0) {
      const QString second_try = QString::fromStdString(
          devlink::link_message("setdesk_connect_try", {"2", "2"}) + "\n" +
          devlink::link_message("link_no_answer_try", {"3", "5"}).insert(0, "CV 8: "));
      EXPECT_TRUE(std::any_of(screens.begin(), screens.end(), [&](const Screen& s) { return s.warning == second_try; }));
    }
    std::int64_t last = started, longest = 0;
    for (const Screen& s : screens) {
      longest = std::max(longest, s.at - last);
      last = s.at;
    }
    EXPECT_LE(std::max(longest, ended - last), 3000);
    ASSERT_GE(fault_at, 0);
    EXPECT_EQ(ended - fault_at, k.fault_to_end);
  }
}

// A connection that failed names the port and the cause, and where to act.
TEST_F(DownloadWindow, AFailedConnectionSaysWhereAndWhy) {
  using devlink::link_message;
  struct Case {
    std::string comport;
    int manufacturer;
    std::string why;
    bool vanishes = false;  // the device goes at the first CV read
  };
  const std::string hint = OwnText("setdesk_port_in_settings");
  const Case cases[] = {
      {"", 13, OwnText("port_none") + " " + hint},
      {"/dev/ttyNONE", 13,
       devlink::port_open_failure_lines("/dev/ttyNONE", {serial::OpenFailure::NotFound, ""}).front() + " " + hint},
      // The device switched into update mode, but no decoder answered behind it.
      {port, 99, link_message("link_no_decoder", {port}) + " " + hint},
      {port, 13, link_message("link_port_lost", {port}) + " " + OwnText("setdesk_plug_in_again"), true},
  };
  for (const Case& k : cases) {
    c().Comport = k.comport;
    if (k.vanishes) {
      replace_device();
      dev->cut = {devsim::LoadingDevice::CutFrame::CvRead, 0, true};
    }
    dev->decoder.set_manufacturer(static_cast<std::uint8_t>(k.manufacturer));
    Frm_Download& w = window();
    w.Start_Get_Decoderinfo();
    EXPECT_EQ(text("Label1"), "Verbindung fehlgeschlagen") << k.comport;
    EXPECT_EQ(text("lab_warnung").toStdString(), k.why) << k.comport;
    w.cmd_ok->click();
    flush_deletes();
  }
  EXPECT_NE(OwnText("port_none").find("Keine Schnittstelle"), std::string::npos);
  EXPECT_NE(hint.find("„Einstellungen“"), std::string::npos);
}

TEST_F(DownloadWindow, ACorruptEndAnswerIsNoSuccess) {
  Put_CV(1, 3);
  dev->add_fault(Fault::replace("cvset", {0x00}, 3, 0));  // start, CV, then every end answer
  window().Start_Download_CVSet(set_id);
  EXPECT_TRUE(logged("Set-CV End False"));
  EXPECT_EQ(text("Label1"), "CV-Sets nicht geladen!");
}

TEST_F(DownloadWindow, FourCvsMoveTheProgressInQuarters) {
  for (int cv = 1; cv <= 4; ++cv) Put_CV(cv, cv);
  Frm_Download& w = window();
  std::vector<int> seen;
  QObject::connect(w.ProgressBar1, &QProgressBar::valueChanged, [&](int v) { seen.push_back(v); });
  w.Start_Download_CVSet(set_id);
  EXPECT_EQ(seen, (std::vector<int>{25, 50, 75, 99, 100}));  // full only with the decoder's end answer
}

TEST_F(DownloadWindow, AnEmptySetSendsStartAndEnd) {
  Frm_Download& w = window();
  w.Start_Download_CVSet(set_id);
  EXPECT_EQ(dev->cvset_starts, 1);
  EXPECT_EQ(dev->cvset_ends, 1);
  EXPECT_TRUE(dev->cvset.empty());
  EXPECT_EQ(w.ProgressBar1->value(), 100);
  EXPECT_EQ(text("Label1"), "CV-Set geladen!");
}

TEST_F(DownloadWindow, NoSetYetDoesNothing) {
  Frm_Download& w = window();
  w.Start_Download_CVSet(0);
  EXPECT_EQ(w.windowTitle(), "Daten aus Decoder holen");
  EXPECT_EQ(bus->opens(port), 0);
}

TEST_F(DownloadWindow, RepeatWritesTheSameSetAgain) {
  Put_CV(1, 3);
  Frm_Download& w = window();
  w.Start_Download_CVSet(set_id);
  const Long other = Add_Set("Andere", 9);
  Put_CV(1, 77);
  ASSERT_NE(other, set_id);
  w.cmd_nochmal->click();
  EXPECT_EQ(dev->cvset_starts, 2);
  EXPECT_EQ(dev->cvset, (CvList{{1, 3}}));
}

TEST_F(DownloadWindow, QueryShowsTypeVersionSerialAndSupport) {
  Frm_Download& w = window();
  w.Start_Get_Decoderinfo();
  EXPECT_EQ(w.windowTitle(), "Decoder-Infos abfragen");
  EXPECT_EQ(text("Label1"), QString::fromStdString(Txt(167)));
  EXPECT_EQ(text("lab_decoder"), "TQ 185 Version 4.7 gefunden");
  EXPECT_EQ(text("lab_sn"), "Seriennummer = 185:2:3:4");
  EXPECT_EQ(text("lab_warnung"), "CV-Sets unterstützt (169 CVs max.)");
  EXPECT_FALSE(c().Download_Gestartet);
  EXPECT_EQ(c().Job_Art, 2);
}

TEST_F(DownloadWindow, QueryOfAnOldDecoder) {
  dev->decoder.set_version(0, 0);
  dev->decoder.cv[249] = 3;  // the serial's first byte is not the type id
  dev->cvset_feature = std::nullopt;
  window().Start_Get_Decoderinfo();
  EXPECT_EQ(text("lab_decoder"), "TQ 185 gefunden");
  EXPECT_EQ(text("lab_sn"), "");
  EXPECT_EQ(text("lab_warnung").toStdString(), "CV-Sets vom Decoder nicht unterstützt\n" + no_sets_where());
}

// A read that failed leaves its label empty: no model without the type id, no serial number that
// is not all the decoder's.
TEST_F(DownloadWindow, TheWindowShowsOnlyWhatWasRead) {
  using CutFrame = devsim::LoadingDevice::CutFrame;
  struct Case {
    const char* what;
    std::function<void(devsim::LoadingDevice&)> fault;
    bool set_job;
    QString decoder;
  };
  const Case cases[] = {
      {"port gone after CV 8", [](devsim::LoadingDevice& d) { d.cut = {CutFrame::CvRead, 1, true}; }, true, ""},
      {"silent after CV 8", [](devsim::LoadingDevice& d) { d.cut = {CutFrame::CvRead, 1, false}; }, false, ""},
      {"silent at CV 251", [](devsim::LoadingDevice& d) { d.silent_reads.insert(250); }, false,
       "TQ 185 Version 4.7 gefunden"},
  };
  for (const Case& k : cases) {
    replace_device();
    k.fault(*dev);
    Frm_Download& w = window();
    if (k.set_job) w.Start_Download_CVSet(set_id);
    else w.Start_Get_Decoderinfo();
    EXPECT_EQ(text("lab_decoder"), k.decoder) << k.what;
    EXPECT_EQ(text("lab_sn"), "") << k.what;
  }
}

TEST_F(DownloadWindow, ConnectionTextSpeaksTheUsersLanguage) {
  c().Sprache = 1;
  Fill_Strings();
  window().Start_Get_Decoderinfo();
  EXPECT_EQ(text("Label1"), "Connection Ok");
}

// However a job ended, its running mark ends with it, and the window stays with its result until
// the user closes it.
TEST_F(DownloadWindow, EveryEndOfAJobEndsItsRunningMark) {
  using CutFrame = devsim::LoadingDevice::CutFrame;
  struct Case {
    const char* what;
    std::function<void(devsim::LoadingDevice&)> fault;
    bool set_job;
    QString label;
    bool set_unreadable = false;  // the set's CVs cannot be read once the set has started
  };
  const Case cases[] = {
      {"no decoder, query", [](devsim::LoadingDevice& d) { d.decoder.set_manufacturer(99); }, false,
       "Verbindung fehlgeschlagen"},
      {"no decoder, set", [](devsim::LoadingDevice& d) { d.decoder.set_manufacturer(99); }, true,
       "Verbindung fehlgeschlagen"},
      {"port gone while connecting", [](devsim::LoadingDevice& d) { d.cut = {CutFrame::CvRead, 0, true}; }, true,
       "Verbindung fehlgeschlagen"},
      {"refused CV", [](devsim::LoadingDevice& d) { d.refuse_cvset_cv.insert(2); }, true, "CV-Sets nicht geladen!"},
      {"port gone in the set", [](devsim::LoadingDevice& d) { d.cut = {CutFrame::SetFrame, 2, true}; }, true,
       "CV-Sets nicht geladen!"},
      {"set unreadable", [](devsim::LoadingDevice&) {}, true, "CV-Sets nicht geladen!", true},
  };
  for (auto [cv, v] : CvList{{1, 3}, {2, 4}, {3, 5}}) Put_CV(cv, v);
  const std::string db = c().DBConn.File_Name();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    replace_device();
    k.fault(*dev);
    Frm_Download& w = window();
    if (k.set_unreadable) {
      devlink::link_log().on_change = [&] {
        if (devlink::link_log().last() == "Set-CV Start True") sdtest::Sqlite(db, "ALTER TABLE CVs RENAME TO CVs_weg;");
      };
      EXPECT_THROW(w.Start_Download_CVSet(set_id), setdesk::DB_Error);
      devlink::link_log().on_change = nullptr;
      sdtest::Sqlite(db, "ALTER TABLE CVs_weg RENAME TO CVs;");
    } else if (k.set_job) {
      w.Start_Download_CVSet(set_id);
    } else {
      w.Start_Get_Decoderinfo();
    }
    EXPECT_EQ(text("Label1"), k.label);
    EXPECT_FALSE(c().Download_Gestartet);
    EXPECT_FALSE(w.Job_Aktiv());
    EXPECT_EQ(c().Soundload_Host, nullptr);  // the port was let go
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.cmd_nochmal->isEnabled());
    EXPECT_TRUE(w.cmd_ok->isEnabled());
    EXPECT_FALSE(w.cmd_Abbruch->isEnabled());
  }
  window().cmd_ok->click();
  flush_deletes();
  EXPECT_EQ(c().download_window, nullptr);
  EXPECT_FALSE(c().Download_Gestartet);
}

TEST_F(DownloadWindow, AbortDuringWritingEndsTheJobAndClosesTheWindow) {
  for (int cv = 1; cv <= 40; ++cv) Put_CV(cv, cv);
  dev->answer_delay_ms = 30;
  Frm_Download& w = window();
  bool refused_while_running = false;
  bool repeat_disabled = false;
  bool acted = false;
  std::int64_t t_abort = 0;
  QObject::connect(w.ProgressBar1, &QProgressBar::valueChanged, [&](int v) {
    if (acted || v < 10) return;
    acted = true;
    repeat_disabled = !w.cmd_nochmal->isEnabled();
    w.close();
    refused_while_running = w.isVisible() && w.Job_Aktiv();
    t_abort = now();
    w.cmd_Abbruch->click();
  });
  w.Start_Download_CVSet(set_id);
  EXPECT_TRUE(acted);
  EXPECT_TRUE(refused_while_running);
  EXPECT_TRUE(repeat_disabled);
  EXPECT_LE(now() - t_abort, 100);
  EXPECT_LT(dev->cvset.size(), 40u);
  EXPECT_EQ(dev->cvset_ends, 0);  // the decoder keeps the set it had
  flush_deletes();
  EXPECT_EQ(c().download_window, nullptr);
  EXPECT_FALSE(c().Download_Gestartet);
}

}  // namespace
