#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RecordingChannel.h"
#include "textio/NumberFormat.h"

namespace leafturn {
namespace {

struct NumberCase {
  double value;
  const char* written;  // by printItem, trailing blank included
};

class NumberItem : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberItem, WritesSignDigitsAndOneBlank) {
  testing::RecordingChannel channel(OutputChannel::kUnlimitedWidth);
  channel.printItem(GetParam().value, ItemSeparator::Adjacent);
  EXPECT_EQ(channel.lines.at(0), GetParam().written);
  EXPECT_EQ(formatNumber(GetParam().value) + " ", GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, NumberItem,
    ::testing::Values(NumberCase{60, " 60 "}, NumberCase{1, " 1 "}, NumberCase{2.5, " 2.5 "},
                      NumberCase{-0.5, "-.5 "}, NumberCase{0, " 0 "},
                      NumberCase{1.0 / 3, " .3333333333333333 "}, NumberCase{0.05, " .05 "},
                      NumberCase{12345.678, " 12345.678 "}, NumberCase{1e15, " 1000000000000000 "},
                      NumberCase{1e16, " 1D+16 "}, NumberCase{1e20, " 1D+20 "},
                      NumberCase{1e100, " 1D+100 "}, NumberCase{1e-16, " .0000000000000001 "},
                      NumberCase{1e-17, " 1D-17 "}, NumberCase{1.25e-15, " 1.25D-15 "},
                      NumberCase{0.01234567890123456, " 1.234567890123456D-02 "}));

// Rounding is done on the double's exact binary value, a half upwards.
INSTANTIATE_TEST_SUITE_P(
    Rounding, NumberItem,
    ::testing::Values(
        // An exact tie rounds up, not to even; the sign does not change that.
        NumberCase{1234567890123456.5, " 1234567890123457 "},
        NumberCase{-1234567890123456.5, "-1234567890123457 "},
        // The exact value ...3351|4956 lies below the half, though its 17-digit form ends in 5.
        NumberCase{9.112847118503351, " 9.112847118503351 "},
        // 0.1 is not a decimal tie: its expansion 0.1000000000000000055 rounds to .1.
        NumberCase{0.1, " .1 "}, NumberCase{2.0 / 3, " .6666666666666666 "},
        // Sixteen nines and more round up into the next power of ten.
        NumberCase{1e-6, " .000001 "}, NumberCase{1e24, " 1D+24 "},
        NumberCase{12345678901234567.0, " 1.234567890123457D+16 "}));

INSTANTIATE_TEST_SUITE_P(
    FormBoundaries, NumberItem,
    ::testing::Values(NumberCase{-0.0, " 0 "}, NumberCase{1234567890123456, " 1234567890123456 "},
                      NumberCase{12345678901234560.0, " 1.234567890123456D+16 "},
                      NumberCase{1.2e-15, " .0000000000000012 "}, NumberCase{1.5e-16, " 1.5D-16 "},
                      NumberCase{1e-100, " 1D-100 "}, NumberCase{-2.5e-5, "-.000025 "},
                      NumberCase{1.7976931348623157e308, " 1.797693134862316D+308 "},
                      NumberCase{4.9406564584124654e-324, " 4.940656458412465D-324 "}));

INSTANTIATE_TEST_SUITE_P(Integers, NumberItem,
                         ::testing::Values(NumberCase{-7, "-7 "},
                                           NumberCase{2147483647, " 2147483647 "},
                                           NumberCase{-2147483648.0, "-2147483648 "},
                                           NumberCase{5000000000.0, " 5000000000 "}));

}  // namespace
}  // namespace leafturn
