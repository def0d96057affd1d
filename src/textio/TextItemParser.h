#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace leafturn {

// Reads the whole entry as one text item: leading blanks skipped, either a quoted text (blanks
// and commas belong to it) or the bytes up to a comma without their trailing blanks. Empty when
// anything but blanks follows the item, a comma in particular.
std::optional<std::string> parseTextItem(std::string_view entry);

}  // namespace leafturn
