#pragma once
// The maker's version lists ("KDS_Version.txt", "KLV_Version.txt"): record-file fields (commas or
// line ends, texts optionally quoted) grouped in blocks that start with a field holding their tag
// and end with a field holding "/" and the tag. Inside a known block each known key is followed by
// its value; other fields are passed over one by one. A block of another tag is skipped up to its
// end field; the end of the file ends an open block.

#include <functional>
#include <map>
#include <set>
#include <string>

namespace verlist {

// A list is a few kilobytes: a line that has not delivered it within a minute fails its download.
inline constexpr int Download_Deadline_Ms = 60000;

struct Block_Reader {
  // The known blocks and their keys.
  std::map<std::string, std::set<std::string>> keys;
  // A known block starts (once per occurrence).
  std::function<void(const std::string& block)> on_block;
  // A known key's value inside a known block.
  std::function<void(const std::string& block, const std::string& key, const std::string& value)> on_value;

  // Reads a list of Windows-1252 bytes.
  void read(const std::string& bytes) const;
};

}  // namespace verlist
