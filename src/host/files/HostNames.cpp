#include "host/files/HostNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "host/files/HostPath.h"
#include "names/AsciiCase.h"

namespace leafturn::host {

namespace {

bool sameEntry(const std::string& a, const std::string& b) {
  struct stat first;
  struct stat second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// A directory that cannot be listed is refused; one that is gone holds nothing.
HostError listingRefusal(int error) {
  HostError refusal = hostErrorOf(error);
  return refusal == HostError::PathMissing ? HostError::NotFound : refusal;
}

}  // namespace

std::optional<std::string> HostNames::currentDirectory() {
  const CurrentFolder* current = currentFolder();
  if (!current) return std::nullopt;
  std::string shownPath;
  for (const std::string& name : current->shown) {
    if (!shownPath.empty()) shownPath += '\\';
    shownPath += name;
  }
  return shownPath;
}

// The shown path is worked out once for each working directory; its names stay fixed anyway.
const HostNames::CurrentFolder* HostNames::currentFolder() {
  char buffer[PATH_MAX];
  if (!getcwd(buffer, sizeof buffer) || buffer[0] != '/') return nullptr;
  if (current_ && current_->realPath == buffer) return &*current_;
  CurrentFolder current{buffer, {}, {}};
  std::string directory = "/";
  std::string_view rest = current.realPath;
  while (!rest.empty()) {
    rest.remove_prefix(1);
    std::string name(rest.substr(0, rest.find('/')));
    rest.remove_prefix(name.size());
    if (name.empty()) continue;
    current.shown.push_back(shownNameIn(directory, name));
    directory = joinedPath(directory, name);
    current.ancestors.push_back(directory);
  }
  current_ = std::move(current);
  return &*current_;
}

// A directory that cannot be listed still shows its entry's name: the 8.3 form when it fits,
// else an alias numbered from 1 among the names given there so far.
std::string HostNames::shownNameIn(const std::string& directory, const std::string& hostName) {
  ShortNames scratch;
  ShortNames* folder = folderOf(directory);
  if (!folder) folder = &scratch;
  if (std::optional<std::string> known = folder->shortNameOf(hostName)) return *known;
  // An upper-case 8.3 name sorts before every name of its other cases, so it is plain.
  bool plain = fitsShortName(hostName) && upperCased(hostName) == hostName;
  if (!plain) {
    if (std::optional<HostDirectory> reading = HostDirectory::read(directory)) {
      folder->update(reading->names());
    }
  }
  folder->fix(hostName);
  return *folder->shortNameOf(hostName);
}

ShortNames* HostNames::folderOf(const std::string& directory) {
  struct stat info;
  if (stat(directory.c_str(), &info) != 0) return nullptr;
  return &folders_[{info.st_dev, info.st_ino}];
}

const ShortNames* HostNames::readDirectory(const std::string& directory,
                                           std::optional<HostDirectory>* kept) {
  ShortNames* folder = folderOf(directory);
  if (!folder) return nullptr;
  std::optional<HostDirectory> reading = HostDirectory::read(directory);
  if (!reading) return nullptr;
  folder->update(reading->names());
  if (kept != nullptr) *kept = std::move(reading);
  return folder;
}

HostResult<ParentAndName> HostNames::resolveParent(std::string_view fullName) {
  std::optional<std::vector<std::string>> components = nameComponents(fullName);
  if (!components) return HostResult<ParentAndName>::failed(HostError::UnknownUnit);
  std::string name = components->back();
  components->pop_back();
  auto [path, next] = startOf(*components);
  for (; next < components->size(); ++next) {
    HostResult<std::string> found = resolveComponent(path, (*components)[next]);
    if (found.error) {
      bool missing = *found.error == HostError::NotFound;
      return HostResult<ParentAndName>::failed(missing ? HostError::PathMissing : *found.error);
    }
    struct stat info;
    if (stat(found.value.c_str(), &info) != 0) {
      HostError error = hostErrorOf(errno);
      bool missing = error == HostError::NotFound || error == HostError::PathMissing;
      return HostResult<ParentAndName>::failed(missing ? HostError::PathMissing : error);
    }
    if (!S_ISDIR(info.st_mode)) return HostResult<ParentAndName>::failed(HostError::PathMissing);
    path = std::move(found.value);
  }
  return {{path, name}, std::nullopt};
}

// The real directory the leading components lead to by the current directory's shown path, and
// how many components that took.
std::pair<std::string, std::size_t> HostNames::startOf(const std::vector<std::string>& components) {
  const CurrentFolder* current = currentFolder();
  std::string path = "/";
  std::size_t depth = 0;
  if (!current) return {path, depth};
  while (depth < components.size() && depth < current->shown.size() &&
         entersAncestor(*current, depth, components[depth])) {
    path = current->ancestors[depth++];
  }
  return {path, depth};
}

// A component typed as shown names the current directory's folder; typed in another case, its
// exact spelling may name another entry, which then comes first.
bool HostNames::entersAncestor(const CurrentFolder& current, std::size_t depth,
                               const std::string& typed) {
  const std::string& shown = current.shown[depth];
  if (upperCased(typed) != shown) return false;
  if (typed == shown) return true;
  const std::string& ancestor = current.ancestors[depth];
  std::string parent = depth == 0 ? "/" : current.ancestors[depth - 1];
  for (const std::string& spelling : {typed, shown}) {
    std::string path = joinedPath(parent, spelling);
    if (entryMayExist(path)) return sameEntry(path, ancestor);
  }
  return true;
}

HostResult<std::string> HostNames::resolveComponent(const std::string& directory,
                                                    const std::string& typed) {
  std::string exact = joinedPath(directory, typed);
  if (entryMayExist(exact)) return {exact, std::nullopt};
  std::string upper = upperCased(typed);
  if (upper != typed) {
    std::string path = joinedPath(directory, upper);
    if (entryMayExist(path)) return {path, std::nullopt};
  }
  const ShortNames* names = readDirectory(directory);
  if (!names) return HostResult<std::string>::failed(listingRefusal(errno));
  std::optional<std::string> host = names->hostNameOf(upper);
  if (!host) return HostResult<std::string>::failed(HostError::NotFound);
  return {joinedPath(directory, *host), std::nullopt};
}

}  // namespace leafturn::host
