#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogueRig.h"

namespace leafturn::testing {
namespace {

// Answers typed slowly (each waits for the program) and answers all typed ahead at once, as a
// piped standard input gives them, make the same two jobs: the odd pages and the even pages, each
// named after the qualified file and its pass.
TEST(PrintJobs, EachPassIsOneNamedJobWhetherTheAnswersWaitOrAreTypedAhead) {
  const std::vector<std::string> answers{"n", "doc.txt", "3", "y", "", "", "", "n"};
  for (bool typedAhead : {false, true}) {
    SCOPED_TRACE(typedAhead ? "typed ahead" : "one answer per wait");
    DocumentRig rig;
    std::string all;
    for (const std::string& a : answers) all += a + "\r";
    if (typedAhead) {
      rig.keys.type(all);
    } else {
      for (const std::string& a : answers) rig.keys.type(a + "\r");
    }
    EXPECT_EQ(rig.run(), 0);
    ASSERT_EQ(rig.device.jobs.size(), 2u);
    EXPECT_EQ(rig.device.jobs[0].substr(0, 4), "L1\r\n");
    EXPECT_EQ(rig.device.jobs[1].substr(0, 4), "L4\r\n");
    EXPECT_EQ(rig.device.jobTitles, (std::vector<std::string>{"LEAFTURN C:\\DOC.TXT odd pages",
                                                              "LEAFTURN C:\\DOC.TXT even pages"}));
  }
}

}  // namespace
}  // namespace leafturn::testing
