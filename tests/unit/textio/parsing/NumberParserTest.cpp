/*
 * Pins down how parseNumber turns a typed entry into a value, a fault with a message, or a
 * refusal. The parameterized suites feed in one entry per case and compare the double exactly,
 * without a tolerance, so a result that is one step off fails. Separate suites cover decimal
 * forms, ampersand forms, faults, underflow, the limit on significant digits, and rounding, while
 * the plain tests cover refusals and the edge of overflow. No state passes between cases, so their
 * order does not matter.
 */
#include "textio/NumberParser.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <ostream>
#include <string>

#include "support/CaseName.h"

namespace leafturn {
namespace {

using Outcome = NumberParseResult::Outcome;

// One entry and the double it must give. The lists below fill it with designated initializers,
// which C++ requires in declaration order, so reordering the fields breaks them.
struct ValueCase {
  const char* name;
  const char* entry;
  double value;
};

// GoogleTest finds this by argument-dependent lookup and prints the parameter of a failing case
// with it. Without it the struct would show up as raw bytes.
void PrintTo(const ValueCase& c, std::ostream* out) {
  *out << c.name;
}

// Here the entry must end in a fault, and message is the whole text expected, not a part of it.
struct FaultCase {
  const char* name;
  const char* entry;
  const char* message;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.name;
}

// A TEST_P runs once for each value instantiated for its own fixture, so an empty class per topic
// keeps lists that share ValueCase apart.
class DecimalEntry : public ::testing::TestWithParam<ValueCase> {};

TEST_P(DecimalEntry, ReadsDecimalNumbers) {
  const NumberParseResult r = parseNumber(GetParam().entry);
  // Ends the case when the entry is refused or faults, so that a meaningless value is not compared
  // as well.
  ASSERT_EQ(r.outcome, Outcome::Value);
  EXPECT_EQ(r.value, GetParam().value);
}

// Blanks inside a decimal number are dropped, so "1 2 3" is 123, and D marks an exponent just as E
// does. A part without digits counts as zero: "1E+" is 1 times ten to the power 0, and "+", "."
// and "E5" are all 0. One type mark may close the number. With % the limits are -32768 and 32767,
// both still accepted, and with & the lowest accepted value is -2147483648.
INSTANTIATE_TEST_SUITE_P(
    Entries, DecimalEntry,
    ::testing::Values(
        ValueCase{.name = "60", .entry = "60", .value = 60},
        ValueCase{.name = "nothing", .entry = "", .value = 0},
        ValueCase{.name = "blanks", .entry = "   ", .value = 0},
        ValueCase{.name = "minus 3", .entry = "-3", .value = -3},
        ValueCase{.name = "plus 7", .entry = "+7", .value = 7},
        ValueCase{.name = "1e2", .entry = "1e2", .value = 100},
        ValueCase{.name = "1D2", .entry = "1D2", .value = 100},
        ValueCase{.name = "1d plus 2", .entry = "1d+2", .value = 100},
        ValueCase{.name = "25E minus 1", .entry = "25E-1", .value = 2.5},
        ValueCase{.name = "1E", .entry = "1E", .value = 1},
        ValueCase{.name = "1E plus", .entry = "1E+", .value = 1},
        ValueCase{.name = "1 blank 2 blank 3", .entry = "1 2 3", .value = 123},
        ValueCase{.name = "12 blank 34", .entry = "12 34", .value = 1234},
        ValueCase{.name = "minus blank 5", .entry = "- 5", .value = -5},
        ValueCase{.name = "blanks 1 blank point blank 5 blank E blank 1 blanks",
                  .entry = "  1 . 5 E 1  ",
                  .value = 15},
        ValueCase{.name = "point 5", .entry = ".5", .value = 0.5},
        ValueCase{.name = "5 point", .entry = "5.", .value = 5},
        ValueCase{.name = "000 point 00125", .entry = "000.00125", .value = 0.00125},
        ValueCase{.name = "plus", .entry = "+", .value = 0},
        ValueCase{.name = "minus", .entry = "-", .value = 0},
        ValueCase{.name = "point", .entry = ".", .value = 0},
        ValueCase{.name = "E5", .entry = "E5", .value = 0},
        ValueCase{.name = "30 hash", .entry = "30#", .value = 30},
        ValueCase{.name = "2 point 5 bang", .entry = "2.5!", .value = 2.5},
        ValueCase{.name = "12 blank hash blanks", .entry = "12 #  ", .value = 12},
        ValueCase{.name = "32767 percent", .entry = "32767%", .value = 32767},
        ValueCase{.name = "minus 32768 percent", .entry = "-32768%", .value = -32768},
        ValueCase{.name = "40000 amp", .entry = "40000&", .value = 40000},
        ValueCase{.name = "minus 2147483648 amp", .entry = "-2147483648&", .value = -2147483648.0}),
    testing::CaseNamed());

class RadixEntry : public ::testing::TestWithParam<ValueCase> {};

TEST_P(RadixEntry, ReadsRadixFormsAsSixteenOrThirtyTwoBitSignedIntegers) {
  const NumberParseResult r = parseNumber(GetParam().entry);
  ASSERT_EQ(r.outcome, Outcome::Value);
  EXPECT_EQ(r.value, GetParam().value);
}

// A result of up to 16 bits is read as a signed 16-bit integer, a longer one as a signed 32-bit
// integer. So &HFFFF is 65535 - 65536 = -1, &H10000 needs a seventeenth bit and stays 65536, and
// &HFFFFFFFF is -1 again. The value picks the width, not the number of digits, as the zeros in
// &H000000000001 show. Without H the digits are octal, with or without an O: &17 is 1 * 8 + 7 =
// 15. A minus may follow the H, and a prefix without digits gives 0.
INSTANTIATE_TEST_SUITE_P(
    Entries, RadixEntry,
    ::testing::Values(ValueCase{.name = "amp H20", .entry = "&H20", .value = 32},
                      ValueCase{.name = "amp h1f", .entry = "&h1f", .value = 31},
                      ValueCase{.name = "amp HFFFF", .entry = "&HFFFF", .value = -1},
                      ValueCase{.name = "amp H8000", .entry = "&H8000", .value = -32768},
                      ValueCase{.name = "amp H7FFF", .entry = "&H7FFF", .value = 32767},
                      ValueCase{.name = "amp H10000", .entry = "&H10000", .value = 65536},
                      ValueCase{.name = "amp HFFFFFFFF", .entry = "&HFFFFFFFF", .value = -1},
                      ValueCase{
                          .name = "amp H80000000", .entry = "&H80000000", .value = -2147483648.0},
                      ValueCase{.name = "amp H000000000001", .entry = "&H000000000001", .value = 1},
                      ValueCase{.name = "amp 17", .entry = "&17", .value = 15},
                      ValueCase{.name = "amp O17", .entry = "&O17", .value = 15},
                      ValueCase{.name = "amp o17 in small letters", .entry = "&o17", .value = 15},
                      ValueCase{.name = "blanks amp H20 blanks", .entry = "  &H20  ", .value = 32},
                      ValueCase{.name = "amp H minus 10", .entry = "&H-10", .value = -16},
                      ValueCase{.name = "amp H", .entry = "&H", .value = 0},
                      ValueCase{.name = "amp", .entry = "&", .value = 0},
                      ValueCase{.name = "amp HFFFF percent", .entry = "&HFFFF%", .value = -1},
                      ValueCase{.name = "amp H10000 amp", .entry = "&H10000&", .value = 65536}),
    testing::CaseNamed());

TEST(NumberParser, RefusesAnythingButBlanksAfterTheNumber) {
  // A second sign, point, exponent or type mark is left over after the number and refuses the
  // entry. Blanks join decimal digits but not radix digits: "12 34" is 1234, while "&H1 0" is
  // refused. An 8 is no octal digit, so it is left over in "&O8" and "&8".
  for (const char* entry : {"12abc", "1.2.3", "abc", "1,2", "1-5", "1E2E3", "+-5", "1 2,", "&H1 0",
                            "&O8", "&8", "&HG", "30#x", "5%%", "\"5\""}) {
    // The entry goes into the failure message because a loop, unlike a parameterized case, has no
    // name that tells which string failed.
    EXPECT_EQ(parseNumber(entry).outcome, Outcome::Refused) << '"' << entry << '"';
  }
}

class FaultsEntry : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultsEntry, FaultsCarryTheirMessage) {
  const NumberParseResult r = parseNumber(GetParam().entry);
  // A failure here does not end the case, so a wrong outcome is reported together with the message
  // that came with it.
  EXPECT_EQ(r.outcome, Outcome::Fault);
  EXPECT_EQ(r.faultMessage, GetParam().message);
}

// A type mark that does not suit the number gives "Type mismatch", whether the value is out of
// range or the form is wrong. 1.0% and 1E2% fail although 1 and 100 would fit, because a point or
// an exponent rules the mark out. "Overflow" means that the value itself cannot be held: 1E999
// exceeds a double, &H100000000 needs 33 bits, and the fourteen sevens of the octal case need 14 *
// 3 = 42 bits where 32 is the most.
INSTANTIATE_TEST_SUITE_P(
    Entries, FaultsEntry,
    ::testing::Values(
        FaultCase{.name = "40000 percent", .entry = "40000%", .message = "Type mismatch"},
        FaultCase{.name = "1 point 5 percent", .entry = "1.5%", .message = "Type mismatch"},
        FaultCase{.name = "1 point 0 percent", .entry = "1.0%", .message = "Type mismatch"},
        FaultCase{.name = "1E2 percent", .entry = "1E2%", .message = "Type mismatch"},
        FaultCase{.name = "minus 32769 percent", .entry = "-32769%", .message = "Type mismatch"},
        FaultCase{.name = "2147483648 amp", .entry = "2147483648&", .message = "Type mismatch"},
        FaultCase{.name = "1 point amp", .entry = "1.&", .message = "Type mismatch"},
        FaultCase{.name = "amp H10000 percent", .entry = "&H10000%", .message = "Type mismatch"},
        FaultCase{.name = "1E999", .entry = "1E999", .message = "Overflow"},
        FaultCase{.name = "minus 1E999", .entry = "-1E999", .message = "Overflow"},
        FaultCase{.name = "1D309", .entry = "1D309", .message = "Overflow"},
        FaultCase{.name = "amp H100000000", .entry = "&H100000000", .message = "Overflow"},
        FaultCase{.name = "amp 77777777777777", .entry = "&77777777777777", .message = "Overflow"},
        // The value is made before what follows it is looked at.
        FaultCase{.name = "1E999abc", .entry = "1E999abc", .message = "Overflow"}),
    testing::CaseNamed());

TEST(NumberParser, OverflowsExactlyFromTheLargestDoubleOn) {
  // 1.7976931348623157E308 rounds to the largest double itself; the next smaller double is
  // 1.7976931348623155E308.
  EXPECT_EQ(parseNumber("1.7976931348623157E308").faultMessage, "Overflow");
  // Reaches the same number without an exponent: 18 digits and 291 zeros make 309 digits, which is
  // 1.7976931348623157E308.
  EXPECT_EQ(parseNumber("179769313486231570" + std::string(291, '0')).faultMessage, "Overflow");
  NumberParseResult below = parseNumber("1.7976931348623155E308");
  ASSERT_EQ(below.outcome, Outcome::Value);
  // One step from DBL_MAX toward zero is the largest double that the parser still returns as a
  // value.
  EXPECT_EQ(below.value, std::nextafter(DBL_MAX, 0.0));
}

class UnderflowEntry : public ::testing::TestWithParam<ValueCase> {};

TEST_P(UnderflowEntry, UnderflowGivesZeroOrTheNearestValueWithoutFault) {
  const NumberParseResult r = parseNumber(GetParam().entry);
  ASSERT_EQ(r.outcome, Outcome::Value);
  EXPECT_EQ(r.value, GetParam().value);
  // Negative zero compares equal to zero, so the line above would accept it. The sign bit proves
  // that "-1E-400" gives plain zero.
  EXPECT_FALSE(std::signbit(r.value));
}

// 1E-400 is less than half of the smallest subnormal double, about 4.94E-324, so zero is the
// nearest value. That smallest double must itself survive, and so must DBL_MIN, the smallest
// normal one.
INSTANTIATE_TEST_SUITE_P(
    Entries, UnderflowEntry,
    ::testing::Values(ValueCase{.name = "1E minus 400", .entry = "1E-400", .value = 0},
                      ValueCase{.name = "minus 1E minus 400", .entry = "-1E-400", .value = 0},
                      ValueCase{.name = "4 point 9406564584124654E minus 324",
                                .entry = "4.9406564584124654E-324",
                                .value = 4.9406564584124654E-324},
                      ValueCase{.name = "2 point 2250738585072014D minus 308",
                                .entry = "2.2250738585072014D-308",
                                .value = DBL_MIN}),
    testing::CaseNamed());

class SignificantEntry : public ::testing::TestWithParam<ValueCase> {};

// Digits past the eighteenth are not rounded in but dropped, and those before the point still
// raise the power of ten.
TEST_P(SignificantEntry, UsesEighteenSignificantDigitsAndCountsTheRestForMagnitude) {
  const NumberParseResult r = parseNumber(GetParam().entry);
  ASSERT_EQ(r.outcome, Outcome::Value);
  EXPECT_EQ(r.value, GetParam().value);
}

// The expected values are written as the 18 kept digits and a power of ten.
// 123456789012345678901234 has 24 digits, so six are dropped and the exponent is 6. Twenty nines
// with E-20 keep 18 nines, and the exponent becomes 2 - 20 = -18.
INSTANTIATE_TEST_SUITE_P(
    Entries, SignificantEntry,
    ::testing::Values(
        // Exactly halfway between two doubles once the 19th and 20th digits are dropped, so it
        // rounds to the even one; the full decimal would round up to 9007199254740994.
        ValueCase{.name = "9007199254740993 point 0001",
                  .entry = "9007199254740993.0001",
                  .value = 9007199254740992.0},
        ValueCase{.name = "123456789012345678901234",
                  .entry = "123456789012345678901234",
                  .value = 123456789012345678e6},
        ValueCase{.name = "99999999999999999999E minus 20",
                  .entry = "99999999999999999999E-20",
                  .value = 999999999999999999e-18},
        // Leading zeros are not significant digits.
        ValueCase{.name = "000000000000000000001 point 5",
                  .entry = "000000000000000000001.5",
                  .value = 1.5},
        ValueCase{.name = "0 point 000000000000000000001234567890123456789",
                  .entry = "0.000000000000000000001234567890123456789",
                  .value = 123456789012345678e-38},
        // Digits after the point beyond the 18th change nothing.
        ValueCase{
            .name = "1 point 00000000000000000999", .entry = "1.00000000000000000999", .value = 1}),
    testing::CaseNamed());

TEST(NumberParser, BeyondTheSignificantDigitsOnlyTheMagnitudeCounts) {
  // One and 400 zeros keep 18 digits, but the dropped zeros still count, so the number is 1E400
  // and too large for a double.
  EXPECT_EQ(parseNumber("1" + std::string(400, '0')).faultMessage, "Overflow");
  // This exponent is larger than a 64-bit integer can hold. It must still act as a huge exponent,
  // since a wrapped one could give an ordinary number; the negative one below has to end at zero
  // in the same way.
  EXPECT_EQ(parseNumber("1E99999999999999999999").faultMessage, "Overflow");
  EXPECT_EQ(parseNumber("1E-99999999999999999999").value, 0);
}

class NearestEntry : public ::testing::TestWithParam<ValueCase> {};

// Halfway cases and values that a digit-by-digit product would get wrong.
TEST_P(NearestEntry, NearestDoubleIsCorrectlyRounded) {
  EXPECT_EQ(parseNumber(GetParam().entry).value, GetParam().value);
}

// The compiler's own conversion of the same literal serves as the reference. 9007199254740993 is 2
// to the power 53 plus 1, midway between two doubles, and goes to the even one, 9007199254740992.
// 2.2250738585072011E-308 lies just below the smallest normal double, where precision starts to
// shrink.
INSTANTIATE_TEST_SUITE_P(
    Entries, NearestEntry,
    ::testing::Values(ValueCase{.name = "0 point 1", .entry = "0.1", .value = 0.1},
                      ValueCase{.name = "9007199254740993",
                                .entry = "9007199254740993",
                                .value = 9007199254740992.0},
                      ValueCase{.name = "2 point 2250738585072011E minus 308",
                                .entry = "2.2250738585072011E-308",
                                .value = 2.2250738585072011E-308},
                      ValueCase{.name = "123456 point 789012345678",
                                .entry = "123456.789012345678",
                                .value = 123456.789012345678}),
    testing::CaseNamed());

}  // namespace
}  // namespace leafturn
