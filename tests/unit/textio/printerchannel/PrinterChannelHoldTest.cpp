#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "support/FakeHostFileSystem.h"
#include "support/FakePrinterDevice.h"
#include "support/FaultOf.h"
#include "textio/PrinterChannel.h"
#include "textio/TextFileReader.h"

namespace leafturn {
namespace {

using testing::FakeHostFileSystem;
using testing::FakePrinterDevice;
using testing::faultOf;

const std::string kCyrillicA = "\xD0\x90";       // one column, two bytes
const std::string kIdeograph = "\xE6\xBC\xA2";   // two columns, three bytes
const std::string kCombiningAcute = "\xCC\x81";  // no column of its own

std::string times(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// Lines printed as a pass prints them, each text with its line end.
struct HoldCase {
  const char* name;
  bool countsCharacters = false;
  std::vector<std::string> lines;
  std::size_t runs = 1;  // the device writes of the held lines
};

void PrintTo(const HoldCase& c, std::ostream* os) {
  *os << c.name;
}

void printLines(PrinterChannel& channel, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) channel.printItem(line, ItemSeparator::LineEnd);
}

// What a channel did with the lines, the byte `failing` failing: the bytes the device
// took, the fault, the column after it.
struct Sent {
  std::string bytes;
  std::optional<FaultCode> fault;
  int column;
  bool operator==(const Sent&) const = default;
};

void PrintTo(const Sent& s, std::ostream* os) {
  *os << s.bytes.size() << " bytes, column " << s.column;
}

// A fake device and a channel over it, the lines printed either text by text or held.
struct Printing {
  Printing(const HoldCase& c, std::optional<std::size_t> failing) : lines(c.lines) {
    device.countsCharacterColumns = c.countsCharacters;
    if (failing) device.failAtByte(*failing, PrinterCondition::WriteFault);
  }

  Sent atOnce() {
    const auto fault = faultOf([&] { printLines(channel, lines); });
    return {device.bytes, fault, channel.column()};
  }

  Sent held() {
    channel.hold([this](std::size_t firstNotTaken) { cutAt = firstNotTaken; });
    const auto fault = faultOf([&] {
      printLines(channel, lines);
      EXPECT_EQ(device.writes, 0) << "nothing reaches the device while it is held";
      channel.release();
    });
    return {device.bytes, fault, channel.column()};
  }

