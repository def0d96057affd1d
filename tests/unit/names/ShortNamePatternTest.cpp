#include "names/ShortNamePattern.h"

#include <gtest/gtest.h>

namespace leafturn {
namespace {

TEST(ShortNamePattern, PaddedFieldsWithQuestionMarksAndStars) {
  const struct {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {.name = "RO.TXT", .pattern = "RO.TXT", .matches = true},
      {.name = "RO.TXT", .pattern = "RO.TX", .matches = false},
      {.name = "AB", .pattern = "AB?", .matches = true},  // "?" agrees with a padding blank
      {.name = "A", .pattern = "?.???", .matches = true},
      {.name = "ABC",
       .pattern = "A?",
       .matches = false},  // a padding blank of the pattern is a byte to agree with
      {.name = "A.B", .pattern = "?.?", .matches = true},
      {.name = "A.BC", .pattern = "?.?", .matches = false},
      {.name = "ABCDEFGH.TXT",
       .pattern = "A*Z.T*Q",
       .matches = true},  // bytes after "*" in its field are ignored
      {.name = "README", .pattern = "*", .matches = true},
      {.name = "README.TXT",
       .pattern = "*",
       .matches = false},  // no extension in the pattern: the entry must have none
      {.name = "README", .pattern = "*.*", .matches = true},
      {.name = "DOCS", .pattern = "DOCS*.*", .matches = true},
      {.name = "DOCSX.TXT", .pattern = "DOCS*.*", .matches = true},
      {.name = "DOC.TXT", .pattern = "DOCS*.*", .matches = false},
      {.name = ".", .pattern = "*.*", .matches = true},
      {.name = "..", .pattern = "*.*", .matches = true},
      {.name = "..", .pattern = "DOCS*.*", .matches = false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(matchesShortName(c.name, c.pattern), c.matches) << c.name << " / " << c.pattern;
  }
}

}  // namespace
}  // namespace leafturn
