// The simulated DCC interface: its text commands, the packet lines with their check byte, the
// track buffer, the decoders on the track with their RailCom answers, and its options.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/devsim/dcc_interface.h"
#include "tools/devsim/dcc_main.h"

namespace {

using devsim::Bytes;
using devsim::Fault;

// One answer handed to the sink: the text as sent and the delay in milliseconds the device gave
// it.
struct Dcc_Answer {
  std::string text;
  int delay;
};

// Each test starts with a fresh device of kind "lodra" from SetUp. make() replaces the device but
// leaves answers as it is, so a test that switches kind mid-way still sees the earlier device's
// answers.
class Dcc : public ::testing::Test {
 protected:
  void make(const std::string& kind = "lodra") {
    d = std::make_unique<devsim::DccInterface>(kind);
    // The device reads time only through clock_ms, so time moves only when a test sets now_ms.
    // Packets leave the track buffer only as now_ms advances.
    d->clock_ms = [this] { return now_ms; };
    // Every answer is stored with its delay. The second callback is given as a no-op.
    d->attach([this](Bytes b, int delay) { answers.push_back({std::string(b.begin(), b.end()), delay}); }, [] {});
  }
  void SetUp() override { make(); }
  // Adds no line end; callers end each command with "\r" themselves and may pack several commands
  // into one string.
  void send(const std::string& s) { d->receive(Bytes(s.begin(), s.end())); }
  // A packet line with the XOR check byte (or without).
  static std::string line(const Bytes& packet, bool check = true) {
    // Example: line({3, 0x80}) gives "senddcc 03 80 83\r", since 03 XOR 80 is 83.
    std::string s = "senddcc";
    int x = 0;
    // Room for " XX" and the terminator: each byte prints as exactly two hex digits.
    char b[4];
    for (auto v : packet) {
      std::snprintf(b, sizeof b, " %02X", v);
      s += b;
      x ^= v;
    }
    if (check) {
      std::snprintf(b, sizeof b, " %02X", x);
      s += b;
    }
    return s + "\r";
  }
  // Texts only, delays dropped, in the order the answers came.
  std::vector<std::string> texts() const {
    std::vector<std::string> t;
    for (const auto& a : answers) t.push_back(a.text);
    return t;
  }
  // Switches the track on and forgets the answer.
  void on() {
    send("DCC_EIN\r");
    answers.clear();
  }

