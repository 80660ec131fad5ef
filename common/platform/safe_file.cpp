#include "common/platform/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace safe_file {

std::optional<std::string> read_all(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  if (f.size() == 0) {
    // A file that tells no size (a device, a pipe, a file of the kernel): read to its end.
    QByteArray b = f.readAll();
    if (f.error() != QFileDevice::NoError) return std::nullopt;
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
  }
  // Straight into the text, without a copy of a large file on the way.
  std::string b(static_cast<std::size_t>(f.size()), '\0');
  qint64 got = 0;
  while (got < static_cast<qint64>(b.size())) {
    const qint64 n = f.read(b.data() + got, static_cast<qint64>(b.size()) - got);
    if (n <= 0) return std::nullopt;  // an error, or a file that shrank while it was read
    got += n;
  }
  return b;
}

std::optional<std::vector<std::uint8_t>> read_bytes(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  std::vector<std::uint8_t> b(static_cast<std::size_t>(f.size()));
  qint64 got = 0;
  while (got < static_cast<qint64>(b.size())) {
    const qint64 n = f.read(reinterpret_cast<char*>(b.data()) + got, static_cast<qint64>(b.size()) - got);
    if (n <= 0) return std::nullopt;  // an error, or a file that shrank while it was read
    got += n;
  }
  return b;
}

std::optional<Piece_Reader> Piece_Reader::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  return Piece_Reader(fd, static_cast<std::uint64_t>(st.st_size));
}

Piece_Reader::Piece_Reader(Piece_Reader&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }

Piece_Reader::~Piece_Reader() {
  if (fd_ >= 0) ::close(fd_);
}

bool Piece_Reader::read(std::uint64_t offset, std::span<std::uint8_t> into) {
  while (!into.empty()) {
    const ssize_t n = pread(fd_, into.data(), into.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // an error, or the end of a file that shrank
    into = into.subspan(static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

Open_Failure open_failure(const std::string& path) {
  // Not blocking: a pipe without a writer would hold the caller until one comes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) {
    ::close(fd);
    return Open_Failure::None;
  }
  switch (errno) {
    case ENOENT: case ENOTDIR: return Open_Failure::Missing;
    case EACCES: case EPERM: return Open_Failure::Not_Permitted;
    default: return Open_Failure::Other;
  }
}

Failure failure_of(int error_number) {
  switch (error_number) {
    case 0: return Failure::None;
    case ENOSPC: case EDQUOT: case EFBIG: return Failure::No_Space;
    case EACCES: case EPERM: case EROFS: return Failure::Not_Permitted;
    case EISDIR: return Failure::Is_Folder;
    default: return Failure::Other;
  }
}

namespace {

// The file a write replaces: the target of a symbolic link, else the path itself.
std::string final_path(const std::string& path) {
  struct stat st{};
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved)) return resolved;
  return path;  // a dangling link: written over like a file
}

// A new, empty file beside target that nobody else opened; -1 with errno set when none can be made.
int open_beside(const std::string& target, mode_t mode, std::string& name) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = target + ".~" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool write_fully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Whether the file at path may be replaced: target is the file a write replaces, old its state.
Failure may_replace(const std::string& path, std::string& target, struct stat& old, bool& exists) {
  target = final_path(path);
  exists = stat(target.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) return Failure::Is_Folder;
  // The rename below needs only the folder's permission; a file the user made read-only, or one
  // they may not write, must stay all the same. The write bits decide for the administrator too.
  if (exists && (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return Failure::Read_Only;
  if (exists && access(target.c_str(), W_OK) != 0) return failure_of(errno);
  return Failure::None;
}

// The complete temporary file takes the target's place; after an error it goes.
Failure put_in_place(const std::string& temp, const std::string& target, int error) {
  if (!error && rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error) {
    unlink(temp.c_str());
    return failure_of(error);
  }
  return Failure::None;
}

// A full disk may show only when the data reaches it: at the sync or at the close. File systems
// that cannot sync say so, and that is no failure.
int sync_and_close(int fd, int error) {
  if (!error && fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) error = errno;
  if (close(fd) != 0 && !error && errno != EINTR) error = errno;
  return error;
}

}  // namespace

Failure write_beside(const std::string& path, std::string_view bytes, std::string& temp) {
  temp.clear();
  std::string target;
  struct stat old{};
  bool exists = false;
  if (const Failure f = may_replace(path, target, old, exists); f != Failure::None) return f;
  // A new file gets the usual permissions (the umask applies); a replaced one keeps its own.
  std::string made;
  const int fd = open_beside(target, 0666, made);
  if (fd < 0) return failure_of(errno);
  int error = 0;
  if (exists && fchmod(fd, old.st_mode & 07777) != 0) error = errno;
  if (!error && !write_fully(fd, bytes)) error = errno;
  error = sync_and_close(fd, error);
  if (error) {
    unlink(made.c_str());
    return failure_of(error);
  }
  temp = made;
  return Failure::None;
}

Failure move_into_place(const std::string& temp, const std::string& path) {
  return put_in_place(temp, final_path(path), 0);
}

Failure write_file(const std::string& path, std::string_view bytes) {
  std::string temp;
  if (const Failure f = write_beside(path, bytes, temp); f != Failure::None) return f;
  return move_into_place(temp, path);
}

Failure write_file_with(const std::string& path, const std::function<int(const std::string& temp)>& make) {
  std::string target;
  struct stat old{};
  bool exists = false;
  if (const Failure f = may_replace(path, target, old, exists); f != Failure::None) return f;
  std::string temp;
  // The name is taken here, so that no other file has it; the writer then makes the file anew.
  const int reserved = open_beside(target, 0666, temp);
  if (reserved < 0) return failure_of(errno);
  close(reserved);
  int error = make(temp);
  const int fd = error ? -1 : open(temp.c_str(), O_RDONLY | O_CLOEXEC);
  if (!error && fd < 0) error = errno;
  if (fd >= 0) {
    if (exists && fchmod(fd, old.st_mode & 07777) != 0) error = errno;
    error = sync_and_close(fd, error);
  }
  return put_in_place(temp, target, error);
}

bool write_all(const std::string& path, std::string_view bytes) { return write_file(path, bytes) == Failure::None; }

}  // namespace safe_file
