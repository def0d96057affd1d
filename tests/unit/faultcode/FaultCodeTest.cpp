/*
 * Checks faultMessage from both sides: seventeen codes against their exact texts, and seven other
 * numbers that must share one fallback text.
 */
#include "textio/FaultCode.h"

#include <gtest/gtest.h>

namespace leafturn {
namespace {

TEST(FaultCode, EveryCodeOfTheDialogueHasItsMessage) {
  const struct {
    int code;
    const char* message;
  } cases[] = {
      {5, "Illegal function call"},  {14, "Out of string space"},
      {24, "Device timeout"},        {25, "Device fault"},
      {27, "Out of paper"},          {52, "Bad file name or number"},
      {53, "File not found"},        {55, "File already open"},
      {57, "Device I/O error"},      {62, "Input past end of file"},
      {64, "Bad file name"},         {68, "Device unavailable"},
      {70, "Permission denied"},     {71, "Disk not ready"},
      {72, "Disk-media error"},      {75, "Path/File access error"},
      {76, "Path not found"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(faultMessage(static_cast<FaultCode>(c.code)), c.message) << c.code;
  }
}

TEST(FaultCode, ACodeWithoutMessageIsUnprintable) {
  // Several samples sit right beside a listed code: 6 after 5, 26 between 25 and 27, 54 between 53
  // and 55, 77 past 76. A lookup by range or by nearest code would fail here.
  for (int code : {0, 1, 6, 26, 54, 77, 255}) {
    EXPECT_EQ(faultMessage(static_cast<FaultCode>(code)), "Unprintable error") << code;
  }
}

}  // namespace
}  // namespace leafturn
