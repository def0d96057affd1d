#pragma once

#include <string>
#include <string_view>

namespace leafturn::testing {

// Printer bytes of the items a pass sends.
inline std::string printed(std::string_view text) {
  return std::string(text) + "\r\n";
}
inline const std::string kEmptyLine = "\r\n";
inline const std::string kFormFeedLine = "\f\r\n";
// The page-number lines: 27 blanks put the digits at column 30, 28 blanks at column 44.
inline std::string number27(int n) {
  return std::string(29, ' ') + std::to_string(n) + " \r\n";
}
inline std::string number28(int n) {
  return std::string(43, ' ') + std::to_string(n) + " \r\n";
}

// Lines L1 to Ln of a text file, each ended by CR LF.
inline std::string textLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "L" + std::to_string(i) + "\r\n";
  return text;
}

// The printer bytes of lines L`first` to L`last`.
inline std::string printedLines(int first, int last) {
  std::string bytes;
  for (int i = first; i <= last; ++i) bytes += printed("L" + std::to_string(i));
  return bytes;
}

}  // namespace leafturn::testing
