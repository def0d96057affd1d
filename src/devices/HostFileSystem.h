#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "devices/DirectoryEntry.h"
#include "devices/FreeSpace.h"
#include "devices/HostError.h"
#include "devices/HostResult.h"

namespace leafturn {

using FileHandle = int;

// The few queries the text I/O layer makes of the host's file system, which it sees as drives
// named by letters (A is drive 1), each with a current directory, holding 8.3 names.
// Full names are qualified names with their letters in the case the user typed them (the
// qualified name is their upper-case form): drive letter, ":", then components separated by
// "\" or "/". A component is found by its exact spelling first, so that the host's own name
// can be typed.
class HostFileSystem {
 public:
  // The largest read asked for: a text file's load.
  static constexpr std::size_t kMaxRead = 128 * 1024;

  virtual ~HostFileSystem() = default;

  // A letter A to Z.
  virtual char currentDrive() = 0;
  // The path of the drive's current directory without drive and leading separator, components
  // separated by "\", empty for the root; nothing when the drive does not exist.
  virtual std::optional<std::string> currentDirectory(int drive) = 0;

  // Opens the file for reading only.
  virtual HostResult<FileHandle> openForReading(std::string_view fullName) = 0;
  virtual bool isCharacterDevice(FileHandle file) = 0;
  // Switches a character device to unchanged transfer of every byte.
  virtual void enterRawMode(FileHandle file) = 0;
  // Blocks until a read of `file` would not wait (true), or until something else asks to be
  // looked at first, a key typed or a signal (false: look, then wait again). A file on a disk is
  // always ready.
  virtual bool waitForData(FileHandle) { return true; }
  // The file's next bytes, at most `most` of them (at most kMaxRead), once waitForData has said
  // yes; no bytes means the end of the data. They lie in a buffer of the host's, left as they
  // are until the next read or the close of the same file: a reader takes what it keeps out of
  // them before it reads again.
  virtual HostResult<std::span<const std::uint8_t>> read(FileHandle file, std::size_t most) = 0;
  virtual std::optional<HostError> close(FileHandle file) = 0;

  // A directory search for entries matching the last component of a full pattern by the 8.3
  // wildcard rule. Hidden and system entries and the volume label are never reported. An empty
  // value means no (further) entry matches, which is also the answer for a missing directory.
  // One search runs at a time; findFirst starts a new one.
  virtual HostResult<std::optional<DirectoryEntry>> findFirst(std::string_view pattern) = 0;
  virtual HostResult<std::optional<DirectoryEntry>> findNext() = 0;

  virtual HostResult<FreeSpace> freeSpace(int drive) = 0;
};

}  // namespace leafturn
