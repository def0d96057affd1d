#include "textio/NumberParser.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace leafturn {
namespace {

using Outcome = NumberParseResult::Outcome;

struct ValueCase {
  const char* entry;
  double value;
};

TEST(NumberParser, ReadsDecimalNumbers) {
  const ValueCase cases[] = {
      {.entry = "60", .value = 60},
      {.entry = "", .value = 0},
      {.entry = "   ", .value = 0},
      {.entry = "-3", .value = -3},
      {.entry = "+7", .value = 7},
      {.entry = "1e2", .value = 100},
      {.entry = "1D2", .value = 100},
      {.entry = "1d+2", .value = 100},
      {.entry = "25E-1", .value = 2.5},
      {.entry = "1E", .value = 1},
      {.entry = "1E+", .value = 1},
      {.entry = "1 2 3", .value = 123},
      {.entry = "12 34", .value = 1234},
      {.entry = "- 5", .value = -5},
      {.entry = "  1 . 5 E 1  ", .value = 15},
      {.entry = ".5", .value = 0.5},
      {.entry = "5.", .value = 5},
      {.entry = "000.00125", .value = 0.00125},
      {.entry = "+", .value = 0},
      {.entry = "-", .value = 0},
      {.entry = ".", .value = 0},
      {.entry = "E5", .value = 0},
      {.entry = "30#", .value = 30},
      {.entry = "2.5!", .value = 2.5},
      {.entry = "12 #  ", .value = 12},
      {.entry = "32767%", .value = 32767},
      {.entry = "-32768%", .value = -32768},
      {.entry = "40000&", .value = 40000},
      {.entry = "-2147483648&", .value = -2147483648.0},
  };
  for (const auto& c : cases) {
    NumberParseResult r = parseNumber(c.entry);
    ASSERT_EQ(r.outcome, Outcome::Value) << '"' << c.entry << '"';
    EXPECT_EQ(r.value, c.value) << '"' << c.entry << '"';
  }
}

TEST(NumberParser, ReadsRadixFormsAsSixteenOrThirtyTwoBitSignedIntegers) {
  const ValueCase cases[] = {
      {.entry = "&H20", .value = 32},
      {.entry = "&h1f", .value = 31},
      {.entry = "&HFFFF", .value = -1},
      {.entry = "&H8000", .value = -32768},
      {.entry = "&H7FFF", .value = 32767},
      {.entry = "&H10000", .value = 65536},
      {.entry = "&HFFFFFFFF", .value = -1},
      {.entry = "&H80000000", .value = -2147483648.0},
      {.entry = "&H000000000001", .value = 1},
      {.entry = "&17", .value = 15},
      {.entry = "&O17", .value = 15},
      {.entry = "&o17", .value = 15},
      {.entry = "  &H20  ", .value = 32},
      {.entry = "&H-10", .value = -16},
      {.entry = "&H", .value = 0},
      {.entry = "&", .value = 0},
      {.entry = "&HFFFF%", .value = -1},
      {.entry = "&H10000&", .value = 65536},
  };
  for (const auto& c : cases) {
    NumberParseResult r = parseNumber(c.entry);
    ASSERT_EQ(r.outcome, Outcome::Value) << '"' << c.entry << '"';
    EXPECT_EQ(r.value, c.value) << '"' << c.entry << '"';
  }
}

TEST(NumberParser, RefusesAnythingButBlanksAfterTheNumber) {
  for (const char* entry : {"12abc", "1.2.3", "abc", "1,2", "1-5", "1E2E3", "+-5", "1 2,", "&H1 0",
                            "&O8", "&8", "&HG", "30#x", "5%%", "\"5\""}) {
    EXPECT_EQ(parseNumber(entry).outcome, Outcome::Refused) << '"' << entry << '"';
  }
}

TEST(NumberParser, FaultsCarryTheirMessage) {
  const struct {
    const char* entry;
    const char* message;
  } cases[] = {
      {.entry = "40000%", .message = "Type mismatch"},
      {.entry = "1.5%", .message = "Type mismatch"},
      {.entry = "1.0%", .message = "Type mismatch"},
      {.entry = "1E2%", .message = "Type mismatch"},
      {.entry = "-32769%", .message = "Type mismatch"},
      {.entry = "2147483648&", .message = "Type mismatch"},
      {.entry = "1.&", .message = "Type mismatch"},
      {.entry = "&H10000%", .message = "Type mismatch"},
      {.entry = "1E999", .message = "Overflow"},
      {.entry = "-1E999", .message = "Overflow"},
      {.entry = "1D309", .message = "Overflow"},
      {.entry = "&H100000000", .message = "Overflow"},
      {.entry = "&77777777777777", .message = "Overflow"},
      // The value is made before what follows it is looked at.
      {.entry = "1E999abc", .message = "Overflow"},
  };
  for (const auto& c : cases) {
    NumberParseResult r = parseNumber(c.entry);
    EXPECT_EQ(r.outcome, Outcome::Fault) << '"' << c.entry << '"';
    EXPECT_EQ(r.faultMessage, c.message) << '"' << c.entry << '"';
  }
}

TEST(NumberParser, OverflowsExactlyFromTheLargestDoubleOn) {
  // 1.7976931348623157E308 rounds to the largest double itself; the next smaller double is
  // 1.7976931348623155E308.
  EXPECT_EQ(parseNumber("1.7976931348623157E308").faultMessage, "Overflow");
  EXPECT_EQ(parseNumber("179769313486231570" + std::string(291, '0')).faultMessage, "Overflow");
  NumberParseResult below = parseNumber("1.7976931348623155E308");
  ASSERT_EQ(below.outcome, Outcome::Value);
  EXPECT_EQ(below.value, std::nextafter(DBL_MAX, 0.0));
}

TEST(NumberParser, UnderflowGivesZeroOrTheNearestValueWithoutFault) {
  const ValueCase cases[] = {
      {.entry = "1E-400", .value = 0},
      {.entry = "-1E-400", .value = 0},
      {.entry = "4.9406564584124654E-324", .value = 4.9406564584124654E-324},
      {.entry = "2.2250738585072014D-308", .value = DBL_MIN},
  };
  for (const auto& c : cases) {
    NumberParseResult r = parseNumber(c.entry);
    ASSERT_EQ(r.outcome, Outcome::Value) << c.entry;
    EXPECT_EQ(r.value, c.value) << c.entry;
    EXPECT_FALSE(std::signbit(r.value)) << c.entry;
  }
}

TEST(NumberParser, UsesEighteenSignificantDigitsAndCountsTheRestForMagnitude) {
  const ValueCase cases[] = {
      // Exactly halfway between two doubles once the 19th and 20th digits are dropped, so it
      // rounds to the even one; the full decimal would round up to 9007199254740994.
      {.entry = "9007199254740993.0001", .value = 9007199254740992.0},
      {.entry = "123456789012345678901234", .value = 123456789012345678e6},
      {.entry = "99999999999999999999E-20", .value = 999999999999999999e-18},
      // Leading zeros are not significant digits.
      {.entry = "000000000000000000001.5", .value = 1.5},
      {.entry = "0.000000000000000000001234567890123456789", .value = 123456789012345678e-38},
      // Digits after the point beyond the 18th change nothing.
      {.entry = "1.00000000000000000999", .value = 1},
  };
  for (const auto& c : cases) {
    NumberParseResult r = parseNumber(c.entry);
    ASSERT_EQ(r.outcome, Outcome::Value) << c.entry;
    EXPECT_EQ(r.value, c.value) << c.entry;
  }
  EXPECT_EQ(parseNumber("1" + std::string(400, '0')).faultMessage, "Overflow");
  EXPECT_EQ(parseNumber("1E99999999999999999999").faultMessage, "Overflow");
  EXPECT_EQ(parseNumber("1E-99999999999999999999").value, 0);
}

TEST(NumberParser, NearestDoubleIsCorrectlyRounded) {
  // Halfway cases and values that a digit-by-digit product would get wrong.
  const ValueCase cases[] = {
      {.entry = "0.1", .value = 0.1},
      {.entry = "9007199254740993", .value = 9007199254740992.0},
      {.entry = "2.2250738585072011E-308", .value = 2.2250738585072011E-308},
      {.entry = "123456.789012345678", .value = 123456.789012345678},
  };
  for (const auto& c : cases) EXPECT_EQ(parseNumber(c.entry).value, c.value) << c.entry;
}

}  // namespace
}  // namespace leafturn
