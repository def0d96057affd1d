#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devices/HostResult.h"
#include "host/files/HostDirectory.h"
#include "names/ShortNames.h"

namespace leafturn::host {

// A full name as the host directory its path leads to and its last component, as typed.
struct ParentAndName {
  std::string directory;
  std::string name;
};

// The names of the host tree for one run: the fixed 8.3 names of every directory met, the
// current directory's shown 8.3 path and its real path, and the host path behind a typed name.
// A directory is read only where a name cannot be found by its exact spelling.
class HostNames {
 public:
  // "HOME\ANN\DOCUME~1" for the working directory, empty for the root; nothing when the
  // working directory cannot be obtained.
  std::optional<std::string> currentDirectory();

  // Resolves all but the last component of a full name (letters as typed), which must all be
  // directories; UnknownUnit off drive C:. A leading part that is the current directory's shown
  // path leads to its real path without a look at the directories above it.
  HostResult<ParentAndName> resolveParent(std::string_view fullName);

  // The host path of a typed component inside `directory`: its exact spelling, its exact upper
  // case form, a case-insensitive match, then an 8.3 name given in this run. NotFound when none
  // is there; AccessRefused when only a listing could tell and the directory refuses it.
  HostResult<std::string> resolveComponent(const std::string& directory, const std::string& typed);

  // Reads the directory now, giving new names their 8.3 names, and hands the reading to `kept`
  // when given, for a caller that needs the entries' types too; nothing (errno set) when it
  // cannot be read.
  const ShortNames* readDirectory(const std::string& directory,
                                  std::optional<HostDirectory>* kept = nullptr);

 private:
  // The working directory: for each depth its real path and its shown 8.3 name.
  struct CurrentFolder {
    std::string realPath;
    std::vector<std::string> ancestors;
    std::vector<std::string> shown;
  };

  const CurrentFolder* currentFolder();
  std::pair<std::string, std::size_t> startOf(const std::vector<std::string>& components);
  static bool entersAncestor(const CurrentFolder& current, std::size_t depth,
                             const std::string& typed);
  std::string shownNameIn(const std::string& directory, const std::string& hostName);
  ShortNames* folderOf(const std::string& directory);

  // Keyed by device and inode, so that every way into a directory finds the same names.
  std::map<std::pair<dev_t, ino_t>, ShortNames> folders_;
  std::optional<CurrentFolder> current_;
};

}  // namespace leafturn::host
