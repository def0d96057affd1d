/*
 * Checks the exact bytes a PrinterChannel sends to a fake printer, the column it keeps, and when
 * it opens and closes the device and hands over jobs. Each test builds its own device with a
 * channel over it, prints through the channel and compares what the device recorded. The table of
 * cases runs through one parameterised test that prints a case's items in order on one channel, so
 * the column left by one item decides where the next one goes. The tests after it cover single
 * bytes, empty output, job boundaries and names, and the number of device writes a text takes.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "support/CaseName.h"
#include "support/FakePrinterDevice.h"
#include "textio/PrinterChannel.h"

namespace leafturn {
namespace {

using testing::FakePrinterDevice;

struct Item {
  // A double goes out as a number with a blank on either side: 7.0 becomes " 7 " and takes three
  // columns, where the text "7" would take one.
  std::variant<std::string, double> value;
  ItemSeparator separator;
};

// The table sets these fields by designated initialisers, which C++ requires in the order of
// declaration.
struct BytesCase {
  const char* name;
  std::vector<Item> items;
  std::string expected;
};

// Repeats only the first byte of `c`. An empty `c` would give NUL bytes, and a negative `n` would
// convert to a huge size and make the string constructor throw.
std::string run(const std::string& c, int n) {
  return std::string(n, c[0]);
}
// Stands both for the break the channel adds after column 80 and for an item's own line end, so a
// line filled exactly expects it twice in a row.
const std::string kLineEnd = "\r\n";

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the case as raw bytes of the object.
void PrintTo(const BytesCase& c, std::ostream* os) {
  *os << c.name;
}

class PrinterChannelBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(PrinterChannelBytes, SendsExactlyTheseBytes) {
  FakePrinterDevice device;
  PrinterChannel channel(device);
  for (const Item& item : GetParam().items) {
    // The generic lambda is instantiated for both alternatives, so overload resolution picks the
    // text or the number form of printItem by what the item holds.
    std::visit([&](const auto& value) { channel.printItem(value, item.separator); }, item.value);
  }
  EXPECT_EQ(device.bytes, GetParam().expected);
  // Holds for the whole table because every case ends with a LineEnd item; a new case ending in
  // another separator would fail here.
  EXPECT_EQ(channel.column(), 0);
}

const auto E = ItemSeparator::LineEnd;
const auto A = ItemSeparator::Adjacent;
// Pads with blanks to the next multiple of 14: from column 27 to 28, but from 28 on to 42, since a
// zone start already reached is passed over. From column 56 it ends the line instead.
const auto Z = ItemSeparator::NextZone;

// Control bytes go out without counting, so 40 + tab + 40 fills a line. A backspace takes one
// column off but never goes below 0: 10 - 1 + 71 = 80. A CR gains a LF and restarts the count, and
// a LF following it in the text is still sent, hence "\r\n\n". An item that would pass column 80
// starts on a new line if the current one is partly filled: " 123 " at 77 would reach 82, while "
// 7 " reaches exactly 80 and is followed by the automatic break.
INSTANTIATE_TEST_SUITE_P(
    Items, PrinterChannelBytes,
    ::testing::Values(
        BytesCase{.name = "EmptyTextLine", .items = {{"", E}}, .expected = "\r\n"},
        BytesCase{.name = "Exactly80",
                  .items = {{run("a", 80), E}},
                  .expected = run("a", 80) + kLineEnd + kLineEnd},
        BytesCase{.name = "Exactly81",
                  .items = {{run("b", 81), E}},
                  .expected = run("b", 80) + kLineEnd + "b" + kLineEnd},
        BytesCase{.name = "Bytes200",
                  .items = {{run("c", 200), E}},
                  .expected = run("c", 80) + kLineEnd + run("c", 80) + kLineEnd + run("c", 40) +
                              kLineEnd},
        BytesCase{.name = "TabDoesNotCount",
                  .items = {{run("d", 40) + "\t" + run("d", 40), E}},
                  .expected = run("d", 40) + "\t" + run("d", 40) + kLineEnd + kLineEnd},
        BytesCase{.name = "FormFeedDoesNotCount",
                  .items = {{run("e", 79) + "\f" + "e", E}},
                  .expected = run("e", 79) + "\fe" + kLineEnd + kLineEnd},
        BytesCase{.name = "LineFeedInTextIsSentAndDoesNotCount",
                  .items = {{"f\n" + run("f", 79), E}},
                  .expected = "f\n" + run("f", 79) + kLineEnd + kLineEnd},
        BytesCase{.name = "BackspaceAtColumnZeroStaysAtZero",
                  .items = {{"\b" + run("g", 80), E}},
                  .expected = "\b" + run("g", 80) + kLineEnd + kLineEnd},
        BytesCase{.name = "BackspaceInsideTakesOneOff",
                  .items = {{run("h", 10) + "\b" + run("h", 71), E}},
                  .expected = run("h", 10) + "\b" + run("h", 71) + kLineEnd + kLineEnd},
        BytesCase{.name = "CarriageReturnInsideRestartsTheCount",
                  .items = {{run("i", 50) + "\r" + run("i", 50), E}},
                  .expected = run("i", 50) + kLineEnd + run("i", 50) + kLineEnd},
        BytesCase{.name = "LineFeedAfterCarriageReturnInTextIsStillSent",
                  .items = {{"j\r\nj", E}},
                  .expected = "j\r\n\nj" + kLineEnd},
        BytesCase{.name = "FormFeedLine", .items = {{"\f", E}}, .expected = "\f\r\n"},
        BytesCase{.name = "PageNumberAfter27BlanksPage1",
                  .items = {{run(" ", 27), Z}, {1.0, E}},
                  .expected = run(" ", 29) + "1 " + kLineEnd},
        BytesCase{.name = "PageNumberAfter27BlanksPage12",
                  .items = {{run(" ", 27), Z}, {12.0, E}},
                  .expected = run(" ", 29) + "12 " + kLineEnd},
        BytesCase{.name = "PageNumberAfter28BlanksPage5",
                  .items = {{run(" ", 28), Z}, {5.0, E}},
                  .expected = run(" ", 43) + "5 " + kLineEnd},
        BytesCase{.name = "NumberAtColumn77TooLongStartsANewLine",
                  .items = {{run("k", 77), A}, {123.0, E}},
                  .expected = run("k", 77) + kLineEnd + " 123 " + kLineEnd},
        BytesCase{.name = "NumberAtColumn77FillingTheLineBreaksAfterIt",
                  .items = {{run("l", 77), A}, {7.0, E}},
                  .expected = run("l", 77) + " 7 " + kLineEnd + kLineEnd},
        BytesCase{.name = "ZoneFrom56EndsTheLine",
                  .items = {{run("m", 56), Z}, {"n", E}},
                  .expected = run("m", 56) + kLineEnd + "n" + kLineEnd}),
    testing::CaseNamed());

TEST(PrinterChannel, EmptyStringSendsNothingAndDoesNotOpen) {
  FakePrinterDevice device;
  PrinterChannel channel(device);
  channel.writeText("");
  channel.printItem("", ItemSeparator::Adjacent);
  EXPECT_FALSE(device.isOpen);
  // Refused opens are added in so that even an attempt to open would fail the test.
  EXPECT_EQ(device.opens + device.refusedOpens, 0);
  EXPECT_EQ(device.bytes, "");
}

TEST(PrinterChannel, EveryByteValuePassesUnchangedAndCarriageReturnGainsALineFeed) {
  FakePrinterDevice device;
  PrinterChannel channel(device);
  std::string expected;
  for (int b = 0; b < 256; ++b) {
    channel.writeChar(static_cast<std::uint8_t>(b));
    expected.push_back(static_cast<char>(b));
    if (b == '\r') expected.push_back('\n');
    // Column 0 after a byte of 32 or more means the line has just filled up. The test on `b`
    // leaves out control bytes, after which the column can be 0 with no break sent.
    if (channel.column() == 0 && b >= 32) expected += kLineEnd;
  }
  EXPECT_EQ(device.bytes, expected);
  // Counting starts at byte 32, so the breaks follow bytes 111 and 191, and the last 64 bytes
  // leave a partial line: 256 + 1 + 4 = 261.
  EXPECT_EQ(device.bytes.size(), 256u + 1u + 2u * 2u);  // the CR's LF and two automatic breaks
}

TEST(PrinterChannel, KeepsItsColumnAcrossLinesOnlyByTheBytesSent) {
  FakePrinterDevice device;
  PrinterChannel channel(device);
  EXPECT_EQ(channel.width(), 80);
  channel.writeText("abc");
  EXPECT_EQ(channel.column(), 3);
  channel.writeText("\t\f\n\x01");
  EXPECT_EQ(channel.column(), 3);
  // Four backspaces from column 3: the last one finds the column at 0 and leaves it there.
  channel.writeText("\b\b\b\b");
  EXPECT_EQ(channel.column(), 0);
  channel.writeText(run("x", 79));
  EXPECT_EQ(channel.column(), 79);
  channel.writeChar('x');
  EXPECT_EQ(channel.column(), 0);
}

TEST(PrinterChannel, OpensOnceAtTheFirstByteAndStaysOpenAcrossJobs) {
  FakePrinterDevice device;
  PrinterChannel channel(device);
  // Ending a job and closing before any output must reach neither the device's job boundary nor
  // its close.
  channel.endJob();
  channel.close();
  EXPECT_EQ(device.opens, 0) << "a channel that never printed must not open the printer";
  EXPECT_EQ(device.jobBoundaries, 0);
  EXPECT_EQ(device.closes, 0);

  channel.endLine();
  EXPECT_TRUE(device.isOpen) << "an empty line as the first output opens the printer";
  channel.endJob();
  channel.printItem("page two", ItemSeparator::LineEnd);
  channel.endJob();
  // A second end with nothing printed since the first adds no empty job to the list checked below.
  channel.endJob();
  channel.printItem("tail", ItemSeparator::LineEnd);
  channel.close();

  EXPECT_EQ(device.opens, 1);
  EXPECT_EQ(device.closes, 1);
  EXPECT_FALSE(device.isOpen);
  EXPECT_EQ(device.jobs, (std::vector<std::string>{"\r\n", "page two\r\n", "tail\r\n"}))
      << "close hands over the pending job before closing";
}

// The per-byte rules stay; the device gets one call per text instead of one per byte.
TEST(PrinterChannelRuns, EachTextGoesToTheDeviceAsOneRun) {
  FakePrinterDevice device;
  PrinterChannel channel(device);
  channel.writeText("");
  EXPECT_EQ(device.opens, 0) << "an empty text opens nothing";
  channel.printItem(std::string(100, 'x'), ItemSeparator::LineEnd);
  EXPECT_EQ(device.bytes, std::string(80, 'x') + "\r\n" + std::string(20, 'x') + "\r\n");
  EXPECT_EQ(device.writes, 2) << "the text with its break, then the line end";
  EXPECT_EQ(channel.column(), 0);
}

// A name set before the first output has to wait in the channel until the device opens; one set
// later, between two jobs, applies to the job that follows.
TEST(PrinterChannelRuns, TheJobNameReachesTheDeviceAtItsOpenAndAfter) {
  FakePrinterDevice device;
  PrinterChannel channel(device);
  channel.nameJobs("LEAFTURN C:\\A.TXT odd pages");
  EXPECT_EQ(device.opens, 0) << "naming opens nothing";
  channel.printItem("odd", ItemSeparator::LineEnd);
  channel.endJob();
  channel.nameJobs("LEAFTURN C:\\A.TXT even pages");
  channel.printItem("even", ItemSeparator::LineEnd);
  channel.close();
  EXPECT_EQ(device.jobTitles, (std::vector<std::string>{"LEAFTURN C:\\A.TXT odd pages",
                                                        "LEAFTURN C:\\A.TXT even pages"}));
}

}  // namespace
}  // namespace leafturn
