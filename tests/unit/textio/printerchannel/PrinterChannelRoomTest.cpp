#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/CaseName.h"
#include "support/FakePrinterDevice.h"
#include "support/FaultOf.h"
#include "textio/PrinterChannel.h"

namespace leafturn {
namespace {

using testing::FakePrinterDevice;
using testing::faultOf;

const std::string kLine = "0123456789ABCDEF";  // goes out with CR LF: 18 bytes

// Where the device is full, and how often its wait for room gives way each time.
struct RoomCase {
  const char* name;
  std::vector<std::pair<std::size_t, int>> full;  // offset in the printed stream, give-ways
  int looks;                                      // the watch's looks that follow
};

void PrintTo(const RoomCase& c, std::ostream* os) {
  *os << c.name;
}

class FullDevice : public ::testing::TestWithParam<RoomCase> {};

// A write the device cannot take at once goes on after the wait from the byte where it stopped:
// the printer gets the same bytes as from a device that is never full, and the watch looks once
// before each wait and again each time the wait gives way.
TEST_P(FullDevice, TakesTheRestAfterTheWaitAndTheWatchLooksAtEachGiveWay) {
  FakePrinterDevice device;
  for (auto [offset, giveWays] : GetParam().full) device.fullAtByte(offset, giveWays);
  PrinterChannel channel(device);
  int looks = 0;
  channel.watchDeviceWrites([&] { ++looks; });
  EXPECT_EQ(faultOf(channel, kLine), std::nullopt);
  EXPECT_EQ(device.bytes, kLine + "\r\n");
  EXPECT_EQ(looks, GetParam().looks);
  EXPECT_EQ(device.roomWaits, GetParam().looks);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, FullDevice,
    ::testing::Values(
        RoomCase{.name = "never full", .full = {}, .looks = 0},
        RoomCase{.name = "full at the first byte", .full = {{0, 0}}, .looks = 1},
        RoomCase{.name = "full inside, the wait giving way twice", .full = {{5, 2}}, .looks = 3},
        RoomCase{.name = "full twice in one run, at its last byte too",
                 .full = {{3, 0}, {17, 1}},
                 .looks = 3}),
    testing::CaseNamed());

// What the break does from the watch: the write stops there, and what the device took before
// it stays sent.
TEST(FullDeviceWatch, AWatchThatThrowsLeavesTheWriteWhereTheDeviceWasFull) {
  struct Thrown {};
  FakePrinterDevice device;
  device.fullAtByte(6, 5);
  PrinterChannel channel(device);
  int looks = 0;
  channel.watchDeviceWrites([&] {
    if (++looks == 2) throw Thrown{};
  });
  EXPECT_THROW(channel.printItem(kLine, ItemSeparator::LineEnd), Thrown);
  EXPECT_EQ(device.bytes, kLine.substr(0, 6));
  EXPECT_EQ(device.roomWaits, 1);
}

// A device that was full, then fails: the cut falls on the byte of the whole run that failed,
// counting what the device took before the wait.
TEST(FullDeviceWatch, AFaultAfterAWaitCountsTheBytesTakenBeforeIt) {
  FakePrinterDevice device;
  device.fullAtByte(4, 1);
  device.failAtByte(11, PrinterCondition::WriteFault);
  PrinterChannel channel(device);
  std::optional<std::size_t> cutAt;
  channel.hold([&](std::size_t firstNotTaken) { cutAt = firstNotTaken; });
  channel.printLine(kLine);
  EXPECT_EQ(faultOf([&] { channel.send(); }), FaultCode::DeviceFault);
  EXPECT_EQ(cutAt, 11u);
  EXPECT_EQ(device.bytes, kLine.substr(0, 11));
  EXPECT_EQ(channel.column(), 11);
}

// A write that fails may have kept the program inside the device for a while (a scheduler
// that went silent): the watch looks before the fault is raised, so that the break or an ending
// signal that came meanwhile wins over it; otherwise the fault is raised as before.
struct LookCase {
  const char* name;
  bool watchEnds;  // the watch finds the break or an ending signal and throws
};

void PrintTo(const LookCase& c, std::ostream* os) {
  *os << c.name;
}

class LookBeforeAFault : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookBeforeAFault, TheWatchLooksOnceAndMayEndTheWriteInstead) {
  struct Thrown {};
  FakePrinterDevice device;
  device.failAtByte(5, PrinterCondition::WriteFault);
  PrinterChannel channel(device);
  int looks = 0;
  channel.watchDeviceWrites([&] {
    ++looks;
    if (GetParam().watchEnds) throw Thrown{};
  });
  if (GetParam().watchEnds) {
    EXPECT_THROW(channel.printItem(kLine, ItemSeparator::LineEnd), Thrown);
  } else {
    EXPECT_EQ(faultOf(channel, kLine), FaultCode::DeviceFault);
  }
  EXPECT_EQ(looks, 1);
  EXPECT_EQ(device.bytes, kLine.substr(0, 5));
}

INSTANTIATE_TEST_SUITE_P(Watches, LookBeforeAFault,
                         ::testing::Values(LookCase{.name = "nothing came", .watchEnds = false},
                                           LookCase{.name = "the break came", .watchEnds = true}),
                         testing::CaseNamed());

}  // namespace
}  // namespace leafturn
