/*
 * Drives Firmware_Update's update command against a simulated decoder on a simulated serial bus.
 * Each test adds a device, writes a software file from chosen entries, sets the fake view's check
 * boxes and text fields, and runs the command. It then checks the returned Update_Result, the
 * lines and colour the run left in the view, and what the simulated loader received. FakeView
 * keeps every call the update makes on its view in plain fields so the checks can read them back.
 * Tests that loop over cases remove the port from the bus at the end of each pass, before the next
 * pass adds a device again.
 */
#include "flashdesk/firmware_update.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/link/port_messages.h"
#include "flashdesk/mod_config.h"
#include "tests/flashdesk/update_fixture.h"

namespace {

using namespace flashdesk;
using devsim::DeviceKind;
using devsim::SoftwareEntry;
using Bytes = std::vector<std::uint8_t>;

// Serves the update's reads from fields the tests set beforehand and stores its writes. check1
// answers no_query and check2 answers blind; with check1 set, a run goes on without the question
// dialog that TheQuestion triggers by leaving both unset.
class FakeView : public Update_View {
 public:
  std::vector<std::string> lines;
  List_Colour colour = List_Colour::Normal;
  int progress = 0;
  bool check1 = false, check2 = false;
  // timing is also written back through set_timing_text, so a calibration result carries over into
  // the next run on the same view, as CalibrationKeepsItsCounterInTheHiddenBox relies on.
  std::string pream = "100", soll = "40", timing = "100000";
  bool busy = false;
  // back counts calls to back_to_file_page; busy_changes counts calls to set_busy in either
  // direction.
  int back = 0;
  int busy_changes = 0;

