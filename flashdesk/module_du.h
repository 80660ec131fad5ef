#pragma once
// Decoder-software files (.dat, .kfw): flashdesk lists and searches their header through the
// common reader (common/project/software_file.h), and finds the newest software file of a folder.

#include <cstdint>
#include <string>

#include "common/project/software_file.h"

namespace flashdesk {

using software_file::Entry_Search;
using software_file::Find_Entry;
using software_file::Firmware_Entry;
using software_file::Header_Listing;
using software_file::Header_Row;
using software_file::List_Header;
using software_file::Read_Error;
using software_file::Read_Token;
using software_file::Software_Reader;
using software_file::Token;

// The newest decoder-software file of folder (ending in "/"): among the files, in name order, a
// file whose last-write time (upper 32 bits of the Windows file time) is strictly newer than the
// best so far is tested, and becomes the result when it is named DEC*.DAT or DS*.KFW (any letter
// case). "" when there is none.
std::string Find_Newest_Software(const std::string& folder);
// The upper 32 bits of the Windows file time (100 ns since 1601) of a time in Unix seconds and
// nanoseconds, as a signed 32-bit number.
std::int32_t File_Time_High(long long unix_seconds, long nanoseconds);

// A path for a caption: whole up to 30 characters, else "..." and its last 30 characters.
std::string Caption_Path(const std::string& path);

}  // namespace flashdesk
