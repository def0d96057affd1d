#pragma once

#include <string>
#include <string_view>

namespace leafturn {

// The letters a to z in upper case, every other byte as it is: names are code page 437 bytes,
// and only the ASCII letters have a case here.
constexpr char upperCased(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string upperCased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = upperCased(c);
  return upper;
}

}  // namespace leafturn
