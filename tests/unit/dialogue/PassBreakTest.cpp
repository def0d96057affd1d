#include <gtest/gtest.h>

#include "DialogueRig.h"
#include "devices/SessionEnded.h"

namespace leafturn::testing {
namespace {

// DOC.TXT at three lines a page, up to the odd-page pass; the pass looks before each load.
struct PassRig : DocumentRig {
  PassRig() { answer({"n", "DOC.TXT", "3", "", "", ""}); }
};

TEST(PassBreakTest, TheBreakKeyStopsThePassBeforeItsNextLoadAndCancelsTheJob) {
  PassRig rig;
  rig.keys.breakAtLook = 3;
  EXPECT_EQ(rig.run(), 0);
  EXPECT_EQ(rig.device.cancelledJobs, 1);
  EXPECT_TRUE(rig.device.jobs.empty()) << "nothing of the cut pass is printed";
  EXPECT_TRUE(rig.showed("*Break*")) << "at the cursor, below the printing message";
  EXPECT_TRUE(rig.showed("Hit any key to return to system"));
  EXPECT_GE(rig.keys.discards, 1) << "the keys typed ahead go";
  EXPECT_FALSE(rig.onScreen("Turn PRINTED side up"));
}

TEST(PassBreakTest, AnEndingSignalLeavesThePassForTheProgramEntry) {
  PassRig rig;
  rig.process.endAtLook = 2;
  EXPECT_THROW(rig.run(), SessionEnded);
  EXPECT_TRUE(rig.device.isOpen) << "its job is the entry's to cancel";
  EXPECT_EQ(rig.device.cancelledJobs, 0);
  EXPECT_FALSE(rig.showed("*Break*"));
}

// The looks of both passes over DOC.TXT holding `lines` lines, printed whole.
int looksOverBothPasses(int lines) {
  PassRig rig;
  rig.fs.files["C:\\DOC.TXT"].bytes = textLines(lines);
  rig.answer({"", "n"});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_EQ(rig.keys.looks, rig.process.looks) << "the break key and the signals together";
  return rig.process.looks;
}

// The pass looks each time it has sent what it holds and the reader is to load again, not at
// every line: as often for 5000 lines in one load as for eight, and more often only for more
// loads.
TEST(PassBreakTest, WithoutABreakThePassLooksAtEachLoadNotAtEachLine) {
  const int oneLoad = looksOverBothPasses(8);
  EXPECT_LT(oneLoad, 16) << "fewer than one a line";
  EXPECT_EQ(looksOverBothPasses(5000), oneLoad);
  // 40000 lines of 7 or 8 bytes are three loads.
  ASSERT_EQ(HostFileSystem::kMaxRead, 128u * 1024);
  EXPECT_EQ(looksOverBothPasses(40000), oneLoad + 4) << "two more loads in each pass";
}

}  // namespace
}  // namespace leafturn::testing
