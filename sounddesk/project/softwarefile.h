#pragma once
// The decoder software file a project names: its fixed-form header (";" and 28 characters per
// entry: ID 3, start 7, length 6, name 8, version 3, type 1) is searched for the entry of the
// decoder ID the context holds, and what was found goes into Softwarefile_Info.

#include <string>

namespace sounddesk {

// Stores the path, then the entry found (start + 1, length - 2, version major/minor) with the flag
// 1, or the flag 0 when the header holds no such entry. A file that cannot be read or a field that
// does not fit clears the path and the flag.
void Read_Softwarefile_Entry(const std::string& path);

}  // namespace sounddesk
