/*
 * Runs pairs of a name and a pattern through matchesShortName and compares each answer with the
 * expected one. The cases together describe matching by field: base name and extension are
 * compared apart, each padded with blanks to its full width, so lengths matter only through the
 * padding. Each case is a googletest parameter with a phrase as its name, so a failure points to
 * the rule that broke.
 */
#include "names/ShortNamePattern.h"

#include <gtest/gtest.h>

#include <ostream>

#include "support/CaseName.h"

namespace leafturn {
namespace {

struct PatternCase {
  // A phrase with blanks, which googletest does not accept in a test name, so the suite has to be
  // instantiated with a name generator.
  const char* name;
  const char* entry;
  const char* pattern;
  bool matches;
};

// Has to stay in the namespace of PatternCase, where googletest looks it up by the argument's
// type.
void PrintTo(const PatternCase& c, std::ostream* out) {
  *out << c.name;
}

class ShortNamePattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(ShortNamePattern, PaddedFieldsWithQuestionMarksAndStars) {
  // The entry comes first and the pattern second. Both are C strings, so swapping them would
  // compile, but the wildcards would then stand on the wrong side.
  EXPECT_EQ(matchesShortName(GetParam().entry, GetParam().pattern), GetParam().matches);
}

// Padded to eight, "AB" against "AB?" agrees in all places, the third being a blank under the
// question mark. "ABC" against "A?" fails at the third place, where C meets a blank, and "A.BC"
// against "?.?" fails in the same way in the extension. "DOC" against "DOCS*" fails at the fourth
// place, where a blank meets S before the star is reached. The entries "." and ".." match a
// pattern of stars alone, though neither has a base name in the usual sense.
INSTANTIATE_TEST_SUITE_P(
    Patterns, ShortNamePattern,
    ::testing::Values(
        PatternCase{
            .name = "the same name", .entry = "RO.TXT", .pattern = "RO.TXT", .matches = true},
        PatternCase{
            .name = "a shorter pattern", .entry = "RO.TXT", .pattern = "RO.TX", .matches = false},
        // "?" agrees with a padding blank.
        PatternCase{
            .name = "a question mark on padding", .entry = "AB", .pattern = "AB?", .matches = true},
        PatternCase{.name = "question marks in both fields",
                    .entry = "A",
                    .pattern = "?.???",
                    .matches = true},
        // A padding blank of the pattern is a byte to agree with.
        PatternCase{.name = "a padding blank of the pattern",
                    .entry = "ABC",
                    .pattern = "A?",
                    .matches = false},
        PatternCase{
            .name = "one byte in each field", .entry = "A.B", .pattern = "?.?", .matches = true},
        PatternCase{
            .name = "a longer extension", .entry = "A.BC", .pattern = "?.?", .matches = false},
        // Bytes after "*" in its field are ignored.
        PatternCase{.name = "bytes after a star",
                    .entry = "ABCDEFGH.TXT",
                    .pattern = "A*Z.T*Q",
                    .matches = true},
        PatternCase{
            .name = "a star without extension", .entry = "README", .pattern = "*", .matches = true},
        // No extension in the pattern: the entry must have none.
        PatternCase{.name = "a star against an extension",
                    .entry = "README.TXT",
                    .pattern = "*",
                    .matches = false},
        PatternCase{.name = "star dot star on no extension",
                    .entry = "README",
                    .pattern = "*.*",
                    .matches = true},
        PatternCase{.name = "a folder name and a star",
                    .entry = "DOCS",
                    .pattern = "DOCS*.*",
                    .matches = true},
        PatternCase{.name = "a longer name and a star",
                    .entry = "DOCSX.TXT",
                    .pattern = "DOCS*.*",
                    .matches = true},
        PatternCase{.name = "a shorter name and a star",
                    .entry = "DOC.TXT",
                    .pattern = "DOCS*.*",
                    .matches = false},
        PatternCase{.name = "star dot star on the folder itself",
                    .entry = ".",
                    .pattern = "*.*",
                    .matches = true},
        PatternCase{.name = "star dot star on the parent",
                    .entry = "..",
                    .pattern = "*.*",
                    .matches = true},
        PatternCase{.name = "the parent and a named star",
                    .entry = "..",
                    .pattern = "DOCS*.*",
                    .matches = false}),
    testing::CaseNamed());

}  // namespace
}  // namespace leafturn
