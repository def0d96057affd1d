#include "textio/ShortNamePattern.h"

#include <gtest/gtest.h>

namespace leafturn {
namespace {

TEST(ShortNamePattern, PaddedFieldsWithQuestionMarksAndStars) {
  const struct {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"RO.TXT", "RO.TXT", true},
      {"RO.TXT", "RO.TX", false},
      {"AB", "AB?", true},  // "?" agrees with a padding blank
      {"A", "?.???", true},
      {"ABC", "A?", false},  // a padding blank of the pattern is a byte to agree with
      {"A.B", "?.?", true},
      {"A.BC", "?.?", false},
      {"ABCDEFGH.TXT", "A*Z.T*Q", true},  // bytes after "*" in its field are ignored
      {"README", "*", true},
      {"README.TXT", "*", false},  // no extension in the pattern: the entry must have none
      {"README", "*.*", true},
      {"DOCS", "DOCS*.*", true},
      {"DOCSX.TXT", "DOCS*.*", true},
      {"DOC.TXT", "DOCS*.*", false},
      {".", "*.*", true},
      {"..", "*.*", true},
      {"..", "DOCS*.*", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(matchesShortName(c.name, c.pattern), c.matches) << c.name << " / " << c.pattern;
  }
}

}  // namespace
}  // namespace leafturn
