#include <gtest/gtest.h>

#include "DialogueRig.h"
#include "devices/SessionEnded.h"

namespace leafturn::testing {
namespace {

// DOC.TXT at three lines a page, up to the odd-page pass; the pass looks before each line.
struct PassRig : DocumentRig {
  PassRig() { answer({"n", "DOC.TXT", "3", "", "", ""}); }
};

TEST(PassBreakTest, TheBreakKeyStopsThePassBeforeItsNextLineAndCancelsTheJob) {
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
  EXPECT_TRUE(rig.printer.isOpen()) << "its job is the entry's to cancel";
  EXPECT_EQ(rig.device.cancelledJobs, 0);
  EXPECT_FALSE(rig.showed("*Break*"));
}

TEST(PassBreakTest, WithoutABreakEveryLineIsLookedAtOnce) {
  PassRig rig;
  rig.answer({"", "n"});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_EQ(rig.process.looks, 16) << "eight lines in each pass";
  EXPECT_EQ(rig.keys.looks, 16);
}

}  // namespace
}  // namespace leafturn::testing
