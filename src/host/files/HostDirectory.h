#pragma once

#include <optional>
#include <string>
#include <vector>

namespace leafturn::host {

// One reading of a host directory: its names ("." and ".." left out), sorted, each with the
// type its directory record gives, and the directory kept open, on which the type of an entry
// is looked up where the record does not tell it.
class HostDirectory {
 public:
  // Nothing (errno set) when the directory cannot be read.
  static std::optional<HostDirectory> read(const std::string& path);

  HostDirectory(HostDirectory&& other) noexcept;
  HostDirectory& operator=(HostDirectory&& other) noexcept;
  HostDirectory(const HostDirectory&) = delete;
  HostDirectory& operator=(const HostDirectory&) = delete;
  ~HostDirectory();

  std::vector<std::string> names() const;
  // The type of what the entry `name` leads to, a symbolic link followed: its record's own type,
  // else one look at the entry through the open directory; DT_UNKNOWN when that look fails.
  unsigned char typeOf(const std::string& name) const;

 private:
  struct Entry {
    std::string name;
    unsigned char type;  // DT_DIR, DT_REG ... as the record has it; DT_UNKNOWN when it has none
  };

  HostDirectory(int fd, std::vector<Entry> entries) : fd_(fd), entries_(std::move(entries)) {}

  int fd_;
  std::vector<Entry> entries_;
};

}  // namespace leafturn::host
