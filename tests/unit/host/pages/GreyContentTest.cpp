/*
 * Checks how greyContent rewrites the colour operators of PDF page content. A case holds the
 * content and the expected outcome, and one parameterized test runs the cases, joining the
 * returned pieces into one text before comparing. Content that cannot be read is expected to give
 * no result, so its flags are not looked at.
 */
#include "host/pages/GreyContent.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/CaseName.h"

namespace leafturn::host {
namespace {

using testing::CaseNamed;

struct ContentCase {
  std::string name;
  std::string content;
  std::optional<std::string> grey;  // the content given back; none when it cannot be read
  // Compared only when a result is expected, so the cases with no grey leave it at its default.
  bool greyOnly = true;
};

// GoogleTest finds this overload through the argument's namespace and shows the case's name in
// place of the struct's raw bytes.
void PrintTo(const ContentCase& c, std::ostream* out) {
  *out << c.name;
}

class GreyContentTest : public ::testing::TestWithParam<ContentCase> {};

TEST_P(GreyContentTest, TurnsGreysWrittenAlikeToDeviceGray) {
  const ContentCase& c = GetParam();
  const std::optional<GreyContent> grey = greyContent(c.content);
  // A mismatch ends the test here, so once the next line has passed, both optionals hold a value
  // and can be dereferenced.
  ASSERT_EQ(grey.has_value(), c.grey.has_value());
  if (!grey) return;
  std::string text;
  for (const std::string_view piece : grey->pieces) text.append(piece);
  EXPECT_EQ(text, *c.grey);
  // The flag has to agree with the bytes: "0 0 0.0 rg" comes back as it was, so changed must be
  // false, while "0 0 0 rg" becomes "0 g" and needs true.
  EXPECT_EQ(grey->changed, *c.grey != c.content);
  EXPECT_EQ(grey->greyOnly, c.greyOnly);
}

// Operands are matched by spelling and count: "0.5 0.5 0.5 RG" shortens to "0.5 G", but four zeros
// before rg stay. In the string case the escaped parenthesis closes nothing and (x) nests, so the
// colours inside remain text.
INSTANTIATE_TEST_SUITE_P(
    Contents, GreyContentTest,
    ::testing::Values(
        ContentCase{.name = "Cairo's page of text",
                    .content = "1 0 0 -1 0 841.89 cm\n0 0 0 rg /a0 gs\nBT\n/f-0-0 1 Tf\n(text)Tj\n"
                               "0 -1.03 Td\n[(a)-2(b)]TJ\nET\n",
                    .grey = "1 0 0 -1 0 841.89 cm\n0 g /a0 gs\nBT\n/f-0-0 1 Tf\n(text)Tj\n"
                            "0 -1.03 Td\n[(a)-2(b)]TJ\nET\n"},
        ContentCase{.name = "a stroke's grey and a fill's",
                    .content = "0.5 0.5 0.5 RG 1 w 0 0 m 9 9 l S 1 1 1 rg 0 0 9 9 re f",
                    .grey = "0.5 G 1 w 0 0 m 9 9 l S 1 g 0 0 9 9 re f"},
        ContentCase{.name = "a colour stays and is more than grey",
                    .content = "1 0 0 rg 0 0 9 9 re f 0 0 0 RG",
                    .grey = "1 0 0 rg 0 0 9 9 re f 0 G",
                    .greyOnly = false},
        ContentCase{.name = "components alike only in value stay",
                    .content = "0 0 0.0 rg",
                    .grey = "0 0 0.0 rg",
                    .greyOnly = false},
        ContentCase{.name = "the operator's own operands only",
                    .content = "0 0 0 0 rg 0 0 rg /a 0 0 rg",
                    .grey = "0 0 0 0 rg 0 0 rg /a 0 0 rg",
                    .greyOnly = false},
        ContentCase{.name = "text that reads as a colour",
                    .content = "(0 0 0 rg \\) 0 0 0 rg (x)) Tj <30203020> Tj % 0 0 0 rg\n",
                    .grey = "(0 0 0 rg \\) 0 0 0 rg (x)) Tj <30203020> Tj % 0 0 0 rg\n"},
        ContentCase{.name = "an array or a dictionary before it",
                    .content = "/P <</MCID 0>> BDC [1] 0 d 0 0 0 rg EMC",
                    .grey = "/P <</MCID 0>> BDC [1] 0 d 0 g EMC"},
        ContentCase{.name = "an XObject may paint any colour",
                    .content = "0 0 0 rg /x0 Do",
                    .grey = "0 g /x0 Do",
                    .greyOnly = false},
        ContentCase{.name = "so may a shading, a colour space or CMYK",
                    .content = "/s0 sh /CS0 cs 1 sc 0 0 0 1 k",
                    .grey = "/s0 sh /CS0 cs 1 sc 0 0 0 1 k",
                    .greyOnly = false},
        ContentCase{.name = "an inline image",
                    .content = "0 0 0 rg BI /W 1 ID \x01 EI",
                    .grey = std::nullopt},
        ContentCase{
            .name = "a string cut short", .content = "0 0 0 rg (text", .grey = std::nullopt},
        ContentCase{.name = "nothing", .content = "", .grey = ""}),
    CaseNamed());

}  // namespace
}  // namespace leafturn::host
