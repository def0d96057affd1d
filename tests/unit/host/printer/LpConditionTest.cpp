/*
 * Checks lpCondition, which turns a printer port's status byte and an errno value into one
 * PrinterCondition. Each table row is a single call with no state between rows. The rows fix an
 * order of precedence: paper out, then not selected, then the error line, and errno only when none
 * of these status bits speaks. Several rows therefore set up two or three causes at once and
 * expect the first of them.
 */
#include "host/printer/LpCondition.h"

#include <gtest/gtest.h>

#include <linux/lp.h>
#include "support/CaseName.h"

#include <cerrno>

namespace leafturn::host {
namespace {

// Value 0x98. LP_PBUSY and LP_PERRORP are inverted lines: a set bit means not busy and no error,
// so a healthy printer has them set. LP_POUTPA works the other way and is set when paper is out.
// Rows make a fault by clearing a bit, as in kHealthy & ~LP_PERRORP, which is 0x90, or by adding
// LP_POUTPA, which gives 0xB8.
constexpr std::uint8_t kHealthy = LP_PBUSY | LP_PSELECD | LP_PERRORP;

struct LpCase {
  const char* name;
  // Empty when there is no status byte at all, which is not the same as 0: a zero byte has
  // LP_PSELECD clear, the sign of a printer that is not selected.
  std::optional<std::uint8_t> status;
  // An errno value, or 0 where no error was set. Rows about the status use EIO, which alone gives
  // OtherFailure, so a more exact result can only come from the status.
  int error;
  PrinterCondition expected;
};

// Makes GoogleTest name the row in its messages instead of printing the struct's bytes.
void PrintTo(const LpCase& c, std::ostream* os) {
  *os << c.name;
}

class LpConditionTable : public ::testing::TestWithParam<LpCase> {};

TEST_P(LpConditionTable, MapsStatusFirstThenErrno) {
  EXPECT_EQ(lpCondition(GetParam().status, GetParam().error), GetParam().expected);
}

// LP_POUTPA alone is 0x20, with the select and error bits clear as well, yet paper out wins.
// LP_PBUSY alone is 0x80, which lacks the same two bits, and not selected wins over the error.
// 0x18 lacks only LP_PBUSY: a busy printer is no fault, so EIO decides. With a healthy status,
// EACCES, EPERM, EROFS and EBUSY all mean that access was refused. ENODEV and ENXIO come without a
// status and give UnknownUnit. EIO, ENOSPC and 0 fall through to OtherFailure, so a write that
// took nothing and set no errno still yields a condition.
INSTANTIATE_TEST_SUITE_P(Cases, LpConditionTable,
                         ::testing::Values(LpCase{.name = "PaperOut",
                                                  .status = kHealthy | LP_POUTPA,
                                                  .error = EIO,
                                                  .expected = PrinterCondition::OutOfPaper},
                                           LpCase{.name = "PaperOutWinsOverOffLineAndError",
                                                  .status = LP_POUTPA,
                                                  .error = EIO,
                                                  .expected = PrinterCondition::OutOfPaper},
                                           LpCase{.name = "NotSelected",
                                                  .status = kHealthy & ~LP_PSELECD,
                                                  .error = EIO,
                                                  .expected = PrinterCondition::NotReady},
                                           LpCase{.name = "NotSelectedWinsOverError",
                                                  .status = LP_PBUSY,
                                                  .error = EIO,
                                                  .expected = PrinterCondition::NotReady},
                                           LpCase{.name = "ErrorLineActive",
                                                  .status = kHealthy & ~LP_PERRORP,
                                                  .error = EIO,
                                                  .expected = PrinterCondition::WriteFault},
                                           LpCase{.name = "BusyAloneIsNoCondition",
                                                  .status = LP_PSELECD | LP_PERRORP,
                                                  .error = EIO,
                                                  .expected = PrinterCondition::OtherFailure},
                                           LpCase{.name = "Eacces",
                                                  .status = kHealthy,
                                                  .error = EACCES,
                                                  .expected = PrinterCondition::AccessRefused},
                                           LpCase{.name = "Eperm",
                                                  .status = kHealthy,
                                                  .error = EPERM,
                                                  .expected = PrinterCondition::AccessRefused},
                                           LpCase{.name = "Erofs",
                                                  .status = kHealthy,
                                                  .error = EROFS,
                                                  .expected = PrinterCondition::AccessRefused},
                                           LpCase{.name = "Ebusy",
                                                  .status = kHealthy,
                                                  .error = EBUSY,
                                                  .expected = PrinterCondition::AccessRefused},
                                           LpCase{.name = "UnpluggedNoStatusEnodev",
                                                  .status = std::nullopt,
                                                  .error = ENODEV,
                                                  .expected = PrinterCondition::UnknownUnit},
                                           LpCase{.name = "UnpluggedNoStatusEnxio",
                                                  .status = std::nullopt,
                                                  .error = ENXIO,
                                                  .expected = PrinterCondition::UnknownUnit},
                                           LpCase{.name = "HealthyEio",
                                                  .status = kHealthy,
                                                  .error = EIO,
                                                  .expected = PrinterCondition::OtherFailure},
                                           LpCase{.name = "NoStatusEnospc",
                                                  .status = std::nullopt,
                                                  .error = ENOSPC,
                                                  .expected = PrinterCondition::OtherFailure},
                                           LpCase{.name = "NothingWrittenWithoutErrno",
                                                  .status = kHealthy,
                                                  .error = 0,
                                                  .expected = PrinterCondition::OtherFailure}),
                         testing::CaseNamed());

}  // namespace
}  // namespace leafturn::host
