/*
 * Runs DirectoryLister through the Linux host on a real temporary tree, to check what depends on
 * actual files: short aliases, hidden and read-only names, letter case and slashes. The fixture
 * builds the tree and works out the expected header from the host, then each test lists into its
 * own ListingScreen and compares rows. The last test takes an alias as the listing shows it and
 * opens the file through TextFileReader.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "ListingScreen.h"
#include "host/files/LinuxFileSystem.h"
#include "support/CaseName.h"
#include "support/TempTree.h"
#include "textio/DirectoryLister.h"
#include "textio/Fault.h"
#include "textio/TextFileReader.h"

namespace leafturn {
namespace {

using testing::ListingScreen;

std::string dir(const std::string& name) {
  return ListingScreen::field(name, "", true);
}
std::string file(const std::string& name, const std::string& extension) {
  return ListingScreen::field(name, extension, false);
}
const std::string kDot = ListingScreen::field("", ".", true);
const std::string kDotDot = ListingScreen::field("", "..", true);
constexpr const char* kFreeLine = "FREE";  // stands for " <digits> Bytes free"

// A temporary tree as the working directory, listed through the Linux host.
class RealTreeListing : public ::testing::Test {
 protected:
  // A parent has to be made before its child, so MIXED comes ahead of MIXED/Sub. The folders are
  // not created in alphabetical order, FOUR being ahead of FIVE, while the expected listing is
  // sorted.
  void SetUp() override {
    for (const char* name : {"EMPTY", "FOUR", "FIVE", "MIXED", "MIXED/Sub"}) {
      tree.makeDirectory(name);
    }
    for (const char* name : {"FOUR/a.txt", "FOUR/b.txt", "FIVE/1", "FIVE/2", "FIVE/3",
                             "MIXED/.secret", "MIXED/ro.txt"}) {
      tree.write(name, "x\r\n");
    }
    tree.write("MIXED/Quarterly Report 2024.txt", "quarterly\r\n");
    // Read-only for everyone; the file is still expected in the listing like a normal one.
    chmod(tree.path("MIXED/ro.txt").c_str(), 0444);
    // The temporary path differs from run to run, so the header is asked from the host. The result
    // is dereferenced unchecked and has to hold a value for drive 3.
    header = "C:\\" + *host.currentDirectory(3);
  }

  // Declared ahead of the host, so the tree exists before the host is built and is removed after
  // the host is gone.
  testing::TempTree tree;
  host::LinuxFileSystem host;
  std::string header;
};

using Rows = std::vector<std::string>;

// The rows leave out the header because it is known only at run time. When a fault is expected
// they are empty: the header alone remains.
struct EdgeCase {
  const char* name;
  std::string typed;  // the dialogue appends "*.*"
  Rows rows;          // after the header
  std::optional<FaultCode> fault = std::nullopt;
};

void PrintTo(const EdgeCase& c, std::ostream* out) {
  *out << c.name;
}

class ListingEdge : public RealTreeListing, public ::testing::WithParamInterface<EdgeCase> {};

// Reads two rows more than the case lists: the header in front and one behind that has to be
// empty, which proves that nothing else was written. Row i of the case is therefore row i + 1 of
// the screen.
TEST_P(ListingEdge, TheEdgeCasesOfAListing) {
  const EdgeCase& c = GetParam();
  // Free space on a real disk varies, so just the form of the line is checked; regex_match demands
  // that the whole row fits.
  const std::regex freeLine(R"( \d+ Bytes free)");
  ListingScreen screen;
  DirectoryLister lister(screen.console, host);
  std::optional<FaultCode> fault;
  try {
    lister.listDirectory(c.typed + "*.*");
  } catch (const Fault& f) {
    fault = f.code();
  }
  EXPECT_EQ(fault, c.fault);
  Rows rows = screen.rows(static_cast<int>(c.rows.size()) + 2);
  EXPECT_EQ(rows.front(), header);
  EXPECT_EQ(rows.back(), "");
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    if (c.rows[i] == kFreeLine) {
      EXPECT_TRUE(std::regex_match(rows[i + 1], freeLine)) << rows[i + 1];
    } else {
      EXPECT_EQ(rows[i + 1], c.rows[i]);
    }
  }
}

// The appended *.* explains the results: "FOUR\" becomes FOUR\*.* and lists the contents, while
// "four" becomes four*.* and finds the folder itself. In MIXED the hidden .secret is left out, and
// the long name appears as QUARTE~1.TXT.
INSTANTIATE_TEST_SUITE_P(
    Names, ListingEdge,
    ::testing::Values(
        EdgeCase{
            .name = "a folder with a backslash",
            .typed = "FOUR\\",
            .rows = {ListingScreen::line({kDot, kDotDot, file("A", ".TXT"), file("B", ".TXT")}), "",
                     kFreeLine}},
        EdgeCase{.name = "a folder without one",
                 .typed = "four",
                 .rows = {ListingScreen::line({dir("FOUR")}), kFreeLine}},
        EdgeCase{.name = "the drive alone",
                 .typed = "C:",
                 .rows = {ListingScreen::line({kDot, kDotDot, dir("EMPTY"), dir("FIVE")}),
                          ListingScreen::line({dir("FOUR"), dir("MIXED")}), kFreeLine}},
        EdgeCase{.name = "an empty folder",
                 .typed = "EMPTY\\",
                 .rows = {ListingScreen::line({kDot, kDotDot}), kFreeLine}},
        EdgeCase{.name = "a folder with a slash",
                 .typed = "FIVE/",
                 .rows = {ListingScreen::line({kDot, kDotDot, file("1", ""), file("2", "")}),
                          ListingScreen::line({file("3", "")}), kFreeLine}},
        EdgeCase{.name = "long, hidden and read-only names",
                 .typed = "MIXED\\",
                 .rows = {ListingScreen::line({kDot, kDotDot, file("QUARTE~1", ".TXT"),
                                               file("RO", ".TXT")}),
                          ListingScreen::line({dir("SUB")}), kFreeLine}},
        EdgeCase{.name = "a missing folder",
                 .typed = "NOSUCH\\",
                 .rows = {},
                 .fault = FaultCode::FileNotFound},
        EdgeCase{.name = "no entry found",
                 .typed = "FOUR\\Z",
                 .rows = {},
                 .fault = FaultCode::FileNotFound}),
    testing::CaseNamed());

// FAIL returns from the test at once, so the row check is reached only after a fault. The empty
// first row shows that the name is rejected before the header is written.
TEST_F(RealTreeListing, AnEightByteLastComponentIs64AndWritesNothing) {
  ListingScreen screen;
  DirectoryLister lister(screen.console, host);
  try {
    lister.listDirectory("C:\\DOCUMENT*.*");
    FAIL() << "no fault";
  } catch (const Fault& fault) {
    EXPECT_EQ(fault.code(), FaultCode::BadFileName);
  }
  EXPECT_EQ(screen.rows(1), std::vector<std::string>{""});
}

// The lower-case alias has to lead back to "Quarterly Report 2024.txt". The line comes back
// without its CR LF.
TEST_F(RealTreeListing, TheAliasShownOpensTheFile) {
  TextFileReader reader(host);
  reader.open("mixed\\quarte~1.txt", 1);
  EXPECT_EQ(reader.nextLine(1).value(), "quarterly");
}

}  // namespace
}  // namespace leafturn
