#pragma once

#include <optional>

#include "host/files/LinuxFileSystem.h"

namespace leafturn::testing {

// The real Linux file system with a drive condition put in front of one kind of query. A Linux
// tree cannot be made to report a drive that is not ready (71), an unknown medium (72) or a
// device error (57) on demand, so these come from here; everything else is passed through.
class InjectedFaultFileSystem final : public HostFileSystem {
 public:
  char currentDrive() override { return host_.currentDrive(); }
  std::optional<std::string> currentDirectory(int drive) override {
    return host_.currentDirectory(drive);
  }
  HostResult<FileHandle> openForReading(std::string_view fullName) override {
    if (openError && opens_++ >= opensBeforeError) {
      return HostResult<FileHandle>::failed(*openError);
    }
    HostResult<FileHandle> opened = host_.openForReading(fullName);
    if (!opened.error) ++openFiles;
    return opened;
  }
  bool isCharacterDevice(FileHandle file) override { return host_.isCharacterDevice(file); }
  void enterRawMode(FileHandle file) override { host_.enterRawMode(file); }
  bool waitForData(FileHandle file) override { return host_.waitForData(file); }
  HostResult<std::span<const std::uint8_t>> read(FileHandle file, std::size_t most) override {
    if (readError && reads_++ >= readsBeforeError) {
      return HostResult<std::span<const std::uint8_t>>::failed(*readError);
    }
    HostResult<std::span<const std::uint8_t>> got = host_.read(file, most);
    bytesRead += got.value.size();
    return got;
  }
  std::optional<HostError> close(FileHandle file) override {
    --openFiles;
    return host_.close(file);
  }
  HostResult<std::optional<DirectoryEntry>> findFirst(std::string_view pattern) override {
    if (searchError) return HostResult<std::optional<DirectoryEntry>>::failed(*searchError);
    return host_.findFirst(pattern);
  }
  HostResult<std::optional<DirectoryEntry>> findNext() override { return host_.findNext(); }
  HostResult<FreeSpace> freeSpace(int drive) override { return host_.freeSpace(drive); }

  // The condition each query reports; open and read report it after so many good calls.
  std::optional<HostError> searchError;
  std::optional<HostError> openError;
  int opensBeforeError = 0;
  std::optional<HostError> readError;
  int readsBeforeError = 0;

  int openFiles = 0;
  std::size_t bytesRead = 0;  // handed to the reader

 private:
  host::LinuxFileSystem host_;
  int opens_ = 0;
  int reads_ = 0;
};

}  // namespace leafturn::testing
