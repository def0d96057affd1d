/*
 * Checks how qualifyPath turns a typed DOS file name into a full path, with its drive number and
 * two flags, or throws a Fault. The fake host supplies the current directory of each drive, which
 * is needed only for names that do not start at the root. Further tests cover the length limit,
 * the spelling kept beside the upper-case name, and the rule that qualifying a result again
 * changes nothing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/FakeHostFileSystem.h"
#include "textio/AsciiCase.h"
#include "textio/Fault.h"
#include "textio/QualifiedPath.h"

namespace leafturn {
namespace {

using testing::FakeHostFileSystem;

// Drives are numbered from 1 for A:, so the default 3 is C:. The defaults let a table row name
// just what differs from a plain file on C:.
struct Expected {
  std::string text;
  int drive = 3;
  bool lastComponentEmpty = false;
  bool hasWildcards = false;
};

// The fault is compared only when result is empty; a row with a result leaves it unused.
struct QualifyCase {
  std::string typed;
  std::optional<Expected> result;  // nothing: fault
  FaultCode fault = FaultCode::BadFileName;
};

// C: is current, \WORK its current directory; A: is at its root; D: has \DEEP\ER; no other drive.
class QualifyPath : public ::testing::Test {
 protected:
  // The directories are stored without drive and leading backslash, so an empty string is the
  // root. Drive 2 has no entry, which makes names relative to B: fail.
  void SetUp() override { host.currentDirectories = {{1, ""}, {3, "WORK"}, {4, "DEEP\\ER"}}; }

  void check(const QualifyCase& c) {
    try {
      QualifiedPath path = qualifyPath(c.typed, host);
      // This must stop the function before c.result is dereferenced below. ASSERT macros return
      // without a value, so check has to stay void.
      ASSERT_TRUE(c.result) << c.typed << " gave " << path.text;
      EXPECT_EQ(path.text, c.result->text) << c.typed;
      EXPECT_EQ(path.drive, c.result->drive) << c.typed;
      EXPECT_EQ(path.lastComponentEmpty, c.result->lastComponentEmpty) << c.typed;
      EXPECT_EQ(path.hasWildcards, c.result->hasWildcards) << c.typed;
    } catch (const Fault& fault) {
      EXPECT_FALSE(c.result) << c.typed << " faulted " << static_cast<int>(fault.code());
      EXPECT_EQ(fault.code(), c.fault) << c.typed;
    }
  }

  FakeHostFileSystem host;
};

// A dot goes in before the ninth byte of a component without one. In DOCUMENT*.* the star is that
// ninth byte, so the name ends up with two dots and is refused, while the star in DOCUMEN*.* is
// the eighth. Going above the root is a fault; stepping back to it leaves an empty last component.
// Slashes are kept as typed. "b:readme" needs the missing directory of B: and fails, but
// "b:\readme" does not.
TEST_F(QualifyPath, TheExamplesAndEdgeCases) {
  // A dot is placed before the ninth byte, so 124 typed bytes give 128.
  const std::string long128 = "C:\\" + std::string(124, 'A');
  const QualifyCase cases[] = {
      {"readme.txt", Expected{"C:\\WORK\\README.TXT"}},
      {"a:", Expected{"A:\\", 1, true}},
      {"c:\\docs\\*.*", Expected{"C:\\DOCS\\*.*", 3, false, true}},
      {"C:\\DOCS*.*", Expected{"C:\\DOCS*.*", 3, false, true}},
      {"\\LETTERS\\..\\NOTE", Expected{"C:\\NOTE"}},
      {"C:\\VERYLONGNAME", Expected{"C:\\VERYLONG.NAME"}},
      {"C:\\DOCUMENT*.*", std::nullopt},
      {"C:\\DOCUMEN*.*", Expected{"C:\\DOCUMEN*.*", 3, false, true}},
      {"C:\\A<B", std::nullopt},
      {"my file.txt", Expected{"C:\\WORK\\MY FILE.TXT"}},
      {"C:\\A\\.\\B", Expected{"C:\\A\\B"}},
      {"C:", Expected{"C:\\WORK\\", 3, true}},
      {"", Expected{"C:\\WORK\\", 3, true}},
      {"d:", Expected{"D:\\DEEP\\ER\\", 4, true}},
      {"D:..", Expected{"D:\\DEEP", 4}},
      {"d:x", Expected{"D:\\DEEP\\ER\\X", 4}},
      {"C:/DOCS\\x", Expected{"C:/DOCS\\X"}},
      {"c:/docs/", Expected{"C:/DOCS/", 3, true}},
      {"C:\\A\\..", Expected{"C:\\", 3, true}},
      {"C:\\A\\B\\..", Expected{"C:\\A"}},
      {"C:\\A\\.", Expected{"C:\\A"}},
      {"C:\\A\\\\..\\B", Expected{"C:\\B"}},
      {"C:\\A\\B\\..\\..\\C", Expected{"C:\\C"}},
      {"..", Expected{"C:\\", 3, true}},
      {"..\\x", Expected{"C:\\X"}},
      {".", Expected{"C:\\WORK"}},
      {"C:\\..", std::nullopt},
      {"C:\\A\\..\\..", std::nullopt},
      {"a:..", std::nullopt},
      {"C:\\A.B.C", std::nullopt},
      {"C:\\...", std::nullopt},
      {"C:\\..X", std::nullopt},
      {"C:\\.PROFILE", Expected{"C:\\.PROFILE"}},
      {"C:\\ABCDEFGHIJ", Expected{"C:\\ABCDEFGH.IJ"}},
      {"C:\\ABCDEFGH.LONGEXT", Expected{"C:\\ABCDEFGH.LONGEXT"}},
      {"C:\\ABCDEFGHIJ.X", std::nullopt},
      {"q?.*", Expected{"C:\\WORK\\Q?.*", 3, false, true}},
      {"C:\\\xE9", std::nullopt},
      {"C:\\\x7F", std::nullopt},
      {"C:\\A\tB", std::nullopt},
      {"C:\\A\"B", std::nullopt},
      {"C:\\A+B", std::nullopt},
      {"C:\\A,B", std::nullopt},
      {"C:\\A:B", std::nullopt},
      {"C:\\A;B", std::nullopt},
      {"C:\\A=B", std::nullopt},
      {"C:\\A>B", std::nullopt},
      {"C:\\A[B", std::nullopt},
      {"C:\\A]B", std::nullopt},
      {"C:\\A|B", std::nullopt},
      {"C:\\A~B!#$%&'()-@^_`{}", Expected{"C:\\A~B!#$%&.'()-@^_`{}"}},
      {long128, Expected{"C:\\" + std::string(8, 'A') + "." + std::string(116, 'A')}},
      {long128 + "A", std::nullopt},
      {"b:readme", std::nullopt, FaultCode::DeviceUnavailable},
      {"B:", std::nullopt, FaultCode::DeviceUnavailable},
      {"b:\\readme", Expected{"B:\\README", 2}},
      {"1:x", std::nullopt, FaultCode::DeviceUnavailable},
  };
  for (const QualifyCase& c : cases) check(c);
}

TEST_F(QualifyPath, TheLengthLimitAppliesAfterResolving) {
  // The typed name is 12 + 20 * 12 + 3 = 255 bytes, well over the 128 that a result may have, yet
  // each X component is taken back by the ".." after it and 15 bytes remain.
  std::string typed = "C:\\" + std::string(8, 'B') + "\\";
  for (int i = 0; i < 20; ++i) typed += std::string(8, 'X') + "\\..\\";
  typed += "END";
  check({typed, Expected{"C:\\BBBBBBBB\\END"}});
}

TEST_F(QualifyPath, AMissingCurrentDriveDirectoryIs68OnlyWhenItIsNeeded) {
  // C: stays the current drive but loses its directory. A name from the root still works, because
  // only the drive letter has to be filled in.
  host.currentDirectories.erase(3);
  check({"readme.txt", std::nullopt, FaultCode::DeviceUnavailable});
  check({"\\readme.txt", Expected{"C:\\README.TXT"}});
}

// Beside the qualified name, the host gets the same name with the letters as typed, so that it
// can find a name by its exact spelling.
TEST_F(QualifyPath, TheTypedSpellingFollowsTheQualifiedName) {
  // The drive letter and the directory supplied by the host come out in upper case; just the
  // components that were typed keep their letters. Inserted dots and resolved ".." apply to both
  // spellings.
  const struct {
    const char* typed;
    const char* typedText;
  } cases[] = {
      {"ReadMe.Txt", "C:\\WORK\\ReadMe.Txt"},
      {"c:/Docs\\a.b", "C:/Docs\\a.b"},
      {"Sub\\..\\x\\.\\Notes", "C:\\WORK\\x\\Notes"},
      {"C:\\VeryLongName", "C:\\VeryLong.Name"},
      {"d:Low", "D:\\DEEP\\ER\\Low"},
      {"C:\\A\\b\\..", "C:\\A"},
      {"", "C:\\WORK\\"},
  };
  for (const auto& c : cases) {
    QualifiedPath path = qualifyPath(c.typed, host);
    EXPECT_EQ(path.typedText, c.typedText) << c.typed;
    // The two texts may differ in letter case only, so they have the same length and the same
    // separators.
    EXPECT_EQ(upperCased(path.typedText), path.text) << c.typed;
  }
}

TEST_F(QualifyPath, QualifyingAQualifiedNameGivesItBack) {
  for (const char* typed :
       {"readme.txt", "a:", "C:\\A\\\\B\\", "d:..", "c:/x/y\\VERYLONGNAME", "C:\\A\\\\."}) {
    QualifiedPath once = qualifyPath(typed, host);
    // The comparison has to hold although the second call is given upper-case text: the first
    // result for "readme.txt" keeps the small letters in typedText, the second cannot.
    EXPECT_EQ(qualifyPath(once.text, host), once) << typed;
  }
}

}  // namespace
}  // namespace leafturn