  // Resets the colour along with the lines, so a list that is cleared and never coloured again
  // reads as Normal.
  void clear_list() override {
    lines.clear();
    colour = List_Colour::Normal;
  }
  void add_line(const std::string& l) override { lines.push_back(l); }
  // Removes at most as many lines as there are: an n larger than the list empties it instead of
  // underflowing the unsigned size.
  void remove_last_lines(int n) override { lines.resize(lines.size() - std::min<std::size_t>(n, lines.size())); }
  void set_colour(List_Colour c) override { colour = c; }
  void set_progress(int p) override { progress = p; }
  bool no_query() const override { return check1; }
  bool blind() const override { return check2; }
  std::string preamble_text() const override { return pream; }
  std::string timing_target_text() const override { return soll; }
  std::string timing_text() const override { return timing; }
  void set_timing_text(const std::string& t) override { timing = t; }
  void set_busy(bool b) override {
    busy = b;
    ++busy_changes;
  }
  void back_to_file_page() override { ++back; }
};

class FirmwareUpdateTest : public fdtest::UpdateTest {
 protected:
  // The update is built over the view only after the base fixture is set up, and its spacing is
  // pointed at the fixture's spacing object.
  void SetUp() override {
    UpdateTest::SetUp();
    up = std::make_unique<Firmware_Update>(view);
    up->spacing = &spacing;
  }
  // Destroys the update first, while the view and spacing it was given are still in place.
  void TearDown() override {
    up.reset();
    UpdateTest::TearDown();
  }
  // One call is one whole press of the update command, from opening the port to closing it.
  Update_Result run() { return up->Command3_Click(); }
  // The lines of a run that ends after the decoder was found and the transfer started.
  static std::vector<std::string> started(const std::string& name) {
    return {"Comm port open", "Connecting to decoder...", name + " found", "Update in progress"};
  }
  // Returns a copy of a with b appended, to build expected line lists from shared prefixes.
  static std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  FakeView view;
  std::unique_ptr<Firmware_Update> up;
};

TEST_F(FirmwareUpdateTest, FlashesTheEntryOfTheDecoderInBothHeaderForms) {
  for (bool fixed : {false, true}) {
    for (int type : {1, 2}) {
      // The loader takes 32-byte blocks for type 1 and 64-byte blocks for type 2. The payload is
      // five blocks, so it ends on a block boundary and is flashed whole.
      const int bs = type == 1 ? 32 : 64;
      add_device(DeviceKind::Lodra, 200, bs);
      const auto payload = devsim::software_pattern(bs * 5, static_cast<std::uint8_t>(type));
      choose_file({{.id = 9, .name = "OTHER", .type = 1, .payload = devsim::software_pattern(40)},
                   {.id = 200, .name = "NAME", .type = type, .start_byte = 0x31, .payload = payload}},
                  fixed);
      // Only ID 200 is searched, so the entry with ID 200 must be picked over the ID 9 entry in
      // both header forms.
      c().Decoder_IDs = {"200"};
      view.check1 = true;
      ASSERT_EQ(run(), Update_Result::Finished) << fixed << type;
      EXPECT_EQ(view.lines, with(started("NAME"), {"Update finished", "Comm port closed"}));
      EXPECT_EQ(view.colour, List_Colour::Green);
      EXPECT_EQ(dev->loader.flashed(), payload);
      EXPECT_EQ(dev->loader.start_bytes(), (Bytes{0x30, 0x55, 0xAA}));
      EXPECT_FALSE(view.busy);
      EXPECT_FALSE(up->MSComm2.PortOpen());
      // The device receives the update-mode command exactly once and no other command.
      EXPECT_EQ(dev->commands(), std::vector<std::string>{"WFXFT_ARM"});
      // Frees the port so the next pass can add its device there again.
      bus->remove(port);
    }
  }
}

TEST_F(FirmwareUpdateTest, FirstFrameAndIncompleteLastBlock) {
  add_device(DeviceKind::Lodra, 200, 32);
  // 100 bytes at 32 per block is three full blocks (96 bytes) plus 4 left over.
  const auto payload = devsim::software_pattern(100);
  choose_file({{.id = 200, .type = 1, .payload = payload}});
  view.check1 = true;
  ASSERT_EQ(run(), Update_Result::Finished);
  // The first frame: block byte 0, file bytes P+2 .. P+33, the XOR of bytes 0 to 32.
  Bytes first{0};
  first.insert(first.end(), payload.begin(), payload.begin() + 32);
  std::uint8_t x = 0;
  // The check byte is the XOR of the block number and the 32 data bytes; for block 0 the block
  // number adds nothing.
  for (auto b : first) x ^= b;
  first.push_back(x);
  EXPECT_EQ(dev->loader.first_frame(), first);
  EXPECT_EQ(dev->loader.frames_seen(), (Bytes{0, 1, 2}));  // the last 4 bytes are not sent
  EXPECT_EQ(dev->loader.flashed(), Bytes(payload.begin(), payload.begin() + 96));
  EXPECT_EQ(view.lines.back(), "Comm port closed");
}

TEST_F(FirmwareUpdateTest, BlockNumbersWrap) {
  add_device(DeviceKind::Lodra, 200, 32);
  // 258 blocks of 32 bytes (8256 bytes). The block number goes out as one byte, so block 256 is
  // sent as 0 and block 257 as 1, yet every byte still lands in place.
  const auto payload = devsim::software_pattern(32 * 258);
  choose_file({{.id = 200, .type = 1, .payload = payload}});
  view.check1 = true;
  ASSERT_EQ(run(), Update_Result::Finished);
  EXPECT_EQ(dev->loader.frames_seen()[256], 0);
  EXPECT_EQ(dev->loader.frames_seen()[257], 1);
  EXPECT_EQ(dev->loader.flashed(), payload);
}

TEST_F(FirmwareUpdateTest, RetriesNeighbourBlocksAndRemovesTheirLinesOnceAccepted) {
  // Checks one value of the retry choice directly: block 0 at retry 1 gives 1, the second frame in
  // the sequence checked below.
  EXPECT_EQ(Firmware_Update::Retry_Block(0, 1), 1);
  add_device(DeviceKind::Lodra, 200, 32);
  // The loader refuses block 0 ten times and takes it on the eleventh frame that carries it.
  dev->loader.faults.nack_block = 0;
  dev->loader.faults.nack_times = 10;
  const auto payload = devsim::software_pattern(32 * 8);
  choose_file({{.id = 200, .type = 1, .payload = payload}});
  view.check1 = true;
  ASSERT_EQ(run(), Update_Result::Finished);
  // Block 0 refused ten times: 0, then 1, 0, 1, 0, 0, 2, 0, 3, 0, then 1 (refused too: still
  // expecting 0 means any frame is refused), until 0 is taken.
  const Bytes seen = dev->loader.frames_seen();
  EXPECT_EQ(Bytes(seen.begin(), seen.begin() + 11), (Bytes{0, 1, 0, 1, 0, 0, 2, 0, 3, 0, 1}));
  EXPECT_EQ(dev->loader.flashed(), payload);
  // Once block 0 is taken, the retry lines are gone from the list: only the started lines and the
  // two closing lines remain.
  EXPECT_EQ(view.lines, with(started("DEVSIM"), {"Update finished", "Comm port closed"}));
}

TEST_F(FirmwareUpdateTest, ALostAnswerIsRecoveredByTheNeighbourRetry) {
  add_device(DeviceKind::Lodra, 200, 64);
  // The loader flashes block 5 but its answer never arrives, so the program only learns of it
  // through a later retry.
  dev->loader.faults.lose_answer_block = 5;
  const auto payload = devsim::software_pattern(64 * 9);
  choose_file({{.id = 200, .payload = payload}});
  view.check1 = true;
  ASSERT_EQ(run(), Update_Result::Finished);
  EXPECT_EQ(dev->loader.flashed(), payload);
}

// Block 0 is never accepted: a silent loader ends in a timeout after 9 retry lines, a refusing one
// in a NACK failure after 31.
TEST_F(FirmwareUpdateTest, BlockFailures) {
  struct Case {
    const char* what;
    bool silent;
    Update_Result result;
    std::string retry_prefix;
    int retry_lines;
    std::string last_block_line;
  };
  for (const Case& k : {Case{"no answer", true, Update_Result::F8_Timeout, "Timeout Block ", 9, "Timeout Block 0"},
                        Case{"NACKs only", false, Update_Result::F7_Nack, "CRC-Fehler Block ", 31, "CRC-Fehler Block 0"}}) {
    add_device(DeviceKind::Lodra, 200, 32);
    if (k.silent) {
      dev->loader.faults.silent_block = 0;
      dev->loader.faults.silent_times = 1000;
    } else {
      dev->loader.faults.nack_block = 0;
      dev->loader.faults.nack_times = 1000;
    }
    choose_file({{.id = 200, .type = 1, .payload = devsim::software_pattern(320)}});
    view.check1 = true;
    ASSERT_EQ(run(), k.result) << k.what;
    const auto& l = view.lines;
    // Four started lines, the retry lines, then the last block line, the position line, the
    // not-acknowledged line and "Comm port closed". That is 4 + retry_lines + 4 lines: 17 with no
    // answer, 39 with NACKs only.
    ASSERT_EQ(l.size(), 4u + k.retry_lines + 4) << k.what;
    // Each retry line names the block it sent and the retry count, so the second retry already
    // tries neighbour block 1.
    EXPECT_EQ(l[4], k.retry_prefix + "0 Retry 1") << k.what;
    EXPECT_EQ(l[5], k.retry_prefix + "1 Retry 2") << k.what;
    EXPECT_EQ(l[4 + k.retry_lines], k.last_block_line) << k.what;
    EXPECT_EQ(l[5 + k.retry_lines].rfind("Update failed on position ", 0), 0u) << k.what;
    EXPECT_EQ(l[6 + k.retry_lines], "Update not completed, block not acknowledged by the decoder: 0") << k.what;
    EXPECT_EQ(l.back(), "Comm port closed");
    EXPECT_EQ(view.colour, List_Colour::Red);
    EXPECT_FALSE(view.busy);
    // Block 0 was never taken, so nothing reached the flash.
    EXPECT_TRUE(dev->loader.flashed().empty());
    bus->remove(port);
  }
}

// An entry of 64 blocks with one block faulted: the run is green only when the decoder accepted
// every block, whatever the neighbour retry tried past the end; otherwise it is red and names the
// block the decoder is missing.
TEST_F(FirmwareUpdateTest, OnlyAnAcceptedLastBlockFinishesTheRun) {
  enum class Fault { Nack, Silent, LostAnswer };
  struct Case {
    long block;
    Fault fault;
    int times;
    Update_Result result;
  };
  // Refusing any block 1000 times fails with F7, and silence at block 61 or 63 fails with F8. At
  // the last block, 50 refusals still fail while 30 succeed, and 8 silent rounds succeed. A lost
  // answer fails at block 63 but is recovered at block 62.
  const Case cases[] = {
      {0, Fault::Nack, 1000, Update_Result::F7_Nack},      {31, Fault::Nack, 1000, Update_Result::F7_Nack},
      {61, Fault::Nack, 1000, Update_Result::F7_Nack},     {62, Fault::Nack, 1000, Update_Result::F7_Nack},
      {63, Fault::Nack, 50, Update_Result::F7_Nack},       {63, Fault::Silent, 1000, Update_Result::F8_Timeout},
      {61, Fault::Silent, 1000, Update_Result::F8_Timeout}, {63, Fault::LostAnswer, 1, Update_Result::F7_Nack},
      {62, Fault::Nack, 5, Update_Result::Finished},       {63, Fault::Nack, 30, Update_Result::Finished},
      {63, Fault::Silent, 8, Update_Result::Finished},     {62, Fault::LostAnswer, 1, Update_Result::Finished},
  };
  // 64 blocks of 64 bytes, matching the type 2 entry below.
  const auto payload = devsim::software_pattern(64 * 64);
  for (const Case& k : cases) {
    const std::string what = std::to_string(k.block) + " fault " + std::to_string(static_cast<int>(k.fault)) +
                             " x" + std::to_string(k.times);
    add_device(DeviceKind::Lodra, 200, 64);
    auto& f = dev->loader.faults;
    // The comma operator sets both fields of one fault in a single statement.
    if (k.fault == Fault::Nack) f.nack_block = k.block, f.nack_times = k.times;
    if (k.fault == Fault::Silent) f.silent_block = k.block, f.silent_times = k.times;
    if (k.fault == Fault::LostAnswer) f.lose_answer_block = k.block;
    choose_file({{.id = 200, .type = 2, .payload = payload}});
    view.check1 = true;
    // Progress is reset each pass so the check against 100 reads this run's value only.
    view.progress = 0;
    ASSERT_EQ(run(), k.result) << what;
    const auto& l = view.lines;
    EXPECT_EQ(l.back(), "Comm port closed") << what;
    const bool finished = std::find(l.begin(), l.end(), "Update finished") != l.end();
    if (k.result == Update_Result::Finished) {
      EXPECT_TRUE(finished) << what;
      EXPECT_EQ(view.colour, List_Colour::Green) << what;
      EXPECT_EQ(view.progress, 100) << what;
      EXPECT_EQ(dev->loader.flashed(), payload) << what;
    } else {
      EXPECT_FALSE(finished) << what;
      EXPECT_EQ(view.colour, List_Colour::Red) << what;
      EXPECT_LT(view.progress, 100) << what;
      // The line before "Comm port closed" names the faulted block.
      EXPECT_EQ(l[l.size() - 2], "Update not completed, block not acknowledged by the decoder: " + std::to_string(k.block))
          << what;
      // A lost last answer leaves the image whole in the decoder, but nothing told the program so.
      const std::size_t held = (k.fault == Fault::LostAnswer ? k.block + 1 : k.block) * 64;
      EXPECT_EQ(dev->loader.flashed().size(), held) << what;
    }
    // No frame ever carried a block past the entry's last one.
    for (std::uint8_t b : dev->loader.frames_seen()) ASSERT_LT(b, 64) << what;
    bus->remove(port);
  }
}

TEST_F(FirmwareUpdateTest, DecoderSearchModes) {
  // The device answers only ID 201, while the file holds entries for 200 and 201.
  add_device(DeviceKind::Lodra, 201, 32);
  choose_file({{.id = 200, .type = 1, .payload = devsim::software_pattern(64)},
               {.id = 201, .name = "SECOND", .type = 1, .payload = devsim::software_pattern(64)}});
  // Two IDs: tried in list order, the second answers.
  view.check1 = true;
  EXPECT_EQ(run(), Update_Result::Finished);
  // 200 was asked first without answer, then 201.
  EXPECT_EQ(dev->loader.id_queries(), 2);
  EXPECT_EQ(view.lines[2], "SECOND found");
  // None answers: each asked once; the port tried and the two causes, in red.
  dev->loader.set_id(77);
  EXPECT_EQ(run(), Update_Result::F3_No_Decoder);
  EXPECT_EQ(view.lines, (std::vector<std::string>{"Comm port open", "Connecting to decoder...", "Connection failed",
                                                  "No decoder answered at the port " + port +
                                                      " (no device, or no decoder on the track).",
                                                  "Comm port closed"}));
  EXPECT_EQ(view.colour, List_Colour::Red);
  EXPECT_EQ(dev->loader.id_queries(), 4);
  // No ID selected at all.
  c().Decoder_IDs.clear();
  EXPECT_EQ(run(), Update_Result::F3_No_Decoder);
}

TEST_F(FirmwareUpdateTest, AWrongAnswerToTheIdTriesTheNext) {
  add_device(DeviceKind::Lodra, 200, 32);
  // The device answers the ID query with a wrong acknowledgement. The run prints "Corrupt
  // acknowledgement" and moves on, and with no ID left it fails as if none answered.
  dev->loader.faults.id_nack = true;
  choose_file({{.id = 200, .type = 1, .payload = devsim::software_pattern(64)}});
  EXPECT_EQ(run(), Update_Result::F3_No_Decoder);
  EXPECT_EQ(view.lines, (std::vector<std::string>{"Comm port open", "Connecting to decoder...",
                                                  "Corrupt acknowledgement", "Connection failed",
                                                  devlink::link_message("link_no_decoder_rails", {port}),
                                                  "Comm port closed"}));
}

// Blind mode (check2) skips the ID search and the question, prints a single "without ack" line,
// and ignores the preamble text.
TEST_F(FirmwareUpdateTest, BlindModeAsksNothingAndSendsAPreambleOf100) {
  add_device(DeviceKind::Lodra, 200, 32);
  const auto payload = devsim::software_pattern(64);
  choose_file({{.id = 200, .name = "BL", .type = 1, .payload = payload}});
  view.check2 = true;
  view.pream = "7";
  view.timing = "1000";  // the first calibration round is accepted
  ASSERT_EQ(run(), Update_Result::Finished);  // no question is asked (the dialogs would fail)
  EXPECT_EQ(view.lines, (std::vector<std::string>{"Comm port open", "BL will be programmed without ack",
                                                  "Update finished", "Comm port closed"}));
  EXPECT_EQ(dev->loader.flashed(), payload);
  // After the update-mode command: the calibration's 20 pairs EF BF and a preamble of 100 pairs.
  const Bytes w = written();
  // The first carriage return ends the update-mode command; the EF BF run starts right after it.
  auto it = std::find(w.begin(), w.end(), std::uint8_t{'\r'}) + 1;
  const auto run_end = std::find_if(it, w.end(), [](std::uint8_t b) { return b != 0xEF && b != 0xBF; });
  // (20 calibration pairs + 100 preamble pairs) * 2 = 240 bytes, although the preamble field says
  // 7.
  EXPECT_EQ(run_end - it, 2 * (20 + 100));
}

TEST_F(FirmwareUpdateTest, TheQuestion) {
  add_device(DeviceKind::Lodra, 200, 32);
  choose_file({{.id = 200, .name = "Q", .type = 1, .payload = devsim::software_pattern(64)}});
  // Sets the answer that the next message dialog returns.
  dialogs().answer_message(ui::MsgResult::No);
  EXPECT_EQ(run(), Update_Result::Stopped);
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].text, "Q found, would you like to update?");
  EXPECT_EQ(dialogs().records()[0].title, "Decoder found");
  EXPECT_EQ(view.colour, List_Colour::Normal);
  // A declined run sends no start byte and leaves the colour Normal.
  EXPECT_TRUE(dev->loader.start_bytes().empty());
  EXPECT_EQ(view.lines.back(), "Comm port closed");
  dialogs().answer_message(ui::MsgResult::Yes);
  EXPECT_EQ(run(), Update_Result::Finished);
}

