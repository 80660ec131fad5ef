#pragma once
// Whole-file reads and writes. A write replaces the old file only once the new one is complete
// (write to a temporary file beside it, then rename), so a failed save never destroys a file.
// A failed write tells why, so that the program can say it in the user's words.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace safe_file {

std::optional<std::string> read_all(const std::string& path);
// The same as bytes, read straight into the vector (no copy of a large file on the way).
std::optional<std::vector<std::uint8_t>> read_bytes(const std::string& path);

// A file open for reading pieces of it, for readers that need a few headers of a long file.
class Piece_Reader {
 public:
  // nullopt when the file cannot be opened for reading (or is a folder).
  static std::optional<Piece_Reader> open(const std::string& path);
  Piece_Reader(Piece_Reader&& other) noexcept;
  Piece_Reader& operator=(Piece_Reader&&) = delete;
  ~Piece_Reader();

  std::uint64_t size() const { return size_; }
  // Fills `into` from offset on; false when the file holds fewer bytes there or cannot be read.
  bool read(std::uint64_t offset, std::span<std::uint8_t> into);

 private:
  Piece_Reader(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// Why a file cannot be opened for reading.
enum class Open_Failure {
  None,           // it opens
  Missing,        // there is no such file (or a folder on its path is missing)
  Not_Permitted,  // the user may not read it
  Other,
};
Open_Failure open_failure(const std::string& path);

// Why a write failed.
enum class Failure {
  None,           // written
  No_Space,       // the disk or the user's quota is full, or the file is larger than allowed
  Not_Permitted,  // no permission for the folder or the file, or a read-only file system
  Read_Only,      // the file to replace is read-only (no one may write it); it stays as it was
  Is_Folder,      // the name is that of a folder
  Other,
};
// The failure an errno value stands for.
Failure failure_of(int error_number);

// Writes the file completely or leaves any old file (and its folder) as it was. An existing file
// keeps its permissions; a symbolic link keeps pointing at the file it names, which is replaced.
// A read-only file, or one the user may not write, stays as it is even where its folder would let
// the write replace it.
Failure write_file(const std::string& path, std::string_view bytes);
// The first half of write_file, for a save of several files that must all be complete before any
// of them replaces its old one: writes the whole file under a new name beside path (temp), with the
// same checks and permissions, or leaves nothing (temp empty). The file then either replaces path
// through move_into_place or is removed by the caller.
Failure write_beside(const std::string& path, std::string_view bytes, std::string& temp);
// The second half: the complete file temp takes path's place; after a failure it is removed.
Failure move_into_place(const std::string& temp, const std::string& path);
// The same for a file that another writer makes (an archive library, say): make writes the whole
// file at the temporary path it is given, beside path, and returns 0 or the errno of its failure.
// The file then replaces path as above; after a failure the temporary file is removed.
Failure write_file_with(const std::string& path, const std::function<int(const std::string& temp)>& make);
// The same, for callers that only need to know whether it worked.
bool write_all(const std::string& path, std::string_view bytes);

}  // namespace safe_file
