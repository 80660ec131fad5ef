// The load run without its window: link set-up, erase, pages, read-back and CV pass against the
// simulated update device on an in-process port, under the virtual clock.

#include <QLocale>

#include "common/cv/mod_decodertypen.h"
#include "common/link/port_messages.h"
#include "common/ui/text_table.h"
#include "tests/common/link/flash_fixture.h"

namespace {

using namespace flashtest;
using devlink::FlashLoader;

// Adds a loader built on first use over the fixture's project, whose display changes are recorded
// from the moment it exists, plus helpers that build the expected end of the list.
class Loader : public FlashTest {
 protected:
  // Built lazily so a test can set up the device and the context first. History hooks the display
  // once, so every change from the first on is recorded.
  FlashLoader& loader() {
    if (!loader_) {
      loader_ = std::make_unique<FlashLoader>(project);
      history.attach(loader_->Display);
    }
    return *loader_;
  }

  // Starts a load of a package as the device menu does and runs it to its end.
  FlashLoader& load(const PackagePlan& plan, bool susi) {
    FlashLoader& f = loader();
    // Writes a fresh package file for the plan and calls Prepare_Sound_Load, as the device menu
    // would before the window activates.
    start_members(f, write_package(plan), susi);
    // The tests expect Form_Activate to return true for a started run and to clear Flash_Gestartet
    // by the end, which lets a later test activate the same loader again.
    EXPECT_TRUE(f.Form_Activate());
    EXPECT_FALSE(f.Flash_Gestartet);
    return f;
  }

  // Type name from the decoder type table, as the list prints it when the decoder is found.
  std::string type_name(int id) { return Decoder_Type_Row_of(static_cast<Integer>(id)).Name; }

  // The list's end after a page pass that gave up at block n: when its last rounds went unanswered,
  // the port, both causes and where the port is chosen stand between the timeout and "Abbruch".
  static std::vector<std::string> timeout_end(long n, bool unanswered) {
    // Example: n = 11 and unanswered gives "Timeout bei Block 11", then the port_answer_lines for
    // this port, then "Abbruch". When the decoder did answer, only the first and last lines
    // remain.
    std::vector<std::string> lines{"Timeout bei Block " + std::to_string(n)};
    if (unanswered) {
      const auto why = devlink::port_answer_lines("link_load_no_answer", kPort);
      lines.insert(lines.end(), why.begin(), why.end());
    }
    lines.push_back("Abbruch");
    return lines;
  }
  // The last n list lines, or all of them when the list is shorter; min keeps the start iterator
  // inside the vector.
  static std::vector<std::string> last_lines(const FlashLoader& f, std::size_t n) {
    const auto& l = f.Display.List1.lines();
    return std::vector<std::string>(l.end() - static_cast<long>(std::min(n, l.size())), l.end());
  }

  History history;

