#pragma once
// The devsim program's help: what it does, then one block per device it simulates with every
// option of that device. A new option goes into its device's block; a new device adds a block.

#include <cstdio>
#include <string>

namespace devsim {

// The blocks, each its usage lines followed by one line per option.
extern const char* const kUpdateHelp;
extern const char* const kDccHelp;
extern const char* const kStationHelp;

// The whole help: the opening lines and every device's block.
std::string help_text();

// "--help" or "-h" among the arguments (the program name first).
bool asks_for_help(int argc, char** argv);

// Prints the whole help to standard output; the exit code of a help request (0).
int print_help();
// Prints "devsim: " and the message, then the whole help, to standard error; the exit code of a
// wrong call (2).
int print_usage_error(const std::string& message);

}  // namespace devsim
