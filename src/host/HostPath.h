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

// The components of a qualified name after "C:", empty ones (doubled separators) left out;
// nothing when the name is not on drive C:.
std::optional<std::vector<std::string>> qualifiedComponents(std::string_view fullName);

// The names in a host directory, "." and ".." left out; nothing when it cannot be read.
std::optional<std::vector<std::string>> hostDirectoryNames(const std::string& directory);

// The host path of `component` inside `directory`: the exact name (also when the directory
// refuses the look-up), a case-insensitive match or an alias; nothing when none is there.
std::optional<std::string> resolveComponent(const std::string& directory,
                                            const std::string& component);

// Resolves components that must all be directories.
HostResult<std::string> resolveDirectory(const std::vector<std::string>& components);

// "/home/ann/Documents" as "HOME\ANN\DOCUME~1"; nothing when a name cannot be found.
std::optional<std::string> shortPathOf(const std::string& hostPath);

// Joins a directory and a name with one "/".
std::string joinedPath(const std::string& directory, const std::string& name);

// The refusal or condition an errno of the host stands for.
HostError hostErrorOf(int error);

}  // namespace leafturn::host
