/*
 * Checks how lpCondition turns a Linux parallel-port status byte and an errno value into a
 * PrinterCondition. The status lines are tried first, in the order paper, selection, error; errno
 * decides when they show no trouble or no status is given.
 */
#include "host/LpCondition.h"

#include <gtest/gtest.h>
#include <linux/lp.h>

#include <cerrno>

namespace leafturn::host {
namespace {

// The select and error lines report trouble when their bits are clear, so a healthy printer has
// these bits set and LP_POUTPA clear.
constexpr std::uint8_t kHealthy = LP_PBUSY | LP_PSELECD | LP_PERRORP;

// An empty status stands for a port that gave no status byte, and an error of 0 for a failure that
// set no errno.
struct LpCase {
  const char* name;
  std::optional<std::uint8_t> status;
  int error;
  PrinterCondition expected;
};

// GoogleTest finds this by its name and shows the case name instead of the raw bytes of the
// struct.
void PrintTo(const LpCase& c, std::ostream* os) {
  *os << c.name;
}

class LpConditionTable : public ::testing::TestWithParam<LpCase> {};

TEST_P(LpConditionTable, MapsStatusFirstThenErrno) {
  EXPECT_EQ(lpCondition(GetParam().status, GetParam().error), GetParam().expected);
}

// In the first "Wins" row the paper bit is set while the select and error bits are clear, so three
// conditions hold at once. The case names become test names, so they must be unique and free of
// blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, LpConditionTable,
    ::testing::Values(
        LpCase{"PaperOut", kHealthy | LP_POUTPA, EIO, PrinterCondition::OutOfPaper},
        LpCase{"PaperOutWinsOverOffLineAndError", LP_POUTPA, EIO, PrinterCondition::OutOfPaper},
        LpCase{"NotSelected", kHealthy & ~LP_PSELECD, EIO, PrinterCondition::NotReady},
        LpCase{"NotSelectedWinsOverError", LP_PBUSY, EIO, PrinterCondition::NotReady},
        LpCase{"ErrorLineActive", kHealthy & ~LP_PERRORP, EIO, PrinterCondition::WriteFault},
        LpCase{"BusyAloneIsNoCondition", LP_PSELECD | LP_PERRORP, EIO,
               PrinterCondition::OtherFailure},
        LpCase{"Eacces", kHealthy, EACCES, PrinterCondition::AccessRefused},
        LpCase{"Eperm", kHealthy, EPERM, PrinterCondition::AccessRefused},
        LpCase{"Erofs", kHealthy, EROFS, PrinterCondition::AccessRefused},
        LpCase{"Ebusy", kHealthy, EBUSY, PrinterCondition::AccessRefused},
        LpCase{"UnpluggedNoStatusEnodev", std::nullopt, ENODEV, PrinterCondition::UnknownUnit},
        LpCase{"UnpluggedNoStatusEnxio", std::nullopt, ENXIO, PrinterCondition::UnknownUnit},
        LpCase{"HealthyEio", kHealthy, EIO, PrinterCondition::OtherFailure},
        LpCase{"NoStatusEnospc", std::nullopt, ENOSPC, PrinterCondition::OtherFailure},
        LpCase{"NothingWrittenWithoutErrno", kHealthy, 0, PrinterCondition::OtherFailure}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace leafturn::host