  std::unique_ptr<devsim::DccInterface> d;
  std::vector<Dcc_Answer> answers;
  std::int64_t now_ms = 0;
};

// PING answers with the kind capitalised, the version and the revision after "h": "1.2.3" and "B"
// unless set. DCC_EIN answers OK and switches the track on.
TEST_F(Dcc, TextCommands) {
  send("PING\rDCC_EIN\r");
  EXPECT_EQ(texts(), (std::vector<std::string>{"Lodra v1.2.3 hB\r", "OK\r"}));
  EXPECT_TRUE(d->track_on());
  send("DCC_AUS\r");
  EXPECT_FALSE(d->track_on());
  send("SUSIV2\rSUSIV2_AUS\r");
  // 2 answers from the first send, 1 from DCC_AUS and 1 each from the two SUSI commands: every
  // command here is answered once.
  EXPECT_EQ(answers.size(), 5u);
  answers.clear();
  // RESET answers nothing and switches the track off. "\nPING" is a command of its own that gets
  // no answer, and commands() keeps it with its line feed.
  send("DCC_EIN\rRESET\r\nPING\r");  // a line feed belongs to the next word
  EXPECT_EQ(texts(), (std::vector<std::string>{"OK\r"}));
  EXPECT_FALSE(d->track_on());
  EXPECT_EQ(d->commands().back(), "\nPING");
  // The "wenda" PING answer stays in answers through the second make(), which is why it is checked
  // second from last.
  make("wenda");
  send("PING\r");
  make("Xyz");
  d->version = "2.0";
  d->revision = "C";
  send("PING\r");
  EXPECT_EQ(answers.back().text, "Xyz v2.0 hC\r");
  EXPECT_EQ(answers[answers.size() - 2].text, "Wenda v1.2.3 hB\r");
}

TEST_F(Dcc, ThePortSearchProbeFindsAnUpdateDeviceOfTheNewerKind) {
  // The empty first line gets no answer. WFXFT_ARM answers OK and puts the device in Update mode;
  // RESET sets it back to Idle.
  send("\rWFXFT_ARM\r");
  EXPECT_EQ(texts(), (std::vector<std::string>{"OK\r"}));
  EXPECT_EQ(d->mode(), devsim::UpdateDevice::Mode::Update);
  send("RESET\r");
  EXPECT_EQ(d->mode(), devsim::UpdateDevice::Mode::Idle);
}

TEST_F(Dcc, PacketsCarryTheCheckByteByKind) {
  on();
  // All six lines count as packets, but only this first one is buffered. The time stays at 0, so
  // the fill stays 1 and every line is answered B01.
  send(line({3, 0x80}));
  send(line({3, 0x80}, false));        // missing
  // The right check byte would be 83.
  send("senddcc 03 80 84\r");          // wrong
  // One byte plus its check: too short for a packet.
  send(line({3}));                     // too short
  send("senddcc 03 8G 8C\r");          // not hex
  send("senddcc\r");
  EXPECT_EQ(d->packets(), 6);
  EXPECT_EQ(d->bad_packets(), 5);
  EXPECT_EQ(d->fill(), 1u);
  EXPECT_EQ(texts(), std::vector<std::string>(6, "senddcc B01\r"));
  // A device of another name expects none, unless forced.
  make("Xyz");
  on();
  send(line({3, 0x80}, false));
  EXPECT_EQ(d->bad_packets(), 0);
  d->expect_check = true;
  send(line({3, 0x80}, false));
  EXPECT_EQ(d->bad_packets(), 1);
}

TEST_F(Dcc, TheTrackTakesPacketsAtItsOwnRate) {
  on();
  const Bytes speed = {3, 0x3F, 0x80};
  // Three packets in the buffer: the last answer reports fill 03.
  for (int i = 0; i < 3; ++i) send(line(speed));
  EXPECT_EQ(answers.back().text, "senddcc B03\r");
  EXPECT_TRUE(d->track_log().empty());
  // 03 3F 80 on the track: 14 preamble bits, a start bit per byte and the end bit make 6.384 ms.
  now_ms = 7;
  EXPECT_EQ(d->fill(), 2u);
  // Three packets take 3 × 6.384 = 19.152 ms. At 19 ms only two have left the buffer, and at 20 ms
  // all three have.
  now_ms = 19;
  EXPECT_EQ(d->fill(), 1u);
  now_ms = 20;
  EXPECT_EQ(d->fill(), 0u);
  EXPECT_EQ(d->track_log().size(), 3u);
  EXPECT_EQ(d->track_log().front(), speed);
  // A full buffer drops the packet; a packet while the track is off is dropped too.
  d->buffer_size = 2;
  for (int i = 0; i < 3; ++i) send(line(speed));
  EXPECT_EQ(d->overflows(), 1);
  send("RESET\r");  // the buffer is emptied: nothing more reaches the track
  // Moving the time after RESET shows the buffer held nothing more for the track.
  now_ms = 100;
  EXPECT_EQ(d->track_log().size(), 3u);
  send(line(speed));
  EXPECT_EQ(d->off_packets(), 1);
}

TEST_F(Dcc, SyncFormAndHeldLevel) {
  on();
  // With sync set the answer is "senddcc sync" in place of the fill level. hold_fill makes the
  // device report 0x25 whatever the buffer holds.
  d->sync = true;
  send(line({0, 0x41}));
  d->sync = false;
  d->hold_fill = 0x25;
  send(line({0, 0x41}));
  EXPECT_EQ(texts(), (std::vector<std::string>{"senddcc sync\r", "senddcc B25\r"}));
}

TEST_F(Dcc, LocomotiveDecodersTakeTheirPackets) {
  devsim::DccLoco a, b;
  a.address = 3;
  b.address = 1000;
  d->track.locos = {a, b};
  // With packet_us at 0, packets reach the decoders without now_ms moving.
  d->packet_us = 0;
  on();
  send(line({3, 0x3F, 0x0B}));            // reverse, step 10
  send(line({3, 0x99}));                  // F0, F1, F4
  send(line({3, 0xB9}));                  // F5, F8
  send(line({3, 0xA2}));                  // F10
  send(line({3, 0xDE, 0x81}));            // F13, F20
  send(line({3, 0xDF, 0x81}));            // F21, F28
  send(line({3, 0x3E, 0xA0}));            // MAN, OW5
  // Long address: (0xC3 & 0x3F) × 256 + 0xE8 = 3 × 256 + 232 = 1000.
  send(line({0xC3, 0xE8, 0x3F, 0xFF}));   // 1000: forward, step 126
  // 0x1C is 28, which addresses CV 29.
  send(line({0xC3, 0xE8, 0xEC, 0x1C, 6}));  // CV 29 = 6
  // CV 29 goes from 6 to 7 once bit 0 is set.
  send(line({0xC3, 0xE8, 0xE8, 0x1C, 0xF8}));  // CV 29 bit 0 = 1
  const devsim::DccLoco& l = *d->track.loco(3);
  EXPECT_EQ(l.speed, 10);
  EXPECT_FALSE(l.forward);
  std::vector<int> on_fs;
  for (int n = 0; n <= 28; ++n)
    if (l.f[static_cast<std::size_t>(n)]) on_fs.push_back(n);
  EXPECT_EQ(on_fs, (std::vector<int>{0, 1, 4, 5, 8, 10, 13, 20, 21, 28}));
  EXPECT_TRUE(l.man && l.ow5 && !l.ow6);
  const devsim::DccLoco& m = *d->track.loco(1000);
  EXPECT_EQ(m.speed, 126);
  EXPECT_TRUE(m.forward);
  EXPECT_EQ(m.decoder.read_cv(29), 7);
  // Broadcast to address 0: locomotive 3 ends up with estop set and locomotive 1000 with speed 0.
  send(line({0, 0x41}));
  EXPECT_TRUE(d->track.loco(3)->estop);
  EXPECT_EQ(d->track.loco(1000)->speed, 0);
  EXPECT_EQ(d->bad_packets(), 0);
}

TEST_F(Dcc, ReadsOnTheMainAreAnsweredInRailCom) {
  devsim::DccLoco a, b;
  a.address = 3;
  a.decoder.cv[0] = 192;
  b.address = 1258;
  // Locomotive 1258 answers the re-rail searches. The XF2 search and the address-253 search get
  // the same "b0000" line.
  b.rerail_seconds = 5;
  d->track.locos = {a, b};
  devsim::DccAccessory acc;
  acc.address = 3;
  d->track.accessories = {acc};
  d->packet_us = 0;
  on();
  send(line({3, 0xE4, 0, 0}));  // CV 1 of address 3
  send(line({0, 0xDD, 2}));     // XF2 re-rail search
  send(line({253, 15}));        // address-253 re-rail search
  // Accessory 3 answers the read in a line tagged a000C. The write itself adds no sendbidi line.
  send(line({131, 240, 236, 3, 77}));  // accessory 3: CV 4 = 77
  send(line({131, 240, 228, 3, 0}));   // read it back
  send(line({131, 251}));              // output pair 1, output 1, on
  std::vector<std::string> bidi;
  for (const auto& a : answers)
    if (a.text.rfind("sendbidi", 0) == 0) bidi.push_back(a.text);
  EXPECT_EQ(bidi, (std::vector<std::string>{"sendbidi s0003 00 00 A5 AC 00 00 00 00\r",
                                            "sendbidi b0000 00 00 A3 A3 A5 C9 AC A6\r",
                                            "sendbidi b0000 00 00 A3 A3 A5 C9 AC A6\r",
                                            "sendbidi a000C 00 00 AA 8D 00 00 00 00\r"}));
  EXPECT_TRUE(d->track.accessory(3)->outputs[3]);
  // With packet_us at 0 the buffer is empty again by the time the device answers, so the fill
  // reads B00.
  EXPECT_EQ(answers.back().text, "senddcc B00\r");
}

TEST_F(Dcc, FaultsOnItsAnswers) {
  // The PING answer is dropped and the OK comes 300 ms late with the new line end, so only one
  // answer arrives.
  d->add_fault(Fault::drop("ping"));
  d->add_fault(Fault::late("ok", 300));
  d->line_end = "\r\n";
  send("PING\rDCC_EIN\r");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].text, "OK\r\n");
  EXPECT_EQ(answers[0].delay, 300);
  answers.clear();
  d->line_end = "\r";
  // With split_ms set, send_line hands the line over in two pieces 4 ms apart; the pieces together
  // give the whole line.
  d->split_ms = 4;
  d->send_line("senddcc B05");
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].text + answers[1].text, "senddcc B05\r");
  EXPECT_EQ(answers[1].delay - answers[0].delay, 4);
}

