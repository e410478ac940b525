#pragma once
// A folder this test thread cannot write into, also when the tests run as
// root: the folder's mode leaves no write permission, and the thread sets
// aside its power to override file permissions while the object lives.

#include <cstdint>
#include <filesystem>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace game_app_test {

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::permissions(folder_,
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    read_ = syscall(SYS_capget, &header_, kept_) == 0;
    if (read_) {
      __user_cap_data_struct without[2] = {kept_[0], kept_[1]};
      without[0].effective &= ~(std::uint32_t{1} << CAP_DAC_OVERRIDE);
      syscall(SYS_capset, &header_, without);
    }
  }
  ~ReadOnlyFolder() {
    if (read_) {
      syscall(SYS_capset, &header_, kept_);
    }
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

 private:
  std::filesystem::path folder_;
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct kept_[2] = {};
  bool read_ = false;
};

}  // namespace game_app_test
