#pragma once
// Makes a folder read-only, or a file unreadable, while the guard lives: also for root. Root's
// power to pass permissions is dropped from this thread's effective set for the time (it stays
// permitted, so it comes back), since permissions alone would not stop it.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>

namespace testenv {

// Drops the capabilities given by number (CAP_...) from this thread's effective set while it lives.
class WithoutCapabilities {
 public:
  explicit WithoutCapabilities(std::initializer_list<unsigned> numbers) {
    if (!capget_(caps_)) return;
    __user_cap_data_struct less[2] = {caps_[0], caps_[1]};
    for (const unsigned n : numbers) less[0].effective &= ~(1u << n);
    if (less[0].effective != caps_[0].effective) dropped_ = capset_(less);
  }
  ~WithoutCapabilities() {
    if (dropped_) capset_(caps_);
  }
  WithoutCapabilities(const WithoutCapabilities&) = delete;
  WithoutCapabilities& operator=(const WithoutCapabilities&) = delete;

 private:
  static bool capget_(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct h{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &h, data) == 0;
  }
  static bool capset_(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct h{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &h, data) == 0;
  }
  __user_cap_data_struct caps_[2]{};
  bool dropped_ = false;
};

// Takes the given permissions away from a file or folder while it lives, and root's power to
// pass them.
class WithoutPermissions {
 public:
  WithoutPermissions(const std::string& path, std::filesystem::perms taken, std::initializer_list<unsigned> powers)
      : path_(path), perms_(std::filesystem::status(path).permissions()), powers_(powers) {
    std::filesystem::permissions(path_, perms_ & ~taken);
  }
  ~WithoutPermissions() { std::filesystem::permissions(path_, perms_); }
  WithoutPermissions(const WithoutPermissions&) = delete;
  WithoutPermissions& operator=(const WithoutPermissions&) = delete;

 private:
  std::string path_;
  std::filesystem::perms perms_{};
  WithoutCapabilities powers_;
};

// Nothing new can be made in the folder.
class ReadOnlyFolder : public WithoutPermissions {
 public:
  explicit ReadOnlyFolder(const std::string& folder)
      : WithoutPermissions(folder,
                           std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                               std::filesystem::perms::others_write,
                           {CAP_DAC_OVERRIDE}) {}
};

// The file cannot be opened at all.
class UnreadableFile : public WithoutPermissions {
 public:
  explicit UnreadableFile(const std::string& file)
      : WithoutPermissions(file, std::filesystem::perms::all, {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {}
};

}  // namespace testenv
