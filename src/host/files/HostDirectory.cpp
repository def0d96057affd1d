/*
 * Takes one sorted snapshot of a directory's entries and keeps a descriptor open for later type
 * lookups. read() fills the snapshot through a second descriptor, and typeOf() answers from it
 * where it can, otherwise asking the file system relative to the kept descriptor. The object owns
 * that descriptor and can be moved but not copied.
 */
#include "host/files/HostDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace leafturn::host {

namespace {

// Translates a stat mode into the DT_ values that directory records use, so callers of typeOf()
// see one set of constants whichever way the type was found.
unsigned char typeOfMode(mode_t mode) {
  if (S_ISDIR(mode)) return DT_DIR;
  if (S_ISREG(mode)) return DT_REG;
  if (S_ISCHR(mode)) return DT_CHR;
  if (S_ISBLK(mode)) return DT_BLK;
  if (S_ISFIFO(mode)) return DT_FIFO;
  if (S_ISSOCK(mode)) return DT_SOCK;
  return DT_UNKNOWN;
}

}  // namespace

std::optional<HostDirectory> HostDirectory::read(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // The stream reads through its own descriptor, so that this one stays for the lookups.
  const int streamFd = ::dup(fd);
  DIR* stream = streamFd < 0 ? nullptr : fdopendir(streamFd);
  if (stream == nullptr) {
    // fdopendir takes over the descriptor only when it succeeds, so after a failure it still has
    // to be closed here. On success closedir closes it.
    if (streamFd >= 0) ::close(streamFd);
    ::close(fd);
    return std::nullopt;
  }
  std::vector<Entry> entries;
  while (dirent* record = readdir(stream)) {
    std::string_view name = record->d_name;
    if (name != "." && name != "..") entries.push_back({std::string(name), record->d_type});
  }
  closedir(stream);
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return HostDirectory(fd, std::move(entries));
}

HostDirectory::HostDirectory(HostDirectory&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), entries_(std::move(other.entries_)) {}

HostDirectory& HostDirectory::operator=(HostDirectory&& other) noexcept {
  // The swap hands this object's old descriptor to the source, whose destructor closes it later;
  // assigning an object to itself changes nothing.
  std::swap(fd_, other.fd_);
  std::swap(entries_, other.entries_);
  return *this;
}

HostDirectory::~HostDirectory() {
  if (fd_ >= 0) ::close(fd_);
}

std::vector<std::string> HostDirectory::names() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const Entry& entry : entries_) names.push_back(entry.name);
  return names;
}

unsigned char HostDirectory::typeOf(const std::string& name) const {
  // The binary search relies on the order set up in read(). Links, records without a type and
  // names absent from the snapshot all go on to fstatat, whose zero flags make it follow links; a
  // dangling link therefore gives DT_UNKNOWN.
  auto found = std::lower_bound(
      entries_.begin(), entries_.end(), name,
      [](const Entry& entry, const std::string& wanted) { return entry.name < wanted; });
  if (found != entries_.end() && found->name == name && found->type != DT_UNKNOWN &&
      found->type != DT_LNK) {
    return found->type;
  }
  struct stat info;
  if (fstatat(fd_, name.c_str(), &info, 0) != 0) return DT_UNKNOWN;
  return typeOfMode(info.st_mode);
}

}  // namespace leafturn::host
