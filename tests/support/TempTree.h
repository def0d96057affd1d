#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace leafturn::testing {

// A temporary folder that is the working directory while it lives, so that the Linux file
// system finds typed names in it; the previous working directory comes back at the end.
class TempTree {
 public:
  TempTree() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder_.root());
  }
  ~TempTree() {
    std::filesystem::current_path(previous_);
    // A locked directory could not be emptied.
    for (const auto& path : locked_) chmod(path.c_str(), 0755);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  std::filesystem::path path(const std::string& name) const { return folder_.path(name); }

  void write(const std::string& name, const std::string& bytes) const {
    folder_.write(name, bytes);
  }
  void makeDirectory(const std::string& name) const { folder_.makeDirectory(name); }
  // Takes every permission away from the entry.
  void lock(const std::string& name) { restrict(name, 0); }
  // A folder that an unprivileged user may enter but not list: mode 711, or 111 when the tests
  // run as its owner.
  void makeEnterOnly(const std::string& name) { restrict(name, geteuid() == 0 ? 0711 : 0111); }
  void restrict(const std::string& name, mode_t mode) {
    chmod(path(name).c_str(), mode);
    locked_.push_back(path(name));
  }

 private:
  TempFolder folder_;
  std::filesystem::path previous_;
  std::vector<std::filesystem::path> locked_;
};

}  // namespace leafturn::testing
