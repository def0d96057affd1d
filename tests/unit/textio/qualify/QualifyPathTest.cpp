/*
 * Checks how a typed DOS-style name becomes a full path with drive, folder and flags, or a fault.
 * The fixture gives each test a fake host holding current directories for some drives, and
 * qualifyPath reads it for names that do not start at a root. A table of typed names runs through
 * check, which accepts either the expected path or the expected fault code. Two further suites
 * look at the spelling kept beside the capitalised text, and at qualifying a result a second time.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "names/AsciiCase.h"
#include "support/CaseName.h"
#include "support/FakeHostFileSystem.h"
#include "textio/Fault.h"
#include "textio/QualifiedPath.h"

namespace leafturn {
namespace {

using testing::CaseNamed;
using testing::FakeHostFileSystem;

// What a successful case must give. The defaults fit a plain name on C:, so a case states only
// what differs from that. The typed spelling is not part of it; TypedSpelling covers that.
struct Expected {
  std::string text;
  // Drives count from 1 for A:, so 3 is C: and 4 is D:.
  int drive = 3;
  // Set when the text ends in a separator with no name behind it: "c:/docs/", a drive alone, or a
  // parent that climbs to the root. "C:\A\B\.." ends in the name A, so there it stays false.
  bool lastComponentEmpty = false;
  bool hasWildcards = false;
};

struct QualifyCase {
  const char* name = "";
  // A string and not a pointer, because some cases build their name at run time, such as the ones
  // around the length limit.
  std::string typed;
  std::optional<Expected> result;  // nothing: fault
  // Counts only where result is empty. The default suits a malformed name, so only the drive cases
  // set another code.
  FaultCode fault = FaultCode::BadFileName;
};

// gtest finds this by argument-dependent lookup when it prints a parameter; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const QualifyCase& c, std::ostream* out) {
  *out << c.name;
}

// C: is current, \WORK its current directory; A: is at its root; D: has \DEEP\ER; no other drive.
class QualifyPath : public ::testing::Test {
 protected:
  // Keys are drive numbers; values have neither drive letter nor leading backslash, and the empty
  // one stands for the root. Drive 2 is left out on purpose: the cases on B: need a drive that has
  // no current directory.
  void SetUp() override { host.currentDirectories = {{1, ""}, {3, "WORK"}, {4, "DEEP\\ER"}}; }

  // Handles both outcomes in one place: a path returned where a fault was due fails in the try
  // block, and a fault where a path was due fails in the handler. An exception of another type
  // passes through and gtest reports it.
  void check(const QualifyCase& c) {
    try {
      QualifiedPath path = qualifyPath(c.typed, host);
      // Has to be an ASSERT: it leaves check before the lines below dereference result, which is
      // undefined for an empty optional.
      ASSERT_TRUE(c.result) << c.typed << " gave " << path.text;
      // These are EXPECTs so that one run shows every field that differs, not just the first.
      EXPECT_EQ(path.text, c.result->text) << c.typed;
      EXPECT_EQ(path.drive, c.result->drive) << c.typed;
      EXPECT_EQ(path.lastComponentEmpty, c.result->lastComponentEmpty) << c.typed;
      EXPECT_EQ(path.hasWildcards, c.result->hasWildcards) << c.typed;
    } catch (const Fault& fault) {
      EXPECT_FALSE(c.result) << c.typed << " faulted " << static_cast<int>(fault.code());
      EXPECT_EQ(fault.code(), c.fault) << c.typed;
    }
  }

  // gtest builds a new fixture for each test, so a test may change the host's directories without
  // touching the others.
  FakeHostFileSystem host;
};

// A case with std::nullopt and no fault of its own expects BadFileName. For the length limit,
// long128 resolves to 3 + 8 + 1 + 116 = 128 bytes and is accepted; one more A makes 129 and is
// refused.
std::vector<QualifyCase> qualifyCases() {
  // A dot is placed before the ninth byte, so 124 typed bytes give 128.
  const std::string long128 = "C:\\" + std::string(124, 'A');
  // The dot before the ninth byte explains several results. DOCUMEN* has eight bytes and stays
  // whole, while DOCUMENT* has nine, so a placed dot would join the one already typed, and a name
  // with two dots is refused. ABCDEFGHIJ.X fails in the same way. In the punctuation case A~B!#$%&
  // fills the eight bytes, so the dot lands before the apostrophe. A parent after a doubled
  // separator removes the folder A, not the empty part between the separators.
  return {
      {.name = "a name in the current folder",
       .typed = "readme.txt",
       .result = Expected{.text = "C:\\WORK\\README.TXT"}},
      {.name = "a drive alone at its root",
       .typed = "a:",
       .result = Expected{.text = "A:\\", .drive = 1, .lastComponentEmpty = true}},
      {.name = "a wildcard in a folder",
       .typed = "c:\\docs\\*.*",
       .result = Expected{.text = "C:\\DOCS\\*.*", .hasWildcards = true}},
      {.name = "a wildcard run into the folder name",
       .typed = "C:\\DOCS*.*",
       .result = Expected{.text = "C:\\DOCS*.*", .hasWildcards = true}},
      {.name = "a parent inside the path",
       .typed = "\\LETTERS\\..\\NOTE",
       .result = Expected{.text = "C:\\NOTE"}},
      {.name = "a long name cut to 8 3",
       .typed = "C:\\VERYLONGNAME",
       .result = Expected{.text = "C:\\VERYLONG.NAME"}},
      {.name = "a long name before a wildcard is refused",
       .typed = "C:\\DOCUMENT*.*",
       .result = std::nullopt},
      {.name = "a name of 8 before a wildcard",
       .typed = "C:\\DOCUMEN*.*",
       .result = Expected{.text = "C:\\DOCUMEN*.*", .hasWildcards = true}},
      {.name = "a refused less than", .typed = "C:\\A<B", .result = std::nullopt},
      {.name = "a blank inside a name",
       .typed = "my file.txt",
       .result = Expected{.text = "C:\\WORK\\MY FILE.TXT"}},
      {.name = "a dot folder inside the path",
       .typed = "C:\\A\\.\\B",
       .result = Expected{.text = "C:\\A\\B"}},
      {.name = "the current drive alone",
       .typed = "C:",
       .result = Expected{.text = "C:\\WORK\\", .lastComponentEmpty = true}},
      {.name = "nothing typed",
       .typed = "",
       .result = Expected{.text = "C:\\WORK\\", .lastComponentEmpty = true}},
      {.name = "another drive alone",
       .typed = "d:",
       .result = Expected{.text = "D:\\DEEP\\ER\\", .drive = 4, .lastComponentEmpty = true}},
      {.name = "the parent of another drives current folder",
       .typed = "D:..",
       .result = Expected{.text = "D:\\DEEP", .drive = 4}},
      {.name = "a name in another drives current folder",
       .typed = "d:x",
       .result = Expected{.text = "D:\\DEEP\\ER\\X", .drive = 4}},
      {.name = "a slash and a backslash kept as typed",
       .typed = "C:/DOCS\\x",
       .result = Expected{.text = "C:/DOCS\\X"}},
      {.name = "a slash at the end",
       .typed = "c:/docs/",
       .result = Expected{.text = "C:/DOCS/", .lastComponentEmpty = true}},
      {.name = "the parent of a folder at the root",
       .typed = "C:\\A\\..",
       .result = Expected{.text = "C:\\", .lastComponentEmpty = true}},
      {.name = "the parent at the end",
       .typed = "C:\\A\\B\\..",
       .result = Expected{.text = "C:\\A"}},
      {.name = "a dot at the end", .typed = "C:\\A\\.", .result = Expected{.text = "C:\\A"}},
      {.name = "a doubled separator before a parent",
       .typed = "C:\\A\\\\..\\B",
       .result = Expected{.text = "C:\\B"}},
      {.name = "two parents in a row",
       .typed = "C:\\A\\B\\..\\..\\C",
       .result = Expected{.text = "C:\\C"}},
      {.name = "the parent of the current folder",
       .typed = "..",
       .result = Expected{.text = "C:\\", .lastComponentEmpty = true}},
      {.name = "a name in the parent of the current folder",
       .typed = "..\\x",
       .result = Expected{.text = "C:\\X"}},
      {.name = "the current folder itself", .typed = ".", .result = Expected{.text = "C:\\WORK"}},
      {.name = "the parent of the root", .typed = "C:\\..", .result = std::nullopt},
      {.name = "two parents past the root", .typed = "C:\\A\\..\\..", .result = std::nullopt},
      {.name = "the parent of a drive at its root", .typed = "a:..", .result = std::nullopt},
      {.name = "two dots in a name", .typed = "C:\\A.B.C", .result = std::nullopt},
      {.name = "three dots", .typed = "C:\\...", .result = std::nullopt},
      {.name = "two dots before a name", .typed = "C:\\..X", .result = std::nullopt},
      {.name = "a name that starts with a dot",
       .typed = "C:\\.PROFILE",
       .result = Expected{.text = "C:\\.PROFILE"}},
      {.name = "ten letters give 8 3",
       .typed = "C:\\ABCDEFGHIJ",
       .result = Expected{.text = "C:\\ABCDEFGH.IJ"}},
      {.name = "a long extension kept",
       .typed = "C:\\ABCDEFGH.LONGEXT",
       .result = Expected{.text = "C:\\ABCDEFGH.LONGEXT"}},
      {.name = "a long name with an extension",
       .typed = "C:\\ABCDEFGHIJ.X",
       .result = std::nullopt},
      {.name = "a question mark wildcard",
       .typed = "q?.*",
       .result = Expected{.text = "C:\\WORK\\Q?.*", .hasWildcards = true}},
      {.name = "a byte above 127", .typed = "C:\\\xE9", .result = std::nullopt},
      {.name = "the delete byte", .typed = "C:\\\x7F", .result = std::nullopt},
      {.name = "a tab", .typed = "C:\\A\tB", .result = std::nullopt},
      {.name = "a double quote", .typed = "C:\\A\"B", .result = std::nullopt},
      {.name = "a plus", .typed = "C:\\A+B", .result = std::nullopt},
      {.name = "a comma", .typed = "C:\\A,B", .result = std::nullopt},
      {.name = "a colon inside the path", .typed = "C:\\A:B", .result = std::nullopt},
      {.name = "a semicolon", .typed = "C:\\A;B", .result = std::nullopt},
      {.name = "an equals sign", .typed = "C:\\A=B", .result = std::nullopt},
      {.name = "a greater than", .typed = "C:\\A>B", .result = std::nullopt},
      {.name = "an opening bracket", .typed = "C:\\A[B", .result = std::nullopt},
      {.name = "a closing bracket", .typed = "C:\\A]B", .result = std::nullopt},
      {.name = "a bar", .typed = "C:\\A|B", .result = std::nullopt},
      {.name = "every other punctuation a name takes",
       .typed = "C:\\A~B!#$%&'()-@^_`{}",
       .result = Expected{.text = "C:\\A~B!#$%&.'()-@^_`{}"}},
      {.name = "128 bytes after the dot is placed",
       .typed = long128,
       .result = Expected{.text = "C:\\" + std::string(8, 'A') + "." + std::string(116, 'A')}},
      {.name = "129 bytes", .typed = long128 + "A", .result = std::nullopt},
      {.name = "a drive without a current folder",
       .typed = "b:readme",
       .result = std::nullopt,
       .fault = FaultCode::DeviceUnavailable},
      {.name = "a drive without a current folder alone",
       .typed = "B:",
       .result = std::nullopt,
       .fault = FaultCode::DeviceUnavailable},
      {.name = "a drive at its root without a current folder",
       .typed = "b:\\readme",
       .result = Expected{.text = "B:\\README", .drive = 2}},
      {.name = "a drive that is no letter",
       .typed = "1:x",
       .result = std::nullopt,
       .fault = FaultCode::DeviceUnavailable},
  };
}

// Joins the fixture with the parameter interface, so the table and the plain TEST_F tests share
// one host setup and one check.
class QualifyRule : public QualifyPath, public ::testing::WithParamInterface<QualifyCase> {};

TEST_P(QualifyRule, QualifiesOrFaults) {
  check(GetParam());
}

// gtest refuses two tests of the same name in a suite, so a new case needs a name unlike the
// others.
INSTANTIATE_TEST_SUITE_P(TheExamplesAndEdgeCases, QualifyRule, ::testing::ValuesIn(qualifyCases()),
                         CaseNamed());

// The typed text is 12 + 20 * 12 + 3 = 255 bytes, far over 128, but each X folder is cancelled by
// the parent after it. What remains has 15 bytes, so a limit applied before resolving would
// wrongly refuse it.
TEST_F(QualifyPath, TheLengthLimitAppliesAfterResolving) {
  std::string typed = "C:\\" + std::string(8, 'B') + "\\";
  // Eight letters exactly, so that no dot is placed and each round adds 12 bytes and resolves to
  // nothing.
  for (int i = 0; i < 20; ++i) typed += std::string(8, 'X') + "\\..\\";
  typed += "END";
  check({.typed = typed, .result = Expected{.text = "C:\\BBBBBBBB\\END"}});
}

TEST_F(QualifyPath, AMissingCurrentDriveDirectoryIs68OnlyWhenItIsNeeded) {
  // C: stays the current drive but no longer has a directory to start from.
  host.currentDirectories.erase(3);
  check({.typed = "readme.txt", .result = std::nullopt, .fault = FaultCode::DeviceUnavailable});
  // The leading backslash starts at the root, so only the drive letter comes from the current
  // drive and the missing directory does not matter.
  check({.typed = "\\readme.txt", .result = Expected{.text = "C:\\README.TXT"}});
}

struct SpellingCase {
  const char* name;
  const char* typed;
  // The expected full path with the typed letters kept. The drive letter is still a capital:
  // "d:Low" gives "D:\DEEP\ER\Low".
  const char* typedText;
};

void PrintTo(const SpellingCase& c, std::ostream* out) {
  *out << c.name;
}

class TypedSpelling : public QualifyPath, public ::testing::WithParamInterface<SpellingCase> {};

// Beside the qualified name, the host gets the same name with the letters as typed, so that it
// can find a name by its exact spelling.
TEST_P(TypedSpelling, TheTypedSpellingFollowsTheQualifiedName) {
  // No fault is caught here, so each spelling case must be a name that qualifies.
  QualifiedPath path = qualifyPath(GetParam().typed, host);
  EXPECT_EQ(path.typedText, GetParam().typedText);
  // Ties the two texts together: they may differ in letter case only. A dot placed or a parent
  // resolved in one must therefore appear in the other, as in "VeryLong.Name" and "VERYLONG.NAME".
  EXPECT_EQ(upperCased(path.typedText), path.text);
}

// The cases cover each step that could make the spellings drift apart: folders added in front,
// dots and parents removed, a dot inserted, separators kept as typed.
INSTANTIATE_TEST_SUITE_P(
    Names, TypedSpelling,
    ::testing::Values(
        SpellingCase{.name = "a name in the current folder",
                     .typed = "ReadMe.Txt",
                     .typedText = "C:\\WORK\\ReadMe.Txt"},
        SpellingCase{.name = "a drive with both separators",
                     .typed = "c:/Docs\\a.b",
                     .typedText = "C:/Docs\\a.b"},
        SpellingCase{.name = "dots in the path",
                     .typed = "Sub\\..\\x\\.\\Notes",
                     .typedText = "C:\\WORK\\x\\Notes"},
        SpellingCase{.name = "a long name cut to 8.3",
                     .typed = "C:\\VeryLongName",
                     .typedText = "C:\\VeryLong.Name"},
        SpellingCase{.name = "another drive's current folder",
                     .typed = "d:Low",
                     .typedText = "D:\\DEEP\\ER\\Low"},
        SpellingCase{.name = "a parent at the end", .typed = "C:\\A\\b\\..", .typedText = "C:\\A"},
        SpellingCase{.name = "nothing typed", .typed = "", .typedText = "C:\\WORK\\"}),
    CaseNamed());

// Carries no expected path, since the first result serves as the expectation for the second.
struct RequalifyCase {
  const char* name;
  const char* typed;
};

void PrintTo(const RequalifyCase& c, std::ostream* out) {
  *out << c.name;
}

class Requalify : public QualifyPath, public ::testing::WithParamInterface<RequalifyCase> {};

// A qualified text already names its drive and starts at the root, so the current directories play
// no part the second time. The placed dot and a final separator must also survive: "A:\" has to
// stay "A:\".
TEST_P(Requalify, QualifyingAQualifiedNameGivesItBack) {
  QualifiedPath once = qualifyPath(GetParam().typed, host);
  // Feeds in the resolved text, not the typed name; repeating the typed name would only show that
  // two equal calls agree.
  EXPECT_EQ(qualifyPath(once.text, host), once);
}

// Picks names whose first pass changes the most or leaves unusual separators. The doubled ones are
// held only to a stable result here, without saying what that result is.
INSTANTIATE_TEST_SUITE_P(
    Names, Requalify,
    ::testing::Values(
        RequalifyCase{.name = "a name in the current folder", .typed = "readme.txt"},
        RequalifyCase{.name = "a drive at its root", .typed = "a:"},
        RequalifyCase{.name = "doubled and final separators", .typed = "C:\\A\\\\B\\"},
        RequalifyCase{.name = "the parent of another drives folder", .typed = "d:.."},
        RequalifyCase{.name = "both separators and a long name", .typed = "c:/x/y\\VERYLONGNAME"},
        RequalifyCase{.name = "a dot after a doubled separator", .typed = "C:\\A\\\\."}),
    CaseNamed());

}  // namespace
}  // namespace leafturn
