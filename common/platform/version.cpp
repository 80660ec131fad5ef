/*
 * Turns the build's major, minor and patch macros into text, reads them as decimal numbers and
 * joins them, minor and revision padded to two digits.
 */
#include "common/platform/version.h"

#include <cstdio>
#include <string>

namespace {

// Two levels, so the macro argument is expanded before # turns it into text.
#define KORVA_TEXT(x) #x
#define KORVA_NUMBER_TEXT(x) KORVA_TEXT(x)

// The version numbers arrive as written ("0007"): read them as decimal numbers.
int decimal(const char* text) { return std::stoi(text, nullptr, 10); }

std::string two_digits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

}  // namespace

std::string Version_String(int major, int minor, int revision) {
  return std::to_string(major) + "." + two_digits(minor) + "." + two_digits(revision);
}

std::string Program_Version_String() {
  return Version_String(decimal(KORVA_NUMBER_TEXT(KORVA_VERSION_MAJOR)), decimal(KORVA_NUMBER_TEXT(KORVA_VERSION_MINOR)),
                        decimal(KORVA_NUMBER_TEXT(KORVA_VERSION_PATCH)));
}
