/*
 * Serves typed full names from the host's files: opening and reading them, searching directories
 * and telling free space. A name passes through names_ to become a host path, and an opened
 * descriptor doubles as the caller's handle, keyed in streams_ to the state its later reads need.
 * Apart from close, the calls that take a handle look it up with at(), so one that is not open
 * throws std::out_of_range. A search keeps its matches in found_, so starting another discards the
 * one before.
 */
#include "host/files/LinuxFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/files/HostPath.h"
#include "host/files/HostRead.h"
#include "host/tty/OwnTerminal.h"
#include "names/AsciiCase.h"
#include "names/ShortNamePattern.h"

namespace leafturn::host {

namespace {

// The attribute byte from the directory's own record of the entry; only an entry whose record
// tells no type, or a symbolic link, is looked at.
std::uint8_t attributesOf(const HostDirectory& reading, const std::string& hostName) {
  std::uint8_t hidden = hostName.front() == '.' ? DirectoryEntry::kHidden : 0;
  switch (reading.typeOf(hostName)) {
    case DT_DIR:
      return hidden | DirectoryEntry::kDirectory;
    case DT_REG:
    case DT_UNKNOWN:  // gone, or a link that leads nowhere
      return hidden | DirectoryEntry::kArchive;
    default:
      return hidden | DirectoryEntry::kSystem;
  }
}

// The reported entries of a host directory, sorted by 8.3 name, "." and ".." first below the
// root.
std::vector<DirectoryEntry> listedEntries(const std::string& directory,
                                          const ShortNames& shortNames,
                                          const HostDirectory& reading) {
  std::vector<DirectoryEntry> entries;
  for (const NamedEntry& named : shortNames.entries()) {
    std::uint8_t attributes = attributesOf(reading, named.hostName);
    if ((attributes & DirectoryEntry::kNeverReported) == 0) {
      entries.push_back({named.shortName, attributes});
    }
  }
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  // These go in after the sort because a name starting with an exclamation mark or a hash sign
  // would sort before a dot.
  if (directory != "/") {
    entries.insert(entries.begin(),
                   {{".", DirectoryEntry::kDirectory}, {"..", DirectoryEntry::kDirectory}});
  }
  return entries;
}

HostResult<FileHandle> openResolved(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return HostResult<FileHandle>::failed(hostErrorOf(errno));
  struct stat info;
  // On Linux a directory opens read-only without an error, so it is refused here, on the
  // descriptor itself rather than by a second look at the path.
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return HostResult<FileHandle>::failed(HostError::AccessRefused);
  }
  // Opened without waiting (a FIFO with no writer would block); reads wait as usual.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return {fd, std::nullopt};
}

}  // namespace

// Each close erases its stream, so the loop takes the first one again until none is left; an
// iterator held across close would be invalid.
LinuxFileSystem::~LinuxFileSystem() {
  while (!streams_.empty()) close(streams_.begin()->first);
}

std::optional<std::string> LinuxFileSystem::currentDirectory(int drive) {
  if (drive != kDriveNumber) return std::nullopt;
  return names_.currentDirectory();
}

HostResult<FileHandle> LinuxFileSystem::openForReading(std::string_view fullName) {
  HostResult<ParentAndName> parent = names_.resolveParent(fullName);
  if (parent.error) return HostResult<FileHandle>::failed(*parent.error);
  // A name ending in a separator, such as C:\DOCS\, has an empty last component and gets the same
  // refusal as a directory.
  if (parent.value.name.empty()) return HostResult<FileHandle>::failed(HostError::AccessRefused);
  HostResult<std::string> path = names_.resolveComponent(parent.value.directory, parent.value.name);
  if (path.error) return HostResult<FileHandle>::failed(*path.error);
  if (isOwnTerminal(path.value)) return HostResult<FileHandle>::failed(HostError::UnknownUnit);

  HostResult<FileHandle> opened = openResolved(path.value);
  if (!opened.error) {
    struct stat info;
    fstat(opened.value, &info);
    // A regular file never keeps a reader waiting. For the rest, non-blocking mode is set again
    // after openResolved cleared it, so that an idle source answers EAGAIN and wait_ does the
    // waiting instead of read.
    const bool waited = wait_ != nullptr && !S_ISREG(info.st_mode);
    if (waited) fcntl(opened.value, F_SETFL, fcntl(opened.value, F_GETFL) | O_NONBLOCK);
    streams_.insert_or_assign(opened.value, Stream{S_ISREG(info.st_mode),
                                                   S_ISCHR(info.st_mode),
                                                   waited,
                                                   {opened.value, RawMode::Form::Bytes}});
  }
  return opened;
}

bool LinuxFileSystem::isCharacterDevice(FileHandle file) {
  return streams_.at(file).device;
}

void LinuxFileSystem::enterRawMode(FileHandle file) {
  streams_.at(file).mode.enter();
}

