/*
 * Checks how qualifyPath turns a typed name into a full path with drive and folder, or refuses it
 * with a fault. The fixture gives a fake host current directories for three drives, and check()
 * sends one typed string through qualifyPath, then compares either the returned path or the fault
 * code. Some tests feed check() with rows of data; others call qualifyPath directly, to look at
 * the typed spelling kept beside the name and at qualifying a result a second time. GoogleTest
 * builds the fixture anew for each test, so a test may change the host's directories.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "names/AsciiCase.h"
#include "support/CaseName.h"
#include "support/FakeHostFileSystem.h"
#include "textio/Fault.h"
#include "textio/QualifiedPath.h"

namespace leafturn {
namespace {

using testing::FakeHostFileSystem;

// What a successful call has to return. The defaults describe a plain name on drive C:, so a row
// states just what differs; drives count from A: as 1, which makes 3 stand for C:.
struct Expected {
  std::string text;
  int drive = 3;
  // True in the rows whose text ends in a separator: C:\A\.. shrinks to the bare root and sets it,
  // while C:\A\B\.. becomes C:\A and does not.
  bool lastComponentEmpty = false;
  bool hasWildcards = false;
};

// One typed string and its outcome. An absent result means that the call must throw, and `fault`
// then gives the code, BadFileName unless the row says otherwise.
struct QualifyCase {
  std::string typed;
  std::optional<Expected> result;  // nothing: fault
  FaultCode fault = FaultCode::BadFileName;
};

// C: is current, \WORK its current directory; A: is at its root; D: has \DEEP\ER; no other drive.
class QualifyPath : public ::testing::Test {
 protected:
  // Keys are drive numbers; values are directories without drive or leading separator. Drive 2 has
  // no entry, so b:readme faults with DeviceUnavailable, yet b:\readme starts at the root and
  // resolves to B:\README.
  void SetUp() override { host.currentDirectories = {{1, ""}, {3, "WORK"}, {4, "DEEP\\ER"}}; }

  // Runs one case against the fixture's host. A failed assertion leaves just this function, so a
  // caller's loop carries on with the next row; the typed text in the messages tells the rows
  // apart.
  void check(const QualifyCase& c) {
    try {
      QualifiedPath path = qualifyPath(c.typed, host);
      // This has to be an ASSERT: the lines below dereference c.result, which is empty when a
      // fault was expected but a path came back.
      ASSERT_TRUE(c.result) << c.typed << " gave " << path.text;
      EXPECT_EQ(path.text, c.result->text) << c.typed;
      EXPECT_EQ(path.drive, c.result->drive) << c.typed;
      EXPECT_EQ(path.lastComponentEmpty, c.result->lastComponentEmpty) << c.typed;
      EXPECT_EQ(path.hasWildcards, c.result->hasWildcards) << c.typed;
    } catch (const Fault& fault) {
      // Reached when the call threw. If a path was expected, the message shows the code that came
      // instead.
      EXPECT_FALSE(c.result) << c.typed << " faulted " << static_cast<int>(fault.code());
      EXPECT_EQ(fault.code(), c.fault) << c.typed;
    }
  }

  FakeHostFileSystem host;
};

TEST_F(QualifyPath, TheExamplesAndEdgeCases) {
  // A dot is placed before the ninth byte, so 124 typed bytes give 128.
  const std::string long128 = "C:\\" + std::string(124, 'A');
  // The dot rule explains several pairs. VERYLONGNAME gets its dot after eight bytes, giving
  // VERYLONG.NAME. In DOCUMENT*.* the star is the ninth byte, so the added dot would make two, and
  // two dots in a component fault as in A.B.C; in DOCUMEN*.* the star is the eighth and the name
  // passes. A doubled separator adds no component: in C:\A\\..\B the parent step removes A. Going
  // above the root faults, as in C:\A\..\.. with its one folder and two steps up.
  const QualifyCase cases[] = {
      {.typed = "readme.txt", .result = Expected{.text = "C:\\WORK\\README.TXT"}},
      {.typed = "a:", .result = Expected{.text = "A:\\", .drive = 1, .lastComponentEmpty = true}},
      {.typed = "c:\\docs\\*.*", .result = Expected{.text = "C:\\DOCS\\*.*", .hasWildcards = true}},
      {.typed = "C:\\DOCS*.*", .result = Expected{.text = "C:\\DOCS*.*", .hasWildcards = true}},
      {.typed = "\\LETTERS\\..\\NOTE", .result = Expected{.text = "C:\\NOTE"}},
      {.typed = "C:\\VERYLONGNAME", .result = Expected{.text = "C:\\VERYLONG.NAME"}},
      {.typed = "C:\\DOCUMENT*.*", .result = std::nullopt},
      {.typed = "C:\\DOCUMEN*.*",
       .result = Expected{.text = "C:\\DOCUMEN*.*", .hasWildcards = true}},
      {.typed = "C:\\A<B", .result = std::nullopt},
      {.typed = "my file.txt", .result = Expected{.text = "C:\\WORK\\MY FILE.TXT"}},
      {.typed = "C:\\A\\.\\B", .result = Expected{.text = "C:\\A\\B"}},
      {.typed = "C:", .result = Expected{.text = "C:\\WORK\\", .lastComponentEmpty = true}},
      {.typed = "", .result = Expected{.text = "C:\\WORK\\", .lastComponentEmpty = true}},
      {.typed = "d:",
       .result = Expected{.text = "D:\\DEEP\\ER\\", .drive = 4, .lastComponentEmpty = true}},
      {.typed = "D:..", .result = Expected{.text = "D:\\DEEP", .drive = 4}},
      {.typed = "d:x", .result = Expected{.text = "D:\\DEEP\\ER\\X", .drive = 4}},
      {.typed = "C:/DOCS\\x", .result = Expected{.text = "C:/DOCS\\X"}},
      {.typed = "c:/docs/", .result = Expected{.text = "C:/DOCS/", .lastComponentEmpty = true}},
      {.typed = "C:\\A\\..", .result = Expected{.text = "C:\\", .lastComponentEmpty = true}},
      {.typed = "C:\\A\\B\\..", .result = Expected{.text = "C:\\A"}},
      {.typed = "C:\\A\\.", .result = Expected{.text = "C:\\A"}},
      {.typed = "C:\\A\\\\..\\B", .result = Expected{.text = "C:\\B"}},
      {.typed = "C:\\A\\B\\..\\..\\C", .result = Expected{.text = "C:\\C"}},
      {.typed = "..", .result = Expected{.text = "C:\\", .lastComponentEmpty = true}},
      {.typed = "..\\x", .result = Expected{.text = "C:\\X"}},
      {.typed = ".", .result = Expected{.text = "C:\\WORK"}},
      {.typed = "C:\\..", .result = std::nullopt},
      {.typed = "C:\\A\\..\\..", .result = std::nullopt},
      {.typed = "a:..", .result = std::nullopt},
      {.typed = "C:\\A.B.C", .result = std::nullopt},
      {.typed = "C:\\...", .result = std::nullopt},
      {.typed = "C:\\..X", .result = std::nullopt},
      {.typed = "C:\\.PROFILE", .result = Expected{.text = "C:\\.PROFILE"}},
      {.typed = "C:\\ABCDEFGHIJ", .result = Expected{.text = "C:\\ABCDEFGH.IJ"}},
      {.typed = "C:\\ABCDEFGH.LONGEXT", .result = Expected{.text = "C:\\ABCDEFGH.LONGEXT"}},
      {.typed = "C:\\ABCDEFGHIJ.X", .result = std::nullopt},
      {.typed = "q?.*", .result = Expected{.text = "C:\\WORK\\Q?.*", .hasWildcards = true}},
      {.typed = "C:\\\xE9", .result = std::nullopt},
      {.typed = "C:\\\x7F", .result = std::nullopt},
      {.typed = "C:\\A\tB", .result = std::nullopt},
      {.typed = "C:\\A\"B", .result = std::nullopt},
      {.typed = "C:\\A+B", .result = std::nullopt},
      {.typed = "C:\\A,B", .result = std::nullopt},
      {.typed = "C:\\A:B", .result = std::nullopt},
      {.typed = "C:\\A;B", .result = std::nullopt},
      {.typed = "C:\\A=B", .result = std::nullopt},
      {.typed = "C:\\A>B", .result = std::nullopt},
      {.typed = "C:\\A[B", .result = std::nullopt},
      {.typed = "C:\\A]B", .result = std::nullopt},
      {.typed = "C:\\A|B", .result = std::nullopt},
      {.typed = "C:\\A~B!#$%&'()-@^_`{}", .result = Expected{.text = "C:\\A~B!#$%&.'()-@^_`{}"}},
      {.typed = long128,
       .result = Expected{.text = "C:\\" + std::string(8, 'A') + "." + std::string(116, 'A')}},
      {.typed = long128 + "A", .result = std::nullopt},
      {.typed = "b:readme", .result = std::nullopt, .fault = FaultCode::DeviceUnavailable},
      {.typed = "B:", .result = std::nullopt, .fault = FaultCode::DeviceUnavailable},
      {.typed = "b:\\readme", .result = Expected{.text = "B:\\README", .drive = 2}},
      {.typed = "1:x", .result = std::nullopt, .fault = FaultCode::DeviceUnavailable},
  };
  for (const QualifyCase& c : cases) check(c);
}

TEST_F(QualifyPath, TheLengthLimitAppliesAfterResolving) {
  // The typed string has 12 + 20 * 12 + 3 = 255 bytes, well over the 128 that a result may have,
  // but each X folder is cancelled by the parent step after it, leaving 15 bytes.
  std::string typed = "C:\\" + std::string(8, 'B') + "\\";
  for (int i = 0; i < 20; ++i) typed += std::string(8, 'X') + "\\..\\";
  typed += "END";
  check({typed, Expected{.text = "C:\\BBBBBBBB\\END"}});
}

TEST_F(QualifyPath, AMissingCurrentDriveDirectoryIs68OnlyWhenItIsNeeded) {
  // Drive C: stays the current drive but loses its directory. A relative name needs that directory
  // and faults; a name that starts with a separator begins at the root and resolves without it.
  host.currentDirectories.erase(3);
  check({"readme.txt", std::nullopt, FaultCode::DeviceUnavailable});
  check({"\\readme.txt", Expected{.text = "C:\\README.TXT"}});
}

// A typed name and the full path expected with its letters kept as typed.
struct SpellingCase {
  const char* name;
  const char* typed;
  const char* typedText;
};

// GoogleTest finds this by the argument's namespace and uses it to show the case's name rather
// than the raw bytes of the struct.
void PrintTo(const SpellingCase& c, std::ostream* out) {
  *out << c.name;
}

// Takes the drives and directories from QualifyPath. That fixture already derives from
// ::testing::Test, so the parameter comes through WithParamInterface; TestWithParam would bring in
// a second Test base.
class TypedSpelling : public QualifyPath, public ::testing::WithParamInterface<SpellingCase> {};

// Beside the qualified name, the host gets the same name with the letters as typed, so that it
// can find a name by its exact spelling.
TEST_P(TypedSpelling, TheTypedSpellingFollowsTheQualifiedName) {
  QualifiedPath path = qualifyPath(GetParam().typed, host);
  EXPECT_EQ(path.typedText, GetParam().typedText);
  // Ties the two fields together: they may differ in letter case alone, so resolved dots and the
  // inserted 8.3 dot have to appear in both.
  EXPECT_EQ(upperCased(path.typedText), path.text);
}

// The drive letter is the exception to keeping letters as typed: c:/Docs\a.b gives C:/Docs\a.b,
// and d:Low gives a path on D:.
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
    testing::CaseNamed());

TEST_F(QualifyPath, QualifyingAQualifiedNameGivesItBack) {
  for (const char* typed :
       {"readme.txt", "a:", "C:\\A\\\\B\\", "d:..", "c:/x/y\\VERYLONGNAME", "C:\\A\\\\."}) {
    // The first result names its drive and starts at the root, so the second call has nothing left
    // to resolve. VERYLONGNAME is the telling input for the dot: VERYLONG.NAME must come back
    // without another one.
    QualifiedPath once = qualifyPath(typed, host);
    EXPECT_EQ(qualifyPath(once.text, host), once) << typed;
  }
}

}  // namespace
}  // namespace leafturn
