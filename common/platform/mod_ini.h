#pragma once
// INI files with the rules of the Windows profile functions that the programs rely on: section and
// key names match without regard to letter case, a missing file, section or key gives the
// default, values come back without surrounding blanks and cut to 749 characters. Files are
// Windows-1252 with CR LF; texts here are UTF-8. A file whose name differs only in letter case is
// the same file.

#include <string>

// The value of key in [section] of file, or def when the file, the section or the key is missing.
// The key is passed in lower case.
std::string IniRead(const std::string& section, const std::string& key, const std::string& file,
                    const std::string& def);

// Writes key=value into [section] of file, creating the file, the section or the key as needed; a
// key it creates is written in upper case. Only that key's line changes, every other line keeps
// its bytes. The file is replaced only once the new one is complete; a failure leaves the old file
// as it was, is logged and returns false (callers that need no answer ignore it).
bool IniWrite(const std::string& section, const std::string& key, const std::string& value,
              const std::string& file);
