#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/HostError.h"

namespace leafturn::host {

// A host path such as "/home/ann", reached from a qualified name or a directory of the host.

// The components of a full name after "C:", case kept, empty ones (doubled separators) left
// out except the last; nothing when the name is not on drive C:.
std::optional<std::vector<std::string>> nameComponents(std::string_view fullName);

// True when the path names an entry, or when looking it up is refused for another reason than
// its absence (a folder the user may not enter), so that opening it tells the refusal.
bool entryMayExist(const std::string& path);

// Joins a directory and a name with one "/".
std::string joinedPath(const std::string& directory, const std::string& name);

// The refusal or condition an errno of the host stands for.
HostError hostErrorOf(int error);

}  // namespace leafturn::host
