#pragma once

#include <string_view>

namespace leafturn {

// Lists the directory entries that match a pattern on the console, four to a line, headed by
// the drive's current directory and closed by the free bytes.
// Constructed on the Console and the host file system interface.
class DirectoryLister {
 public:
  void listDirectory(std::string_view pattern);
};

}  // namespace leafturn
