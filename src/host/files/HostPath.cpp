/*
 * Small helpers for turning typed names into host paths: splitting a name on drive C: into
 * components, joining them to a directory, testing for an entry and translating errno values.
 */
#include "host/files/HostPath.h"

#include <sys/stat.h>

#include <cerrno>

namespace leafturn::host {

std::optional<std::vector<std::string>> nameComponents(std::string_view fullName) {
  if (fullName.size() < 2 || fullName[1] != ':' || (fullName[0] != 'C' && fullName[0] != 'c')) {
    return std::nullopt;
  }
  std::vector<std::string> components;
  std::string current;
  for (char c : fullName.substr(2)) {
    if (c == '\\' || c == '/') {
      if (!current.empty()) components.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // The last component is added even when empty, so the list always has one for callers to take
  // with back(): "C:\HOME\" gives "HOME" and "".
  components.push_back(current);
  return components;
}

bool entryMayExist(const std::string& path) {
  struct stat info;
  // lstat does not follow a link, so a dangling one still counts as an entry.
  return lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

std::string joinedPath(const std::string& directory, const std::string& name) {
  // The root already ends in "/", so "/" and "home" give "/home". The directory must not be empty.
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

HostError hostErrorOf(int error) {
  switch (error) {
    case ENOTDIR:
      return HostError::PathMissing;
    case EISDIR:
    case EACCES:
    case EPERM:
      return HostError::AccessRefused;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
      return HostError::LockConflict;
    case EIO:
      return HostError::DeviceError;
    case ENOMEDIUM:
      return HostError::NotReady;
    case EMEDIUMTYPE:
      return HostError::UnknownMedium;
    case ENXIO:
    case ENODEV:
      return HostError::UnknownUnit;
    default:
      return HostError::NotFound;
  }
}

}  // namespace leafturn::host
