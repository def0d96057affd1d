/*
 * Drives a whole two-pass dialogue over a real temporary folder and checks that both passes read
 * the same file. The rig's key-wait hook writes a second, similarly named file while the program
 * waits for a key, and the letter in the printed bytes then shows which file was read. The two
 * cases differ in whether the folder is listed before the alias is typed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "InjectedFaultFileSystem.h"
#include "dialogue/ScreenTexts.h"
#include "support/CaseName.h"
#include "support/TempTree.h"
#include "unit/dialogue/DialogueRig.h"

namespace leafturn::testing {
namespace {

using RealRig = BasicDialogueRig<InjectedFaultFileSystem>;

std::string documentLines(char letter, int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += letter + std::to_string(i) + "\r\n";
  return text;
}

struct AliasCase {
  const char* name;
  bool listedFirst;
};

void PrintTo(const AliasCase& c, std::ostream* out) {
  *out << c.name;
}

class NamesAcrossPasses : public ::testing::TestWithParam<AliasCase> {};

// A file typed by its alias is opened again for the even pages by the same alias: a file that
// appears in the folder meanwhile does not take it over.
TEST_P(NamesAcrossPasses, TheEvenPagesComeFromTheFileOfTheOddPages) {
  TempTree tree;
  tree.write("report_2026_b.txt", documentLines('B', 6));
  RealRig rig;
  bool turned = false;
  rig.atKeyWait = [&] {
    // The hook may run at several key waits; the flag keeps the second file from being written
    // again.
    if (turned || !rig.onScreen(texts::kPressAnyKey)) return;
    turned = true;
    tree.write("report_2026_a.txt", documentLines('A', 6));
  };
  if (GetParam().listedFirst) {
    rig.answer({"y", "C:\\" + *rig.fs.currentDirectory(3) + "\\"});
  } else {
    rig.answer({"n"});
  }
  // With three lines a page, B1 to B3 fill page 1 and B4 to B6 page 2, so B4 belongs to the even
  // pages.
  rig.answer({"REPORT~1.TXT", "3", "n", "", "", "", "n"});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_TRUE(turned);
  EXPECT_NE(rig.device.bytes.find(printed("B4")), std::string::npos) << "the even pages";
  EXPECT_EQ(rig.device.bytes.find('A'), std::string::npos) << "nothing of the new file";
  EXPECT_EQ(rig.fs.openFiles, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Alias, NamesAcrossPasses,
    ::testing::Values(AliasCase{.name = "the folder listed first", .listedFirst = true},
                      AliasCase{.name = "the alias typed at once", .listedFirst = false}),
    CaseNamed());

}  // namespace
}  // namespace leafturn::testing
