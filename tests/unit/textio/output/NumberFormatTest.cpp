#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RecordingChannel.h"
#include "support/CaseName.h"
#include "textio/NumberFormat.h"

namespace leafturn {
namespace {

struct NumberCase {
  double value;
  const char* written;  // by printItem, trailing blank included
};

void PrintTo(const NumberCase& c, std::ostream* out) {
  *out << '"' << c.written << '"';
}

class NumberItem : public ::testing::TestWithParam<NumberCase> {};

// Each case is named after its written form: "-.5 " is MinusPoint5 and " 1D+16 " is
// 1DPlus16.
std::string writtenName(const ::testing::TestParamInfo<NumberCase>& info) {
  std::string words;
  for (char c : std::string(info.param.written)) {
    if (c == '-') {
      words += " minus ";
    } else if (c == '+') {
      words += " plus ";
    } else if (c == '.') {
      words += " point ";
    } else {
      words += c;
    }
  }
  return testing::caseName(words);
}

TEST_P(NumberItem, WritesSignDigitsAndOneBlank) {
  testing::RecordingChannel channel(80);
  channel.printItem(GetParam().value, ItemSeparator::Adjacent);
  EXPECT_EQ(channel.lines.at(0), GetParam().written);
  EXPECT_EQ(formatNumber(GetParam().value) + " ", GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, NumberItem,
    ::testing::Values(
        NumberCase{.value = 60, .written = " 60 "}, NumberCase{.value = 1, .written = " 1 "},
        NumberCase{.value = 2.5, .written = " 2.5 "}, NumberCase{.value = -0.5, .written = "-.5 "},
        NumberCase{.value = 0, .written = " 0 "},
        NumberCase{.value = 1.0 / 3, .written = " .3333333333333333 "},
        NumberCase{.value = 0.05, .written = " .05 "},
        NumberCase{.value = 12345.678, .written = " 12345.678 "},
        NumberCase{.value = 1e15, .written = " 1000000000000000 "},
        NumberCase{.value = 1e16, .written = " 1D+16 "},
        NumberCase{.value = 1e20, .written = " 1D+20 "},
        NumberCase{.value = 1e100, .written = " 1D+100 "},
        NumberCase{.value = 1e-16, .written = " .0000000000000001 "},
        NumberCase{.value = 1e-17, .written = " 1D-17 "},
        NumberCase{.value = 1.25e-15, .written = " 1.25D-15 "},
        NumberCase{.value = 0.01234567890123456, .written = " 1.234567890123456D-02 "}),
    writtenName);

// Rounding is done on the double's exact binary value, a half upwards.
INSTANTIATE_TEST_SUITE_P(
    Rounding, NumberItem,
    ::testing::Values(
        // An exact tie rounds up, not to even; the sign does not change that.
        NumberCase{.value = 1234567890123456.5, .written = " 1234567890123457 "},
        NumberCase{.value = -1234567890123456.5, .written = "-1234567890123457 "},
        // The exact value ...3351|4956 lies below the half, though its 17-digit form ends in 5.
        NumberCase{.value = 9.112847118503351, .written = " 9.112847118503351 "},
        // 0.1 is not a decimal tie: its expansion 0.1000000000000000055 rounds to .1.
        NumberCase{.value = 0.1, .written = " .1 "},
        NumberCase{.value = 2.0 / 3, .written = " .6666666666666666 "},
        // Sixteen nines and more round up into the next power of ten.
        NumberCase{.value = 1e-6, .written = " .000001 "},
        NumberCase{.value = 1e24, .written = " 1D+24 "},
        NumberCase{.value = 12345678901234567.0, .written = " 1.234567890123457D+16 "}),
    writtenName);

INSTANTIATE_TEST_SUITE_P(
    FormBoundaries, NumberItem,
    ::testing::Values(
        NumberCase{.value = -0.0, .written = " 0 "},
        NumberCase{.value = 1234567890123456, .written = " 1234567890123456 "},
        NumberCase{.value = 12345678901234560.0, .written = " 1.234567890123456D+16 "},
        NumberCase{.value = 1.2e-15, .written = " .0000000000000012 "},
        NumberCase{.value = 1.5e-16, .written = " 1.5D-16 "},
        NumberCase{.value = 1e-100, .written = " 1D-100 "},
        NumberCase{.value = -2.5e-5, .written = "-.000025 "},
        NumberCase{.value = 1.7976931348623157e308, .written = " 1.797693134862316D+308 "},
        NumberCase{.value = 4.9406564584124654e-324, .written = " 4.940656458412465D-324 "}),
    writtenName);

INSTANTIATE_TEST_SUITE_P(
    Integers, NumberItem,
    ::testing::Values(NumberCase{.value = -7, .written = "-7 "},
                      NumberCase{.value = 2147483647, .written = " 2147483647 "},
                      NumberCase{.value = -2147483648.0, .written = "-2147483648 "},
                      NumberCase{.value = 5000000000.0, .written = " 5000000000 "}),
    writtenName);

}  // namespace
}  // namespace leafturn
