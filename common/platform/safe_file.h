#pragma once
// Whole-file reads and writes. A write replaces the old file only once the new one is complete
// (write to a temporary file beside it, then rename), so a failed save never destroys a file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace safe_file {

std::optional<std::string> read_all(const std::string& path);
// The same as bytes, read straight into the vector (no copy of a large file on the way).
std::optional<std::vector<std::uint8_t>> read_bytes(const std::string& path);
// Returns false (and leaves any old file untouched) when the file cannot be written completely.
bool write_all(const std::string& path, std::string_view bytes);

}  // namespace safe_file