TEST_F(FirmwareUpdateTest, StoppedAndRefusedRunsSendNothingOfTheFirmware) {
  struct Case {
    const char* what;
    SoftwareEntry entry;
    std::string header;  // a hand-made file instead of the entry
    Update_Result result;
    std::vector<std::string> tail;
    List_Colour colour;
  };
  const SoftwareEntry good{.id = 200, .type = 1, .payload = devsim::software_pattern(64)};
  // A product byte other than the decoder's ID stops the run with the product message, in Normal
  // colour.
  SoftwareEntry product = good;
  product.product = 201;
  SoftwareEntry tr = good;
  // Type 3 is treated as a corrupt entry.
  tr.type = 3;
  SoftwareEntry zero = good;
  // A start byte of 0 fails at the start position without any start byte being sent.
  zero.start_byte = 0;
  const std::vector<std::string> found = {"Comm port open", "Connecting to decoder...", "DEVSIM found"};
  const Case cases[] = {
      {"product", product, "", Update_Result::Stopped,
       {"Geladene Software ist nicht für dieses Produkt", "Update wird nicht durchgeführt"}, List_Colour::Normal},
      {"type 3", tr, "", Update_Result::Bad_Entry, {"Software file is corrupt"}, List_Colour::Red},
      {"start byte 0", zero, "", Update_Result::F6_Start, {"Update in progress"}, List_Colour::Red},
      {"beyond the file", good, "DF.H.200.30.1000.DEVSIM.1.0.1:\x21\xC8", Update_Result::Bad_Entry,
       {"Software file is corrupt"}, List_Colour::Red},
      {"not in the file", good, "DF.H.7.1.2.X.1.0.1:", Update_Result::F4_Not_In_File, {}, List_Colour::Red},
      {"header unreadable", good, "DX.H.200.1.2.X.1.0.1:", Update_Result::F5_Corrupt, {}, List_Colour::Red},
      {"header cut off", good, "DF.H.7.1.2.X.1.0.1;200.1", Update_Result::Bad_Entry, {}, List_Colour::Red},
  };
  for (const auto& k : cases) {
    add_device(DeviceKind::Lodra, 200, 32);
    choose_file({k.entry});
    // The hand-made header replaces the whole file that choose_file wrote.
    if (!k.header.empty()) testenv::write_file(c().Software_File, k.header);
    view.check1 = true;
    EXPECT_EQ(run(), k.result) << k.what;
    EXPECT_EQ(view.colour, k.colour) << k.what;
    EXPECT_EQ(view.lines.back(), "Comm port closed") << k.what;
    EXPECT_TRUE(dev->loader.start_bytes().empty()) << k.what;
    EXPECT_TRUE(dev->loader.frames_seen().empty()) << k.what;
    // Line lists are compared only for generated files; the F6 case adds its position line before
    // closing.
    if (k.header.empty()) {
      std::vector<std::string> want = found;
      want.insert(want.end(), k.tail.begin(), k.tail.end());
      if (k.result == Update_Result::F6_Start) want.push_back("Update failed on position 0");
      want.push_back("Comm port closed");
      EXPECT_EQ(view.lines, want) << k.what;
    }
    bus->remove(port);
  }
  // The four lines of an ID missing from the file.
  add_device(DeviceKind::Lodra, 200, 32);
  choose_file({good});
  testenv::write_file(c().Software_File, "DF.H.7.1.2.X.1.0.1:");
  run();
  EXPECT_EQ(view.lines, (std::vector<std::string>{"Comm port open", "Connecting to decoder...",
                                                  "Verbindungsaufbau erfolgreich", "Unbekannter Dekoder gefunden",
                                                  "Softwarefile enthält keine Software", "für dieses Produkt",
                                                  "Comm port closed"}));
}

