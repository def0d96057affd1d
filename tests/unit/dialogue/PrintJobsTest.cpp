#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "DialogueRig.h"
#include "support/CaseName.h"

namespace leafturn::testing {
namespace {

struct TypingCase {
  const char* name;
  bool typedAhead;
};

void PrintTo(const TypingCase& c, std::ostream* out) {
  *out << c.name;
}

class PrintJobs : public ::testing::TestWithParam<TypingCase> {};

// Answers typed slowly (each waits for the program) and answers all typed ahead at once, as a
// piped standard input gives them, make the same two jobs: the odd pages and the even pages, each
// named after the qualified file and its pass.
TEST_P(PrintJobs, EachPassIsOneNamedJob) {
  const std::vector<std::string> answers{"n", "doc.txt", "3", "y", "", "", "", "n"};
  DocumentRig rig;
  std::string all;
  for (const std::string& a : answers) all += a + "\r";
  if (GetParam().typedAhead) {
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

INSTANTIATE_TEST_SUITE_P(Answers, PrintJobs,
                         ::testing::Values(TypingCase{.name = "one answer per wait",
                                                      .typedAhead = false},
                                           TypingCase{.name = "typed ahead", .typedAhead = true}),
                         CaseNamed());

}  // namespace
}  // namespace leafturn::testing
