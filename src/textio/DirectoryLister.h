#pragma once

#include <string_view>

#include "devices/DirectoryEntry.h"
#include "devices/HostFileSystem.h"
#include "textio/Console.h"

namespace leafturn {

// Lists the directory entries that match a pattern on the console, four to a line, headed by
// the drive's current directory and closed by the free bytes.
class DirectoryLister {
 public:
  static constexpr int kFieldWidth = 18;

  DirectoryLister(Console& console, HostFileSystem& host);

  void listDirectory(std::string_view pattern);

 private:
  void writeHeader(char driveLetter, int drive);
  void writeField(const DirectoryEntry& entry);
  void writeFreeSpace(int drive);

  Console& console_;
  HostFileSystem& host_;
};

}  // namespace leafturn