 private:
  std::unique_ptr<FlashLoader> loader_;
};

// ---------------------------------------------------------------- whole runs

class RailLoad : public Loader, public ::testing::WithParamInterface<int> {};

// A full rail load with protocol version 0 or 1. The test checks the exact list in order, image
// and CVs on the decoder, a single erase, and the CRC mode the version selects. It also checks
// Startbyte equal to type id 160, Lodra_Aktiv set, the port closed, the end button's text and
// colour, and the sleep inhibitor taken once and released once.
TEST_P(RailLoad, ImageAndCvsReachTheDecoder) {
  const int version = GetParam();
  rail_decoder(version);
  Bytes image = pattern_image(1000);
  auto cvs = small_cv_list();
  FlashLoader& f = load({image, cvs}, false);

  EXPECT_EQ(f.Display.List1.lines(),
            (std::vector<std::string>{"Lodra/Palo3 gefunden", "Verbindungsversuch 1", "Verbindung hergestellt",
                                      type_name(160) + " Version 5 gefunden", "Flash löschen",
                                      "Flash programmieren", "EEPROM programmieren", "Fertig"}));
  EXPECT_EQ(f.Display.List1_Index, 7);
  EXPECT_EQ(f.Display.Caption, "Ready");
  EXPECT_TRUE(flash_holds(image));
  EXPECT_TRUE(cvs_hold(cvs));
  EXPECT_EQ(device->erases, 1);
  // Version 1 must leave CRC mode 1 and version 0 the XOR mode 0.
  EXPECT_EQ(common_ctx().CRC_Mode, version > 0 ? 1 : 0);
  EXPECT_EQ(common_ctx().Startbyte, 160);
  EXPECT_TRUE(common_ctx().Lodra_Aktiv);
  // Writes go twice on the rails: the list has four writable entries.
  EXPECT_EQ(occurrences(device->received(), devlink::rail_write_frame(28, 6, common_ctx().CRC_Mode)), 2);
  EXPECT_FALSE(f.MSComm1.PortOpen());
  EXPECT_EQ(f.Display.Lab_FS, "Fertig");
  EXPECT_EQ(f.Display.lab_3, "(R=Reload)");
  EXPECT_EQ(f.Display.cmd_ende_Caption, Txt(94));
  EXPECT_EQ(f.Display.cmd_ende_Color, 0x00FF00u);
  EXPECT_FALSE(f.Unloaded);
  EXPECT_TRUE(history.caption("Connect"));
  EXPECT_TRUE(history.caption("Clear Flash"));
  EXPECT_TRUE(history.caption("Flash 100%"));
  EXPECT_TRUE(history.caption("Eeprom 0%"));
  EXPECT_EQ(inhibitor->calls, (std::vector<std::string>{"acquire: Sound wird in den Decoder geladen", "release"}));
  // Lone CR, update mode, one preamble of 100 x BF EF EF, the line signal off at the end.
  EXPECT_EQ(device->commands(), (std::vector<std::string>{"", "WFXFT_ARM"}));
  EXPECT_EQ(occurrences(device->received(), {0xBF, 0xEF, 0xEF}), 100);
  EXPECT_FALSE(device->rts());
}

// 0 runs the XOR forms of the frames, 1 the CRC forms.
INSTANTIATE_TEST_SUITE_P(ProtocolVersions, RailLoad, ::testing::Values(0, 1));

// ScriptedSpacing makes a calibration round of 40 pauses cost 40 x 0.25 x count / 100000 ms, so 10
// ms at the start count. Counter after the run holds the count the calibration settled on.
TEST_F(Loader, CalibrationTunesTheByteSpacingToThePauseTarget) {
  rail_decoder();
  spacing->ms_per_100000 = 0.25;  // 10 ms per round at 100000: taken as 25 ms, the count doubles
  load({pattern_image(256), {}}, false);
  // 100000 (10 ms) -> 200000 (20 ms) -> 400000 (40 ms) -> 500000 (50 ms, accepted).
  EXPECT_EQ(loader().Counter, 500000);
}

// Every flag is first set to the opposite of what Prepare_Sound_Load should leave. The test then
// checks that the path, the SUSI flag, Flash_RTU and Start_Anforderung are set, and that the
// write, stop and verify requests are cleared, so a stale stop cannot end the next run.
TEST_F(Loader, PrepareSetsTheMembersOfAStartRequest) {
  FlashLoader& f = loader();
  f.Write_RTU = f.Abbruch_Anforderung = f.Verify_Flash = true;
  f.Flash_RTU = f.Start_Anforderung = false;
  f.Prepare_Sound_Load("/tmp/x.ksq", true);
  EXPECT_EQ(f.RTU_File, "/tmp/x.ksq");
  EXPECT_TRUE(f.Write_via_SUSI && f.Flash_RTU && f.Start_Anforderung);
  EXPECT_FALSE(f.Write_RTU || f.Abbruch_Anforderung || f.Verify_Flash || f.nur_cv);
}

// Form_Activate refuses both without a start request and with a run already marked as started. In
// each case it returns false and the port is never opened.
TEST_F(Loader, RunStartsOnlyOnActivationWithAStartRequest) {
  FlashLoader& f = loader();
  start_members(f, tmp() + "none.ksq", false);
  f.Start_Anforderung = false;
  EXPECT_FALSE(f.Form_Activate());
  f.Start_Anforderung = true;
  f.Flash_Gestartet = true;
  EXPECT_FALSE(f.Form_Activate());
  EXPECT_EQ(bus->opens(kPort), 0);
}

// SUSI load into type id 0. Unlike the rail path, the list shows no connection attempts. Image and
// CVs reach the decoder, and the session closes once with code 0.
TEST_F(Loader, SusiLoadIntoTypeIdZeroWritesImageAndCvs) {
  susi_decoder(0);
  Bytes image = pattern_image(3 * 256 + 17);
  auto cvs = small_cv_list();
  FlashLoader& f = load({image, cvs}, true);
  EXPECT_EQ(f.Display.List1.lines(),
            (std::vector<std::string>{"Lodra " + Txt(163), type_name(0) + " Version 4.229 " + Txt(163),
                                      "Flash löschen", "Flash programmieren", "EEPROM programmieren", "Fertig"}));
  EXPECT_EQ(f.Display.Caption, "Ready");
  EXPECT_TRUE(flash_holds(image));
  EXPECT_TRUE(cvs_hold(cvs));
  EXPECT_EQ(device->close_codes, (std::vector<int>{0}));
  // The SUSI run ends with CRC mode 1.
  EXPECT_EQ(common_ctx().CRC_Mode, 1);
  // The SUSI pass leaves its bar full.
  EXPECT_NE(std::find(history.progress.begin(), history.progress.end(), std::pair<long, long>{3, 3}),
            history.progress.end());
}

// Type id 7 over SUSI: an image load writes none of the package's CVs. A second run on the same
// file with nur_cv set erases nothing, writes the CVs, and closes with code 2 instead of 0.
TEST_F(Loader, SusiImageLoadIntoLowTypeIdWritesNoCvButCvOnlyDoes) {
  susi_decoder(7);
  Bytes image = pattern_image(512);
  FlashLoader& f = load({image, small_cv_list()}, true);
  EXPECT_EQ(last_line(f), "Fertig");
  EXPECT_TRUE(flash_holds(image));
  EXPECT_TRUE(device->cv_writes.empty());
  EXPECT_EQ(device->close_codes, (std::vector<int>{0}));

  device->close_codes.clear();
  int erases = device->erases;
  f.nur_cv = true;
  // Prepare_Sound_Load is called after nur_cv is set, and the run that follows is CV-only, so that
  // call leaves nur_cv as it was.
  start_members(f, f.RTU_File, true);
  ASSERT_TRUE(f.Form_Activate());
  EXPECT_EQ(last_line(f), "Fertig");
  EXPECT_EQ(device->erases, erases);
  EXPECT_TRUE(cvs_hold(small_cv_list()));
  EXPECT_EQ(device->close_codes, (std::vector<int>{2}));
}

// Write_RTU completes without opening the port. The list holds only "Fertig", Max_CV goes from 256
// to 1024, and Decodertyp_Flag is set.
TEST_F(Loader, WriteRtuRunsWithoutPort) {
  FlashLoader& f = loader();
  f.Write_RTU = true;
  f.Start_Anforderung = true;
  common_ctx().Max_CV = 256;
  common_ctx().Decodertyp_Flag = false;
  ASSERT_TRUE(f.Form_Activate());
  EXPECT_EQ(bus->opens(kPort), 0);
  EXPECT_EQ(f.Display.List1.lines(), (std::vector<std::string>{"Fertig"}));
  EXPECT_EQ(f.Display.Caption, "Ready");
  EXPECT_EQ(common_ctx().Max_CV, 1024);
  EXPECT_TRUE(common_ctx().Decodertyp_Flag);
}

// ---------------------------------------------------------------- link set-up

struct SusiReplyCase {
  // Bytes the device sends in place of its text reply, and whether link set-up must accept them.
  const char* name;
  Bytes reply;
  bool accepted;
};

class SusiReply : public Loader, public ::testing::WithParamInterface<SusiReplyCase> {};

// "OK" in either case, followed by CR, is accepted, even after a leading noise byte. Without CR,
// or with other text, the run stops before any erase and the port is closed.
TEST_P(SusiReply, OkFollowedByCrInAnyCase) {
  susi_decoder(0);
  device->add_fault(devsim::Fault::replace("text", GetParam().reply));
  FlashLoader& f = load({pattern_image(256), {}}, true);
  if (GetParam().accepted) {
    EXPECT_EQ(last_line(f), "Fertig");
  } else {
    // The window names the port it tried and that no device answered there.
    EXPECT_EQ(f.Display.List1.lines(), (std::vector<std::string>{"Lodra " + Txt(165), devlink::link_message("link_no_device", {kPort})}));
    EXPECT_EQ(f.Display.Caption, "Abort");
    EXPECT_EQ(device->erases, 0);
    EXPECT_FALSE(f.MSComm1.PortOpen());
  }
}

INSTANTIATE_TEST_SUITE_P(Link, SusiReply,
                         ::testing::Values(SusiReplyCase{"LowerCase", {'o', 'k', '\r'}, true},
                                           SusiReplyCase{"WithNoise", {'x', 'O', 'K', '\r'}, true},
                                           SusiReplyCase{"NoCr", {'O', 'K'}, false},
                                           SusiReplyCase{"Other", {'E', 'R', 'R', '\r'}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The decoder reports maker 99 instead of the fixture's 13. The list names that id, then gives the
// no-decoder message for the port; Lab_FS and lab_3 show the stopped state and nothing is erased.
TEST_F(Loader, SusiDecoderOfAnotherMakerIsNamedAndTheRunEndsWithoutLink) {
  susi_decoder(0);
  device->decoder.set_manufacturer(99);
  FlashLoader& f = load({pattern_image(256), small_cv_list()}, true);
  EXPECT_EQ(f.Display.List1.lines(),
            (std::vector<std::string>{"Lodra " + Txt(163), OwnText("flash_foreign_maker") + " 99",
                                      devlink::link_message("link_no_decoder", {kPort})}));
  EXPECT_EQ(f.Display.Caption, "Abort");
  EXPECT_EQ(f.Display.Lab_FS, "Abbruch");
  EXPECT_EQ(f.Display.lab_3, "(R=Reload)");
  EXPECT_EQ(device->erases, 0);
}

// With every SUSI answer dropped, each CV 8 read fails, "Decoder" with Txt(165) is listed, and the
// run ends with the no-decoder message for the port.
TEST_F(Loader, SusiDecoderThatNeverAnswersIsNotFound) {
  susi_decoder(0);
  device->add_fault(devsim::Fault::drop("susi", 1, 0));
  FlashLoader& f = load({pattern_image(256), {}}, true);
  EXPECT_EQ(last_line(f), devlink::link_message("link_no_decoder", {kPort}));
  EXPECT_TRUE(has_line(f, "Decoder " + Txt(165)));
  // Ten reads of CV 8, each 20 ms plus its 1-s answer wait.
  EXPECT_EQ(device->susi_reads, 10);
}

// A rail decoder with maker 99 is tried six times, each attempt listed. The run stops with the
// port closed and nothing erased.
TEST_F(Loader, SixFailedRailAttemptsGiveUp) {
  rail_decoder();
  device->decoder.set_manufacturer(99);
  FlashLoader& f = load({pattern_image(256), small_cv_list()}, false);
  EXPECT_EQ(count_lines(f, "Verbindungsversuch "), 6);
  const auto& l = f.Display.List1.lines();
  ASSERT_GE(l.size(), 4u);
  // The device answered the handshake; the port and the missing decoder are named.
  EXPECT_EQ(std::vector<std::string>(l.end() - 4, l.end()),
            (std::vector<std::string>{"Abbruch", "Kontrollieren Sie ob CV144=0 und Analogbetrieb aus", Txt(381),
                                      devlink::link_message("link_no_decoder", {kPort})}));
  EXPECT_EQ(f.Display.Caption, "Abort");
  EXPECT_FALSE(f.MSComm1.PortOpen());
  EXPECT_EQ(device->erases, 0);
}

// A project of flash type 3 is not loaded on the rails. Only Txt(381) is listed; the port is never
// opened and no byte is sent.
TEST_F(Loader, RailLoadOfTrProjectSendsNothing) {
  rail_decoder();
  project->flashtyp = 3;
  FlashLoader& f = load({pattern_image(256), {}}, false);
  EXPECT_EQ(f.Display.List1.lines(), (std::vector<std::string>{Txt(381)}));
  EXPECT_EQ(f.Display.Caption, "Abort");
  EXPECT_EQ(bus->opens(kPort), 0);
  EXPECT_TRUE(device->received().empty());
}

// The open failure is listed after Txt(164) as one line that names the port and appends the port
// layer's reason text.
TEST_F(Loader, PortThatCannotOpenIsReportedWithTheReason) {
  common_ctx().Comport = "/dev/ttyNONE";
  FlashLoader& f = load({pattern_image(256), {}}, false);
  EXPECT_EQ(f.Display.List1.lines(),
            (std::vector<std::string>{Txt(164), "Die Schnittstelle /dev/ttyNONE kann nicht geöffnet werden: Gerät nicht vorhanden."}));
  EXPECT_EQ(f.Display.Caption, "Abort");
}

// A stale CRC mode 1 is replaced by 0 from the version read. 600 bytes need 3 pages: 256 + 256 +
// 88.
TEST_F(Loader, RailSetUpTakesTheCheckModeFromTheVersionItReads) {
  // An earlier SUSI job left the CRC mode on; this device speaks protocol version 0.
  rail_decoder(0);
  common_ctx().CRC_Mode = 1;
  Bytes image = pattern_image(600);
  auto cvs = small_cv_list();
  FlashLoader& f = load({image, cvs}, false);
  EXPECT_EQ(last_line(f), "Fertig");
  EXPECT_EQ(common_ctx().CRC_Mode, 0);
  EXPECT_TRUE(flash_holds(image));
  EXPECT_TRUE(cvs_hold(cvs));
  EXPECT_EQ(device->page_frames.size(), 3u);
}

// ---------------------------------------------------------------- erase

TEST_F(Loader, SusiEraseAnsweredLateIsAccepted) {
  // The device answers the erase 50 s after receiving it. The SUSI erase wait accepts that, and
  // the whole run stays under 60 s of virtual time.
  susi_decoder(0);
  device->erase_delay_ms = 50000;
  std::int64_t t0 = now();
  Bytes image = pattern_image(300);
  FlashLoader& f = load({image, {}}, true);
  EXPECT_EQ(last_line(f), "Fertig");
  EXPECT_TRUE(flash_holds(image));
  EXPECT_GE(now() - t0, 50000);
  EXPECT_LT(now() - t0, 60000);
  // The erase wait has counted at least 490 steps by the time the late answer arrives.
  EXPECT_GE(f.Erase_Counter, 490);
}

// A 0x15 answer to the SUSI erase stops the run. No page or CV is sent, and the session closes
// with code 2.
TEST_F(Loader, SusiEraseRefusedSendsNoPage) {
  susi_decoder(0);
  device->add_fault(devsim::Fault::replace("erase", {0x15}));
  FlashLoader& f = load({pattern_image(300), small_cv_list()}, true);
  EXPECT_EQ(last_line(f), "Abbruch");
  EXPECT_EQ(f.Display.Caption, "Abort");
  EXPECT_TRUE(device->page_frames.empty());
  EXPECT_TRUE(device->cv_writes.empty());
  EXPECT_EQ(device->close_codes, (std::vector<int>{2}));
  // The decoder answered: no port is blamed, but the list says that it refused the erase.
  EXPECT_FALSE(has_line(f, devlink::port_answer_lines("link_load_no_answer", kPort).front()));
  // The refusal line stands between the erase line and "Abbruch".
  EXPECT_EQ(last_lines(f, 3), (std::vector<std::string>{"Flash löschen", OwnText("flash_erase_refused"), "Abbruch"}));
}

// The user's stop ends the erase wait: nothing is blamed on the port, and no page is sent.
TEST_F(Loader, StopDuringTheSusiEraseBlamesNoPort) {
  susi_decoder(0);
  device->erase_delay_ms = 50000;
  FlashLoader& f = loader();
  const std::int64_t t0 = now();
  // Sets the stop 5 s into the run, while the erase answer is still due at 50 s.
  ticks::single_shot(5000, [&] { f.Abbruch_Anforderung = true; });
  load({pattern_image(300), small_cv_list()}, true);
  EXPECT_EQ(device->erases, 1);
  EXPECT_LT(now() - t0, 50000);
  EXPECT_EQ(last_lines(f, 2), (std::vector<std::string>{"Flash löschen", "Abbruch"}));
  EXPECT_TRUE(device->page_frames.empty());
  EXPECT_EQ(device->close_codes, (std::vector<int>{2}));
}

// With the erase answer dropped, the SUSI pass waits at least 100 s, lists the port causes, and
// sends no page.
TEST_F(Loader, UnansweredSusiEraseGivesUpAfter100Seconds) {
  susi_decoder(0);
  device->add_fault(devsim::Fault::drop("erase"));
  std::int64_t t0 = now();
  FlashLoader& f = load({pattern_image(300), {}}, true);
  EXPECT_EQ(last_line(f), "Abbruch");
  EXPECT_GE(now() - t0, 100000);
  EXPECT_TRUE(device->page_frames.empty());
  EXPECT_TRUE(has_lines(f, devlink::port_answer_lines("link_load_no_answer", kPort)));
}

// On the rails an unanswered erase does not stop the run. The pages follow after at least 10 s,
// and the load completes within 13 s.
TEST_F(Loader, UnansweredRailEraseStartsThePagesAfterTenSeconds) {
  rail_decoder();
  device->add_fault(devsim::Fault::drop("erase"));
  Bytes image = pattern_image(300);
  std::int64_t t0 = now();
  FlashLoader& f = load({image, {}}, false);
  EXPECT_EQ(last_line(f), "Fertig");
  EXPECT_TRUE(flash_holds(image));
  EXPECT_GE(now() - t0, 10000);
  EXPECT_LT(now() - t0, 13000);
}

// ---------------------------------------------------------------- pages

TEST_F(Loader, NoPageEverAnsweredGivesUpAfter61Rounds) {
  // Page 0 is never answered, so it is sent 61 times and Fail_Count ends at 61. Retry lines appear
  // only from retry 16 to 60, which is 45 lines; earlier rounds are not listed.
  rail_decoder();
  device->no_answer_from_page = 0;
  std::int64_t t0 = now();
  FlashLoader& f = load({pattern_image(1024), small_cv_list()}, false);
  EXPECT_EQ(device->page_frames[0], 61);
  EXPECT_EQ(count_lines(f, "Timeout - Paket wird wiederholt (Block 0 / Retry "), 45);
  EXPECT_TRUE(has_line(f, "Timeout - Paket wird wiederholt (Block 0 / Retry 16)"));
  EXPECT_TRUE(has_line(f, "Timeout - Paket wird wiederholt (Block 0 / Retry 60)"));
  EXPECT_EQ(last_lines(f, timeout_end(0, true).size()), timeout_end(0, true));
  EXPECT_EQ(f.Display.Caption, "Abort");
  // The CV pass never starts after the page pass gave up.
  EXPECT_TRUE(device->cv_writes.empty());
  EXPECT_EQ(f.Fail_Count, 61);
  EXPECT_GE(now() - t0, 61 * 1160);  // 160-ms answer wait and 1-s pause per round
}

TEST_F(Loader, NoSusiPageEverAnsweredWaitsFourSecondsARound) {
  // Each unanswered SUSI round takes about 5 s; the bounds allow 61 rounds plus up to 10 s for the
  // rest of the run. The session closes with code 2.
  susi_decoder(0);
  device->no_answer_from_page = 0;
  std::int64_t t0 = now();
  FlashLoader& f = load({pattern_image(1024), small_cv_list()}, true);
  EXPECT_EQ(device->page_frames[0], 61);
  EXPECT_EQ(last_lines(f, timeout_end(0, true).size()), timeout_end(0, true));
  EXPECT_GE(now() - t0, 61 * 5000);
  EXPECT_LT(now() - t0, 61 * 5000 + 10000);
  EXPECT_EQ(device->close_codes, (std::vector<int>{2}));
}

// At 50 ms per answer the pages go 20 a second: 20 x 256 bytes shows as "5 kB/s". With 100 pages
// the remaining time passes "3 s" on the way.
TEST_F(Loader, SpeedAndRemainingTimeAreShownDuringThePages) {
  rail_decoder();
  device->answer_delay_ms = 50;  // 20 pages a second
  FlashLoader& f = load({pattern_image(100 * 256), {}}, false);
  EXPECT_EQ(last_line(f), "Fertig");
  EXPECT_NE(std::find(history.speeds.begin(), history.speeds.end(), "5 kB/s"), history.speeds.end());
  EXPECT_NE(std::find(history.rests.begin(), history.rests.end(), "3 s"), history.rests.end());
}

// From page 12 on nothing is answered. Page 12 gets 8 tries; the pass then steps back to 11,
// already taken once, which gets 8 more. The run gives up at block 11, and the first retry line
// already names block 10.
TEST_F(Loader, LinkDyingAtPage12StepsBackAndGivesUp) {
  rail_decoder();
  device->no_answer_from_page = 12;
  FlashLoader& f = load({pattern_image(20 * 256), {}}, false);
  const auto& l = f.Display.List1.lines();
  auto first = std::find_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind("Timeout -", 0) == 0; });
  ASSERT_NE(first, l.end());
  EXPECT_EQ(*first, "Timeout - Paket wird wiederholt (Block 10 / Retry 16)");
  EXPECT_EQ(last_lines(f, timeout_end(11, true).size()), timeout_end(11, true));
  EXPECT_EQ(device->page_frames[12], 8);  // r = 0 to 7, then back to 11
  EXPECT_EQ(device->page_frames[11], 1 + 8);
  EXPECT_GE(device->page_frames[10], 2);
  // Every resent page after the first failure is preceded by a resynchronisation frame.
  EXPECT_GE(occurrences(device->received(), Bytes(16, 0xFF)), 20);
}

// Page 5 is always refused while page 4 keeps being taken. The pass sets Flash_Abort and lists a
// single timeout line, for block 5, with no CV pass afterwards.
TEST_F(Loader, PageAlwaysRejectedAfterAnAcceptedPredecessorEnds) {
  rail_decoder();
  device->reject_page[5] = 0;
  FlashLoader& f = load({pattern_image(8 * 256), small_cv_list()}, false);
  EXPECT_TRUE(f.Flash_Abort);
  // The decoder answered every round: nothing about the port.
  EXPECT_EQ(last_lines(f, 2), timeout_end(5, false));
  EXPECT_EQ(count_lines(f, "Timeout bei Block "), 1);
  // The pass gives up 31 rounds after it last reached page 5 for the first time.
  EXPECT_LE(device->page_frames[5] + device->page_frames[4], 1 + 31 + 1);
  EXPECT_GE(device->page_frames[4], 3);
  EXPECT_TRUE(device->cv_writes.empty());
}

// Page 2 is refused 17 times, which is 8 + 8 + 1 sends. Each group of 8 ends with a resync and a
// resend of page 1. That gives two resync frames and 1 + 2 = 3 sends of page 1, and the 18th send
// of page 2 is taken. On the rails these refusals list no "CRC-Fehler" line.
TEST_F(Loader, RejectedPageStepsBackToItsPredecessorUntilTaken) {
  rail_decoder(1);
  device->reject_page[2] = 17;
  Bytes image = pattern_image(4 * 256);
  FlashLoader& f = load({image, {}}, false);
  // r = 7 steps back to page 1 after a resynchronisation; page 1 is taken and r starts again.
  EXPECT_EQ(device->page_frames[2], 18);
  EXPECT_EQ(device->page_frames[1], 3);
  EXPECT_EQ(count_lines(f, "CRC-Fehler"), 0);
  EXPECT_EQ(occurrences(device->received(), Bytes(16, 0xFF)), 2);
  EXPECT_EQ(last_line(f), "Fertig");
  EXPECT_TRUE(flash_holds(image));
}

// 20 refusals and then one accepted send make 21 sends of page 0. Lines appear only once r reaches
// 16.
TEST_F(Loader, SusiPageRejectedKeepsBeingRetriedWithLines) {
  susi_decoder(0);
  device->reject_page[0] = 20;  // page 0: nothing to step back to, r rises
  Bytes image = pattern_image(2 * 256);
  FlashLoader& f = load({image, {}}, true);
  EXPECT_EQ(count_lines(f, "CRC-Fehler - Paket wird wiederholt (Block 0 / Retry "), 4);  // r = 16..19
  EXPECT_TRUE(has_line(f, "CRC-Fehler - Paket wird wiederholt (Block 0 / Retry 16)"));
  EXPECT_EQ(last_line(f), "Fertig");
  EXPECT_TRUE(flash_holds(image));
  EXPECT_EQ(device->page_frames[0], 21);
}

// Image length, the pages it needs, and the total text the display shows.
struct SizeCase {
  const char* name;
  std::size_t len;
  long pages;
  const char* total;
};

class ImageSizes : public Loader, public ::testing::WithParamInterface<SizeCase> {};

// Pages are the length rounded up to whole 256-byte pages: 1025 gives 5 and 255 gives 1. The kB
// total is rounded down: 1025 bytes show 1 kB and 255 bytes show 0 kB.
TEST_P(ImageSizes, PagesAndTotal) {
  rail_decoder();
  Bytes image = pattern_image(GetParam().len);
  FlashLoader& f = load({image, {}}, false);
  EXPECT_EQ(f.Flash_Pages, GetParam().pages);
  EXPECT_TRUE(history.total(GetParam().total));
  EXPECT_EQ(last_line(f), "Fertig");
  EXPECT_TRUE(flash_holds(image));
  EXPECT_EQ(device->page_frames.size(), static_cast<std::size_t>(GetParam().pages));
}

INSTANTIATE_TEST_SUITE_P(Loading, ImageSizes,
                         ::testing::Values(SizeCase{"Exact4", 1024, 4, " /  1 kB"},
                                           SizeCase{"OneByteMore", 1025, 5, " /  1 kB"},
                                           SizeCase{"BelowOnePage", 255, 1, " /  0 kB"},
                                           SizeCase{"SixteenPages", 16 * 256, 16, " /  4 kB"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A 100-byte image fills one page. The caption still reaches 100% and the bar reaches its maximum.
TEST_F(Loader, SinglePageImageShowsFullProgress) {
  rail_decoder();
  FlashLoader& f = load({pattern_image(100), {}}, false);
  EXPECT_EQ(last_line(f), "Fertig");
  EXPECT_TRUE(history.caption("Flash 100%"));
  // After the page: the bar full.
  bool full = std::any_of(history.progress.begin(), history.progress.end(),
                          [](auto p) { return p.second > 0 && p.first == p.second; });
  EXPECT_TRUE(full);
  EXPECT_GT(f.Display.Progress_Max, 0);
}

// A package with header class 2 (a 16-bit project) is refused for a TQ decoder before any erase
// frame goes out.
TEST_F(Loader, SixteenBitProjectIsRefusedForTq) {
  rail_decoder();
  FlashLoader& f = load({pattern_image(512), small_cv_list(), 2}, false);
  EXPECT_TRUE(has_line(f, "16Bit Projekt kann nicht in TQ-Decoder geladen werden!"));
  EXPECT_EQ(last_line(f), "Abbruch");
  EXPECT_EQ(f.Display.Caption, "Abort");
  EXPECT_EQ(device->erases, 0);
  EXPECT_TRUE(device->page_frames.empty());
  EXPECT_TRUE(device->cv_writes.empty());
  EXPECT_EQ(occurrences(device->received(), devlink::rail_erase_frame()), 0);
}

// The same class-2 package loads into a TR decoder over SUSI.
TEST_F(Loader, SixteenBitProjectLoadsIntoTr) {
  susi_decoder(0);
  Bytes image = pattern_image(512);
  FlashLoader& f = load({image, {}, 2}, true);
  EXPECT_EQ(last_line(f), "Fertig");
  EXPECT_TRUE(flash_holds(image));
}

// A package plan whose header values reach past the end of the file.
struct DamageCase {
  const char* name;
  PackagePlan plan;
};

class DamagedPackage : public Loader, public ::testing::WithParamInterface<DamageCase> {};

// The damage is found before the erase: the damage line is listed, the run ends with "Abbruch",
// and nothing is erased or written.
TEST_P(DamagedPackage, NothingIsErasedOrWritten) {
  rail_decoder();
  FlashLoader& f = load(GetParam().plan, false);
  EXPECT_TRUE(has_line(f, OwnText("flash_package_damaged")));
  EXPECT_EQ(last_line(f), "Abbruch");
  EXPECT_EQ(device->erases, 0);
  EXPECT_TRUE(device->page_frames.empty());
  EXPECT_TRUE(device->cv_writes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Loading, DamagedPackage,
    ::testing::Values(DamageCase{"ImageBeyondEnd", {pattern_image(512), small_cv_list(), 1, 5000}},
                      DamageCase{"CvListBeyondEnd", {pattern_image(512), small_cv_list(), 1, -1, -1, 900}},
                      DamageCase{"CvListOffsetBeyondEnd", {pattern_image(512), small_cv_list(), 1, -1, 99999}}),
    [](const auto& info) { return std::string(info.param.name); });

// A package file that does not exist. Form_Activate still returns true, lists the open error and
// ends with "Abbruch" before any erase.
TEST_F(Loader, MissingPackageCannotBeOpened) {
  rail_decoder();
  FlashLoader& f = loader();
  start_members(f, tmp() + "missing.ksq", false);
  ASSERT_TRUE(f.Form_Activate());
  EXPECT_TRUE(has_line(f, "Fehler beim Öffnen der Datei"));
  EXPECT_EQ(last_line(f), "Abbruch");
  EXPECT_EQ(device->erases, 0);
}

// ---------------------------------------------------------------- read-back

TEST_F(Loader, VerifyReadsBackWithoutErase) {
  // The flash holds the image except for one flipped bit at byte 9 of page 2.
  rail_decoder();
  Bytes image = pattern_image(4 * 256);
  for (std::size_t i = 0; i < image.size(); ++i) device->decoder.write_flash(i, image[i]);
  device->decoder.write_flash(2 * 256 + 9, static_cast<std::uint8_t>(image[2 * 256 + 9] ^ 1));
  FlashLoader& f = loader();
  start_members(f, write_package({image, small_cv_list()}), false);
  f.Verify_Flash = true;
  ASSERT_TRUE(f.Form_Activate());
  // Verify sends no erase and lists no erase line, although the caption still passes "Clear
  // Flash". Page 2 gets three error lines, the verdict is "Flash Falsch", and no CV pass follows.
  EXPECT_FALSE(has_line(f, "Flash löschen"));
  EXPECT_EQ(device->erases, 0);
  EXPECT_TRUE(history.caption("Clear Flash"));
  EXPECT_EQ(count_lines(f, "Verify Error (2)"), 3);
  EXPECT_EQ(count_lines(f, "Verify Error ("), 3);
  EXPECT_TRUE(has_line(f, "Flash Falsch"));
  EXPECT_EQ(device->verify_frames, 3 + 3);
  EXPECT_TRUE(device->cv_writes.empty());  // no CV pass after a read-back
  EXPECT_EQ(last_line(f), "Fertig");
}

// The user stops the read-back while the last page's answer is on its way: the pass ends as
// stopped, with no failed tries of that page and no verdict on the flash.
TEST_F(Loader, VerifyStoppedAtTheLastPageEndsStopped) {
  rail_decoder();
  Bytes image = pattern_image(3 * 256);
  for (std::size_t i = 0; i < image.size(); ++i) device->decoder.write_flash(i, image[i]);
  device->answer_delay_ms = 50;
  FlashLoader& f = loader();
  start_members(f, write_package({image, {}}), false);
  f.Verify_Flash = true;
  // Every 10 ms the probe checks the device. Once the third read-back frame has arrived, the stop
  // is set while that page's 50-ms answer is still pending.
  ticks::Timer probe([&] {
    if (device->verify_frames >= 3) f.Abbruch_Anforderung = true;
  });
  probe.start(10);
  ASSERT_TRUE(f.Form_Activate());
  probe.stop();
  // No fourth read-back frame is sent, and the list shows neither a verdict nor "Fertig".
  EXPECT_EQ(device->verify_frames, 3);
  EXPECT_EQ(count_lines(f, "Verify "), 0);
  EXPECT_FALSE(has_line(f, "Flash Ok"));
  EXPECT_FALSE(has_line(f, "Flash Falsch"));
  EXPECT_FALSE(has_line(f, "Fertig"));
  EXPECT_EQ(last_line(f), "Abbruch");
  EXPECT_EQ(f.Display.Caption, "Abort");
}

TEST_F(Loader, VerifyOfAGoodFlashSaysOkAndTimeoutsAreNamed) {
  rail_decoder();
  Bytes image = pattern_image(3 * 256);
  for (std::size_t i = 0; i < image.size(); ++i) device->decoder.write_flash(i, image[i]);
  // Only the first read-back answer is lost. One "Verify Timeout (0)" line is listed, and the
  // verdict is still "Flash Ok".
  device->add_fault(devsim::Fault::drop("verify", 1, 1));  // the first read-back is lost
  FlashLoader& f = loader();
  start_members(f, write_package({image, {}}), false);
  f.Verify_Flash = true;
  ASSERT_TRUE(f.Form_Activate());
  EXPECT_EQ(count_lines(f, "Verify Timeout (0)"), 1);
  EXPECT_TRUE(has_line(f, "Flash Ok"));
}

// ---------------------------------------------------------------- CV pass

TEST_F(Loader, UnacknowledgedSusiWriteFailsTheRun) {
  // The device never acknowledges the write to address 28 (CV 29), so that frame is sent 11 times.
  // The run then stops and the session closes with code 2.
  susi_decoder(0, 4, 229);
  device->nack_write.insert(28);
  FlashLoader& f = load({pattern_image(256), small_cv_list()}, true);
  EXPECT_EQ(occurrences(device->received(), devlink::susi_write_frame(28, 6, 1)), 11);
  EXPECT_EQ(last_line(f), "Abbruch");
  EXPECT_EQ(f.Display.Caption, "Abort");
  EXPECT_EQ(device->close_codes, (std::vector<int>{2}));
  // The writes after the failed one are not sent.
  EXPECT_EQ(device->cv_writes, (std::vector<std::pair<long, int>>{{0, 3}}));
}

// The same write is timed on a connected SUSI link twice: first with Fail_Count as the set-up left
// it, then with Fail_Count at 11. The second takes exactly 20 ms longer.
TEST_F(Loader, SusiWritesPauseWhileManyWentUnanswered) {
  susi_decoder(0);
  FlashLoader& f = loader();
  f.Write_via_SUSI = true;
  common_ctx().CRC_Mode = 1;
  f.Connect_Decoder();
  ASSERT_TRUE(f.Link_Established);
  std::int64_t t0 = now();
  ASSERT_TRUE(f.Write_CV(28, 6));
  std::int64_t quick = now() - t0;
  f.Fail_Count = 11;
  t0 = now();
  ASSERT_TRUE(f.Write_CV(28, 7));
  EXPECT_EQ(now() - t0, quick + 20);
}

// A stop that comes while the closing command waits for its answer still ends the run as stopped:
// the list, the caption and the labels say the same.
TEST_F(Loader, StopDuringTheClosingWaitEndsStopped) {
  susi_decoder(0);
  // The closing answer comes 500 ms late. The probe sets the stop as soon as the device has seen
  // the close, so the stop falls inside that wait.
  device->add_fault(devsim::Fault::late("susi_close", 500));
  FlashLoader& f = loader();
  ticks::Timer probe([&] {
    if (!device->close_codes.empty()) f.Abbruch_Anforderung = true;
  });
  probe.start(10);
  load({pattern_image(256), small_cv_list()}, true);
  probe.stop();
  // The close went out with code 0, yet the list, the caption and Lab_FS all show the stopped run.
  EXPECT_EQ(device->close_codes, (std::vector<int>{0}));
  EXPECT_FALSE(has_line(f, "Fertig"));
  EXPECT_EQ(last_line(f), "Abbruch");
  EXPECT_EQ(f.Display.Caption, "Abort");
  EXPECT_EQ(f.Display.Lab_FS, "Abbruch");
}

TEST_F(Loader, OlderTrDecoderGetsNoClosingCode2) {
  susi_decoder(0, 4, 228);
  device->nack_write.insert(28);
  FlashLoader& f = load({pattern_image(256), small_cv_list()}, true);
  EXPECT_EQ(last_line(f), "Abbruch");
  EXPECT_TRUE(device->close_codes.empty());
}

// A run from the project with Flash_RTU off uses the temporary project path as its file and writes
// the project's CVs. CV 7 and 8 are skipped, as are CV 1025 and 70000.
TEST_F(Loader, ProjectCvPassSkipsIndexedCvsAndCv7And8) {
  rail_decoder();
  common_ctx().Temp_Project_Path = write_package({pattern_image(256), {}}, "temp.ksq");
  project->cvs = {{1, "1", 3}, {7, "7", 9}, {8, "8", 99}, {29, "29", 6}, {1024, "1024", 17}, {1025, "1025", 5},
                  {70000, "70000", 4}};
  FlashLoader& f = loader();
  start_members(f, "", false);
  f.Flash_RTU = false;
  ASSERT_TRUE(f.Form_Activate());
  EXPECT_EQ(f.RTU_File, common_ctx().Temp_Project_Path);
  EXPECT_EQ(last_line(f), "Fertig");
  // CV numbers become addresses one lower: 1 gives 0, 29 gives 28, 1024 gives 1023.
  std::vector<std::pair<long, int>> want{{0, 3}, {28, 6}, {1023, 17}};
  std::vector<std::pair<long, int>> once;
  // Each rail write goes out twice, so every second recorded write stands for one CV.
  for (std::size_t i = 0; i < device->cv_writes.size(); i += 2) once.push_back(device->cv_writes[i]);
  EXPECT_EQ(once, want);
  EXPECT_EQ(f.Display.Lab_FS, "Fertig");
}

// 600 CV entries and an empty image. Progress is measured against 1024 entries, not against the
// 600 in the list, and every written value must hold.
TEST_F(Loader, CvListEntriesProgressAgainst1024) {
  rail_decoder();
  std::vector<std::pair<int, int>> cvs;
  for (int a = 0; a < 600; ++a) cvs.push_back({a, a & 0xFF});
  FlashLoader& f = load({{}, cvs}, false);
  (void)f;
  EXPECT_TRUE(history.caption("Eeprom 58%"));  // entry 599: 599 x 100 / 1024
  EXPECT_TRUE(history.total(" / 1024"));
  EXPECT_TRUE(cvs_hold(cvs));
}

TEST_F(Loader, FamilyOfTheDecoderFoundReplacesTheProjectsForALoadFromTheProject) {
  // After the run, project type 1 is kept because it fits the TQ decoder's family 2. Set to 3 (the
  // TR line), it is replaced with 2 by Take_Decoder_Family.
  rail_decoder();  // TQ, family 2
  project->flashtyp = 1;
  common_ctx().Temp_Project_Path = write_package({pattern_image(256), {}}, "temp.ksq");
  FlashLoader& f = loader();
  start_members(f, "", false);
  f.Flash_RTU = false;
  f.Start_Anforderung = true;
  ASSERT_TRUE(f.Form_Activate());
  EXPECT_EQ(common_ctx().Load_Flashtyp, 1);  // 1 fits family 2
  common_ctx().Load_Flashtyp = 3;
  f.Take_Decoder_Family();
  EXPECT_EQ(common_ctx().Load_Flashtyp, 2);
}

// Loops over every table row flagged as a sound decoder and each project type from 1 to 3.
// Run_Check_Family replaces the type only when the project is for the other line, where type 3 is
// TR and 1 or 2 are not. TR rows give 3, variant-1 rows give 1, and the others give 2.
TEST_F(Loader, FlashTypeOfEverySoundDecoderFoundReplacesAProjectOfTheOtherLine) {
  FlashLoader& f = loader();
  f.Flash_RTU = false;
  int sixteen_mbit = 0;
  for (Integer id = 0; id <= 254; ++id) {
    const Decoder_Type_Row& row = Decoder_Type_Row_of(id);
    if (!row.Decodertyp_Flag) continue;
    const bool tr = row.Decoderfamilie == 3;
    const Long want = tr ? 3 : row.Decoder_Variante == 1 ? 1 : 2;
    sixteen_mbit += want == 1 ? 1 : 0;
    for (Long project_type : {1, 2, 3}) {
      // DecoderTypeInfo fills the context for the id, Decoderfamilie included, as a link set-up
      // would before the check.
      DecoderTypeInfo(id);  // as the link set-up leaves it
      common_ctx().Load_Flashtyp = project_type;
      f.Run_Check_Family();
      const bool other_line = tr != (project_type == 3);
      EXPECT_EQ(common_ctx().Load_Flashtyp, other_line ? want : project_type) << id << " " << project_type;
    }
    // The line checks elsewhere still read the table's family.
    EXPECT_EQ(common_ctx().Decoderfamilie, row.Decoderfamilie) << id;
  }
  // Exactly one row maps to type 1; row 208, set after the loop, gives 1 through
  // Take_Decoder_Family.
  EXPECT_EQ(sixteen_mbit, 1);
  DecoderTypeInfo(208);
  common_ctx().Load_Flashtyp = 3;
  f.Take_Decoder_Family();
  EXPECT_EQ(common_ctx().Load_Flashtyp, 1);
}

// ---------------------------------------------------------------- reads

class ConnectedRail : public Loader {
 protected:
  // Connects once before each test and clears what the device received, so the counts below see
  // only the test's own frames.
  void SetUp() override {
    Loader::SetUp();
    rail_decoder();
    loader().Connect_Decoder();
    ASSERT_TRUE(loader().Link_Established);
    device->clear_received();
  }
  // Counts read frames 01, address high, address low for the given address.
  long reads_of(long address) {
    return occurrences(device->received(), {0x01, static_cast<std::uint8_t>(address >> 8),
                                            static_cast<std::uint8_t>(address & 0xFF)});
  }
};

// Wrong values the device returns for the first reads of an address, the value Read_EE must give,
// and how many read frames it must send.
struct MisreadCase {
  const char* name;
  std::deque<int> wrong;
  int value;
  long reads;
};

class RailReads : public ConnectedRail, public ::testing::WithParamInterface<MisreadCase> {};

// Read_EE takes a value once two successive reads agree, with at most six reads. {9}: 9, 55, 55
// needs 3 reads. {9, 9}: the wrong values agree and 9 is taken. {1, 2, 1, 2}: the true 55 pairs at
// read 6. {1, 2, 1, 2, 1}: the sixth read 55 has no match, so the result is 256.
TEST_P(RailReads, TwoReadsInARowMustAgree) {
  // Address 100 is CV 101.
  device->decoder.write_cv(101, 55);
  device->misread[100] = GetParam().wrong;
  EXPECT_EQ(loader().Read_EE(100), GetParam().value);
  EXPECT_EQ(reads_of(100), GetParam().reads);
}

INSTANTIATE_TEST_SUITE_P(Loading, RailReads,
                         ::testing::Values(MisreadCase{"Clean", {}, 55, 2},
                                           MisreadCase{"OneWrong", {9}, 55, 3},
                                           MisreadCase{"TwoWrongAgreeing", {9, 9}, 9, 2},
                                           MisreadCase{"AgreeingAtTheLastRead", {1, 2, 1, 2}, 55, 6},
                                           MisreadCase{"NeverAgreeing", {1, 2, 1, 2, 1}, 256, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// With every bit answer dropped, Read_EE sends five reads, each with a clearing frame of eight
// zero bytes, takes at least 110 ms per try, and returns 256.
TEST_F(ConnectedRail, UnansweredReadTriesFiveTimesWithClearing) {
  device->add_fault(devsim::Fault::drop("bit", 1, 0));
  std::int64_t t0 = now();
  EXPECT_EQ(loader().Read_EE(100), 256);
  EXPECT_EQ(reads_of(100), 5);
  EXPECT_EQ(occurrences(device->received(), Bytes(8, 0x00)), 5);
  EXPECT_GE(now() - t0, 5 * 110);
}

// Addresses 6 and 7 (CV 7 and 8) report success without sending anything. Address 8 goes out twice
// in XOR form: 02 AA, address 00 08, value 01.
TEST_F(ConnectedRail, WriteOfCv7OrCv8SendsNothing) {
  EXPECT_TRUE(loader().Write_CV(6, 1));
  EXPECT_TRUE(loader().Write_CV(7, 1));
  EXPECT_TRUE(device->received().empty());
  EXPECT_TRUE(loader().Write_CV(8, 1));
  EXPECT_EQ(device->received(), (Bytes{0x02, 0xAA, 0x00, 0x08, 0x01, 0x02, 0xAA, 0x00, 0x08, 0x01}));
}

// ---------------------------------------------------------------- transport

TEST_F(Loader, WaitForAnswerTimesOutAfterItsTicks) {
  // With nothing received, the answer wait lasts 100 ms on the rails and 1000 ms with
  // Write_via_SUSI. It sets Timeout and leaves Empfangen false.
  FlashLoader& f = loader();
  ASSERT_TRUE(f.link().open_port(kPort, FlashLoader::kSettings));
  std::int64_t t0 = now();
  f.Wait_For_Answer();
  EXPECT_EQ(now() - t0, 100);
  EXPECT_TRUE(f.Timeout);
  EXPECT_FALSE(f.Empfangen);
  f.Write_via_SUSI = true;
  t0 = now();
  f.Wait_For_Answer();
  EXPECT_EQ(now() - t0, 1000);
}

// An overrun 30 ms into the wait adds "Data Lost", yet the wait still runs its full 100 ms. The
// selection stays on the earlier line at index 0.
TEST_F(Loader, OverrunIsListedAndTheWaitGoesOn) {
  FlashLoader& f = loader();
  f.Display.add("vorher");
  ASSERT_TRUE(f.link().open_port(kPort, FlashLoader::kSettings));
  f.link().set_phase(devlink::Phase::Rail);
  ticks::single_shot(30, [this] { endpoint()->raise(serial::comEventOverrun); });
  std::int64_t t0 = now();
  f.Wait_For_Answer();
  EXPECT_EQ(now() - t0, 100);
  EXPECT_EQ(last_line(f), "Data Lost");
  EXPECT_EQ(f.Display.List1_Index, 0);  // the error line is not selected
}

// From RxBuffer only the byte 0x41 (0100 0001) shows in Bit_Flags, one flag per bit with bit k at
// index k: flags 0 and 6 are set and the rest clear.
TEST_F(Loader, BufferInBinSplitsTheAnswerByte) {
  FlashLoader& f = loader();
  f.RxBuffer = {0x41, 0xFF};
  f.bufferinbin();
  for (int k = 0; k < 8; ++k) EXPECT_EQ(f.Bit_Flags[k], k == 0 || k == 6) << k;
}

// Closing code, decoder family, version and subversion, and whether the closing frame must go out.
struct EndCase {
  const char* name;
  long code;
  long family;
  int version, sub;
  bool sent;
};

class SusiEnd : public Loader, public ::testing::WithParamInterface<EndCase> {};

// Fail_Count is reset in each case. For family 3, code 2 goes out only from version 4.229 on; code
// 0 and other families are sent regardless of version.
TEST_P(SusiEnd, OlderTrDecodersGetNoCode2) {
  const EndCase& c = GetParam();
  FlashLoader& f = loader();
  ASSERT_TRUE(f.link().open_port(kPort, FlashLoader::kSettings));
  f.Write_via_SUSI = true;
  f.Fail_Count = 5;
  common_ctx().Decoderfamilie = c.family;
  f.Decoder_Version = static_cast<Integer>(c.version);
  f.Decoder_Subversion = static_cast<Integer>(c.sub);
  f.End_SUSI_Session(c.code);
  EXPECT_EQ(f.Fail_Count, 0);
  EXPECT_EQ(occurrences(endpoint()->written, devlink::susi_end_frame(c.code, common_ctx().CRC_Mode)), c.sent ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Loading, SusiEnd,
                         ::testing::Values(EndCase{"Tr4228Code2", 2, 3, 4, 228, false},
                                           EndCase{"Tr4229Code2", 2, 3, 4, 229, true},
                                           EndCase{"Tr3Code2", 2, 3, 3, 255, false},
                                           EndCase{"Tr5Code2", 2, 3, 5, 0, true},
                                           EndCase{"TrOldCode0", 0, 3, 3, 0, true},
                                           EndCase{"TqCode2", 2, 2, 1, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// With Write_via_SUSI left off, End_SUSI_Session writes nothing to the port.
TEST_F(Loader, NoSusiEndOnTheRails) {
  FlashLoader& f = loader();
  ASSERT_TRUE(f.link().open_port(kPort, FlashLoader::kSettings));
  f.End_SUSI_Session(0);
  EXPECT_TRUE(endpoint()->written.empty());
}

// Pages per second, pages left, and the two texts expected under a German locale.
struct SpeedCase {
  const char* name;
  Long per_second;
  Long left;
  const char* speed;
  const char* rest;
};

class SpeedDisplay : public ::testing::TestWithParam<SpeedCase> {};

// The default locale is switched to German, which writes a decimal comma, and restored afterwards
// so later tests keep their own format.
TEST_P(SpeedDisplay, InTheUsersNumberFormat) {
  QLocale keep;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(FlashLoader::Speed_Text(GetParam().per_second), GetParam().speed);
  EXPECT_EQ(FlashLoader::Rest_Text(GetParam().per_second, GetParam().left), GetParam().rest);
  QLocale::setDefault(keep);
}

// Speed is pages x 256 / 1024 kB/s. 39 gives 9.75, shown as 9,8; 40 and 41 show 10 with no
// decimal. Halves go to even: 0.25 shows 0,2 and 0.75 shows 0,8. Time left is pages left / per
// second, rounded down: 1000 / 39 gives 25 s, 1200 / 20 gives 1 min, 1180 / 20 gives 59 s, and
// 100000 / 41 gives 40 min. A speed of 0 shows "---".
INSTANTIATE_TEST_SUITE_P(Loading, SpeedDisplay,
                         ::testing::Values(SpeedCase{"ThirtyNine", 39, 1000, "9,8 kB/s", "25 s"},
                                           SpeedCase{"Forty", 40, 1000, "10 kB/s", "25 s"},
                                           SpeedCase{"OneHalfToEven", 1, 10, "0,2 kB/s", "10 s"},
                                           SpeedCase{"ThreeHalfToEven", 3, 10, "0,8 kB/s", "3 s"},
                                           SpeedCase{"Twenty1200Left", 20, 1200, "5 kB/s", "1 min"},
                                           SpeedCase{"Twenty1180Left", 20, 1180, "5 kB/s", "59 s"},
                                           SpeedCase{"Fortyone", 41, 100000, "10 kB/s", "40 min"},
                                           SpeedCase{"None", 0, 1000, "0 kB/s", "---"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tick shows the time left from the pages counted since the last tick: 2000 - 800 = 1200 pages
// at 20 a second is 1 min. It then zeroes the count, so a tick with no new pages shows "---".
TEST_F(Loader, SpeedTickResetsThePageCount) {
  FlashLoader& f = loader();
  f.Flash_Pages = 2000;
  f.Akt_Page = 800;
  f.Pages_Per_Second = 20;
  f.Tim_Speed_Timer();
  EXPECT_EQ(f.Display.lab_restzeit, "1 min");
  EXPECT_EQ(f.Pages_Per_Second, 0);
  f.Tim_Speed_Timer();
  EXPECT_EQ(f.Display.lab_restzeit, "---");
}

}  // namespace
