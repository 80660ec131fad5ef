#pragma once
// Whole-file reads and writes. A write replaces the old file only once the new one is complete
// (write to a temporary file beside it, then rename), so a failed save never destroys a file.

#include <optional>
#include <string>
#include <string_view>

namespace safe_file {

std::optional<std::string> read_all(const std::string& path);
// Returns false (and leaves any old file untouched) when the file cannot be written completely.
bool write_all(const std::string& path, std::string_view bytes);

}  // namespace safe_file
