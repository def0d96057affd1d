#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FakePrinterDevice.h"
#include "support/FaultOf.h"
#include "textio/PrinterChannel.h"

namespace leafturn {
namespace {

using testing::FakePrinterDevice;
using testing::faultOf;

// The odd pass's job lost while the even pass's waits behind it: the look raises the printer's
// fault and tells that one job was handed over after the lost one.
TEST(PrinterChannelJobWatch, AJobThePrinterLostIsAFaultThatTellsTheJobsAfterIt) {
  FakePrinterDevice device;
  PrinterChannel channel(device);
  for (const char* pass : {"odd", "even"}) {
    channel.printItem(pass, ItemSeparator::LineEnd);
    channel.endJob();
  }
  device.loseJob(0);
  int handedOverAfter = -1;
  const auto lost = [&](int after) { handedOverAfter = after; };
  EXPECT_EQ(faultOf([&] { channel.watchJobs(2, lost); }), FaultCode::DeviceFault);
  EXPECT_EQ(handedOverAfter, 1);
  EXPECT_EQ(device.printedJobs(), std::vector<std::string>{});
  EXPECT_EQ(faultOf([&] { channel.watchJobs(2, lost); }), std::nullopt) << "told once";
}

TEST(PrinterChannelJobWatch, APrinterNeverOpenedIsNotAsked) {
  FakePrinterDevice device;
  PrinterChannel channel(device);
  EXPECT_EQ(faultOf([&] { channel.watchJobs(2, [](int) { FAIL(); }); }), std::nullopt);
  EXPECT_TRUE(device.looks.empty());
}

}  // namespace
}  // namespace leafturn
