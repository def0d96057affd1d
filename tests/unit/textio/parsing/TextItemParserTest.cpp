#include "textio/TextItemParser.h"

#include <gtest/gtest.h>

namespace leafturn {
namespace {

TEST(TextItemParser, ReadsOneItem) {
  const struct {
    const char* entry;
    const char* item;
  } cases[] = {
      {.entry = "Y", .item = "Y"},
      {.entry = " Y", .item = "Y"},
      {.entry = "Y ", .item = "Y"},
      {.entry = "   y   ", .item = "y"},
      {.entry = "\"Y\"", .item = "Y"},
      {.entry = "  \"Y\"  ", .item = "Y"},
      {.entry = "yes", .item = "yes"},
      {.entry = "", .item = ""},
      {.entry = "     ", .item = ""},
      {.entry = "\"a,b\"", .item = "a,b"},
      {.entry = "\"  a b  \"", .item = "  a b  "},
      {.entry = "\"unclosed, quote ", .item = "unclosed, quote "},
      {.entry = "\"", .item = ""},
      {.entry = "\"\"", .item = ""},
      {.entry = "a \"b\" c", .item = "a \"b\" c"},
      {.entry = "C:\\DOCS\\A.TXT", .item = "C:\\DOCS\\A.TXT"},
      {.entry = "\xC9\xCD\xBB", .item = "\xC9\xCD\xBB"},
  };
  for (const auto& c : cases) {
    auto item = parseTextItem(c.entry);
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
