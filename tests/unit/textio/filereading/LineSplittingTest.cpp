/*
 * Checks how TextFileReader cuts a file's bytes into lines, whatever the size of the pieces in
 * which the host delivers them. A fake host holds the file, can shorten its reads and records
 * them, so the tests can compare both the lines and the number and size of the reads. Most tests
 * go through readAll, which opens the file as number 1, collects lines until the end or a fault,
 * and closes it. The others call the reader step by step to see the end of the data, a character
 * device, or a second opening.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/CaseName.h"
#include "support/FakeHostFileSystem.h"
#include "textio/Fault.h"
#include "textio/TextFileReader.h"

namespace leafturn {
namespace {

using testing::FakeHostFileSystem;

// Lines read before a fault are kept, so a case can expect both: some good lines and then the
// fault.
struct Outcome {
  std::vector<std::string> lines;
  std::optional<FaultCode> fault;
};

// How a loop reads: the way the dialogue does, atEnd before every line, or by nextLine alone.
enum class Form { AtEndThenNextLine, NextLine };

// The host must already hold C:\T.TXT. Lines are copied into strings as they come, because
// nextLine gives only a view.
Outcome readAll(FakeHostFileSystem& host, TextFileReader& reader,
                Form form = Form::AtEndThenNextLine) {
  Outcome outcome;
  reader.open("C:\\T.TXT", 1);
  try {
    if (form == Form::NextLine) {
      while (std::optional<std::string_view> line = reader.nextLine(1)) {
        outcome.lines.emplace_back(*line);
      }
      // Both ways of finding the end must agree: once nextLine has no line left, atEnd is true.
      EXPECT_TRUE(reader.atEnd(1));
    } else {
      while (!reader.atEnd(1)) outcome.lines.emplace_back(reader.nextLine(1).value());
    }
  } catch (const Fault& fault) {
    // The fault is recorded and not passed on, so the close below runs in either case and the
    // check for files left open holds after a fault too.
    outcome.fault = fault.code();
  }
  reader.close(1);
  EXPECT_EQ(host.openCount(), 0);
  return outcome;
}

std::string times(std::size_t count, char c) {
  return std::string(count, c);
}

// Each line is 59 letters and a LF, 60 bytes in all. The letter changes from line to line, so a
// lost, doubled or swapped line shows up in the comparison.
std::string lfLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += times(59, static_cast<char>('a' + i % 26)) + "\n";
  return text;
}

// The 60-byte lines of lfLines that fit in a whole load.
constexpr int kLinesInALoad = static_cast<int>(HostFileSystem::kMaxRead / 60);

std::vector<std::string> expectedLfLines(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(times(59, static_cast<char>('a' + i % 26)));
  return lines;
}

// Takes the list by value, so the caller's lines are not changed by the addition.
std::vector<std::string> followedBy(std::vector<std::string> lines, const std::string& last) {
  lines.push_back(last);
  return lines;
}

struct SplitCase {
  const char* label;
  std::string bytes;
  std::vector<std::string> lines;
  std::optional<FaultCode> fault = std::nullopt;
};

// CR, LF and CR LF each end a line, but a LF followed by a CR is ordinary text: in "A\n\n\rB" the
// first LF ends "A" and the second stays, giving "\n\rB". A 0x1A ends the data, and NULs are
// dropped, though one between CR and LF still parts them: the CR ends "AB" and the LF ends an
// empty line. A line may hold 32767 bytes; one more raises the fault and yields no line.
TEST(LineSplitting, EveryLineRule) {
  // 511 letters and the CR fill a 512-byte load exactly, so the LF opens the next load and must
  // not count as an empty line.
  const std::string across = times(511, 'x') + "\r\nB";
  // Literals are split after \x1A because a hex escape would swallow following letters such as
  // "ABC". The last two cases place a line by what a whole load has left: 6 lines fewer leave
  // under 420 bytes, so 700 bytes run into the next load; 492 fewer leave under 29580, so the
  // 32767 limit is passed only in the second load.
  const SplitCase cases[] = {
      {.label = "LF lines", .bytes = "A\nB\n", .lines = {"A", "B"}},
      {.label = "LF LF", .bytes = "A\n\nB", .lines = {"A", "", "B"}},
      {.label = "LF lines beyond the line limit",
       .bytes = lfLines(1000),
       .lines = expectedLfLines(1000)},
      {.label = "empty file", .bytes = "", .lines = {}},
      {.label = "0x1A first",
       .bytes = "\x1A"
                "ABC\r\n",
       .lines = {}},
      {.label = "CR LF at the end", .bytes = "A\r\n", .lines = {"A"}},
      {.label = "CR LF 0x1A", .bytes = "A\r\n\x1A", .lines = {"A"}},
      {.label = "text 0x1A text",
       .bytes = "AB\x1A"
                "CD\r\n",
       .lines = {"AB"}},
      {.label = "0x1A ends the line", .bytes = "AB\x1A\r\n", .lines = {"AB"}},
      {.label = "A CR LF CR LF B", .bytes = "A\r\n\r\nB", .lines = {"A", "", "B"}},
      {.label = "A CR CR B", .bytes = "A\r\rB", .lines = {"A", "", "B"}},
      {.label = "A LF CR B CR LF", .bytes = "A\n\rB\r\n", .lines = {"A\n\rB"}},
      {.label = "LF LF CR", .bytes = "A\n\n\rB", .lines = {"A", "\n\rB"}},
      {.label = "CR then text", .bytes = "A\rB", .lines = {"A", "B"}},
      {.label = "CR LF only", .bytes = "\r\n", .lines = {""}},
      {.label = "last line without line end", .bytes = "A\r\nlast", .lines = {"A", "last"}},
      {.label = "tab and form feed", .bytes = "\tA\fB\x1B\xFE\r\n", .lines = {"\tA\fB\x1B\xFE"}},
      {.label = "NUL dropped", .bytes = std::string("A\0B\0\r\0\n", 7), .lines = {"AB", ""}},
      {.label = "only NULs", .bytes = std::string(3, '\0'), .lines = {""}},
      {.label = "300-byte line", .bytes = times(300, 'q') + "\r\n", .lines = {times(300, 'q')}},
      {.label = "32767-byte line", .bytes = times(32767, 'z'), .lines = {times(32767, 'z')}},
      {.label = "32768-byte line",
       .bytes = times(32768, 'z'),
       .lines = {},
       .fault = FaultCode::IllegalFunctionCall},
      {.label = "32768 bytes after a short line",
       .bytes = "ok\n" + times(40000, 'z'),
       .lines = {"ok"},
       .fault = FaultCode::IllegalFunctionCall},
      {.label = "CR LF split across a load", .bytes = across, .lines = {times(511, 'x'), "B"}},
      {.label = "line across two loads",
       .bytes = times(700, 'y') + "\r\n",
       .lines = {times(700, 'y')}},
      {.label = "line across two whole loads",
       .bytes = lfLines(kLinesInALoad - 6) + times(700, 'y') + "\r\n",
       .lines = followedBy(expectedLfLines(kLinesInALoad - 6), times(700, 'y'))},
      {.label = "32768 bytes across two whole loads",
       .bytes = lfLines(kLinesInALoad - 492) + times(40000, 'z') + "\r\n",
       .lines = expectedLfLines(kLinesInALoad - 492),
       .fault = FaultCode::IllegalFunctionCall},
  };
  // Whole loads, and loads that the host cuts short to 512 bytes each; both reading loops.
  for (Form form : {Form::AtEndThenNextLine, Form::NextLine}) {
    for (bool shortLoads : {false, true}) {
      for (const SplitCase& c : cases) {
        // A new host and reader for every run, so no read count, load or end of data carries over.
        FakeHostFileSystem host;
        host.addFile("C:\\T.TXT", c.bytes);
        // One entry for each 512 bytes and one for the remainder: 702 bytes need two.
        if (shortLoads) host.readSizes.assign(c.bytes.size() / 512 + 1, 512);
        TextFileReader reader(host);
        Outcome outcome = readAll(host, reader, form);
        // The same case runs four times with the same expectation, so the message must name the
        // loads and the loop.
        const std::string where = std::string(c.label) + (shortLoads ? ", 512-byte loads" : "") +
                                  (form == Form::NextLine ? ", nextLine alone" : ", atEnd first");
        EXPECT_EQ(outcome.lines, c.lines) << where;
        EXPECT_EQ(outcome.fault, c.fault) << where;
      }
    }
  }
}

TEST(LineSplitting, OneHostReadPerWholeLoad) {
  FakeHostFileSystem host;
  // Two whole loads and 2028 bytes, the last 1100 or more of them one line without line end.
  const int lines = 2 * kLinesInALoad + 16;
  // The lines take 960 bytes more than two loads' worth of whole lines, so this is 1068 plus twice
  // what a load has left over after its last whole line.
  const std::size_t last = 2 * HostFileSystem::kMaxRead + 2028 - 60 * lines;
  host.addFile("C:\\T.TXT", lfLines(lines) + times(last, 'a'));
  ASSERT_GE(last, 1100u);
  TextFileReader reader(host);
  Outcome outcome = readAll(host, reader);
  EXPECT_EQ(outcome.lines, followedBy(expectedLfLines(lines), times(last, 'a')));
  EXPECT_EQ(host.reads, 4);  // two whole loads, 2028 bytes, then the empty read that ends the data
  // The reader asks for a full load each time, even when little of the file remains.
  for (std::size_t size : host.requestedSizes) EXPECT_EQ(size, HostFileSystem::kMaxRead);
}

// The first read brings the whole file. The second finds nothing more and has happened by the time
// "C" is returned, since only the byte after its LF can tell whether that LF ends the line.
TEST(LineSplitting, AtEndAndTheLookAheadCostNoReadInsideALoad) {
  FakeHostFileSystem host;
  host.addFile("C:\\T.TXT", "A\r\nB\rC\n");
  TextFileReader reader(host);
  reader.open("T.TXT", 1);
  EXPECT_FALSE(reader.atEnd(1));
  EXPECT_FALSE(reader.atEnd(1));
  EXPECT_EQ(reader.nextLine(1).value(), "A");
  EXPECT_EQ(reader.nextLine(1).value(), "B");
  EXPECT_EQ(reader.nextLine(1).value(), "C");
  EXPECT_EQ(host.reads, 2);
  EXPECT_TRUE(reader.atEnd(1));
  EXPECT_TRUE(reader.atEnd(1));
  EXPECT_EQ(host.reads, 2);  // the end of the data, once seen, is not read again
}

TEST(LineSplitting, ShortLoadsFromTheHostSplitNothing) {
  FakeHostFileSystem host;
  host.addFile("C:\\T.TXT", "AB\r\nC\n\rD\r\n");
  // The pieces are "AB" with its CR, then the LF, "C", LF CR, "D", and the last CR; the final LF
  // comes in a read after the list. The first CR LF and the last are both split between reads.
  host.readSizes = {3, 1, 1, 2, 1, 1};
  TextFileReader reader(host);
  Outcome outcome = readAll(host, reader);
  EXPECT_EQ(outcome.lines, (std::vector<std::string>{"AB", "C\n\rD"}));
}

// The end set by a 0x1A is lasting: asking again gives no line and never moves on to "after".
TEST(LineSplitting, ReadingPastTheEndGivesNoLineAndTheEndStays) {
  FakeHostFileSystem host;
  host.addFile("C:\\T.TXT",
               "only\x1A"
               "after");
  TextFileReader reader(host);
  reader.open("T.TXT", 1);
  EXPECT_EQ(reader.nextLine(1), std::optional<std::string_view>("only"));
  EXPECT_EQ(reader.nextLine(1), std::nullopt);
  EXPECT_EQ(reader.nextLine(1), std::nullopt);
  EXPECT_TRUE(reader.atEnd(1));
}

// A line of `length` bytes in a string space of 510 bytes.
struct StringSpaceCase {
  const char* name;
  std::size_t length;
  std::optional<FaultCode> fault;
};

void PrintTo(const StringSpaceCase& c, std::ostream* out) {
  *out << c.name;
}

class PieceStringSpace : public ::testing::TestWithParam<StringSpaceCase> {};

// The string space of 510 bytes is exactly two pieces of 255, so a 510-byte line just fits, while
// byte 511 would need a third piece.
TEST_P(PieceStringSpace, StringSpaceIsTakenIn255BytePieces) {
  FakeHostFileSystem host;
  host.addFile("C:\\T.TXT", times(GetParam().length, 's') + "\r\n");
  TextFileReader reader(host, 510);
  Outcome outcome = readAll(host, reader);
  EXPECT_EQ(outcome.fault, GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, PieceStringSpace,
    ::testing::Values(StringSpaceCase{.name = "two pieces", .length = 510, .fault = std::nullopt},
                      StringSpaceCase{.name = "a byte more",
                                      .length = 511,
                                      .fault = FaultCode::OutOfStringSpace}),
    testing::CaseNamed());

TEST(LineSplitting, ACharacterDeviceIsReadByteByByteInRawModeWith0x1AOrdinary) {
  FakeHostFileSystem host;
  host.addFile("C:\\DEV\\TTY",
               "A\x1A"
               "B\r\n");
  // Marked before the open, because the switch to raw mode is expected as soon as the file has
  // been opened.
  host.files["C:\\DEV\\TTY"].characterDevice = true;
  TextFileReader reader(host);
  reader.open("C:\\DEV\\TTY", 1);
  EXPECT_EQ(host.rawModeSwitches, 1);
  EXPECT_EQ(reader.nextLine(1).value(),
            "A\x1A"
            "B");
  EXPECT_TRUE(reader.atEnd(1));
  for (std::size_t size : host.requestedSizes) EXPECT_EQ(size, 1u);
  // Five bytes, one read each, and a sixth read that comes back empty and ends the data.
  EXPECT_EQ(host.reads, 6);
}

// The first pass stops at the 0x1A with the end already seen. Opening again must forget both that
// end and the position, or the second pass would find no lines.
TEST(LineSplitting, ClosingAndOpeningAgainStartsAtTheFirstByte) {
  FakeHostFileSystem host;
  host.addFile("C:\\T.TXT", "one\r\ntwo\x1A");
  TextFileReader reader(host);
  for (int pass = 0; pass < 2; ++pass) {
    // The name without a drive and in lower case must find the same file as C:\T.TXT.
    reader.open("t.txt", 1);
    EXPECT_EQ(reader.nextLine(1).value(), "one");
    EXPECT_EQ(reader.nextLine(1).value(), "two");
    EXPECT_TRUE(reader.atEnd(1));
    reader.close(1);
  }
}

}  // namespace
}  // namespace leafturn
