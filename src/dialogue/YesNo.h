#pragma once

#include <string_view>

namespace leafturn {

// Answers are compared whole and case-sensitively: "yes" or "YY" is neither a yes nor a no.
inline bool isYes(std::string_view answer) {
  return answer == "Y" || answer == "y";
}
inline bool isNo(std::string_view answer) {
  return answer == "N" || answer == "n";
}

}  // namespace leafturn
