/*
 * Checks how conditionOfReasons reduces a comma-separated list of printer state reasons to one
 * PrinterCondition, or to nothing when the job may print. Each table row runs as its own test, and
 * its reasons string serves as both the input and the source of the test's name.
 */
#include "host/printer/StateReasons.h"

#include <gtest/gtest.h>

#include "support/CaseName.h"

namespace leafturn::host {
namespace {

struct ReasonsCase {
  const char* reasons;
  std::optional<PrinterCondition> expected;  // nothing: the job prints
};

// GoogleTest picks this up by overload and shows the reasons instead of the struct's raw bytes.
void PrintTo(const ReasonsCase& c, std::ostream* os) {
  *os << c.reasons;
}

class StateReasonsSeverity : public ::testing::TestWithParam<ReasonsCase> {};

TEST_P(StateReasonsSeverity, OnlyErrorLevelReasonsStopAPass) {
  EXPECT_EQ(conditionOfReasons(GetParam().reasons), GetParam().expected);
}

// Reasons ending in -warning or -report do not stop the job. Bare media-empty and media-needed do,
// while bare paused does not. Paper wins over another error even when listed second:
// "cover-open-error,media-needed" gives OutOfPaper. With media-empty-warning in its place only the
// cover error counts, giving WriteFault. Names match whole, so media-emptying-error is a
// WriteFault.
INSTANTIATE_TEST_SUITE_P(
    Table, StateReasonsSeverity,
    ::testing::Values(
        ReasonsCase{.reasons = "", .expected = std::nullopt},
        ReasonsCase{.reasons = "none", .expected = std::nullopt},
        ReasonsCase{.reasons = "media-empty", .expected = PrinterCondition::OutOfPaper},
        ReasonsCase{.reasons = "media-empty-error", .expected = PrinterCondition::OutOfPaper},
        ReasonsCase{.reasons = "media-needed", .expected = PrinterCondition::OutOfPaper},
        ReasonsCase{.reasons = "media-needed-error", .expected = PrinterCondition::OutOfPaper},
        // One empty tray of several: the printer goes on from the others.
        ReasonsCase{.reasons = "media-empty-report", .expected = std::nullopt},
        ReasonsCase{.reasons = "media-empty-warning", .expected = std::nullopt},
        ReasonsCase{.reasons = "media-needed-warning", .expected = std::nullopt},
        ReasonsCase{.reasons = "media-needed-report", .expected = std::nullopt},
        // Reasons that only begin like the paper ones.
        ReasonsCase{.reasons = "media-empty-soon-warning", .expected = std::nullopt},
        ReasonsCase{.reasons = "media-emptying-error", .expected = PrinterCondition::WriteFault},
        ReasonsCase{.reasons = "cover-open-error", .expected = PrinterCondition::WriteFault},
        ReasonsCase{.reasons = "toner-low-warning", .expected = std::nullopt},
        ReasonsCase{.reasons = "toner-low-report", .expected = std::nullopt},
        ReasonsCase{.reasons = "connecting-to-device", .expected = std::nullopt},
        ReasonsCase{.reasons = "paused", .expected = std::nullopt},
        ReasonsCase{.reasons = "toner-low-warning,other-error",
                    .expected = PrinterCondition::WriteFault},
        ReasonsCase{.reasons = "cover-open-error,media-empty-warning",
                    .expected = PrinterCondition::WriteFault},
        ReasonsCase{.reasons = "cover-open-error,media-needed",
                    .expected = PrinterCondition::OutOfPaper},
        ReasonsCase{.reasons = "media-empty-report,media-needed-warning,toner-low-report",
                    .expected = std::nullopt}),
    [](const ::testing::TestParamInfo<ReasonsCase>& param) {
      // Test names may hold only letters, digits and underscores, so hyphens and commas cannot go
      // in as they are.
      return testing::caseName(param.param.reasons);
    });

}  // namespace
}  // namespace leafturn::host
