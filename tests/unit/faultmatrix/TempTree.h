#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace leafturn::testing {

// A temporary directory that is the working directory while it lives, so that the Linux file
// system finds typed names in it; the previous working directory comes back at the end.
// Its name fits the 8.3 form and is shown as it is: an alias (LEAFTU~1) is numbered among its
// neighbours in /tmp and would shift while tests running side by side make and remove theirs.
class TempTree {
 public:
  TempTree() {
    char pattern[] = "/tmp/LTXXXXXX";
    root_ = mkdtemp(pattern);
    chmod(root_.c_str(), 0755);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
  }
  ~TempTree() {
    std::filesystem::current_path(previous_);
    // A locked directory could not be emptied.
    for (const auto& path : locked_) chmod(path.c_str(), 0755);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  std::filesystem::path path(const std::string& name) const { return root_ / name; }

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary | std::ios::trunc) << bytes;
  }
  void makeDirectory(const std::string& name) const {
    std::filesystem::create_directory(path(name));
  }
  // Takes every permission away from the entry.
  void lock(const std::string& name) {
    chmod(path(name).c_str(), 0);
    locked_.push_back(path(name));
  }

 private:
  std::filesystem::path root_;
  std::filesystem::path previous_;
  std::vector<std::filesystem::path> locked_;
};

}  // namespace leafturn::testing
