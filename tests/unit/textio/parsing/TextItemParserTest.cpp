/*
 * Checks that parseTextItem reads an entry as exactly one text item, or gives no item when
 * something else follows it. Accepted entries run through a table that compares the text byte by
 * byte, and refused ones run through a loop.
 */
#include "textio/TextItemParser.h"

#include <gtest/gtest.h>

#include <ostream>

#include "support/CaseName.h"

namespace leafturn {
namespace {

struct ItemCase {
  const char* name;
  const char* entry;
  const char* item;
};

void PrintTo(const ItemCase& c, std::ostream* out) {
  *out << c.name;
}

class OneItem : public ::testing::TestWithParam<ItemCase> {};

TEST_P(OneItem, ReadsOneItem) {
  auto item = parseTextItem(GetParam().entry);
  // Must end the case on failure, because the next line dereferences the result.
  ASSERT_TRUE(item.has_value());
  EXPECT_EQ(*item, GetParam().item);
}

// Blanks around an item are dropped, but quotes protect blanks and commas between them. A quote
// that is not closed runs to the end of the entry and keeps its trailing blank. A quote after the
// first character of an unquoted item is ordinary text.
INSTANTIATE_TEST_SUITE_P(
    Entries, OneItem,
    ::testing::Values(
        ItemCase{.name = "a letter", .entry = "Y", .item = "Y"},
        ItemCase{.name = "a blank before", .entry = " Y", .item = "Y"},
        ItemCase{.name = "a blank after", .entry = "Y ", .item = "Y"},
        ItemCase{.name = "blanks around", .entry = "   y   ", .item = "y"},
        ItemCase{.name = "quoted", .entry = "\"Y\"", .item = "Y"},
        ItemCase{.name = "quoted with blanks around", .entry = "  \"Y\"  ", .item = "Y"},
        ItemCase{.name = "a word", .entry = "yes", .item = "yes"},
        ItemCase{.name = "nothing", .entry = "", .item = ""},
        ItemCase{.name = "only blanks", .entry = "     ", .item = ""},
        ItemCase{.name = "a quoted comma", .entry = "\"a,b\"", .item = "a,b"},
        ItemCase{.name = "quoted blanks kept", .entry = "\"  a b  \"", .item = "  a b  "},
        ItemCase{
            .name = "an unclosed quote", .entry = "\"unclosed, quote ", .item = "unclosed, quote "},
        ItemCase{.name = "a lone quote", .entry = "\"", .item = ""},
        ItemCase{.name = "an empty quoted item", .entry = "\"\"", .item = ""},
        ItemCase{.name = "quotes inside", .entry = "a \"b\" c", .item = "a \"b\" c"},
        ItemCase{.name = "a path", .entry = "C:\\DOCS\\A.TXT", .item = "C:\\DOCS\\A.TXT"},
        ItemCase{.name = "code page 437 bytes", .entry = "\xC9\xCD\xBB", .item = "\xC9\xCD\xBB"}),
    testing::CaseNamed());

// A comma outside quotes refuses the entry even when nothing follows it, as in "a,". After a
// closing quote just blanks may come, so "\"a\"b" is refused too.
TEST(TextItemParser, RefusesAnythingButBlanksAfterTheItem) {
  for (const char* entry : {"a,b", "y,n", "a,", ",", "  ,  ", "\"a\"b", "\"a\",b", "\"a\" ,"}) {
    EXPECT_FALSE(parseTextItem(entry).has_value()) << '"' << entry << '"';
  }
}

}  // namespace
}  // namespace leafturn