TEST_F(FirmwareUpdateTest, AnUnansweredStartByteFails) {
  add_device(DeviceKind::Lodra, 200, 32);
  dev->stop_after = 2;  // "OK" to the update-mode command and the ID's answer, then silence
  choose_file({{.id = 200, .type = 1, .payload = devsim::software_pattern(64)}});
  view.check1 = true;
  EXPECT_EQ(run(), Update_Result::F6_Start);
  EXPECT_EQ(view.lines, with(started("DEVSIM"), {"Update failed on position 0", "Comm port closed"}));
  EXPECT_EQ(view.colour, List_Colour::Red);
  // Exactly one start byte was sent and left unanswered, so no frame followed.
  EXPECT_EQ(dev->loader.start_bytes().size(), 1u);
  EXPECT_TRUE(dev->loader.frames_seen().empty());
}

// Blind mode does not skip the start-byte check: a start byte of 0 still fails and sends nothing.
TEST_F(FirmwareUpdateTest, StartByteZeroFailsInBlindModeToo) {
  add_device(DeviceKind::Lodra, 200, 32);
  SoftwareEntry e{.id = 200, .type = 1, .start_byte = 0, .payload = devsim::software_pattern(64)};
  choose_file({e});
  view.check2 = true;
  EXPECT_EQ(run(), Update_Result::F6_Start);
  EXPECT_EQ(view.colour, List_Colour::Red);
  EXPECT_TRUE(dev->loader.start_bytes().empty());
}

