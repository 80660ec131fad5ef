#pragma once
// Makes a folder read-only while the guard lives: nothing new can be made in it, also for root.
// Root's power to write past permissions is dropped from this thread's effective set for the time
// (it stays permitted, so it comes back), since permissions alone would not stop it.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace testenv {

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& folder) : folder_(folder) {
    namespace fs = std::filesystem;
    perms_ = fs::status(folder_).permissions();
    fs::permissions(folder_, perms_ & ~(fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write));
    if (capget_(caps_) && (caps_[0].effective & (1u << CAP_DAC_OVERRIDE)) != 0) {
      __user_cap_data_struct less[2] = {caps_[0], caps_[1]};
      less[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
      dropped_ = capset_(less);
    }
  }
  ~ReadOnlyFolder() {
    if (dropped_) capset_(caps_);
    std::filesystem::permissions(folder_, perms_);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

 private:
  static bool capget_(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct h{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &h, data) == 0;
  }
  static bool capset_(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct h{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &h, data) == 0;
  }
  std::string folder_;
  std::filesystem::perms perms_{};
  __user_cap_data_struct caps_[2]{};
  bool dropped_ = false;
};

}  // namespace testenv
