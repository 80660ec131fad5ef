#pragma once
// The DCC interface role of the devsim program (devsim --device dcc):
//   devsim --device dcc [--kind lodra|wenda|NAME] [--name TEXT] [--version TEXT] [--revision TEXT]
//          [--loco ADDR]... [--accessory ADDR]...
//          [--weva ADDR]... [--rerail ADDR:SECONDS]... [--xor yes|no] [--sync] [--paced] [--link PATH | --dir FOLDER]
//          [--ok-from-ein N] [--sync-stop N] [--line-end cr|crlf] [--split-ms MS] [--hold-fill N] [--unended N]
// --kind is the name the device gives in its PING answer, --name the port's descriptive name
// ("Korva Interface" unless given), --version and --revision the words after "v" and "h" in the
// PING answer ("1.2.3" and "B" unless given). --loco puts a locomotive decoder (address 1 to 10239) on the
// track, --accessory a basic accessory decoder (decoder address 0 to 511), --weva the maker's accessory
// decoder Weva (1 to 510), --rerail makes a
// locomotive answer re-rail searches with that time (adding it when missing). --xor forces whether
// packets carry the check byte. The faults (each a field of DccInterface): --ok-from-ein answers
// "DCC_EIN" only from its N-th time on, --sync-stop ends the syncs from the N-th packet line on,
// --line-end, --split-ms and --hold-fill as named, --unended sends N characters without a line end
// after the first "OK" to "DCC_EIN". Every option is listed in tools/devsim/help.cpp. --paced holds the line to 38400 baud at 8N1. The port is a link to
// the pty: at PATH with --link, a new link in FOLDER with --dir, and by default "dcc-<kind>" in the
// folder "devsim" of the user's runtime folder, which stays the same when the simulator starts again.

#include <memory>
#include <string>
#include <vector>

#include "tools/devsim/dcc_interface.h"
#include "tools/devsim/pty_server.h"

namespace devsim {

struct DccSetup {
  std::shared_ptr<DccInterface> device;
  PtyServer::Options pty;
  std::string kind = "lodra";
};

// Reads the options (the program name and "--device dcc" may stand among them); false and a
// message for an unknown or incomplete option or a value out of range.
bool parse_dcc_options(const std::vector<std::string>& args, DccSetup* setup, std::string* error);

// Gives the setup the default link when neither --link nor --dir chose the place; false and a
// message when the default folder cannot be made.
bool use_default_link(DccSetup* setup, std::string* error);

// Runs the role until SIGINT or SIGTERM; the process's exit code.
int dcc_main(int argc, char** argv);

}  // namespace devsim