  std::vector<std::string> lines;
  FakePrinterDevice device;
  PrinterChannel channel{device};
  std::optional<std::size_t> cutAt;
};

class HeldLines : public ::testing::TestWithParam<HoldCase> {};

TEST_P(HeldLines, ReachTheDeviceAsTheSameBytesInOneRunPerEncoding) {
  Printing held(GetParam(), std::nullopt);
  EXPECT_EQ(held.held(), Printing(GetParam(), std::nullopt).atOnce());
  EXPECT_FALSE(held.cutAt);
  const std::vector<TextEncoding>& runs = held.device.encodings;
  EXPECT_EQ(runs.size(), GetParam().runs);
  for (std::size_t i = 1; i < runs.size(); ++i) {
    EXPECT_NE(runs[i], runs[i - 1]) << "a run ends only where the encoding changes";
  }
}

// Whichever transfer fails, the device has taken the same bytes as from a channel that sends
// every text at once, the fault is the same and so is the column after it; the holder learns
// the offset of the byte that failed.
TEST_P(HeldLines, AFaultAnywhereLandsOnTheSameByteWithTheSameColumn) {
  const std::size_t total = Printing(GetParam(), std::nullopt).atOnce().bytes.size();
  for (std::size_t failing = 0; failing < total; ++failing) {
    SCOPED_TRACE(failing);
    Printing held(GetParam(), failing);
    EXPECT_EQ(held.held(), Printing(GetParam(), failing).atOnce());
    EXPECT_EQ(held.cutAt, failing);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HeldLines,
    ::testing::Values(
        HoldCase{.name = "short lines and empty ones", .lines = {"L1", "", "L3", "\f"}},
        HoldCase{.name = "lines broken at 80",
                 .lines = {std::string(80, 'a'), std::string(85, 'b'), "c"}},
        HoldCase{.name = "a CR, a BS and a LF inside lines",
                 .lines = {"ab\rcd", "\b\bx\by", "e\n\rf", std::string(79, 'g') + "\b" + "hi"}},
        HoldCase{.name = "code page 437 bytes on a device that takes bytes",
                 .lines = {times(kCyrillicA, 41), std::string(81, '\xC4')}},
        // UTF-8, a line that is not, UTF-8 again, and a last line that is not: five runs.
        HoldCase{.name = "encoding changes within the held lines",
                 .countsCharacters = true,
                 .lines = {times(kCyrillicA, 81), std::string(81, '\xC4'), "", "ascii",
                           std::string(79, 'a') + kIdeograph + "b",
                           times("e" + kCombiningAcute, 81), std::string(3, '\xCD')},
                 .runs = 5}),
    testing::CaseNamed());

struct UnchangedCase {
  const char* name;
  std::string lines;
  bool unchanged;
  bool countsCharacters = false;
  int column = 0;  // the channel's column before them
};

void PrintTo(const UnchangedCase& c, std::ostream* os) {
  *os << c.name;
}

class UnchangedLines : public ::testing::TestWithParam<UnchangedCase> {};

// Plain lines that go out as they stand are taken in one append, the same bytes as line by line;
// any others are refused, with nothing sent, for the caller to print one by one. Which lines are
// plain is the reader's finding: these are all of them.
TEST_P(UnchangedLines, AreTakenWholeOnlyWhenLineByLineGivesTheSameBytes) {
  const UnchangedCase& c = GetParam();
  FakeHostFileSystem host;
  host.addFile("C:\\T.TXT", c.lines);
  TextFileReader reader(host);
  reader.open("T.TXT", 1);
  ASSERT_FALSE(reader.atEnd(1));
  const PlainLines lines = reader.plainLinesInLoad(1, 100);
  ASSERT_EQ(lines.bytes(), c.lines) << "every line is plain";
  FakePrinterDevice device;
  device.countsCharacterColumns = c.countsCharacters;
  PrinterChannel channel(device);
  channel.printItem(std::string(static_cast<std::size_t>(c.column), '-'), ItemSeparator::Adjacent);
  const std::string before = device.bytes;
  EXPECT_EQ(channel.printPlain(lines), c.unchanged);
  EXPECT_EQ(device.bytes, before + (c.unchanged ? c.lines : ""));
  EXPECT_EQ(channel.column(), c.unchanged ? 0 : c.column);
}

const std::string k79(79, 'a');

INSTANTIATE_TEST_SUITE_P(Lines, UnchangedLines,
                         ::testing::Values(UnchangedCase{.name = "short lines and an empty one",
                                                         .lines = "one\r\n\r\n" + k79 + "\r\n" +
                                                                  std::string(40, 'b') + "\r\n",
                                                         .unchanged = true},
                                           UnchangedCase{.name = "code page 437 bytes",
                                                         .lines = "\xC4\xCD\xB3\r\n",
                                                         .unchanged = true},
                                           UnchangedCase{
                                               .name = "a line of 80 bytes, broken by the printer",
                                               .lines = "a\r\n" + k79 + "a\r\n",
                                               .unchanged = false},
                                           UnchangedCase{.name = "after a partly printed line",
                                                         .lines = "a\r\n",
                                                         .unchanged = false,
                                                         .column = 3},
                                           UnchangedCase{.name = "a device that counts characters",
                                                         .lines = "a\r\n",
                                                         .unchanged = false,
                                                         .countsCharacters = true}),
                         testing::CaseNamed());

TEST(PrinterChannelHold, AfterACutTextsGoOutAtOnceAgain) {
  FakePrinterDevice device;
  PrinterChannel channel(device);
  channel.hold([](std::size_t) {});
  channel.printItem("one", ItemSeparator::LineEnd);
  device.failAtByte(1, PrinterCondition::NotReady);
  EXPECT_EQ(faultOf([&] { channel.send(); }), FaultCode::DeviceTimeout);
  EXPECT_EQ(channel.heldBytes(), 0u) << "the bytes not taken are dropped";
  channel.printItem("two", ItemSeparator::LineEnd);
  EXPECT_EQ(device.bytes, "otwo\r\n") << "from the column the fault left";
}

TEST(PrinterChannelHold, ACancelledJobDropsWhatIsHeld) {
  FakePrinterDevice device;
  PrinterChannel channel(device);
  channel.hold([](std::size_t) {});
  channel.printItem("dropped", ItemSeparator::LineEnd);
  channel.cancelJob();
  channel.release();
  EXPECT_EQ(device.attempts, 0u);
}

}  // namespace
}  // namespace leafturn
