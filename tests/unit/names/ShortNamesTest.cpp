/*
 * Tests how long host file names get unique 8.3 names and how a typed name leads back to its host
 * name. A ShortNames object takes a folder's names from its constructor or from update, or single
 * ones from fix, and remembers the short names it has given. Results therefore depend on the order
 * of calls, and the later tests run several calls on one object to show that earlier names hold.
 * The first tests start from a fresh object and compare the complete list, including its order.
 */
#include "names/ShortNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/CaseName.h"

namespace leafturn {
namespace {

std::vector<std::pair<std::string, std::string>> presented(std::vector<std::string> hostNames) {
  std::vector<std::pair<std::string, std::string>> result;
  ShortNames shortNames(std::move(hostNames));
  for (const NamedEntry& e : shortNames.entries()) {
    // Copies the names out, since the object that owns the entries is gone when the function
    // returns.
    result.emplace_back(e.hostName, e.shortName);
  }
  return result;
}

// Sorting is by byte value, so capitals come before small letters and the UTF-8 name comes last. A
// name that fits is only upper-cased, blanks included. Another loses blanks, inner dots and other
// unsuitable bytes, is cut to six and gets a number: "a very long name.txt" becomes AVERYL~1.TXT.
// The last dot decides the extension, so "x.tar.gz" becomes XTAR~1.GZ.
TEST(ShortNames, PlainNamesAndAliasesInSortedOrder) {
  EXPECT_EQ(presented({"readme.txt", "Makefile", "a very long name.txt", "notes.markdown",
                       "my file.c", "Documents", "x.tar.gz", ".bashrc", "\xC3\xA9t\xC3\xA9.txt",
                       "a+b", "archive.", "BIGNAME1.TXT"}),
            (std::vector<std::pair<std::string, std::string>>{
                {".bashrc", "BASHRC~1"},
                {"BIGNAME1.TXT", "BIGNAME1.TXT"},
                {"Documents", "DOCUME~1"},
                {"Makefile", "MAKEFILE"},
                {"a very long name.txt", "AVERYL~1.TXT"},
                {"a+b", "AB~1"},
                {"archive.", "ARCHIV~1"},
                {"my file.c", "MY FILE.C"},
                {"notes.markdown", "NOTES~1.MAR"},
                {"readme.txt", "README.TXT"},
                {"x.tar.gz", "XTAR~1.GZ"},
                {"\xC3\xA9t\xC3\xA9.txt", "T~1.TXT"},
            }));
}

// Of the three spellings the first in sorted order keeps the plain name and the others are
// numbered. The file really called LONGNA~1 keeps its name as well, so "longname one" starts at 2.
TEST(ShortNames, CollisionsCountUpAndNeverHideAPlainName) {
  EXPECT_EQ(presented({"README.TXT", "Readme.txt", "readme.txt", "longname one", "LONGNA~1",
                       "longname two"}),
            (std::vector<std::pair<std::string, std::string>>{
                {"LONGNA~1", "LONGNA~1"},
                {"README.TXT", "README.TXT"},
                {"Readme.txt", "README~1.TXT"},
                {"longname one", "LONGNA~2"},
                {"longname two", "LONGNA~3"},
                {"readme.txt", "README~2.TXT"},
            }));
}

TEST(ShortNames, TheTenthAliasShortensItsBase) {
  std::vector<std::string> names;
  // One-digit numbers sort in numeric order, so the name ending in 8 is the ninth and the one
  // ending in 9 the tenth. DOCUME~10 would take nine bytes, so the base gives one up.
  for (int i = 0; i < 10; ++i) names.push_back("document number " + std::to_string(i));
  ShortNames shortNames(names);
  EXPECT_EQ(*shortNames.shortNameOf("document number 8"), "DOCUME~9");
  EXPECT_EQ(*shortNames.shortNameOf("document number 9"), "DOCUM~10");
}

// The names of a folder: two that differ only in case, a long one and a folder's.
ShortNames sampleFolder() {
  return ShortNames({"README.txt", "Readme.TXT", "notes.markdown", "Documents"});
}

struct HostNameCase {
  const char* name;
  const char* typed;
  const char* host;
};

void PrintTo(const HostNameCase& c, std::ostream* out) {
  *out << c.name;
}

class TypedName : public ::testing::TestWithParam<HostNameCase> {};

TEST_P(TypedName, ATypedNameFindsItsHostName) {
  // The result is an optional, and an empty one compares unequal to the expected text, so a name
  // not found fails the test without being dereferenced.
  EXPECT_EQ(sampleFolder().hostNameOf(GetParam().typed), GetParam().host);
}

// Host names are compared before aliases. README.TXT matches both spellings without regard to
// case, and README.txt sorts first because E comes before e, so Readme.TXT can be reached only by
// its alias.
INSTANTIATE_TEST_SUITE_P(
    Names, TypedName,
    ::testing::Values(
        // Case-insensitive: the first in sorted order.
        HostNameCase{
            .name = "the first of two spellings", .typed = "README.TXT", .host = "README.txt"},
        HostNameCase{
            .name = "the other one by its alias", .typed = "README~1.TXT", .host = "Readme.TXT"},
        HostNameCase{.name = "a long name typed in full",
                     .typed = "NOTES.MARKDOWN",
                     .host = "notes.markdown"},
        HostNameCase{
            .name = "a long name's alias", .typed = "NOTES~1.MAR", .host = "notes.markdown"},
        HostNameCase{.name = "a folder's alias", .typed = "DOCUME~1", .host = "Documents"}),
    testing::CaseNamed());

// Only DOCUME~1 was given out, and a number that was not must not fall back to a name with the
// same base.
TEST(ShortNames, AnAliasNobodyHasFindsNoHostName) {
  EXPECT_EQ(sampleFolder().hostNameOf("DOCUME~2"), std::nullopt);
}

TEST(ShortNames, WhatFitsAnEightDotThreeName) {
  // The limits are one to eight bytes before the dot and one to three after it; small letters and
  // blanks are allowed.
  for (const char* name : {"A", "ABCDEFGH", "ABCDEFGH.IJK", "a.b", "MY FILE.C", "~$X!.(1)"}) {
    EXPECT_TRUE(fitsShortName(name)) << name;
  }
  // Each of these breaks one rule: an empty base, nine bytes before the dot, four after it, a
  // second dot, a dot with nothing behind it, a reserved character, a byte outside ASCII or a
  // control byte.
  for (const char* name : {"", ".", "..", ".profile", "ABCDEFGHI", "A.BCDE", "A.B.C", "A.", "A[1]",
                           "A*", "a\\b", "\xE9", "tab\there"}) {
    EXPECT_FALSE(fitsShortName(name)) << name;
  }
}

// Takes an existing object, unlike presented, so that the effect of several updates on it can be
// seen.
std::vector<std::pair<std::string, std::string>> presentNow(const ShortNames& shortNames) {
  std::vector<std::pair<std::string, std::string>> result;
  for (const NamedEntry& e : shortNames.entries()) result.emplace_back(e.hostName, e.shortName);
  return result;
}

TEST(ShortNames, LaterReadingsKeepEveryNameAndNumberGiven) {
  ShortNames shortNames({"report_2026_b.txt", "long name x", "NOTES.TXT"});
  // The new report_2026_a.txt sorts before the b file but gets number 2, because b was given 1 in
  // the first reading. The name notes.txt cannot have NOTES.TXT, which still belongs to the
  // vanished file of that spelling.
  shortNames.update({"report_2026_b.txt", "report_2026_a.txt", "notes.txt", "long name w"});
  EXPECT_EQ(presentNow(shortNames), (std::vector<std::pair<std::string, std::string>>{
                                        {"long name w", "LONGNA~2"},
                                        {"notes.txt", "NOTES~1.TXT"},
                                        {"report_2026_a.txt", "REPORT~2.TXT"},
                                        {"report_2026_b.txt", "REPORT~1.TXT"},
                                    }));
  // Gone names keep their 8.3 names, and a typed one finds the host name it was given to.
  EXPECT_EQ(shortNames.hostNameOf("LONGNA~1"), "long name x");
  EXPECT_EQ(shortNames.hostNameOf("NOTES~1.TXT"), "notes.txt");
  // A case-insensitive match among the present names comes before a gone name's 8.3 name.
  EXPECT_EQ(shortNames.hostNameOf("NOTES.TXT"), "notes.txt");
  // The returning "long name x" gets its old number 1 back. "long name v" gets 3, since 2 stays
  // with the absent "long name w".
  shortNames.update({"long name x", "long name v"});
  EXPECT_EQ(presentNow(shortNames), (std::vector<std::pair<std::string, std::string>>{
                                        {"long name v", "LONGNA~3"},
                                        {"long name x", "LONGNA~1"},
                                    }));
}

TEST(ShortNames, ANameFixedWithoutReadingKeepsItsName) {
  ShortNames shortNames;
  shortNames.fix("WORK");
  shortNames.fix("long folder name");
  // Differs from WORK only in case, and the name fixed first has the plain form, so this one is
  // numbered.
  shortNames.fix("Work");
  EXPECT_EQ(shortNames.shortNameOf("WORK"), "WORK");
  EXPECT_EQ(shortNames.shortNameOf("long folder name"), "LONGFO~1");
  EXPECT_EQ(shortNames.shortNameOf("Work"), "WORK~1");
  // "long folder another" sorts before "long folder name" but must take number 2, as the fixed
  // name already holds 1.
  shortNames.update({"WORK", "long folder name", "long folder another"});
  EXPECT_EQ(shortNames.shortNameOf("long folder name"), "LONGFO~1");
  EXPECT_EQ(shortNames.shortNameOf("long folder another"), "LONGFO~2");
}

}  // namespace
}  // namespace leafturn
