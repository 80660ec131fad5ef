// The packet scheduler, the locomotive refresh and the CV-write queues, without a link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/dcc/cls_POM_CV_coll.h"
#include "common/dcc/cls_dcc_aussendung.h"
#include "common/ui/text_table.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// The packet the scheduler gives whenever nothing else is due.
const Bytes kStop = {0, 65};

class Scheduler : public ::testing::Test {
 protected:
  void SetUp() override {
    Fill_Strings();
    // lok_pom reads this flag, so setting link_on to false closes the locomotive queue without a
    // link.
    lok_pom.Link_Active = [this] { return link_on; };
    log_sink.Sink = [this](const std::string& l) { log.push_back(l); };
  }
  Bytes next() { return s.Get_DCC_Command().Bytes(); }
  std::vector<Bytes> next(int n) {
    std::vector<Bytes> out;
    for (int i = 0; i < n; ++i) out.push_back(next());
    return out;
  }

  bool link_on = true;
  dcc::Debug_Log log_sink;
  std::vector<std::string> log;
  dcc::cls_dcc_Loklist loks;
  dcc::cls_POM_CV_coll lok_pom{&log_sink};
  dcc::cls_acc_POM_CV_coll acc_pom{&log_sink};
  dcc::cls_acc_POM_CV_Bit_coll acc_bit{&log_sink};
  dcc::cls_dcc_aussendung s{loks, lok_pom, acc_pom, acc_bit};
  dcc::cls_dcc_commands c;
};

TEST_F(Scheduler, NothingDueGivesTheBroadcastStop) {
  EXPECT_EQ(next(3), (std::vector<Bytes>(3, kStop)));
  loks.Add_Lok(3);
  // While the global stop is on, the locomotive is not refreshed and only kStop goes out.
  s.set_Sammelstop(true);
  EXPECT_EQ(next(4), (std::vector<Bytes>(4, kStop)));
  // The FIFO and the queues still go out during the global stop.
  s.Add_DCC_to_FIFO(c.Nop());
  acc_pom.Add_CV_Write(12, 3, 2);
  EXPECT_EQ(next(), (Bytes{255, 0}));
  // Accessory 12, CV 3, value 2: the CV is sent as its number less one, so 3 goes out as 2.
  EXPECT_EQ(next(), (Bytes{131, 240, 236, 2, 2}));
  s.SammelstopToggle();
  EXPECT_FALSE(s.Sammelstop());
}

TEST_F(Scheduler, LocomotivesTakeTurnsThroughTheirCycles) {
  auto a = loks.Add_Lok(3);
  loks.Add_Lok(4);
  // The two locomotives alternate, and each one steps through its own cycle.
  EXPECT_EQ(next(4), (std::vector<Bytes>{{3, 0x80}, {4, 0x80}, {3, 0xB0}, {4, 0xB0}}));
  // A speed change of 4: its speed packet next, then the special-operation byte, then FG1.
  loks.Item("4")->set_Fahrstufe(10);
  // Speed 10 goes out as 0x80 | 11 = 139, with the step plus one and the top bit set for forward.
  EXPECT_EQ(next(6), (std::vector<Bytes>{{3, 0xA0}, {4, 63, 139}, {3, 0xDE, 0}, {4, 62, 0}, {3, 0xDF, 0}, {4, 0x80}}));
  // Setting F13 to the state it has points the cycle at FG4 all the same.
  a->set_FTaste(13, 0);
  EXPECT_EQ(next(), (Bytes{3, 0xDE, 0}));
  // Adding an address that is already listed returns the same object. Item(1) is the first
  // locomotive added, so the index counts from 1.
  EXPECT_EQ(loks.Add_Lok(3), a);
  EXPECT_EQ(loks.Count(), 2u);
  EXPECT_EQ(loks.Item(1), a);
}

