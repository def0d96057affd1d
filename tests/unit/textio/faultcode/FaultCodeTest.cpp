/*
 * Checks that faultMessage gives the exact text for the listed fault numbers and falls back to one
 * common text for numbers that have none.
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
      {.code = 5, .message = "Illegal function call"},
      {.code = 14, .message = "Out of string space"},
      {.code = 24, .message = "Device timeout"},
      {.code = 25, .message = "Device fault"},
      {.code = 27, .message = "Out of paper"},
      {.code = 52, .message = "Bad file name or number"},
      {.code = 53, .message = "File not found"},
      {.code = 55, .message = "File already open"},
      {.code = 57, .message = "Device I/O error"},
      {.code = 62, .message = "Input past end of file"},
      {.code = 64, .message = "Bad file name"},
      {.code = 68, .message = "Device unavailable"},
      {.code = 70, .message = "Permission denied"},
      {.code = 71, .message = "Disk not ready"},
      {.code = 72, .message = "Disk-media error"},
      {.code = 75, .message = "Path/File access error"},
      {.code = 76, .message = "Path not found"},
  };
  for (const auto& c : cases) {
    // Streaming the number makes a failure name the row that broke.
    EXPECT_EQ(faultMessage(static_cast<FaultCode>(c.code)), c.message) << c.code;
  }
}

TEST(FaultCode, ACodeWithoutMessageIsUnprintable) {
  // The numbers lie outside the table and in its gaps: 1 is below the first entry 5, 26 falls
  // between 25 and 27, and 77 follows the last entry 76.
  for (int code : {0, 1, 6, 26, 54, 77, 255}) {
    EXPECT_EQ(faultMessage(static_cast<FaultCode>(code)), "Unprintable error") << code;
  }
}

}  // namespace
}  // namespace leafturn
