#pragma once

#include <string>
#include <string_view>

#include "devices/HostFileSystem.h"
#include "names/NameBytes.h"

namespace leafturn {

// The full name of a file or pattern: drive letter, ":", separator, components.
struct QualifiedPath {
  static constexpr std::size_t kMaxLength = 128;

  std::string text;
  // The same name with its letters as typed (text is its upper-case form), for the host to
  // find the name it was given.
  std::string typedText;
  int drive = 0;  // letter code minus 64: A is 1
  bool lastComponentEmpty = false;
  bool hasWildcards = false;

  // The same qualified name, however its letters were typed.
  bool operator==(const QualifiedPath& other) const {
    return text == other.text && drive == other.drive &&
           lastComponentEmpty == other.lastComponentEmpty && hasWildcards == other.hasWildcards;
  }
};

// Qualifies a typed name: supplies the current drive and its current directory, upper-cases,
// resolves "." and "..", places the dot before a ninth name byte and refuses bad bytes.
// Fault 64 for a bad name, 68 when the drive's current directory cannot be obtained.
QualifiedPath qualifyPath(std::string_view typed, HostFileSystem& host);

}  // namespace leafturn