TEST_F(Dcc, AnUnendedLineFollowsTheFirstOkOnly) {
  d->ok_from_ein = 2;
  // Five "x" with no line end come after the first OK only; the later OK gets none.
  d->unended_after_ok = 5;
  send("DCC_EIN\rDCC_EIN\rDCC_EIN\r");
  EXPECT_EQ(texts(), (std::vector<std::string>{"OK\r", "xxxxx", "OK\r"}));
}

struct OptionCase {
  const char* name;
  std::vector<std::string> args;
  bool ok;
};
class DccOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(DccOptions, Parse) {
  devsim::DccSetup s;
  std::string err;
  // On failure err must hold a message. The first argument may be the program's name, as in
  // "plain".
  EXPECT_EQ(devsim::parse_dcc_options(GetParam().args, &s, &err), GetParam().ok) << err;
  if (!GetParam().ok) { EXPECT_FALSE(err.empty()); }
}
// Each case's name becomes its test name. Locomotive addresses run from 1 to 10239 and accessories
// up to 511, but --weva refuses 511. --link and --dir exclude each other.
INSTANTIATE_TEST_SUITE_P(
    Args, DccOptions,
    ::testing::Values(OptionCase{"plain", {"devsim", "--device", "dcc"}, true},
                      OptionCase{"all", {"--device", "dcc", "--kind", "wenda", "--name", "X", "--loco", "3", "--loco", "10239",
                                         "--accessory", "511", "--rerail", "1258:5", "--xor", "no", "--sync", "--paced"},
                                 true},
                      OptionCase{"loco_0", {"--device", "dcc", "--loco", "0"}, false},
                      OptionCase{"loco_10240", {"--device", "dcc", "--loco", "10240"}, false},
                      OptionCase{"accessory_512", {"--device", "dcc", "--accessory", "512"}, false},
                      OptionCase{"weva", {"--device", "dcc", "--weva", "3"}, true},
                      OptionCase{"weva_511", {"--device", "dcc", "--weva", "511"}, false},
                      OptionCase{"rerail_no_time", {"--device", "dcc", "--rerail", "1258"}, false},
                      OptionCase{"xor_maybe", {"--device", "dcc", "--xor", "maybe"}, false},
                      OptionCase{"unknown", {"--device", "dcc", "--baud", "9600"}, false},
                      OptionCase{"incomplete", {"--device", "dcc", "--loco"}, false},
                      OptionCase{"version_no_text", {"--device", "dcc", "--version"}, false},
                      OptionCase{"link", {"--device", "dcc", "--link", "/tmp/x/dcc"}, true},
                      OptionCase{"link_and_dir", {"--device", "dcc", "--link", "/tmp/x/dcc", "--dir", "/tmp/x"}, false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(DccOptionsSet, WhatTheOptionsSet) {
  devsim::DccSetup s;
  ASSERT_TRUE(devsim::parse_dcc_options({"--device", "dcc", "--kind", "Blue", "--loco", "3", "--rerail", "1258:5",
                                         "--accessory", "7", "--sync", "--paced", "--xor", "yes", "--version", "1.2",
                                         "--revision", "C"},
                                        &s, nullptr));
  // --rerail adds its own locomotive, 1258, with 5 seconds. The plain --loco gets -1, and the two
  // together make two locomotives.
  EXPECT_EQ(s.device->name, "Blue");
  EXPECT_EQ(s.device->version, "1.2");
  EXPECT_EQ(s.device->revision, "C");
  EXPECT_TRUE(s.device->expects_check());
  EXPECT_TRUE(s.device->sync);
  ASSERT_EQ(s.device->track.locos.size(), 2u);
  EXPECT_EQ(s.device->track.loco(1258)->rerail_seconds, 5);
  EXPECT_EQ(s.device->track.loco(3)->rerail_seconds, -1);
  EXPECT_NE(s.device->track.accessory(7), nullptr);
  // The port is paced at 10 bits per byte under the description "Korva Interface".
  EXPECT_EQ(s.pty.description, "Korva Interface");
  EXPECT_TRUE(s.pty.paced);
  EXPECT_EQ(s.pty.bits_per_byte, 10);
}

// Without --link or --dir the port is a link of its own name in the runtime folder, the same at
// every start; a chosen place is kept.
TEST(DccOptionsSet, TheDefaultLinkStaysTheSame) {
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  // XDG_RUNTIME_DIR is pointed at a temporary folder and put back afterwards, unset when it had no
  // value.
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = old ? old : "";
  setenv("XDG_RUNTIME_DIR", runtime.path().toStdString().c_str(), 1);
  std::vector<std::string> links;
  // Two "lodra" runs must give the same path; the kind names the link.
  for (const char* kind : {"lodra", "lodra", "wenda"}) {
    devsim::DccSetup s;
    ASSERT_TRUE(devsim::parse_dcc_options({"--device", "dcc", "--kind", kind}, &s, nullptr));
    ASSERT_TRUE(devsim::use_default_link(&s, nullptr));
    links.push_back(s.pty.link);
  }
  devsim::DccSetup chosen;
  // A chosen --dir leaves use_default_link with no link to set and keeps the folder.
  ASSERT_TRUE(devsim::parse_dcc_options({"--device", "dcc", "--dir", "/tmp/x"}, &chosen, nullptr));
  ASSERT_TRUE(devsim::use_default_link(&chosen, nullptr));
  if (old) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(links[0], runtime.path().toStdString() + "/devsim/dcc-lodra");
  EXPECT_EQ(links[1], links[0]);
  EXPECT_EQ(links[2], runtime.path().toStdString() + "/devsim/dcc-wenda");
  EXPECT_TRUE(chosen.pty.link.empty());
  EXPECT_EQ(chosen.pty.dir, "/tmp/x");
}

}  // namespace
