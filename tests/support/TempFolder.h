#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace leafturn::testing {

// A folder of its own under /tmp for one test, removed with everything in it at the end.
// Its name fits the 8.3 form and is shown as it is: an alias (LEAFTU~1) would be numbered among
// its neighbours in /tmp and shift while tests running side by side make and remove theirs.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/LTXXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    ::chmod(root_.c_str(), 0755);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path path(const std::string& name) const { return root_ / name; }
  // The folder as the program shows it on drive C:, "C:\TMP\LTAB12CD".
  std::string shownName() const {
    std::string name = root_.filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "C:\\TMP\\" + name;
  }

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary | std::ios::trunc) << bytes;
  }
  void makeDirectory(const std::string& name) const {
    std::filesystem::create_directories(path(name));
  }

 private:
  std::filesystem::path root_;
};

}  // namespace leafturn::testing
