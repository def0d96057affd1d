#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/DataWait.h"
#include "devices/HostFileSystem.h"
#include "host/files/HostNames.h"
#include "host/tty/RawMode.h"

namespace leafturn::host {

// The Linux file system as one drive, C:, standing for the whole tree "/", whose current
// directory is the process's working directory. Host names appear as 8.3 names fixed for the
// run (HostNames); a full name is resolved component by component: the exact typed spelling,
// the exact upper-case form, a case-insensitive match, then an 8.3 name.
class LinuxFileSystem final : public HostFileSystem {
 public:
  static constexpr char kDriveLetter = 'C';
  static constexpr int kDriveNumber = 3;

  LinuxFileSystem() = default;
  // A file that may keep a read waiting is waited for through `wait`; without one, its reads
  // simply block.
  explicit LinuxFileSystem(DataWait& wait) : wait_(&wait) {}
  ~LinuxFileSystem() override;
  LinuxFileSystem(const LinuxFileSystem&) = delete;
  LinuxFileSystem& operator=(const LinuxFileSystem&) = delete;

  char currentDrive() override { return kDriveLetter; }
  std::optional<std::string> currentDirectory(int drive) override;
  HostResult<FileHandle> openForReading(std::string_view fullName) override;
  bool isCharacterDevice(FileHandle file) override;
  void enterRawMode(FileHandle file) override;
  // Waits through the given wait; the one byte read to tell that data came is kept for the next
  // read. A poll alone cannot tell a FIFO that no writer has opened yet, whose read ends at once.
  bool waitForData(FileHandle file) override;
  // Each open file is read into a buffer of its own, which is kept for the next file opened once
  // it is closed, so that its pages are not faulted in again at every pass.
  HostResult<std::span<const std::uint8_t>> read(FileHandle file, std::size_t most) override;
  std::optional<HostError> close(FileHandle file) override;
  HostResult<std::optional<DirectoryEntry>> findFirst(std::string_view pattern) override;
  HostResult<std::optional<DirectoryEntry>> findNext() override;
  HostResult<FreeSpace> freeSpace(int drive) override;

 private:
  // The outcome of the one-byte read that ended a wait for data, kept for the read that follows.
  struct FirstByte {
    ssize_t got = 0;  // 1, 0 at the end, -1 for a failure
    int error = 0;
    std::uint8_t byte = 0;
  };
  // An open file: a character device is put in raw mode while it is read, and given its own
  // mode back when it is closed. A file that may keep a read waiting (anything but a regular
  // file: a pipe, a FIFO, a device) is read without blocking when there is a wait to wait with.
  struct Stream {
    bool regular = false;
    bool device = false;
    bool waited = false;
    RawMode mode;
    std::optional<FirstByte> first{};
    std::unique_ptr<std::uint8_t[]> buffer{};  // of kMaxRead bytes, made at the first read
  };

  static HostResult<std::size_t> readWaited(Stream& stream, FileHandle file,
                                            std::span<std::uint8_t> buffer);
  static HostResult<std::size_t> readInto(Stream& stream, FileHandle file,
                                          std::span<std::uint8_t> buffer);

  DataWait* wait_ = nullptr;
  std::unique_ptr<std::uint8_t[]> spare_;  // the buffer of the last file closed
  HostNames names_;
  std::map<FileHandle, Stream> streams_;
  std::vector<DirectoryEntry> found_;
  std::size_t nextFound_ = 0;
};

}  // namespace leafturn::host
