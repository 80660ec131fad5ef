// The devsim program's help and its refusals, run as the user runs it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <string>
#include <vector>

#include "tools/devsim/dcc_main.h"

namespace devsim_help_test {

// exit_code stays -1 when the program did not run or did not exit normally.
struct Devsim_Run {
  int exit_code = -1;
  std::string out, err;
};

// Waits up to 30 s for the start and 60 s for the end. On a timeout it records a failure, kills
// the process and returns the empty result.
Devsim_Run run_devsim(const QStringList& args) {
  QProcess p;
  p.start(KORVA_DEVSIM_EXE, args);
  Devsim_Run r;
  if (!p.waitForStarted(30000) || !p.waitForFinished(60000)) {
    ADD_FAILURE() << "devsim did not run";
    p.kill();
    p.waitForFinished(5000);
    return r;
  }
  // A crash maps to -1, so it is never taken for exit code 0.
  r.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput().toStdString();
  r.err = p.readAllStandardError().toStdString();
  return r;
}

// Every device with every option of the DCC interface, the faults included, and the update
// device's kinds named as they are.
const std::vector<std::string> kHelpLines = {
    "--device update", "--device dcc", "--device station", "--loader-id", "--vanish-after-block",
    "--address",       "--sync",       "--ok-from-ein",    "--sync-stop", "--line-end",
    "--split-ms",      "--hold-fill",  "--unended",        "--rerail",    "--xor",
    "--stop-after-set-frame", "--vanish-after-set-frame", "the hand-held cab Palo3", "the older Updra"};

// Every way of asking for help, with or without a device named, must print the full list, not just
// that device's part.
class DevsimHelp : public ::testing::TestWithParam<QStringList> {};

TEST_P(DevsimHelp, PrintsEveryDeviceToStandardOutputAndEndsWithZero) {
  const Devsim_Run r = run_devsim(GetParam());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  for (const std::string& line : kHelpLines) EXPECT_NE(r.out.find(line), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Calls, DevsimHelp,
                         ::testing::Values(QStringList{"--help"}, QStringList{"-h"},
                                           QStringList{"--device", "dcc", "--help"},
                                           QStringList{"--device", "station", "--help"},
                                           QStringList{"--device", "update", "--kind", "lodra", "--help"}));

// Without arguments the program exits with 2, prints nothing to standard output, and lists every
// device on standard error. The error must not contain "only --device update".
TEST(DevsimHelpRefusals, NoArgumentsAskForADeviceAndListThemAll) {
  const Devsim_Run r = run_devsim({});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_TRUE(r.out.empty());
  EXPECT_EQ(r.err.find("only --device update"), std::string::npos);
  for (const char* device : {"--device update", "--device dcc", "--device station"})
    EXPECT_NE(r.err.find(device), std::string::npos) << device;
}

TEST(DevsimHelpRefusals, AWrongDccOptionIsNamed) {
  // 300 lies above the highest level, 255.
  const Devsim_Run r = run_devsim({"--device", "dcc", "--hold-fill", "300"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("--hold-fill takes a level from 0 to 255"), std::string::npos) << r.err;
}

// The fault options set the fields the tests set.
TEST(DevsimDccFaultOptions, SetTheDevicesFaultFields) {
  devsim::DccSetup setup;
  std::string err;
  // Parsing needs no --device here. "crlf" sets the line end to "\r\n".
  ASSERT_TRUE(devsim::parse_dcc_options({"--sync", "--ok-from-ein", "3", "--sync-stop", "20", "--line-end", "crlf",
                                         "--split-ms", "7", "--hold-fill", "31", "--unended", "3000"},
                                        &setup, &err))
      << err;
  const devsim::DccInterface& d = *setup.device;
  EXPECT_TRUE(d.sync);
  EXPECT_EQ(d.ok_from_ein, 3);
  EXPECT_EQ(d.sync_stop, 20);
  EXPECT_EQ(d.line_end, "\r\n");
  EXPECT_EQ(d.split_ms, 7);
  EXPECT_EQ(d.hold_fill, 31);
  EXPECT_EQ(d.unended_after_ok, 3000);
  // The same setup is reused for each bad case: a zero count, an unknown line end, a negative
  // split and a non-number each make the parse fail.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--ok-from-ein", "0"}, {"--line-end", "lf"}, {"--split-ms", "-1"}, {"--unended", "x"}})
    EXPECT_FALSE(devsim::parse_dcc_options(bad, &setup, &err)) << bad[0];
}

}  // namespace devsim_help_test