// Waits by trying to read one byte. The outcome, be it a byte, end of file or an error, is kept in
// stream.first for the next read, and until that read takes it further calls return true without
// consuming more. False means that wait_ ended the wait without data.
bool LinuxFileSystem::waitForData(FileHandle file) {
  Stream& stream = streams_.at(file);
  if (!stream.waited || stream.first) return true;
  while (true) {
    std::uint8_t byte = 0;
    const ssize_t got = ::read(file, &byte, 1);
    if (got >= 0 || (errno != EAGAIN && errno != EINTR)) {
      stream.first = FirstByte{got, errno, byte};
      return true;
    }
    if (!wait_->waitForData(file)) return false;
  }
}

// The byte that ended the wait, then whatever else is there at once.
HostResult<std::size_t> LinuxFileSystem::readWaited(Stream& stream, FileHandle file,
                                                    std::span<std::uint8_t> buffer) {
  // A read with no wait before it finds nothing kept and fails as EAGAIN rather than blocking.
  const FirstByte first = stream.first.value_or(FirstByte{-1, EAGAIN});
  stream.first.reset();
  if (first.got < 0) return HostResult<std::size_t>::failed(hostErrorOf(first.error));
  if (first.got == 0 || buffer.empty()) return {0, std::nullopt};
  buffer[0] = first.byte;
  const ssize_t more = ::read(file, buffer.data() + 1, buffer.size() - 1);
  // With the first byte held and 5 more read, the result is 6; if the second read fails or finds
  // nothing, the held byte still counts as 1.
  return {more > 0 ? 1 + static_cast<std::size_t>(more) : 1, std::nullopt};
}

// The returned bytes lie in the stream's own buffer, so they last only until the next read or the
// close of the same handle. A request above kMaxRead is cut to it.
HostResult<std::span<const std::uint8_t>> LinuxFileSystem::read(FileHandle file, std::size_t most) {
  Stream& stream = streams_.at(file);
  if (!stream.buffer) {
    stream.buffer =
        spare_ ? std::move(spare_) : std::make_unique_for_overwrite<std::uint8_t[]>(kMaxRead);
  }
  const std::span<std::uint8_t> buffer(stream.buffer.get(), std::min(most, kMaxRead));
  const HostResult<std::size_t> got = readInto(stream, file, buffer);
  if (got.error) return HostResult<std::span<const std::uint8_t>>::failed(*got.error);
  return {buffer.first(got.value), std::nullopt};
}

HostResult<std::size_t> LinuxFileSystem::readInto(Stream& stream, FileHandle file,
                                                  std::span<std::uint8_t> buffer) {
  // This test comes first because a waited stream may also be a device, and a plain read would
  // miss the byte already taken.
  if (stream.waited) return readWaited(stream, file, buffer);
  if (stream.device) {
    ssize_t got = readRetrying(file, buffer.data(), buffer.size());
    if (got < 0) return HostResult<std::size_t>::failed(hostErrorOf(errno));
    return {static_cast<std::size_t>(got), std::nullopt};
  }
  return readDiskFile(file, buffer);
}

std::optional<HostError> LinuxFileSystem::close(FileHandle file) {
  auto found = streams_.find(file);
  if (found == streams_.end()) return std::nullopt;
  // The mode is restored through this descriptor, so it must happen before the descriptor is
  // closed.
  found->second.mode.restore();
  if (found->second.buffer) spare_ = std::move(found->second.buffer);
  streams_.erase(found);
  if (::close(file) != 0 && errno == EIO) return HostError::DeviceError;
  return std::nullopt;
}

HostResult<std::optional<DirectoryEntry>> LinuxFileSystem::findFirst(std::string_view pattern) {
  // Emptied before anything can fail, so that findNext after a failed search does not return
  // matches of an earlier pattern.
  found_.clear();
  nextFound_ = 0;
  HostResult<ParentAndName> parent = names_.resolveParent(pattern);
  // A missing directory counts as no match, not as an error.
  if (parent.error == HostError::PathMissing) return {};
  if (parent.error) return HostResult<std::optional<DirectoryEntry>>::failed(*parent.error);
  const std::string& directory = parent.value.directory;
  std::optional<HostDirectory> reading;
  const ShortNames* names = names_.readDirectory(directory, &reading);
  if (!names) {
    HostError error = hostErrorOf(errno);
    if (error == HostError::NotFound || error == HostError::PathMissing) return {};
    return HostResult<std::optional<DirectoryEntry>>::failed(error);
  }
  std::string wanted = upperCased(parent.value.name);
  for (DirectoryEntry& entry : listedEntries(directory, *names, *reading)) {
    if (matchesShortName(entry.name, wanted)) found_.push_back(std::move(entry));
  }
  return findNext();
}

HostResult<std::optional<DirectoryEntry>> LinuxFileSystem::findNext() {
  if (nextFound_ == found_.size()) return {};
  return {found_[nextFound_++], std::nullopt};
}

HostResult<FreeSpace> LinuxFileSystem::freeSpace(int drive) {
  if (drive != kDriveNumber) return HostResult<FreeSpace>::failed(HostError::UnknownUnit);
  struct statvfs info;
  if (statvfs("/", &info) != 0) return HostResult<FreeSpace>::failed(hostErrorOf(errno));
  // Free bytes are the product of the three figures: 1000 available blocks of 4096 bytes give
  // 4096000.
  return {FreeSpace{info.f_bavail, 1, info.f_frsize}, std::nullopt};
}

}  // namespace leafturn::host