TEST_F(Scheduler, LocomotiveStateAndItsGroups) {
  dcc::cls_dcc_Lok l;
  l.Adresse = 3;
  // Function numbers outside 0 to 28 read as -1, and setting F29 does not move the phase.
  EXPECT_EQ(l.FTaste(29), -1);
  EXPECT_EQ(l.FTaste(-1), -1);
  l.set_FTaste(29, 1);
  EXPECT_EQ(l.Phase(), 0);
  // Toggling Fn points the cycle at its group: F4 at 0, F5–F8 at 1, F9–F12 at 2, F13–F20 at 3 and
  // F21–F28 at 4.
  const std::pair<int, int> groups[] = {{4, 0}, {5, 1}, {8, 1}, {9, 2}, {12, 2}, {13, 3}, {20, 3}, {21, 4}, {28, 4}};
  for (auto [n, phase] : groups) {
    l.FTasteToggle(static_cast<Integer>(n));
    EXPECT_EQ(l.Phase(), phase) << n;
    EXPECT_EQ(l.FTaste(static_cast<Integer>(n)), 1);
  }
  l.set_Einzelstop(true);
  EXPECT_EQ(l.Fahrstufe(), 0);
  // The single-locomotive stop sets the speed to 0 and sends 129. A later set_Fahrstufe clears the
  // stop.
  EXPECT_EQ(l.Get_Next_Packet(c).Bytes(), (Bytes{3, 63, 129}));
  l.set_Fahrstufe(5);
  EXPECT_FALSE(l.Einzelstop());
  l.RichtungToggle();
  // After RichtungToggle, speed 5 goes out as 6 with the top bit clear.
  EXPECT_EQ(l.Get_Next_Packet(c).Bytes(), (Bytes{3, 63, 6}));
  l.set_OW5(7);
  // set_OW5(7) reads back as 1.
  EXPECT_EQ(l.OW5(), 1);
  l.MANToggle();
  EXPECT_EQ(l.Get_Next_Packet(c).Bytes(), (Bytes{3, 62, 160}));
  EXPECT_EQ(l.Phase(), 0);  // after 6 the cycle starts over
}

TEST_F(Scheduler, FifoFirstEachPacketOnce) {
  loks.Add_Lok(3);
  lok_pom.Add_CV_Write(3, 29, 6);
  for (int i = 0; i < 3; ++i) s.Add_DCC_to_FIFO(c.Systemzeit());
  EXPECT_EQ(s.Count(), 3u);
  const Bytes time = {0, 194, 160, 20}, pom = {3, 236, 28, 6};
  // The FIFO goes first and sends each entry once. The write is then sent four times, and only
  // after that does the locomotive refresh resume.
  EXPECT_EQ(next(8), (std::vector<Bytes>{time, time, time, pom, pom, pom, pom, {3, 0x80}}));
  EXPECT_FALSE(s.Get_DCC_from_FIFO());
}

TEST_F(Scheduler, ANewerWriteReplacesOneThatIsStillWaiting) {
  lok_pom.Add_CV_Write(3, 29, 6);
  // A second write to the same address and CV replaces the waiting one. The key includes the new
  // value, and the count starts again at 4.
  auto w = lok_pom.Add_CV_Write(3, 29, 7);
  ASSERT_TRUE(w);
  EXPECT_EQ(lok_pom.Count(), 1u);
  EXPECT_EQ(lok_pom.Item("3 29 7"), w);
  EXPECT_EQ(w->RepeatCnt, 4);
  const Bytes pom = {3, 236, 28, 7};
  EXPECT_EQ(next(5), (std::vector<Bytes>{pom, pom, pom, pom, kStop}));
}

TEST_F(Scheduler, AWriteInItsLastSendFinishes) {
  lok_pom.Add_CV_Write(3, 29, 6);
  next(3);
  // RepeatCnt drops by one with each send, so three sends leave 1.
  ASSERT_EQ(lok_pom.Item(1)->RepeatCnt, 1);
  // Writing the same value while the last send is still pending returns null. A new value is
  // queued beside it, and the old write finishes first.
  EXPECT_FALSE(lok_pom.Add_CV_Write(3, 29, 6));  // the same value: nothing queued
  EXPECT_EQ(lok_pom.Count(), 1u);
  ASSERT_TRUE(lok_pom.Add_CV_Write(3, 29, 7));
  EXPECT_EQ(lok_pom.Count(), 2u);
  const Bytes six = {3, 236, 28, 6}, seven = {3, 236, 28, 7};
  EXPECT_EQ(next(6), (std::vector<Bytes>{six, seven, seven, seven, seven, kStop}));
}

