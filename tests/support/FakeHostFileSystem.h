#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "devices/HostFileSystem.h"

namespace leafturn::testing {

// An in-memory host file system with the one drive C:. Files and directories are keyed by
// full name in upper case with "\" separators ("C:\DOCS\A.TXT", the root is "C:\"); a name
// typed with "/" finds the same entry.
class FakeHostFileSystem : public HostFileSystem {
 public:
  struct File {
    std::string bytes;
    bool characterDevice = false;
  };

  // Adds a file and its entry in its directory (created as needed, with "." and "..").
  void addFile(const std::string& fullName, std::string bytes,
               std::uint8_t attributes = DirectoryEntry::kArchive);
  // Adds a directory with "." and ".." (unless it is the root) and its entry in its parent.
  void addDirectory(const std::string& fullName);
  // Adds an entry to a directory's listing only, with no file behind it.
  void addEntry(const std::string& directory, DirectoryEntry entry);

  char currentDrive() override { return drive; }
  std::optional<std::string> currentDirectory(int driveNumber) override;
  HostResult<FileHandle> openForReading(std::string_view fullName) override;
  bool isCharacterDevice(FileHandle file) override;
  void enterRawMode(FileHandle file) override;
  // Each load lies in the file's one buffer, whose last load is overwritten with kStaleByte
  // first, so that bytes taken from a load after the next read show; or, with keepsEveryLoad,
  // in a buffer of its own that stays until the close.
  HostResult<std::span<const std::uint8_t>> read(FileHandle file, std::size_t most) override;
  std::optional<HostError> close(FileHandle file) override;
  HostResult<std::optional<DirectoryEntry>> findFirst(std::string_view pattern) override;
  HostResult<std::optional<DirectoryEntry>> findNext() override;
  HostResult<FreeSpace> freeSpace(int driveNumber) override;

  static std::string normalized(std::string_view fullName);

  // The state a test sets up.
  char drive = 'C';
  std::map<int, std::string> currentDirectories{{3, ""}};
  std::map<std::string, File> files;
  std::map<std::string, std::vector<DirectoryEntry>> directories{{"C:\\", {}}};
  FreeSpace space{0, 1, 1};

  // A failing condition per operation. readError strikes after readsBeforeError good reads.
  std::optional<HostError> openError;
  std::optional<HostError> readError;
  int readsBeforeError = 0;
  std::optional<HostError> closeError;
  std::optional<HostError> searchError;
  std::optional<HostError> freeSpaceError;
  // Sizes of the successive reads' answers, for loads shorter than asked; then full loads.
  std::vector<std::size_t> readSizes;
  bool keepsEveryLoad = false;
  static constexpr std::uint8_t kStaleByte = 0xEE;

  // What the reader did.
  int reads = 0;
  std::vector<std::size_t> requestedSizes;
  int rawModeSwitches = 0;
  std::vector<std::string> openedNames;
  int openCount() const { return static_cast<int>(open_.size()); }

 private:
  struct OpenStream {
    std::string name;
    std::size_t position = 0;
    std::deque<std::vector<std::uint8_t>> loads;  // the current load is the last
  };
  std::vector<DirectoryEntry>& directory(const std::string& fullName);

  std::map<FileHandle, OpenStream> open_;
  FileHandle nextHandle_ = 3;
  std::vector<DirectoryEntry> found_;
  std::size_t nextFound_ = 0;
};

}  // namespace leafturn::testing
