/*
 * Holds devsim's help as one constant block per simulated device and joins the blocks behind a
 * short opening, for both the help request and the usage error. asks_for_help scans the arguments
 * for a help flag. print_help sends the joined text to standard output and returns 0, and
 * print_usage_error writes the message and the same text to standard error and returns 2, so both
 * paths print one shared text.
 */
#include "tools/devsim/help.h"

#include <cstring>

namespace devsim {

// Options of the update device in this order: kind and port name, the decoder's identity, the
// erase delay, faults counted by frame, the firmware loader options that need --loader-id, pacing
// and the port link. Descriptions line up in one column, so a new option needs its name padded by
// hand to match.
const char* const kUpdateHelp =
    "devsim --device update --kind lodra|palo3|updra [options]\n"
    "  the update device (Lodra, the hand-held cab Palo3, the older Updra) with a decoder behind it\n"
    "  --kind lodra|palo3|updra   the device kind\n"
    "  --name TEXT                the port's descriptive name (the kind's own name unless given)\n"
    "  --status BYTE              the device's status byte (0x40 unless given)\n"
    "  --manufacturer ID          the decoder's manufacturer ID (0 to 255)\n"
    "  --type-id ID               the decoder's type ID (0 to 255)\n"
    "  --protocol N               the decoder's protocol version (0 to 255)\n"
    "  --erase-delay MS           the decoder takes this long to erase its flash\n"
    "  faults (every frame counts, repeats too; the N-th is still answered):\n"
    "  --stop-after-page N        answers nothing after the N-th sound page frame\n"
    "  --stop-after-cv-read N     answers nothing after the N-th CV read frame\n"
    "  --stop-after-cv-write N    answers nothing after the N-th CV write frame\n"
    "  --stop-after-set-frame N   answers nothing after the N-th CV-set frame (setdesk)\n"
    "  --vanish-after-page N      the port goes away after the N-th sound page frame\n"
    "  --vanish-after-cv-read N   the port goes away after the N-th CV read frame\n"
    "  --vanish-after-cv-write N  the port goes away after the N-th CV write frame\n"
    "  --vanish-after-set-frame N the port goes away after the N-th CV-set frame (setdesk)\n"
    "  --loader-id ID             the decoder waits for new firmware under that ID (flashdesk)\n"
    "  --block-size 32|64         with --loader-id: the firmware block size (64 unless given)\n"
    "  --write-software FILE      with --loader-id: writes a software file holding the matching entry\n"
    "  --payload-bytes N          with --write-software: the entry's payload size (4096 unless given)\n"
    "  --nack-block N[:K]         with --loader-id: refuses firmware block N, K times\n"
    "  --silent-block N[:K]       with --loader-id: leaves firmware block N unanswered, K times\n"
    "  --lose-answer-block N      with --loader-id: loses the answer to firmware block N once\n"
    "  --id-nack                  with --loader-id: refuses the decoder-ID frame\n"
    "  --no-decoder               with --loader-id: no decoder answers\n"
    "  --vanish-after-block N     with --loader-id: the port goes away after firmware block N\n"
    "  --paced                    holds the line to 38400 baud\n"
    "  --link PATH | --dir FOLDER the port's link (default: \"update-<kind>\" in the runtime folder)\n";

// Options of the DCC interface device: what its PING answer reports, the decoders on its track,
// whether packets carry a check byte, and faults on the answer lines such as split lines, a held
// buffer level and an unended line.
const char* const kDccHelp =
    "devsim --device dcc [options]\n"
    "  the DCC interface device with decoders on its track\n"
    "  --kind lodra|wenda|NAME    the name the device gives in its PING answer (lodra unless given)\n"
    "  --name TEXT                the port's descriptive name (\"Korva Interface\" unless given)\n"
    "  --version TEXT             the version in the PING answer (1.2.3 unless given)\n"
    "  --revision TEXT            the hardware revision in the PING answer (B unless given)\n"
    "  --loco ADDR                a locomotive decoder on the track (1 to 10239; repeatable)\n"
    "  --accessory ADDR           a basic accessory decoder (decoder address 0 to 511; repeatable)\n"
    "  --weva ADDR                the maker's accessory decoder Weva (1 to 510; repeatable)\n"
    "  --rerail ADDR:SECONDS      a locomotive answers re-rail searches with that time (repeatable)\n"
    "  --xor yes|no               whether packets must carry the check byte (by kind unless given)\n"
    "  --sync                     answers each packet line \"senddcc sync\" instead of its buffer level\n"
    "  faults:\n"
    "  --ok-from-ein N            answers \"DCC_EIN\" with \"OK\" only from its N-th time on\n"
    "  --sync-stop N              with --sync: no \"senddcc sync\" from the N-th packet line on\n"
    "  --line-end cr|crlf         ends the answer lines with CR (unless given) or CR LF\n"
    "  --split-ms MS              sends each answer line in two pieces, the second MS later\n"
    "  --hold-fill N              reports a buffer level of at least N (0 to 255)\n"
    "  --unended N                after the first \"OK\" to \"DCC_EIN\", N characters without a line end\n"
    "  --paced                    holds the line to 38400 baud\n"
    "  --link PATH | --dir FOLDER the port's link (default: \"dcc-<kind>\" in the runtime folder)\n";

// The command station block has one decoder address, pacing and the port link.
const char* const kStationHelp =
    "devsim --device station [options]\n"
    "  the command station's CV text protocol with one decoder on its track\n"
    "  --address N                the decoder's short address (1 to 127, 3 unless given)\n"
    "  --paced                    holds the line to 38400 baud\n"
    "  --link PATH | --dir FOLDER the port's link (default: \"station-basa\" in the runtime folder)\n";

// The opening lines come first, then each block, then the line about the help itself.
std::string help_text() {
  std::string text =
      "devsim: simulates a device of the suite on a pseudo-terminal until Ctrl+C, and prints the\n"
      "EXTRA_SERIAL_PORTS entry that makes the programs list its port. One device per call:\n"
      "\n";
  // A block appears only if it is named in this list; each block already ends in a newline, so the
  // extra one leaves an empty line between blocks.
  for (const char* block : {kUpdateHelp, kDccHelp, kStationHelp}) {
    text += block;
    text += "\n";
  }
  text += "devsim --help (or with any device)   prints this help\n";
  return text;
}

// Index 0, the program name, is skipped; any position counts, so "devsim --device dcc --help" asks
// for help too.
bool asks_for_help(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  return false;
}

int print_help() {
  // The flush pushes the text out before the caller returns the exit code.
  std::fputs(help_text().c_str(), stdout);
  std::fflush(stdout);
  return 0;
}

int print_usage_error(const std::string& message) {
  // The message comes first, then an empty line, then the whole help; 2 marks a wrong call, apart
  // from the help request's 0.
  std::fprintf(stderr, "devsim: %s\n\n%s", message.c_str(), help_text().c_str());
  return 2;
}

}  // namespace devsim
