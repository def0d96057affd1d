#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "textio/HostError.h"
#include "textio/HostResult.h"

namespace leafturn::host {

// A host path such as "/home/ann", reached from a qualified name or a directory of the host.
// These helpers find host names behind typed 8.3 components and the 8.3 names of host paths.

// The names in a host directory, "." and ".." left out; nothing when it cannot be read.
std::optional<std::vector<std::string>> hostDirectoryNames(const std::string& directory);

// The host path of `component` inside `directory`: the exact name (also when the directory
// refuses the look-up), a case-insensitive match or an alias; nothing when none is there.
std::optional<std::string> resolveComponent(const std::string& directory,
                                            const std::string& component);

// A qualified name as the host directory its path leads to and its last component, as typed.
struct ParentAndName {
  std::string directory;
  std::string name;
};

// Resolves all but the last component of a qualified name, which must all be directories;
// UnknownUnit off drive C:.
HostResult<ParentAndName> resolveParent(std::string_view fullName);

// "/home/ann/Documents" as "HOME\ANN\DOCUME~1"; nothing when a name cannot be found.
std::optional<std::string> shortPathOf(const std::string& hostPath);

// Joins a directory and a name with one "/".
std::string joinedPath(const std::string& directory, const std::string& name);

// The refusal or condition an errno of the host stands for.
HostError hostErrorOf(int error);

}  // namespace leafturn::host
