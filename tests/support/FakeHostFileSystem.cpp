/*
 * Serves opens, reads and directory searches from maps that a test fills, with failures it can
 * switch on. Adding a file or directory also lists it in its parent, creating missing parents on
 * the way. An open yields a handle whose stream keeps the read position and the buffers until the
 * close, while the count of reads runs on across handles. A search collects its matches at the
 * start and then hands them out one at a time.
 */
#include "support/FakeHostFileSystem.h"

#include <algorithm>

#include "names/ShortNamePattern.h"

namespace leafturn::testing {

namespace {

// "C:\DOCS\A.TXT" gives "C:\DOCS" and "A.TXT"; the root's parent is "C:\".
std::pair<std::string, std::string> splitLast(const std::string& name) {
  std::size_t cut = name.find_last_of('\\');
  std::string parent = name.substr(0, cut);
  // "C:\A.TXT" is cut to "C:", but the root's key is "C:\", so the separator goes back on.
  if (parent.size() == 2) parent += '\\';
  return {parent, name.substr(cut + 1)};
}

}  // namespace

std::string FakeHostFileSystem::normalized(std::string_view fullName) {
  std::string name(fullName);
  for (char& c : name) {
    if (c == '/') c = '\\';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

// Expects a normalized name, since the lookup uses it as it stands. A missing directory is made
// through addDirectory, which calls back here for the parent, so the two climb the path until they
// meet a known directory.
std::vector<DirectoryEntry>& FakeHostFileSystem::directory(const std::string& fullName) {
  auto found = directories.find(fullName);
  if (found != directories.end()) return found->second;
  addDirectory(fullName);
  return directories[fullName];
}

void FakeHostFileSystem::addDirectory(const std::string& fullName) {
  std::string name = normalized(fullName);
  if (directories.count(name)) return;
  // Stored before the parent is looked up: a drive's root such as "D:\" is its own parent, and
  // finding it already in the map ends the recursion.
  directories[name] = {{".", DirectoryEntry::kDirectory}, {"..", DirectoryEntry::kDirectory}};
  auto [parent, last] = splitLast(name);
  directory(parent).push_back({last, DirectoryEntry::kDirectory});
}

void FakeHostFileSystem::addFile(const std::string& fullName, std::string bytes,
                                 std::uint8_t attributes) {
  std::string name = normalized(fullName);
  files[name] = File{std::move(bytes), false};
  auto [parent, last] = splitLast(name);
  directory(parent).push_back({last, attributes});
}

void FakeHostFileSystem::addEntry(const std::string& directoryName, DirectoryEntry entry) {
  directory(normalized(directoryName)).push_back(std::move(entry));
}

std::optional<std::string> FakeHostFileSystem::currentDirectory(int driveNumber) {
  auto found = currentDirectories.find(driveNumber);
  if (found == currentDirectories.end()) return std::nullopt;
  return found->second;
}

HostResult<FileHandle> FakeHostFileSystem::openForReading(std::string_view fullName) {
  std::string name = normalized(fullName);
  // Noted before any check, so failed opens are recorded too.
  openedNames.push_back(name);
  if (openError) return HostResult<FileHandle>::failed(*openError);
  if (files.count(name)) {
    open_[nextHandle_] = OpenStream{name, 0, {}};
    return {nextHandle_++, std::nullopt};
  }
  if (directories.count(name)) return HostResult<FileHandle>::failed(HostError::AccessRefused);
  // With no "C:\NO", opening "C:\NO\A.TXT" gives PathMissing; a missing "C:\A.TXT" gives NotFound,
  // as the root exists.
  if (!directories.count(splitLast(name).first)) {
    return HostResult<FileHandle>::failed(HostError::PathMissing);
  }
  return HostResult<FileHandle>::failed(HostError::NotFound);
}

bool FakeHostFileSystem::isCharacterDevice(FileHandle file) {
  return files.at(open_.at(file).name).characterDevice;
}

void FakeHostFileSystem::enterRawMode(FileHandle file) {
  // The lookup is there for its check: at() throws std::out_of_range for a handle that is not
  // open.
  open_.at(file);
  ++rawModeSwitches;
}

HostResult<std::span<const std::uint8_t>> FakeHostFileSystem::read(FileHandle file,
                                                                   std::size_t most) {
  OpenStream& stream = open_.at(file);
  requestedSizes.push_back(most);
  std::size_t index = static_cast<std::size_t>(reads++);
  // Reserving kMaxRead keeps the later assign from reallocating, so a span from an earlier read
  // still points at this storage and shows the stale bytes.
  if (keepsEveryLoad || stream.loads.empty()) stream.loads.emplace_back().reserve(kMaxRead);
  std::vector<std::uint8_t>& load = stream.loads.back();
  std::ranges::fill(load, kStaleByte);
  // With readsBeforeError at 2, indexes 0 and 1 succeed and reads fail from index 2 on. The
  // previous load is already overwritten by then.
  if (readError && index >= static_cast<std::size_t>(readsBeforeError)) {
    return HostResult<std::span<const std::uint8_t>>::failed(*readError);
  }
  const std::string& bytes = files.at(stream.name).bytes;
  std::size_t wanted = std::min(most, HostFileSystem::kMaxRead);
  if (index < readSizes.size()) wanted = std::min(wanted, readSizes[index]);
  // For a 10-byte file and readSizes {4}, reads of 8 give 4, then 6, then 0 bytes; an empty load
  // without an error marks the end.
  const std::size_t count = std::min(wanted, bytes.size() - stream.position);
  const auto* from = reinterpret_cast<const std::uint8_t*>(bytes.data()) + stream.position;
  load.assign(from, from + count);
  stream.position += count;
  return {load, std::nullopt};
}

std::optional<HostError> FakeHostFileSystem::close(FileHandle file) {
  // The handle is dropped even when closeError is reported, so openCount() falls either way.
  open_.erase(file);
  return closeError;
}

HostResult<std::optional<DirectoryEntry>> FakeHostFileSystem::findFirst(std::string_view pattern) {
  // Cleared before the error check, so findNext() after a failed search has nothing left from an
  // older one.
  found_.clear();
  nextFound_ = 0;
  if (searchError) return HostResult<std::optional<DirectoryEntry>>::failed(*searchError);
  auto [parent, last] = splitLast(normalized(pattern));
  auto listed = directories.find(parent);
  if (listed != directories.end()) {
    for (const DirectoryEntry& entry : listed->second) {
      if ((entry.attributes & DirectoryEntry::kNeverReported) == 0 &&
          matchesShortName(entry.name, last)) {
        // Entries are copied, so later changes to the directory do not disturb a running search.
        found_.push_back(entry);
      }
    }
  }
  return findNext();
}

HostResult<std::optional<DirectoryEntry>> FakeHostFileSystem::findNext() {
  if (nextFound_ == found_.size()) return {};
  return {found_[nextFound_++], std::nullopt};
}

HostResult<FreeSpace> FakeHostFileSystem::freeSpace(int) {
  if (freeSpaceError) return HostResult<FreeSpace>::failed(*freeSpaceError);
  return {space, std::nullopt};
}

}  // namespace leafturn::testing