TEST_F(Scheduler, QueuesInTheirOrderBitWritesSixTimes) {
  lok_pom.Add_CV_Write(3, 1, 5);
  lok_pom.Add_CV_Write(3, 2, 6);
  acc_bit.Add_CV_Write(12, 3, 5, 1);
  acc_pom.Add_CV_Write(12, 3, 2);
  EXPECT_EQ(acc_bit.Item("12 3 5 1")->RepeatCnt, 6);
  const Bytes acc = {131, 240, 236, 2, 2}, bit = {131, 240, 232, 2, 253}, cv1 = {3, 236, 0, 5}, cv2 = {3, 236, 1, 6};
  std::vector<Bytes> want(4, acc);
  want.insert(want.end(), 6, bit);
  want.insert(want.end(), 4, cv1);
  want.insert(want.end(), 4, cv2);
  want.push_back(kStop);
  // The accessory byte queue goes first, then the bit queue, then the locomotive queue, whatever
  // the order of adding. The total is 4 + 6 + 4 + 4 + 1 = 19.
  EXPECT_EQ(next(19), want);
}

TEST_F(Scheduler, LocomotiveQueueClosedWhileTheLinkIsOff) {
  link_on = false;
  EXPECT_FALSE(lok_pom.Add_CV_Write(3, 29, 6));
  EXPECT_EQ(lok_pom.Count(), 0u);
  EXPECT_TRUE(acc_pom.Add_CV_Write(12, 3, 2));
  EXPECT_TRUE(acc_bit.Add_CV_Write(12, 3, 1, 0));
  link_on = true;
  lok_pom.Add_CV_Write(3, 29, 6);
  link_on = false;
  // Get_CV yields nothing while the link is off, but the waiting write stays in the queue.
  EXPECT_FALSE(lok_pom.Get_CV());
  EXPECT_EQ(lok_pom.Count(), 1u);
}

// One refused write: queue selects lok_pom, acc_pom or acc_bit, bit is used only by the bit queue,
// and line is the expected log text after the message.
struct RefusedCase {
  const char* name;
  int queue;  // 0 loco, 1 accessory, 2 bit
  Integer adr;
  Long cv;
  Integer bit;
  Integer value;
  std::string line;  // after the message text
};
class Refused : public Scheduler, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, NothingQueuedOneLogLine) {
  const RefusedCase& r = GetParam();
  std::shared_ptr<dcc::cls_POM_CV> w;
  if (r.queue == 0) w = lok_pom.Add_CV_Write(r.adr, r.cv, r.value);
  else if (r.queue == 1) w = acc_pom.Add_CV_Write(r.adr, r.cv, r.value);
  else w = acc_bit.Add_CV_Write(r.adr, r.cv, r.bit, r.value);
  EXPECT_FALSE(w);
  // Each refused write returns null, leaves all three queues empty and logs exactly one line.
  EXPECT_EQ(lok_pom.Count() + acc_pom.Count() + acc_bit.Count(), 0u);
  const std::string text = OwnText(r.queue == 2 ? "dcc_pom_bit_write_refused" : "dcc_pom_write_refused");
  EXPECT_EQ(log, (std::vector<std::string>{text + " " + r.line}));
  EXPECT_EQ(next(), kStop);
}
// The cases cover loco values 256 and -1, loco CVs 0 and 1025, accessory value 300 and CV 2000,
// and bit value 2 and CV 0. The name field becomes the test name.
INSTANTIATE_TEST_SUITE_P(
    Values, Refused,
    ::testing::Values(RefusedCase{"loco_value_256", 0, 3, 29, 0, 256, "3, 29, 256"},
                      RefusedCase{"loco_value_negative", 0, 3, 29, 0, -1, "3, 29, -1"},
                      RefusedCase{"loco_cv_0", 0, 3, 0, 0, 5, "3, 0, 5"},
                      RefusedCase{"loco_cv_1025", 0, 3, 1025, 0, 5, "3, 1025, 5"},
                      RefusedCase{"acc_value_300", 1, 12, 3, 0, 300, "12, 3, 300"},
                      RefusedCase{"acc_cv_2000", 1, 12, 2000, 0, 1, "12, 2000, 1"},
                      RefusedCase{"bit_value_2", 2, 12, 3, 5, 2, "12, 3, 5, 2"},
                      RefusedCase{"bit_cv_0", 2, 12, 0, 5, 1, "12, 0, 5, 1"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(Scheduler, TheEdgesOfTheRangesAreTaken) {
  // CV 1 and CV 1024, values 0 and 255, and bit 7 are all accepted without a log line.
  EXPECT_TRUE(lok_pom.Add_CV_Write(3, 1, 0));
  EXPECT_TRUE(lok_pom.Add_CV_Write(3, 1024, 255));
  EXPECT_TRUE(acc_bit.Add_CV_Write(12, 1024, 7, 1));
  EXPECT_TRUE(log.empty());
}

}  // namespace
