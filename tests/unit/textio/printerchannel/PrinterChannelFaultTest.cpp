/*
 * Checks what a PrinterChannel does when the printer fails: which fault code is raised, which
 * bytes stay sent, which column is kept and how printing goes on. Each test arms the fake device
 * to fail at a chosen byte, on every write or at its opening, runs a channel call through faultOf
 * to get the code, then looks at the device and the channel. The column matters most, since it
 * places the next item on a line the fault left partly printed. The fixture's device and channel
 * serve all the tests, plain and parameterised.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/CaseName.h"
#include "support/FakePrinterDevice.h"
#include "support/FaultOf.h"
#include "textio/Fault.h"
#include "textio/PrinterChannel.h"

namespace leafturn {
namespace {

using testing::FakePrinterDevice;
using testing::faultOf;

class PrinterChannelFault : public ::testing::Test {
 protected:
  // Must stay declared before the channel: members are built in this order and destroyed in
  // reverse, so the device exists for the channel's whole life.
  FakePrinterDevice device;
  PrinterChannel channel{device};
};

struct ConditionCase {
  const char* name;
  PrinterCondition condition;
  FaultCode code;
};

void PrintTo(const ConditionCase& c, std::ostream* os) {
  *os << c.name;
}

// Takes the parameter through WithParamInterface because the fixture already derives from
// ::testing::Test; TestWithParam would bring in a second Test base.
class ConditionToCode : public PrinterChannelFault,
                        public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionToCode, FirstFailingTransferRaisesItsCodeAndWhatWasSentStaysSent) {
  // Byte offsets count from 0, so bytes 0 to 2 pass and the fourth transfer, the "d", fails.
  device.failAtByte(3, GetParam().condition);
  EXPECT_EQ(faultOf([&] { channel.printItem("abcdef", ItemSeparator::LineEnd); }), GetParam().code);
  EXPECT_EQ(device.bytes, "abc");
  EXPECT_EQ(device.attempts, 4u) << "no retry and nothing after the failing byte";
  // The three bytes taken count although the item as a whole failed; the line end after it is not
  // tried.
  EXPECT_EQ(channel.column(), 3);
  EXPECT_TRUE(device.isOpen);
}

// Seven conditions give six codes: UnknownUnit and Refused both become DeviceUnavailable, so a
// caller can't tell these two apart by the code.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ConditionToCode,
    ::testing::Values(ConditionCase{.name = "NotReady",
                                    .condition = PrinterCondition::NotReady,
                                    .code = FaultCode::DeviceTimeout},
                      ConditionCase{.name = "WriteFault",
                                    .condition = PrinterCondition::WriteFault,
                                    .code = FaultCode::DeviceFault},
                      ConditionCase{.name = "OutOfPaper",
                                    .condition = PrinterCondition::OutOfPaper,
                                    .code = FaultCode::OutOfPaper},
                      ConditionCase{.name = "UnknownUnit",
                                    .condition = PrinterCondition::UnknownUnit,
                                    .code = FaultCode::DeviceUnavailable},
                      ConditionCase{.name = "Refused",
                                    .condition = PrinterCondition::Refused,
                                    .code = FaultCode::DeviceUnavailable},
                      ConditionCase{.name = "AccessRefused",
                                    .condition = PrinterCondition::AccessRefused,
                                    .code = FaultCode::PermissionDenied},
                      ConditionCase{.name = "OtherFailure",
                                    .condition = PrinterCondition::OtherFailure,
                                    .code = FaultCode::DeviceIOError}),
    testing::CaseNamed());

struct KeptColumnCase {
  const char* name;
  // Offset from 0 among all bytes sent, those of the automatic break included: 79 is the 80th
  // character, 80 and 81 are the CR and LF after it, and 82 is the first byte of the next line.
  std::size_t failingByte;
  int columnAfterFault;
  // Equals `failingByte` in every case, as exactly the bytes before that offset have been taken.
  std::size_t bytesSent;
};

void PrintTo(const KeptColumnCase& c, std::ostream* os) {
  *os << c.name;
}

class KeptColumn : public PrinterChannelFault,
                   public ::testing::WithParamInterface<KeptColumnCase> {};

// 85 printable bytes: the automatic break after the 80th is a CR LF pair the byte must get
// through before its column counts.
TEST_P(KeptColumn, ColumnIsTheOneBeforeTheFailingByte) {
  device.failAtByte(GetParam().failingByte, PrinterCondition::WriteFault);
  EXPECT_EQ(faultOf([&] { channel.writeText(std::string(85, 'x')); }), FaultCode::DeviceFault);
  EXPECT_EQ(channel.column(), GetParam().columnAfterFault);
  EXPECT_EQ(device.bytes.size(), GetParam().bytesSent);
}

// When the CR or LF of the break fails, the 80th character is already on the device, yet the
// column stays at 79; it becomes 0 only once the whole pair has gone out, as the last case shows.
INSTANTIATE_TEST_SUITE_P(Points, KeptColumn,
                         ::testing::Values(KeptColumnCase{.name = "FirstByte",
                                                          .failingByte = 0,
                                                          .columnAfterFault = 0,
                                                          .bytesSent = 0},
                                           KeptColumnCase{.name = "EightiethByte",
                                                          .failingByte = 79,
                                                          .columnAfterFault = 79,
                                                          .bytesSent = 79},
                                           KeptColumnCase{.name = "CarriageReturnOfTheBreak",
                                                          .failingByte = 80,
                                                          .columnAfterFault = 79,
                                                          .bytesSent = 80},
                                           KeptColumnCase{.name = "LineFeedOfTheBreak",
                                                          .failingByte = 81,
                                                          .columnAfterFault = 79,
                                                          .bytesSent = 81},
                                           KeptColumnCase{.name = "FirstByteOfTheNextLine",
                                                          .failingByte = 82,
                                                          .columnAfterFault = 0,
                                                          .bytesSent = 82}),
                         testing::CaseNamed());

TEST_F(PrinterChannelFault, FailedLineEndKeepsTheColumn) {
  channel.writeText("abc");
  // The offset includes what was sent before this call: "abc" took 0 to 2 and the CR takes 3.
  device.failAtByte(4, PrinterCondition::OutOfPaper);  // the LF after the CR
  EXPECT_EQ(faultOf([&] { channel.endLine(); }), FaultCode::OutOfPaper);
  // The CR has gone out, but the line end counts only when its LF has too, so the column is not
  // reset.
  EXPECT_EQ(channel.column(), 3);
  EXPECT_EQ(device.bytes, "abc\r");
}

struct ResumeCase {
  const char* name;
  // Length of the item printed after the fault, measured against the 50 columns left from column
  // 30.
  std::size_t length;
  std::string expectedAfterPartialLine;
};

void PrintTo(const ResumeCase& c, std::ostream* os) {
  *os << c.name;
}

class AfterAFault : public PrinterChannelFault, public ::testing::WithParamInterface<ResumeCase> {};

// A fault after 30 bytes leaves a partial line; the next item obeys the fit rule from column 30.
TEST_P(AfterAFault, NextItemContinuesOrBreaksThePartialLine) {
  // Fails a single transfer: the item printed after the fault goes through without the device
  // being reset.
  device.failAtByte(30, PrinterCondition::NotReady);
  EXPECT_EQ(faultOf([&] { channel.printItem(std::string(40, 'a'), ItemSeparator::LineEnd); }),
            FaultCode::DeviceTimeout);
  channel.printItem(std::string(GetParam().length, 'b'), ItemSeparator::LineEnd);
  EXPECT_EQ(device.bytes, std::string(30, 'a') + GetParam().expectedAfterPartialLine);
}

// 30 + 50 = 80 fits, so the item continues the line and gets the automatic break as well as its
// own line end. 30 + 51 = 81 does not, so a line end comes first and the item starts at column 0.
INSTANTIATE_TEST_SUITE_P(
    FitRule, AfterAFault,
    ::testing::Values(ResumeCase{.name = "FitsExactly",
                                 .length = 50,
                                 .expectedAfterPartialLine = std::string(50, 'b') + "\r\n\r\n"},
                      ResumeCase{
                          .name = "OneTooMany",
                          .length = 51,
                          .expectedAfterPartialLine = "\r\n" + std::string(51, 'b') + "\r\n"}),
    testing::CaseNamed());

TEST_F(PrinterChannelFault, FailedOpenRaises68SendsNothingAndIsTriedAgain) {
  // The item and the line end below each use up one refusal, which shows that every output call
  // tries the opening anew.
  device.refuseOpens = 2;
  EXPECT_EQ(faultOf([&] { channel.printItem("one", ItemSeparator::LineEnd); }),
            FaultCode::DeviceUnavailable);
  EXPECT_EQ(faultOf([&] { channel.endLine(); }), FaultCode::DeviceUnavailable);
  EXPECT_FALSE(device.isOpen);
  // No byte was even tried, so "one" is lost and not kept for a later opening; the final bytes
  // hold only "two".
  EXPECT_EQ(device.attempts, 0u);
  channel.endJob();
  channel.close();
  EXPECT_EQ(device.jobBoundaries + device.closes, 0) << "a channel never opened does nothing";

  channel.printItem("two", ItemSeparator::LineEnd);
  EXPECT_TRUE(device.isOpen);
  // Still two: endJob and close did not try to open the device.
  EXPECT_EQ(device.refusedOpens, 2);
  EXPECT_EQ(device.opens, 1);
  EXPECT_EQ(device.bytes, "two\r\n");
}

// A failed transfer, unlike a refused opening, leaves a device that is already open, so the next
// byte goes out without another open.
TEST_F(PrinterChannelFault, TransferFaultsLeaveTheDeviceOpen) {
  device.failEveryWrite(PrinterCondition::WriteFault);
  EXPECT_EQ(faultOf([&] { channel.writeChar('a'); }), FaultCode::DeviceFault);
  EXPECT_EQ(faultOf([&] { channel.writeChar('b'); }), FaultCode::DeviceFault);
  // An empty condition lifts the failure, and writes succeed again.
  device.failEveryWrite(std::nullopt);
  channel.writeChar('c');
  EXPECT_EQ(device.opens, 1);
  EXPECT_EQ(device.closes, 0);
  EXPECT_EQ(device.bytes, "c");
  // Only "c" counts; the two bytes that failed left the column at 0.
  EXPECT_EQ(channel.column(), 1);
}

}  // namespace
}  // namespace leafturn
