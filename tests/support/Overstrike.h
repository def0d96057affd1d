#pragma once

#include <string>

namespace leafturn::testing {

// Text as a formatter writes it for a printer (a man page with MAN_KEEP_FORMATTING): a bold
// letter struck twice, an underlined one struck over an underscore, each by a backspace.

inline std::string overstruckBold(const std::string& word) {
  std::string out;
  for (const char c : word) out += std::string{c, '\b', c};
  return out;
}

inline std::string overstruckUnderlined(const std::string& word) {
  std::string out;
  for (const char c : word) out += std::string{'_', '\b', c};
  return out;
}

}  // namespace leafturn::testing
