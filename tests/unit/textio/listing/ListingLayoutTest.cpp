/*
 * Checks what DirectoryLister puts on the console when it runs against a fake host: the header,
 * the 18-column fields, the free-space line and the faults. The fixture feeds directories,
 * entries, free space and errors into the host, the lister writes to the console of a
 * ListingScreen, and the tests read the rows back from its device. The parameterized suites derive
 * from the same fixture and bring a table of cases each, for columns, free byte counts and faults.
 * Host state has to be set before the listing call, since that one call does both the reading and
 * the writing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ListingScreen.h"
#include "support/CaseName.h"
#include "support/FakeHostFileSystem.h"
#include "textio/DirectoryLister.h"
#include "textio/Fault.h"

namespace leafturn {
namespace {

using testing::FakeHostFileSystem;
using testing::ListingScreen;

// The lister is built from the console inside screen and from host, so both have to stay declared
// ahead of it: members are constructed in declaration order and destroyed in reverse.
class ListingLayout : public ::testing::Test {
 protected:
  // Index 3 is drive C and index 1 is drive A, as the expected headers show. The entry carries no
  // drive and no leading backslash. With it, a relative pattern such as *.* is looked up in
  // C:\WORK.
  void SetUp() override { host.currentDirectories[3] = "WORK"; }

  // Turns the outcome of a listing into a value: nullopt when it ran through, otherwise the code
  // of the Fault. Rows written before the fault stay on the console and can still be compared. An
  // exception of another type passes through and fails the test.
  std::optional<FaultCode> list(const std::string& pattern) {
    try {
      lister.listDirectory(pattern);
    } catch (const Fault& fault) {
      return fault.code();
    }
    return std::nullopt;
  }

  // The names run from F0.TXT up to count - 1, and a count of 0 leaves just the folder. The
  // expected rows rely on these names and their order.
  void addFiles(const std::string& directory, int count) {
    host.addDirectory(directory);
    for (int i = 0; i < count; ++i) {
      host.addFile(directory + "\\F" + std::to_string(i) + ".TXT", "");
    }
  }

  FakeHostFileSystem host;
  ListingScreen screen;
  DirectoryLister lister{screen.console, host};
};

// Among the entries added here, just the one with the plain value 16 is marked <DIR>: 48 (32 + 16)
// and 17 (16 + 1) contain the same bit, yet NOEXT and X.Y are expected without the mark.
TEST_F(ListingLayout, FieldsCellByCell) {
  host.addDirectory("C:\\D");
  host.addEntry("C:\\D", {"ABCDEFGH.XYZ", 32});
  host.addEntry("C:\\D", {"NOEXT", 48});
  host.addEntry("C:\\D", {"SUB", 16});
  host.addEntry("C:\\D", {"RO.C", 33});
  host.addEntry("C:\\D", {"X.Y", 17});
  host.space = {980, 1, 1};
  ASSERT_EQ(list("C:\\D\\*.*"), std::nullopt);
  const std::string row2 =
      //        1         2         3         4         5         6         7
      // 3456789012345678901234567890123456789012345678901234567890123456789012
      "        .   <DIR>         ..  <DIR> ABCDEFGH.XYZ      NOEXT             ";
  const std::string row3 = "SUB         <DIR> RO      .C        X       .Y";
  // Trailing blanks are cut by rows(), so the second row is compared up to 59 characters: three
  // fields of 18 make 54, plus the five letters of NOEXT.
  EXPECT_EQ(screen.rows(5), (std::vector<std::string>{"C:\\WORK", row2.substr(0, 59), row3,
                                                      " 980 Bytes free", ""}));
  EXPECT_EQ(screen.device.cell(2, 13), '<');  // "<DIR>" at columns 12 to 16 of the field
  // Screen columns count from 1, so the second field starts at 19. Its extension comes after 8
  // name cells, at column 27, in both rows.
  EXPECT_EQ(screen.device.cell(2, 19 + 8), '.');
  EXPECT_EQ(screen.device.cell(3, 1 + 18 + 8), '.');
  // Header, two rows of fields and the free-space line take rows 1 to 4, and the cursor is left at
  // the start of the next one.
  EXPECT_EQ(screen.console.cursorRow(), 5);
  EXPECT_EQ(screen.console.cursorColumn(), 1);
}

struct ColumnCase {
  const char* name;
  int files;  // besides "." and ".."
  std::vector<std::string> rows;
};

void PrintTo(const ColumnCase& c, std::ostream* out) {
  *out << c.name;
}

class ColumnRule : public ListingLayout, public ::testing::WithParamInterface<ColumnCase> {};

// Entries per listing are the files plus "." and "..", four to a row. One file makes 3 entries and
// the free-space line follows directly. Two files make 4, which fill the row, and an empty row
// comes before the free-space line. Three files make 5, so F2 starts a second row and the empty
// one is gone.
TEST_P(ColumnRule, FourToALineByTheColumnRule) {
  const ColumnCase& c = GetParam();
  addFiles("C:\\D" + std::to_string(c.files), c.files);
  lister.listDirectory("C:\\D" + std::to_string(c.files) + "\\*.*");
  EXPECT_EQ(screen.rows(4), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ColumnRule,
    ::testing::Values(
        ColumnCase{.name = "one file",
                   .files = 1,
                   .rows = {"C:\\WORK",
                            ListingScreen::line({ListingScreen::field("", ".", true),
                                                 ListingScreen::field("", "..", true),
                                                 ListingScreen::field("F0", ".TXT", false)}),
                            " 0 Bytes free", ""}},
        ColumnCase{.name = "two files",
                   .files = 2,
                   .rows = {"C:\\WORK",
                            ListingScreen::line({ListingScreen::field("", ".", true),
                                                 ListingScreen::field("", "..", true),
                                                 ListingScreen::field("F0", ".TXT", false),
                                                 ListingScreen::field("F1", ".TXT", false)}),
                            "", " 0 Bytes free"}},
        ColumnCase{.name = "three files",
                   .files = 3,
                   .rows = {"C:\\WORK",
                            ListingScreen::line({ListingScreen::field("", ".", true),
                                                 ListingScreen::field("", "..", true),
                                                 ListingScreen::field("F0", ".TXT", false),
                                                 ListingScreen::field("F1", ".TXT", false)}),
                            ListingScreen::line({ListingScreen::field("F2", ".TXT", false)}),
                            " 0 Bytes free"}}),
    testing::CaseNamed());

// The expected count is the product of the three numbers in space: 5 * 2 * 98 gives 980, and
// 2441406250 * 8 * 512 gives 10000000000000. The line starts with a blank, as a printed positive
// number does.
struct FreeSpaceCase {
  const char* name;
  FreeSpace space;
  const char* line;
};

void PrintTo(const FreeSpaceCase& c, std::ostream* out) {
  *out << c.name;
}

class FreeByteCount : public ListingLayout, public ::testing::WithParamInterface<FreeSpaceCase> {};

// With a single file the three entries fit in one row, so the free-space line is the third row,
// index 2. A fourth entry would push an empty row in between and break this index.
TEST_P(FreeByteCount, TheTrueFreeByteCount) {
  host.addFile("C:\\WORK\\A.TXT", "");
  host.space = GetParam().space;
  lister.listDirectory("*.*");
  EXPECT_EQ(screen.rows(3)[2], GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Spaces, FreeByteCount,
    ::testing::Values(
        FreeSpaceCase{.name = "nothing free", .space = {0, 8, 512}, .line = " 0 Bytes free"},
        FreeSpaceCase{
            .name = "clusters of a byte", .space = {980, 1, 1}, .line = " 980 Bytes free"},
        FreeSpaceCase{
            .name = "clusters of two sectors", .space = {5, 2, 98}, .line = " 980 Bytes free"},
        // 2^32, not wrapped to 32 bits.
        FreeSpaceCase{.name = "more than 32 bits",
                      .space = {1u << 20, 8, 512},
                      .line = " 4294967296 Bytes free"},
        FreeSpaceCase{.name = "ten thousand billion",
                      .space = {2441406250, 8, 512},
                      .line = " 10000000000000 Bytes free"}),
    testing::CaseNamed());

// A pattern that ends in a backslash is expected to act like one for the whole folder, and the
// lower-case d has to find D below the current directory. The list of opened names stays empty, so
// listing must not open a file.
TEST_F(ListingLayout, AnEmptyLastComponentListsTheWholeDirectory) {
  addFiles("C:\\WORK\\D", 1);
  ASSERT_EQ(list("d\\"), std::nullopt);
  EXPECT_EQ(host.openedNames.size(), 0u);
  // Offset 36 skips the "." and ".." fields of 18 characters each. The six characters taken are
  // the start of the blank-padded name.
  EXPECT_EQ(screen.rows(2)[1].substr(36, 6), "F0    ");
}

// An empty optional means that the host reports no error at that stage. The rows are what remains
// on the screen after the fault, always two of them here, so an unused row has to be given as "".
struct ListingFaultCase {
  const char* name;
  const char* pattern;
  std::optional<HostError> searchError;
  std::optional<HostError> freeSpaceError;
  FaultCode fault;
  std::vector<std::string> rows;
};

void PrintTo(const ListingFaultCase& c, std::ostream* out) {
  *out << c.name;
}

class ListingFault : public ListingLayout,
                     public ::testing::WithParamInterface<ListingFaultCase> {};

// The rows tell how far the listing got. A bad name or an unavailable drive faults before anything
// is written, a failing search leaves the header, and a failing free-space query leaves the header
// and the entries already listed.
TEST_P(ListingFault, FaultsAndWhatStaysOnTheScreen) {
  const ListingFaultCase& c = GetParam();
  host.addFile("C:\\WORK\\A.TXT", "");
  host.searchError = c.searchError;
  host.freeSpaceError = c.freeSpaceError;
  EXPECT_EQ(list(c.pattern), c.fault);
  EXPECT_EQ(screen.rows(2), c.rows);
}

// The first four cases fault because of the pattern alone. The others use *.*, which does find
// A.TXT, so their fault can come just from the injected host error.
INSTANTIATE_TEST_SUITE_P(
    Faults, ListingFault,
    ::testing::Values(
        ListingFaultCase{.name = "a name too long for a folder",
                         .pattern = "C:\\DOCUMENT*.*",
                         .searchError = {},
                         .freeSpaceError = {},
                         .fault = FaultCode::BadFileName,
                         .rows = {"", ""}},
        ListingFaultCase{.name = "another drive",
                         .pattern = "B:*.*",
                         .searchError = {},
                         .freeSpaceError = {},
                         .fault = FaultCode::DeviceUnavailable,
                         .rows = {"", ""}},
        ListingFaultCase{.name = "a missing folder",
                         .pattern = "NOSUCH\\*.*",
                         .searchError = {},
                         .freeSpaceError = {},
                         .fault = FaultCode::FileNotFound,
                         .rows = {"C:\\WORK", ""}},
        ListingFaultCase{.name = "no entry found",
                         .pattern = "Z*.*",
                         .searchError = {},
                         .freeSpaceError = {},
                         .fault = FaultCode::FileNotFound,
                         .rows = {"C:\\WORK", ""}},
        ListingFaultCase{.name = "a drive not ready",
                         .pattern = "*.*",
                         .searchError = HostError::NotReady,
                         .freeSpaceError = {},
                         .fault = FaultCode::DiskNotReady,
                         .rows = {"C:\\WORK", ""}},
        ListingFaultCase{.name = "an unknown medium",
                         .pattern = "*.*",
                         .searchError = HostError::UnknownMedium,
                         .freeSpaceError = {},
                         .fault = FaultCode::DiskMediaError,
                         .rows = {"C:\\WORK", ""}},
        ListingFaultCase{.name = "a lock conflict",
                         .pattern = "*.*",
                         .searchError = HostError::LockConflict,
                         .freeSpaceError = {},
                         .fault = FaultCode::PermissionDenied,
                         .rows = {"C:\\WORK", ""}},
        ListingFaultCase{.name = "an unknown unit",
                         .pattern = "*.*",
                         .searchError = HostError::UnknownUnit,
                         .freeSpaceError = {},
                         .fault = FaultCode::DeviceUnavailable,
                         .rows = {"C:\\WORK", ""}},
        ListingFaultCase{.name = "a write fault",
                         .pattern = "*.*",
                         .searchError = HostError::WriteFault,
                         .freeSpaceError = {},
                         .fault = FaultCode::DeviceFault,
                         .rows = {"C:\\WORK", ""}},
        ListingFaultCase{.name = "out of paper",
                         .pattern = "*.*",
                         .searchError = HostError::OutOfPaper,
                         .freeSpaceError = {},
                         .fault = FaultCode::OutOfPaper,
                         .rows = {"C:\\WORK", ""}},
        ListingFaultCase{.name = "a device error",
                         .pattern = "*.*",
                         .searchError = HostError::DeviceError,
                         .freeSpaceError = {},
                         .fault = FaultCode::DeviceIOError,
                         .rows = {"C:\\WORK", ""}},
        ListingFaultCase{
            .name = "free space not ready",
            .pattern = "*.*",
            .searchError = {},
            .freeSpaceError = HostError::NotReady,
            .fault = FaultCode::DiskNotReady,
            .rows = {"C:\\WORK", ListingScreen::line({ListingScreen::field("", ".", true),
                                                      ListingScreen::field("", "..", true),
                                                      ListingScreen::field("A", ".TXT", false)})}}),
    testing::CaseNamed());

TEST_F(ListingLayout, TheHeaderNamesTheCurrentDirectoryOfThePatternsDrive) {
  host.currentDirectories[1] = "";
  host.addFile("A:\\X.TXT", "");
  // Replaces the entries of the root with this single one, so neither "." nor ".." is listed and
  // X.TXT stands in the first field.
  host.directories["A:\\"] = {{"X.TXT", 32}};
  host.addDirectory("C:\\OTHER");
  ASSERT_EQ(list("C:\\OTHER\\*.*"), std::nullopt);
  ASSERT_EQ(list("a:*.*"), std::nullopt);
  // The second listing continues below the first, which took three rows: header, the two dot
  // entries and the free-space line. Its own header is therefore at index 3.
  EXPECT_EQ(screen.rows(6)[0], "C:\\WORK");
  EXPECT_EQ(screen.rows(6)[3], "A:\\");
  EXPECT_EQ(screen.rows(6)[4], "X       .TXT");
  EXPECT_EQ(screen.rows(6)[5], " 0 Bytes free");
}

}  // namespace
}  // namespace leafturn
