#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace leafturn::testing {

// A description made into a test name, which may hold only letters, digits and '_': every other
// character ends a word, and each word starts with a capital ("drive's device error" gives
// DrivesDeviceError). A description with none of those is named "_".
inline std::string caseName(std::string_view description) {
  std::string name;
  bool wordStart = true;
  for (char c : description) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\'') continue;  // "drive's" is one word
    if (byte >= 0x80 || !std::isalnum(byte)) {
      wordStart = true;
      continue;
    }
    name += wordStart ? static_cast<char>(std::toupper(byte)) : c;
    wordStart = false;
  }
  return name.empty() ? "_" : name;
}

// Names the cases of a parameterised test after their `name` field, so that the test list and a
// failure say which case it is:
//   INSTANTIATE_TEST_SUITE_P(Table, CursorMove, ::testing::ValuesIn(kCases), CaseNamed());
struct CaseNamed {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return caseName(info.param.name);
  }
};

}  // namespace leafturn::testing
