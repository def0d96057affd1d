#pragma once

#include <string_view>

namespace leafturn {

// The 8.3 wildcard rule of a directory search: name and pattern are split at their first "."
// into an 8-byte name field and a 3-byte extension field, padded with blanks; "?" agrees with
// any byte, blank included, and "*" turns the rest of its field into "?".
bool matchesShortName(std::string_view name, std::string_view pattern);

}  // namespace leafturn
