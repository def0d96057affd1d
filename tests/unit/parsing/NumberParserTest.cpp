/*
 * Pins down how parseNumber turns a typed entry into a double, and which of three outcomes it
 * reports: a value, a refusal or a fault with a message. A refusal means that something other than
 * blanks follows the number; a fault means that the number itself cannot be held. Most tests walk
 * a table of entries and compare doubles exactly, with no tolerance, because correct rounding is
 * part of what is checked.
 */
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

// Blanks inside a decimal number are skipped, so "1 2 3" is 123. D works like E, an exponent
// without digits counts as 0, and an entry with no digits at all gives 0 instead of a refusal. A
// closing %, &, ! or # is taken as part of the number.
TEST(NumberParser, ReadsDecimalNumbers) {
  const ValueCase cases[] = {
      {"60", 60},
      {"", 0},
      {"   ", 0},
      {"-3", -3},
      {"+7", 7},
      {"1e2", 100},
      {"1D2", 100},
      {"1d+2", 100},
      {"25E-1", 2.5},
      {"1E", 1},
      {"1E+", 1},
      {"1 2 3", 123},
      {"12 34", 1234},
      {"- 5", -5},
      {"  1 . 5 E 1  ", 15},
      {".5", 0.5},
      {"5.", 5},
      {"000.00125", 0.00125},
      {"+", 0},
      {"-", 0},
      {".", 0},
      {"E5", 0},
      {"30#", 30},
      {"2.5!", 2.5},
      {"12 #  ", 12},
      {"32767%", 32767},
      {"-32768%", -32768},
      {"40000&", 40000},
      {"-2147483648&", -2147483648.0},
  };
  for (const auto& c : cases) {
    NumberParseResult r = parseNumber(c.entry);
    ASSERT_EQ(r.outcome, Outcome::Value) << '"' << c.entry << '"';
    EXPECT_EQ(r.value, c.value) << '"' << c.entry << '"';
  }
}

// A value that fits 16 bits is read as a signed 16-bit integer, a larger one as a signed 32-bit
// integer: &HFFFF is -1, but &H10000 is 65536. Leading zeros do not widen it. Without an H the
// digits are octal, so &17 is 1 * 8 + 7 = 15.
TEST(NumberParser, ReadsRadixFormsAsSixteenOrThirtyTwoBitSignedIntegers) {
  const ValueCase cases[] = {
      {"&H20", 32},          {"&h1f", 31},        {"&HFFFF", -1},     {"&H8000", -32768},
      {"&H7FFF", 32767},     {"&H10000", 65536},  {"&HFFFFFFFF", -1}, {"&H80000000", -2147483648.0},
      {"&H000000000001", 1}, {"&17", 15},         {"&O17", 15},       {"&o17", 15},
      {"  &H20  ", 32},      {"&H-10", -16},      {"&H", 0},          {"&", 0},
      {"&HFFFF%", -1},       {"&H10000&", 65536},
  };
  for (const auto& c : cases) {
    NumberParseResult r = parseNumber(c.entry);
    ASSERT_EQ(r.outcome, Outcome::Value) << '"' << c.entry << '"';
    EXPECT_EQ(r.value, c.value) << '"' << c.entry << '"';
  }
}

// Blanks do not join the digits of a radix number, so "&H1 0" is refused although "1 0" would be
// read as 10. In "&8" the 8 is no octal digit and is left over after an empty number.
TEST(NumberParser, RefusesAnythingButBlanksAfterTheNumber) {
  for (const char* entry : {"12abc", "1.2.3", "abc", "1,2", "1-5", "1E2E3", "+-5", "1 2,", "&H1 0",
                            "&O8", "&8", "&HG", "30#x", "5%%", "\"5\""}) {
    EXPECT_EQ(parseNumber(entry).outcome, Outcome::Refused) << '"' << entry << '"';
  }
}