TEST_F(FirmwareUpdateTest, OpeningAndFileFailures) {
  // No software file: back to the file page, nothing sent.
  add_device(DeviceKind::Lodra, 200, 32);
  // Without a software file the run sends back to the file page before touching the port.
  c().Software_File.clear();
  EXPECT_EQ(run(), Update_Result::Not_Started);
  EXPECT_EQ(view.back, 1);
  EXPECT_TRUE(written().empty());
  // The port cannot be opened.
  c().Selected_Port = "/dev/ttyNONE";
  choose_file({{.id = 200, .type = 1, .payload = devsim::software_pattern(64)}});
  EXPECT_EQ(run(), Update_Result::F1_Port);
  EXPECT_EQ(view.lines, (std::vector<std::string>{"Error opening Comm port",
                                                  "The port /dev/ttyNONE cannot be opened: no such device."}));
  EXPECT_EQ(view.colour, List_Colour::Red);
  EXPECT_FALSE(view.busy);
  // A refused permission: the reason and the group to join, in the user's language.
  devsim::PortOptions refused;
  refused.cannot_open = true;
  refused.open_failure = serial::OpenFailure::PermissionDenied;
  bus->add("/dev/ttyDENIED", "USB Serial Port", nullptr, refused);
  c().Selected_Port = "/dev/ttyDENIED";
  // The language is saved, set to 0 for this check and restored afterwards. With 0 the lines are
  // in German.
  const Integer language = c().Sprache;
  c().Sprache = 0;
  EXPECT_EQ(run(), Update_Result::F1_Port);
  // The expected lines are Texts(29) followed by the shared port-failure lines, which name the
  // reason and the dialout group.
  std::vector<std::string> denied{Texts(29)};
  for (const auto& line : devlink::port_open_failure_lines("/dev/ttyDENIED", {serial::OpenFailure::PermissionDenied, ""}))
    denied.push_back(line);
  EXPECT_EQ(view.lines, denied);
  ASSERT_EQ(view.lines.size(), 3u);
  EXPECT_NE(view.lines[1].find("Zugriff verweigert"), std::string::npos);
  EXPECT_NE(view.lines[2].find("dialout"), std::string::npos);
  c().Sprache = language;
  // The file went away after it was listed.
  c().Selected_Port = port;
  // The file is removed after it was chosen, so the run fails on reading it once connected, and
  // still closes the port.
  std::filesystem::remove(c().Software_File);
  EXPECT_EQ(run(), Update_Result::F2_File);
  EXPECT_EQ(view.lines, (std::vector<std::string>{"Comm port open", "Connecting to decoder...",
                                                  "File can't be opened", "Comm port closed"}));
  EXPECT_EQ(view.colour, List_Colour::Red);
}

