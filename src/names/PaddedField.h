#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace leafturn {

// One fixed-width field of an 8.3 name: `text` cut to `width` bytes, or filled with blanks up
// to it.
inline std::string paddedField(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

}  // namespace leafturn
