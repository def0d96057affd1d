#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "support/CupsSandbox.h"
#include "support/PtyHarness.h"
#include "support/TempFolder.h"

namespace leafturn::testing {
namespace {

namespace fs = std::filesystem;

const std::string kDirectoryQuestion = "     Do you want a directory listing (Y/n)?.:";
const std::string kPathPrompt = "A:\\path - E:\\path......?";
const std::string kFileNamePrompt = "     Drive:\\Path\\Filename.ext. <ENTER> exits:";

// A working directory whose own name fits 8.3, so that the header line does not depend on the
// aliases of whatever else lies in /tmp. It holds the tree to list:
//   TREE/Quarterly Report 2024.txt   a long mixed-case name, listed by its alias
//   TREE/b.txt                       a short name, listed as it is, upper case
//   TREE/Sub/                        a subdirectory
class ListingEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.makeDirectory("TREE/Sub");
    folder.write("TREE/Quarterly Report 2024.txt", kReport);
    folder.write("TREE/b.txt", "short\r\n");
  }

  // What the program shows as its current directory.
  std::string header() const { return folder.shownName(); }
  std::string typedTree() const { return header() + "\\TREE\\"; }

  PtyOptions options() const {
    PtyOptions o;
    o.workingDirectory = folder.root().string();
    if (cups) o.environment = cups->environment();
    return o;
  }

  // Answers "y" and the tree's directory, and waits for the file-name question below the
  // listing.
  void listTree(PtyHarness& harness) {
    ASSERT_TRUE(harness.answerAt(8, kDirectoryQuestion, "y"));
    ASSERT_TRUE(harness.waitForRow(7, "Which drive or directory")) << harness.screen().screenText();
    ASSERT_TRUE(harness.answerAt(8, kPathPrompt, typedTree()));
    ASSERT_TRUE(harness.waitForRow(13, kFileNamePrompt)) << harness.screen().screenText();
  }

  static inline const std::string kReport = "Q1\r\nQ2\r\nQ3\r\nQ4\r\n";
  TempFolder folder;
  std::unique_ptr<CupsSandbox> cups;
};

// One 18-column field: the name part in 8 columns, "." and the extension in 4, then "<DIR> " or
// six blanks.
std::string field(const std::string& name, const std::string& extension, bool directory) {
  std::string text = name;
  text.resize(8, ' ');
  text += extension;
  text.resize(12, ' ');
  return text + (directory ? "<DIR> " : "      ");
}

// A screen row as read back has its trailing blanks removed.
std::string trimmed(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

TEST_F(ListingEndToEnd, TheTreeIsListedBelowTheBannerFourToALineWithTheFreeBytes) {
  PtyHarness harness(options());
  listTree(harness);

  EXPECT_EQ(harness.row(2), "                     ║  LEAFTURN                              ║");
  EXPECT_EQ(harness.row(6), "");
  EXPECT_EQ(harness.row(7), header());
  // "." and ".." first, then sorted by 8.3 name; fields at columns 0, 18, 36 and 54.
  EXPECT_EQ(harness.row(8), trimmed(field("", ".", true) + field("", "..", true) +
                                    field("B", ".TXT", false) + field("QUARTE~1", ".TXT", false)));
  EXPECT_EQ(harness.row(9), trimmed(field("SUB", "", true)));
  // The true count of free bytes, shown whole even beyond 2^31; other programs write to the disk
  // meanwhile, so it agrees to within a few megabytes.
  std::smatch digits;
  const std::string freeLine = harness.row(10);
  ASSERT_TRUE(std::regex_match(freeLine, digits, std::regex(" ([0-9]+) Bytes free"))) << freeLine;
  EXPECT_NEAR(std::stod(digits[1]), static_cast<double>(fs::space("/").available), 64.0 * (1 << 20))
      << freeLine;
  EXPECT_EQ(harness.row(11), "");
  EXPECT_EQ(harness.row(12), "     Enter the TEXT file to print");
  EXPECT_EQ(harness.cursorRow(), 13);
  EXPECT_EQ(harness.cursorColumn(), static_cast<int>(kFileNamePrompt.size()) + 2);

  harness.type("\r");
  EXPECT_TRUE(PtyHarness::exitedWith(harness.waitForExit(), 0));
}

TEST_F(ListingEndToEnd, TheAliasShownPrintsTheLongNamedFile) {
  if (auto why = CupsSandbox::whyUnavailable(); !why.empty()) {
    GTEST_SKIP() << "printing by the alias needs the private CUPS scheduler: " << why;
  }
  cups = std::make_unique<CupsSandbox>();
  PtyHarness harness(options());
  listTree(harness);

  // The alias is taken from the screen, as a user would read it.
  std::smatch alias;
  const std::string entries = harness.row(8);
  ASSERT_TRUE(std::regex_search(entries, alias, std::regex("([A-Z0-9]+~[0-9]) *(\\.[A-Z]+)")))
      << entries;
  const std::string typedName = typedTree() + alias[1].str() + alias[2].str();
  harness.type(typedName + "\r");

  // The questions follow two rows lower than without a listing.
  ASSERT_TRUE(harness.answerAt(16, "     printed page. Default is 60............:", ""));
  ASSERT_TRUE(harness.answerAt(19, "     Do you want page numbers (Y/n).........:", "n"));
  ASSERT_TRUE(harness.answerAt(21, "     IS EVERYTHING OKAY (Y/n)...............:", ""));
  ASSERT_TRUE(harness.answerAt(9, "                             Press RETURN to Continue", ""));
  ASSERT_TRUE(harness.answerAt(11, "                           Press any <key> to continue", ""));
  ASSERT_TRUE(
      harness.answerAt(8, "                  Do you want to process another document(Y/n)?", "n"));
  ASSERT_TRUE(PtyHarness::exitedWith(harness.waitForExit(), 0)) << harness.screen().screenText();

  ASSERT_TRUE(cups->waitUntilIdle());
  // One page of four lines, not full: the odd pass prints it and its closing form-feed line, the
  // even pass only its closing form-feed line.
  EXPECT_EQ(cups->capturedJobs(), (std::vector<std::string>{kReport + "\f\r\n", "\f\r\n"}));
}

}  // namespace
}  // namespace leafturn::testing
