#pragma once

#include <cstdint>
#include <string>

namespace leafturn {

// One entry as the host's directory search reports it: an 8.3 name in upper case (or "." or
// "..") and the attribute byte of a FAT directory entry.
struct DirectoryEntry {
  static constexpr std::uint8_t kHidden = 2;
  static constexpr std::uint8_t kSystem = 4;
  static constexpr std::uint8_t kVolumeLabel = 8;
  static constexpr std::uint8_t kDirectory = 16;
  static constexpr std::uint8_t kArchive = 32;
  // A directory search passes over entries with any of these.
  static constexpr std::uint8_t kNeverReported = kHidden | kSystem | kVolumeLabel;

  std::string name;
  std::uint8_t attributes = 0;

  bool operator==(const DirectoryEntry&) const = default;
};

}  // namespace leafturn