TEST_F(FirmwareUpdateTest, TheOlderDeviceIsNeverSwitchedIntoUpdateMode) {
  // An Updra device is flashed without being sent any command.
  add_device(DeviceKind::Updra, 200, 32);
  const auto payload = devsim::software_pattern(64);
  choose_file({{.id = 200, .type = 1, .payload = payload}});
  view.check1 = true;
  ASSERT_EQ(run(), Update_Result::Finished);
  EXPECT_TRUE(dev->commands().empty());
  EXPECT_EQ(dev->loader.flashed(), payload);
}

// A port gone under the run is said once, with the position reached: no retry can reach it.
TEST_F(FirmwareUpdateTest, ThePortGoneMidTransferFailsAndFreesThePage) {
  add_device(DeviceKind::Lodra, 200, 32);
  // The device disappears after block 1.
  dev->loader.faults.vanish_after_block = 1;
  choose_file({{.id = 200, .type = 1, .payload = devsim::software_pattern(32 * 6)}});
  view.check1 = true;
  EXPECT_EQ(run(), Update_Result::Port_Lost);
  const auto& l = view.lines;
  // Four started lines, the lost-port line and the position line. There is no "Comm port closed",
  // since the port is already gone.
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 4), started("DEVSIM"));
  EXPECT_EQ(l[4], "The connection through the port " + port + " was lost (device unplugged or port closed).");
  EXPECT_EQ(l[5].rfind("Update failed on position ", 0), 0u);
  EXPECT_EQ(view.colour, List_Colour::Red);
  EXPECT_FALSE(view.busy);
  EXPECT_FALSE(up->MSComm2.PortOpen());
}

TEST_F(FirmwareUpdateTest, CalibrationKeepsItsCounterInTheHiddenBox) {
  add_device(DeviceKind::Lodra, 200, 32);
  choose_file({{.id = 200, .type = 1, .payload = devsim::software_pattern(64)}});
  view.check1 = true;
  // A counter of 0 against the default target of 40.
  view.timing = "0";
  run();
  EXPECT_EQ(view.timing, "1");  // a counter of 0 becomes 1; the first round (40 ms) is accepted
  view.soll = "80";             // rounds of 40 ms against 80: the counter doubles, at least 1000
  run();
  EXPECT_EQ(view.timing, "2000");  // 40 ms: 2, raised to 1000; 40 ms again: 2000; 80 ms: accepted
}

}  // namespace
