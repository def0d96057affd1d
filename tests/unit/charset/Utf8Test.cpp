/*
 * Checks the UTF-8 functions by a table of valid and invalid texts, by decoding one mixed text,
 * and by encoding characters and decoding them back.
 */
#include "charset/Utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "support/CaseName.h"

namespace leafturn::testing {
namespace {

struct ValidityCase {
  std::string name;
  std::string text;
  // False by default, so the table's entries that leave it out are the invalid texts.
  bool valid = false;
};

// GoogleTest finds this by the argument's namespace and prints the name in place of the raw bytes.
void PrintTo(const ValidityCase& c, std::ostream* out) {
  *out << c.name;
}

class Utf8ValidityTest : public ::testing::TestWithParam<ValidityCase> {};

TEST_P(Utf8ValidityTest, TellsUtf8FromOtherBytes) {
  EXPECT_EQ(isValidUtf8(GetParam().text), GetParam().valid);
}

// The overlong texts spell '/' in two bytes and U+07FF in three; the surrogate is U+D800, and F4
// 90 80 80 would be U+110000, one past the end. "ber" is a literal of its own because \xBC would
// otherwise take in the hex digits "be".
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8ValidityTest,
    ::testing::Values(ValidityCase{.name = "Empty", .text = "", .valid = true},
                      ValidityCase{.name = "Ascii", .text = "plain text\t\f", .valid = true},
                      ValidityCase{.name = "Umlaut",
                                   .text = "\xC3\xBC"
                                           "ber",
                                   .valid = true},
                      ValidityCase{.name = "Ideograph", .text = "\xE6\xBC\xA2", .valid = true},
                      ValidityCase{.name = "Emoji", .text = "\xF0\x9F\x98\x80", .valid = true},
                      ValidityCase{.name = "Cp437BoxCorner", .text = "\xC9\xCD\xBB"},
                      ValidityCase{.name = "LoneContinuation", .text = "a\x80"},
                      ValidityCase{.name = "CutAtTheEnd", .text = "\xE6\xBC"},
                      ValidityCase{.name = "Overlong", .text = "\xC0\xAF"},
                      ValidityCase{.name = "OverlongThreeBytes", .text = "\xE0\x9F\xBF"},
                      ValidityCase{.name = "Surrogate", .text = "\xED\xA0\x80"},
                      ValidityCase{.name = "PastTheLastCodePoint", .text = "\xF4\x90\x80\x80"}),
    CaseNamed());

TEST(Utf8DecodeTest, GivesEachCharacterAndItsLength) {
  // Characters of one, two, three and four bytes. A wrong length would put the next decode at the
  // wrong byte, so comparing the codes checks the lengths too.
  const std::string text = "a\xC3\xBC\xE6\xBC\xA2\xF0\x9F\x98\x80";
  std::string_view rest = text;
  std::u32string codes;
  while (!rest.empty()) {
    const Utf8Character c = decodeUtf8(rest);
    codes.push_back(c.code);
    rest.remove_prefix(c.length);
  }
  EXPECT_EQ(codes, (std::u32string{U'a', U'\u00FC', U'\u6F22', U'\U0001F600'}));
}

TEST(Utf8EncodeTest, EachLengthDecodesBackToItsCharacter) {
  for (char32_t code : {U'a', U'\u00FC', U'\u6F22', U'\U0001F600', U'\U0010FFFF'}) {
    std::string text;
    appendUtf8(code, text);
    // Stops the test here, so that invalid bytes are not passed to the decoder.
    ASSERT_TRUE(isValidUtf8(text)) << static_cast<long>(code);
    EXPECT_EQ(decodeUtf8(text).code, code);
    EXPECT_EQ(decodeUtf8(text).length, text.size());
  }
}

}  // namespace
}  // namespace leafturn::testing
