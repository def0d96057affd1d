/*
 * Translates between names on drive C: and host paths under the root directory. resolveParent cuts
 * a qualified name into components, and resolveDirectory walks all but the last from "/" down,
 * trying at each level the exact host name first and a short name second. shortPathOf goes the
 * other way, listing each directory on the path to find the short name of the next entry.
 * hostErrorOf turns errno values into the errors the walk reports.
 */
#include "host/HostPath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "host/ShortNames.h"

namespace leafturn::host {

namespace {

// The components of a qualified name after "C:", empty ones (doubled separators) left out;
// nothing when the name is not on drive C:.
std::optional<std::vector<std::string>> qualifiedComponents(std::string_view fullName) {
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
  components.push_back(current);
  return components;
}

}  // namespace

std::optional<std::vector<std::string>> hostDirectoryNames(const std::string& directory) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.c_str()), closedir);
  if (!dir) return std::nullopt;
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir.get())) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return names;
}

std::string joinedPath(const std::string& directory, const std::string& name) {
  // directory must not be empty, as back() needs a character. The test keeps the root from
  // doubling its slash: "/" and "home" give "/home".
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

std::optional<std::string> resolveComponent(const std::string& directory,
                                            const std::string& component) {
  // lstat does not follow links, so a link whose target is missing still counts as an exact match.
  struct stat info;
  std::string exact = joinedPath(directory, component);
  // A name that cannot be looked up at all (a folder the user may not enter) is handed on, so
  // that opening it tells the refusal instead of a missing file.
  if (lstat(exact.c_str(), &info) == 0 || errno != ENOENT) return exact;
  // Reached only after ENOENT: the component may still be the short name of an entry here.
  std::optional<std::vector<std::string>> names = hostDirectoryNames(directory);
  if (!names) return std::nullopt;
  std::optional<std::string> host = ShortNames(std::move(*names)).hostNameOf(component);
  if (!host) return std::nullopt;
  return joinedPath(directory, *host);
}

namespace {

// Resolves components that must all be directories.
HostResult<std::string> resolveDirectory(const std::vector<std::string>& components) {
  std::string path = "/";
  for (const std::string& component : components) {
    std::optional<std::string> next = resolveComponent(path, component);
    if (!next) return HostResult<std::string>::failed(HostError::PathMissing);
    struct stat info;
    if (stat(next->c_str(), &info) != 0) {
      HostError error = hostErrorOf(errno);
      // hostErrorOf gives NotFound for ENOENT, but a directory missing on the way is reported as a
      // missing path; refusals and device errors pass unchanged.
      bool missing = error == HostError::NotFound || error == HostError::PathMissing;
      return HostResult<std::string>::failed(missing ? HostError::PathMissing : error);
    }
    if (!S_ISDIR(info.st_mode)) return HostResult<std::string>::failed(HostError::PathMissing);
    path = *next;
  }
  return {path, std::nullopt};
}

}  // namespace

// The last name is returned as given, without a lookup, so it need not exist.
HostResult<ParentAndName> resolveParent(std::string_view fullName) {
  std::optional<std::vector<std::string>> components = qualifiedComponents(fullName);
  if (!components) return HostResult<ParentAndName>::failed(HostError::UnknownUnit);
  std::string name = components->back();
  components->pop_back();
  HostResult<std::string> directory = resolveDirectory(*components);
  if (directory.error) return HostResult<ParentAndName>::failed(*directory.error);
  return {{directory.value, name}, std::nullopt};
}

// hostPath must be absolute, since the scan starts after its leading slash. The root gives an
// empty string, and one name without a short form makes the whole result nullopt.
std::optional<std::string> shortPathOf(const std::string& hostPath) {
  std::string shortPath;
  std::string directory = "/";
  std::size_t start = 1;
  while (start < hostPath.size()) {
    std::size_t end = hostPath.find('/', start);
    if (end == std::string::npos) end = hostPath.size();
    std::string name = hostPath.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    std::optional<std::vector<std::string>> names = hostDirectoryNames(directory);
    if (!names) return std::nullopt;
    std::optional<std::string> shortName = ShortNames(std::move(*names)).shortNameOf(name);
    if (!shortName) return std::nullopt;
    if (!shortPath.empty()) shortPath += '\\';
    shortPath += *shortName;
    directory = joinedPath(directory, name);
  }
  return shortPath;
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
      // ENOENT lands here, along with every errno not named above.
      return HostError::NotFound;
  }
}

}  // namespace leafturn::host