// With % or & the entry must be a plain integer in the 16-bit or 32-bit signed range. A point or
// an exponent is a mismatch even when the value would fit, as in "1.0%" and "1E2%". Radix digits
// that need more than 32 bits overflow instead: &H100000000 is 2 to the power 32.
TEST(NumberParser, FaultsCarryTheirMessage) {
  const struct {
    const char* entry;
    const char* message;
  } cases[] = {
      {"40000%", "Type mismatch"},
      {"1.5%", "Type mismatch"},
      {"1.0%", "Type mismatch"},
      {"1E2%", "Type mismatch"},
      {"-32769%", "Type mismatch"},
      {"2147483648&", "Type mismatch"},
      {"1.&", "Type mismatch"},
      {"&H10000%", "Type mismatch"},
      {"1E999", "Overflow"},
      {"-1E999", "Overflow"},
      {"1D309", "Overflow"},
      {"&H100000000", "Overflow"},
      {"&77777777777777", "Overflow"},
      // The value is made before what follows it is looked at.
      {"1E999abc", "Overflow"},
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
  // The same number without an exponent: 18 digits and 291 zeros make 309 digits, which is
  // 1.7976931348623157E308 again.
  EXPECT_EQ(parseNumber("179769313486231570" + std::string(291, '0')).faultMessage, "Overflow");
  NumberParseResult below = parseNumber("1.7976931348623155E308");
  ASSERT_EQ(below.outcome, Outcome::Value);
  // This is the largest value that can be returned, since DBL_MAX itself already counts as
  // overflow.
  EXPECT_EQ(below.value, std::nextafter(DBL_MAX, 0.0));
}

TEST(NumberParser, UnderflowGivesZeroOrTheNearestValueWithoutFault) {
  const ValueCase cases[] = {
      {"1E-400", 0},
      {"-1E-400", 0},
      {"4.9406564584124654E-324", 4.9406564584124654E-324},
      {"2.2250738585072014D-308", DBL_MIN},
  };
  for (const auto& c : cases) {
    NumberParseResult r = parseNumber(c.entry);
    ASSERT_EQ(r.outcome, Outcome::Value) << c.entry;
    EXPECT_EQ(r.value, c.value) << c.entry;
    // -1E-400 must come back as plain zero. EXPECT_EQ cannot tell, because -0.0 equals 0.0, so the
    // sign bit is looked at too.
    EXPECT_FALSE(std::signbit(r.value)) << c.entry;
  }
}

// Digits dropped before the point still raise the power of ten: the 24-digit entry keeps 18 digits
// and is scaled by 1e6. With twenty nines and E-20, two digits are dropped, so the scale becomes
// -18.
TEST(NumberParser, UsesEighteenSignificantDigitsAndCountsTheRestForMagnitude) {
  const ValueCase cases[] = {
      // Exactly halfway between two doubles once the 19th and 20th digits are dropped, so it
      // rounds to the even one; the full decimal would round up to 9007199254740994.
      {"9007199254740993.0001", 9007199254740992.0},
      {"123456789012345678901234", 123456789012345678e6},
      {"99999999999999999999E-20", 999999999999999999e-18},
      // Leading zeros are not significant digits.
      {"000000000000000000001.5", 1.5},
      {"0.000000000000000000001234567890123456789", 123456789012345678e-38},
      // Digits after the point beyond the 18th change nothing.
      {"1.00000000000000000999", 1},
  };
  for (const auto& c : cases) {
    NumberParseResult r = parseNumber(c.entry);
    ASSERT_EQ(r.outcome, Outcome::Value) << c.entry;
    EXPECT_EQ(r.value, c.value) << c.entry;
  }
  EXPECT_EQ(parseNumber("1" + std::string(400, '0')).faultMessage, "Overflow");
  // An exponent of twenty nines does not fit a 64-bit integer, so it must not wrap round while its
  // digits are gathered; a wrapped value could change sign and swap overflow with zero.
  EXPECT_EQ(parseNumber("1E99999999999999999999").faultMessage, "Overflow");
  EXPECT_EQ(parseNumber("1E-99999999999999999999").value, 0);
}

// 9007199254740993 is 2 to the power 53 plus 1, halfway between two doubles, and goes to the even
// neighbour 9007199254740992.
TEST(NumberParser, NearestDoubleIsCorrectlyRounded) {
  // Halfway cases and values that a digit-by-digit product would get wrong.
  const ValueCase cases[] = {
      {"0.1", 0.1},
      {"9007199254740993", 9007199254740992.0},
      {"2.2250738585072011E-308", 2.2250738585072011E-308},
      {"123456.789012345678", 123456.789012345678},
  };
  for (const auto& c : cases) EXPECT_EQ(parseNumber(c.entry).value, c.value) << c.entry;
}

}  // namespace
}  // namespace leafturn
