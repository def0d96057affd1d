/*
 * Checks how parseTextItem takes a single text item from a typed entry. It returns the item, or
 * nothing when something other than blanks follows it.
 */
#include "textio/TextItemParser.h"

#include <gtest/gtest.h>

namespace leafturn {
namespace {

// Quotes keep blanks and commas, and a missing closing quote takes the rest of the entry, its
// trailing blank included. A quote that is not the first non-blank byte is ordinary text.
TEST(TextItemParser, ReadsOneItem) {
  const struct {
    const char* entry;
    const char* item;
  } cases[] = {
      {"Y", "Y"},
      {" Y", "Y"},
      {"Y ", "Y"},
      {"   y   ", "y"},
      {"\"Y\"", "Y"},
      {"  \"Y\"  ", "Y"},
      {"yes", "yes"},
      {"", ""},
      {"     ", ""},
      {"\"a,b\"", "a,b"},
      {"\"  a b  \"", "  a b  "},
      {"\"unclosed, quote ", "unclosed, quote "},
      {"\"", ""},
      {"\"\"", ""},
      {"a \"b\" c", "a \"b\" c"},
      {"C:\\DOCS\\A.TXT", "C:\\DOCS\\A.TXT"},
      {"\xC9\xCD\xBB", "\xC9\xCD\xBB"},
  };
  for (const auto& c : cases) {
    auto item = parseTextItem(c.entry);
    // An empty item is still an item, so it must differ from a refusal.
    ASSERT_TRUE(item.has_value()) << '"' << c.entry << '"';
    EXPECT_EQ(*item, c.item) << '"' << c.entry << '"';
  }
}

TEST(TextItemParser, RefusesAnythingButBlanksAfterTheItem) {
  for (const char* entry : {"a,b", "y,n", "a,", ",", "  ,  ", "\"a\"b", "\"a\",b", "\"a\" ,"}) {
    EXPECT_FALSE(parseTextItem(entry).has_value()) << '"' << entry << '"';
  }
}

}  // namespace
}  // namespace leafturn
