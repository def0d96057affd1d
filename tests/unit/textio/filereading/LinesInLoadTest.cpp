#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/CaseName.h"
#include "support/FakeHostFileSystem.h"
#include "support/FaultOf.h"
#include "textio/PlainLines.h"
#include "textio/TextFileReader.h"

namespace leafturn {
namespace {

using testing::FakeHostFileSystem;

class LinesInLoad : public ::testing::Test {
 protected:
  void open(std::string bytes) {
    host.addFile("C:\\T.TXT", std::move(bytes));
    reader.open("T.TXT", 1);
  }

  // The next line of the load as lineInLoad gives it.
  std::optional<std::string_view> inLoad() {
    std::string_view line;
    if (!reader.lineInLoad(1, line)) return std::nullopt;
    return line;
  }

  FakeHostFileSystem host;
  TextFileReader reader{host};
};

TEST_F(LinesInLoad, AreViewsOfTheLoadTakenWithoutReadingTheHost) {
  open("one\r\ntwo\rthree\r\nfour\r\n");
  EXPECT_FALSE(inLoad()) << "nothing is loaded yet";
  EXPECT_FALSE(reader.atEndInLoad(1));
  EXPECT_EQ(host.reads, 0);
  const std::string_view one = *reader.nextLine(1);
  const std::string_view two = *inLoad();
  const std::string_view three = *inLoad();
  EXPECT_EQ(two, "two");
  EXPECT_EQ(two.data(), one.data() + 5) << "no copy: the load itself";
  EXPECT_EQ(three.data(), two.data() + 4);
  EXPECT_EQ(reader.atEndInLoad(1), false);
  EXPECT_EQ(inLoad(), "four");
  EXPECT_FALSE(inLoad()) << "the load is used up";
  EXPECT_FALSE(reader.atEndInLoad(1)) << "only a load can tell";
  EXPECT_EQ(host.reads, 1);
  EXPECT_FALSE(reader.nextLine(1));
  EXPECT_EQ(reader.atEndInLoad(1), true);
}

TEST_F(LinesInLoad, GivenBackTheyAreUnreadAgain) {
  open(
      "one\r\ntwo\r\nthree\r\n\x1A"
      "after\r\n");
  reader.nextLine(1);
  const std::size_t afterOne = reader.loadMark(1);
  EXPECT_EQ(reader.skipInLoad(1, 5), 2u) << "two, up to the 0x1A";
  EXPECT_TRUE(reader.atEnd(1)) << "at the 0x1A";
  EXPECT_EQ(reader.atEndInLoad(1), true);
  reader.giveBack(1, afterOne);
  EXPECT_FALSE(reader.atEnd(1));
  EXPECT_EQ(inLoad(), "two");
  EXPECT_EQ(reader.nextLine(1), "three");
  EXPECT_EQ(reader.atEndInLoad(1), true) << "the 0x1A ends the data again";
  EXPECT_FALSE(reader.nextLine(1));
  EXPECT_EQ(host.reads, 1);
}

TEST_F(LinesInLoad, AreSkippedUpToACountOrTheEndOfTheLoad) {
  host.readSizes = {8};
  open("a\r\nb\r\nc\r\nd\r\ne\r\n");
  reader.nextLine(1);
  EXPECT_EQ(reader.skipInLoad(1, 1), 1u);
  EXPECT_EQ(reader.skipInLoad(1, 9), 0u) << "c lies across the end of the first load";
  EXPECT_EQ(reader.nextLine(1), "c");
  EXPECT_EQ(reader.skipInLoad(1, 9), 2u);
  EXPECT_EQ(reader.skipInLoad(1, 9), 0u);
  EXPECT_EQ(host.reads, 2);
}

struct LeftCase {
  const char* name;
  std::string bytes;
  std::string line;  // what nextLine then gives
};

void PrintTo(const LeftCase& c, std::ostream* os) {
  *os << c.name;
}

class LeftToNextLine : public LinesInLoad, public ::testing::WithParamInterface<LeftCase> {};

// A line that the byte rules must assemble is not taken from the load, and nextLine reads it
// whole.
TEST_P(LeftToNextLine, TheLineIsReadWholeByNextLine) {
  open("first\r\n" + GetParam().bytes);
  reader.nextLine(1);
  EXPECT_FALSE(inLoad());
  EXPECT_EQ(reader.nextLine(1), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LeftToNextLine,
    ::testing::Values(
        LeftCase{.name = "a NUL in it", .bytes = std::string("a\0b\r\n", 5), .line = "ab"},
        LeftCase{.name = "a LF followed by a CR", .bytes = "a\n\rb\r\n", .line = "a\n\rb"},
        LeftCase{.name = "the last line without a line end", .bytes = "last", .line = "last"},
        LeftCase{.name = "ended by a 0x1A", .bytes = "last\x1A", .line = "last"},
        LeftCase{.name = "its CR the last byte", .bytes = "last\r", .line = "last"}),
    testing::CaseNamed());

// Lines whose ends fall on every side of the 64-byte words of marks and of the 16 KiB pieces the
// load is marked in ahead of the reading: a CR LF split between two words, a line running into
// the next piece, a lone CR or LF as the last byte of a word.
std::string linesAroundMarkBoundaries() {
  std::string bytes;
  const char* ends[] = {"\r\n", "\n", "\r"};
  for (std::size_t piece : {std::size_t{64}, std::size_t{16384}, std::size_t{2 * 16384}}) {
    for (std::size_t back = 0; back < 4; ++back) {
      for (const char* end : ends) {
        const std::size_t target = (bytes.size() + back) / piece * piece + piece - back;
        bytes += std::string(target - bytes.size(), 'x');
        bytes += end;
      }
    }
  }
  return bytes + "tail\r\n";
}

// The lines as nextLine gives them, one by one.
std::vector<std::string> linesOneByOne(const std::string& bytes) {
  FakeHostFileSystem host;
  host.addFile("C:\\T.TXT", bytes);
  TextFileReader reader(host);
  reader.open("T.TXT", 1);
  std::vector<std::string> lines;
  while (std::optional<std::string_view> line = reader.nextLine(1)) lines.emplace_back(*line);
  return lines;
}

struct TakingCase {
  const char* name;
  int way;  // 0: lineInLoad, 1: skipInLoad of 1 or 2 and nextLine, 2: plainLinesInLoad
};

void PrintTo(const TakingCase& c, std::ostream* os) {
  *os << c.name;
}

class TakenAroundMarks : public LinesInLoad, public ::testing::WithParamInterface<TakingCase> {};

// Every way of taking lines from the load agrees with nextLine line for line, and a mark given
// back anywhere reads the same lines again.
TEST_P(TakenAroundMarks, EveryWayOfTakingSplitsAsNextLineDoes) {
  const std::string bytes = linesAroundMarkBoundaries();
  const std::vector<std::string> expected = linesOneByOne(bytes);
  open(bytes);
  std::vector<std::string> got;
  std::size_t turn = 0;
  while (got.size() < expected.size()) {
    std::string_view line;
    PlainLines plain;
    ++turn;
    if (GetParam().way == 0 && reader.lineInLoad(1, line)) {
      got.emplace_back(line);
    } else if (GetParam().way == 1 && turn % 3 == 0) {
      const std::size_t mark = reader.loadMark(1);
      const std::size_t skipped = reader.skipInLoad(1, turn % 2 + 1);
      for (std::size_t i = 0; i < skipped; ++i) got.push_back(expected[got.size()]);
      if (skipped != 0 && turn % 9 == 0) {
        reader.giveBack(1, mark);
        got.resize(got.size() - skipped);
      }
    } else if (GetParam().way == 2 && (plain = reader.plainLinesInLoad(1, 3)).count() != 0) {
      const std::size_t before = got.size();
      const std::string_view taken = plain.bytes();
      for (std::size_t at = 0; at < taken.size();) {
        const std::size_t end = taken.find('\n', at);
        got.emplace_back(
            taken.substr(at, end > at && taken[end - 1] == '\r' ? end - 1 - at : end - at));
        at = end + 1;
      }
      EXPECT_EQ(plain.count(), got.size() - before);
    } else if (std::optional<std::string_view> next = reader.nextLine(1)) {
      got.emplace_back(*next);
    } else {
      break;
    }
  }
  EXPECT_EQ(got, expected);
  EXPECT_FALSE(reader.nextLine(1));
}

INSTANTIATE_TEST_SUITE_P(Ways, TakenAroundMarks,
                         ::testing::Values(TakingCase{.name = "lineInLoad", .way = 0},
                                           TakingCase{.name = "skipInLoad", .way = 1},
                                           TakingCase{.name = "plainLinesInLoad", .way = 2}),
                         testing::CaseNamed());

struct PlainCase {
  const char* name;
  std::string bytes;                // after a first line "first\r\n", read by nextLine
  std::size_t count;                // the plain lines taken from there
  std::size_t longest;              // the longest of them
  std::optional<std::string> next;  // the line nextLine then reads
};

void PrintTo(const PlainCase& c, std::ostream* os) {
  *os << c.name;
}

class PlainLinesInLoad : public LinesInLoad, public ::testing::WithParamInterface<PlainCase> {};

// Plain lines are taken up to the first line that holds a control byte other than its CR LF or
// LF, or ends otherwise, or is not whole in the load; nextLine reads that line as ever.
TEST_P(PlainLinesInLoad, AreTakenUpToTheFirstLineThatIsNot) {
  const PlainCase& c = GetParam();
  open("first\r\n" + c.bytes);
  reader.nextLine(1);
  const std::size_t mark = reader.loadMark(1);
  const PlainLines lines = reader.plainLinesInLoad(1, 10);
  EXPECT_EQ(lines.count(), c.count);
  EXPECT_EQ(lines.longest(), c.longest);
  EXPECT_EQ(reader.loadMark(1), mark + lines.bytes().size());
  EXPECT_EQ(reader.nextLine(1), c.next);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PlainLinesInLoad,
    ::testing::Values(PlainCase{.name = "two lines, then a tab",
                                .bytes = "ab\r\n\r\na\tb\r\n",
                                .count = 2,
                                .longest = 2,
                                .next = "a\tb"},
                      PlainCase{.name = "a form feed line",
                                .bytes = "\f\r\nz\r\n",
                                .count = 0,
                                .longest = 0,
                                .next = "\f"},
                      PlainCase{.name = "a CR inside a line",
                                .bytes = "abc\r\nx\ry\r\n",
                                .count = 1,
                                .longest = 3,
                                .next = "x"},
                      PlainCase{.name = "lines ended by a LF alone",
                                .bytes = "abc\r\nx\n\nyz\r\n",
                                .count = 4,
                                .longest = 3,
                                .next = std::nullopt},
                      PlainCase{.name = "a LF followed by a CR, which stays in the line",
                                .bytes = "abc\nx\n\ry\r\n",
                                .count = 1,
                                .longest = 3,
                                .next = "x\n\ry"},
                      PlainCase{.name = "a NUL",
                                .bytes = std::string("abc\r\nx\0y\r\n", 11),
                                .count = 1,
                                .longest = 3,
                                .next = "xy"},
                      PlainCase{.name = "the data ended by a 0x1A",
                                .bytes = "abc\r\n\x1A",
                                .count = 1,
                                .longest = 3,
                                .next = std::nullopt},
                      PlainCase{.name = "code page 437 bytes count as printable",
                                .bytes = "\xC4\xCD\xB3\xFF\r\n\x80\tx\r\n",
                                .count = 1,
                                .longest = 4,
                                .next = "\x80\tx"},
                      PlainCase{.name = "the last line's LF the last byte of the file",
                                .bytes = "abcd\r\nef\r\n",
                                .count = 2,
                                .longest = 4,
                                .next = std::nullopt}),
    testing::CaseNamed());

// Many lines in a load, of every shape: the ends by the rules, the lines that must be assembled
// (a LF followed by a CR, a NUL), a form feed and a tab, and lines longer than a word of marks.
std::string linesOfEveryShape() {
  const std::string ends[] = {"\r\n", "\n", "\r", "\n\r", std::string("\0\r\n", 3), "\f\n"};
  std::string bytes;
  for (std::size_t i = 0; i < 500; ++i) {
    bytes += std::string(i * 7 % 150, static_cast<char>('a' + i % 26));
    if (i % 11 == 0) bytes += '\t';
    bytes += ends[i * i % std::size(ends)];
  }
  return bytes + "last";
}

// The lines as read from loads of 5 bytes, nearly all of them assembled across loads.
std::vector<std::string> linesAssembled(const std::string& bytes) {
  FakeHostFileSystem host;
  host.addFile("C:\\T.TXT", bytes);
  host.readSizes.assign(bytes.size() / 5 + 1, 5);
  TextFileReader reader(host);
  reader.open("T.TXT", 1);
  std::vector<std::string> lines;
  while (std::optional<std::string_view> line = reader.nextLine(1)) lines.emplace_back(*line);
  return lines;
}

struct MovingCase {
  const char* name;
  int every;  // the lines read by nextLine between two moves of the reading
  int move;   // 0: atEnd, 1: one line skipped, 2: back to a mark three lines before
};

void PrintTo(const MovingCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadingMovedBetweenLines : public LinesInLoad,
                                 public ::testing::WithParamInterface<MovingCase> {};

// nextLine goes on from the walk kept from the line before, the bulk walks from the whole load
// marked; whatever moves the reading between two lines, the lines read are those of the rules.
TEST_P(ReadingMovedBetweenLines, NextLineGivesTheLinesOfTheRules) {
  const std::string bytes = linesOfEveryShape();
  const std::vector<std::string> expected = linesAssembled(bytes);
  open(bytes);
  std::vector<std::string> got;
  std::vector<std::size_t> marks;  // before each line read since the last load
  int turn = 0;
  while (true) {
    if (++turn % GetParam().every == 0) {
      if (GetParam().move == 0) {
        reader.atEnd(1);
      } else if (GetParam().move == 1 && reader.skipInLoad(1, 1) == 1) {
        got.push_back(expected.at(got.size()));
        marks.clear();
      } else if (GetParam().move == 2 && marks.size() >= 3) {
        reader.giveBack(1, marks[marks.size() - 3]);
        got.resize(got.size() - 3);
        marks.resize(marks.size() - 3);
      }
    }
    const int readsBefore = host.reads;
    const std::size_t mark = reader.loadMark(1);
    const std::optional<std::string_view> line = reader.nextLine(1);
    if (!line) break;
    got.emplace_back(*line);
    if (host.reads == readsBefore) {
      marks.push_back(mark);
    } else {
      marks.clear();
    }
  }
  EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ReadingMovedBetweenLines,
    ::testing::Values(MovingCase{.name = "read straight on", .every = 1000000, .move = 0},
                      MovingCase{.name = "atEnd every line", .every = 1, .move = 0},
                      MovingCase{.name = "a line skipped every third", .every = 3, .move = 1},
                      MovingCase{.name = "a line skipped every 40th", .every = 40, .move = 1},
                      MovingCase{.name = "back three lines every fifth", .every = 5, .move = 2},
                      MovingCase{.name = "back three lines every 37th", .every = 37, .move = 2}),
    testing::CaseNamed());

// Plain lines taken to the very end of a load leave the reading there, past every special byte
// looked for so far: the next line comes from the next load.
TEST_F(LinesInLoad, PlainLinesToTheEndOfALoadThenTheNextLoadsLines) {
  const std::string line = std::string(62, 'p') + "\r\n";
  std::string bytes;
  while (bytes.size() < HostFileSystem::kMaxRead) bytes += line;
  open(bytes + "next\r\n");
  EXPECT_EQ(reader.nextLine(1), std::string(62, 'p'));
  const PlainLines lines = reader.plainLinesInLoad(1, HostFileSystem::kMaxRead);
  EXPECT_EQ(lines.count(), HostFileSystem::kMaxRead / 64 - 1);
  std::string_view rest;
  EXPECT_FALSE(reader.lineInLoad(1, rest)) << "the load is used up";
  EXPECT_EQ(reader.skipInLoad(1, 1), 0u);
  EXPECT_EQ(reader.nextLine(1), "next");
}

// Two readers of the same file in the same loads: one skips and takes lines together as a pass
// does, the other takes them one by one with lineInLoad and gives back what is not plain. Every
// count, line, run of plain lines, mark and fault is the same.
class TakenTogether : public ::testing::Test {
 protected:
  struct Reading {
    Reading(const std::string& bytes, const std::vector<std::size_t>& loads, std::size_t space)
        : reader(host, space) {
      host.addFile("C:\\T.TXT", bytes);
      host.readSizes = loads;
      reader.open("T.TXT", 1);
    }
    FakeHostFileSystem host;
    TextFileReader reader;
  };

  struct Taken {
    std::string bytes;
    std::size_t count = 0;
    std::size_t longest = 0;
    std::size_t lineFeedEnds = 0;
  };

  // The plain lines that the walk takes one by one: their bytes, count, longest and LFs alone.
  static Taken plainOneByOne(TextFileReader& reader, std::size_t most) {
    Taken taken;
    std::string_view line;
    for (; taken.count < most; ++taken.count) {
      const std::size_t mark = reader.loadMark(1);
      if (!reader.lineInLoad(1, line)) break;
      const std::size_t end = reader.loadMark(1) - mark - line.size();
      const bool plain =
          std::ranges::none_of(line, [](char c) { return static_cast<unsigned char>(c) < 32; }) &&
          (end == 2 || line.data()[line.size()] == '\n');
      if (!plain) {
        reader.giveBack(1, mark);
        break;
      }
      taken.bytes += std::string_view(line.data(), line.size() + end);
      taken.longest = std::max(taken.longest, line.size());
      taken.lineFeedEnds += end == 1 ? 1 : 0;
    }
    return taken;
  }

  void readBoth(const std::string& bytes, const std::vector<std::size_t>& loads, std::size_t space,
                std::uint32_t seed) const {
    Reading tested(bytes, loads, space);
    Reading walked(bytes, loads, space);
    std::mt19937 random(seed);
    std::vector<std::size_t> marks;  // since the last load
    int reads = 0;
    for (int turn = 0; turn < 100000; ++turn) {
      const std::size_t most =
          random() % 3 == 0 ? random() % 4 : (random() % 2 ? 60 : ~std::size_t{0});
      ASSERT_EQ(tested.reader.loadMark(1), walked.reader.loadMark(1)) << "turn " << turn;
      ASSERT_EQ(tested.reader.atEndInLoad(1), walked.reader.atEndInLoad(1));
      if (tested.host.reads != reads) marks.clear();
      reads = tested.host.reads;
      marks.push_back(tested.reader.loadMark(1));
      switch (random() % 5) {
        case 0:
        case 1: {
          std::size_t skipped = 0;
          std::string_view line;
          while (skipped < most && walked.reader.lineInLoad(1, line)) ++skipped;
          ASSERT_EQ(tested.reader.skipInLoad(1, most), skipped) << "turn " << turn;
          break;
        }
        case 2:
        case 3: {
          const PlainLines lines = tested.reader.plainLinesInLoad(1, most);
          const Taken taken = plainOneByOne(walked.reader, most);
          ASSERT_EQ(lines.bytes(), taken.bytes) << "turn " << turn;
          ASSERT_EQ(lines.count(), taken.count);
          ASSERT_EQ(lines.longest(), taken.longest);
          ASSERT_EQ(lines.lineFeedEnds(), taken.lineFeedEnds);
          break;
        }
        default: {
          if (random() % 4 == 0 && marks.size() > 2) {
            const std::size_t back = marks[random() % marks.size()];
            tested.reader.giveBack(1, back);
            walked.reader.giveBack(1, back);
            marks.clear();
            break;
          }
          std::optional<std::string> got;
          std::optional<std::string> expected;
          const auto fault = testing::faultOf([&] {
            if (auto line = tested.reader.nextLine(1)) got = std::string(*line);
          });
          ASSERT_EQ(fault, testing::faultOf([&] {
                      if (auto line = walked.reader.nextLine(1)) expected = std::string(*line);
                    }));
          ASSERT_EQ(got, expected) << "turn " << turn;
          if (fault || !got) return;
        }
      }
    }
    FAIL() << "the reading did not end";
  }
};

// Shaped text and text at random, in loads of 128 KiB and in small ones whose ends fall
// anywhere, with the default string space and with one that a long line exceeds.
TEST_F(TakenTogether, SkipsAndTakesWhatTheWalkTakes) {
  std::mt19937 random(5);
  const std::string ends[] = {
      "\n",       "\r\n", "\r\n",  "\n", "\r", "\n\r", "\t", "\f", std::string(1, '\0'),
      "\r\n\r\n", "\n\n", "\n\r\n"};
  for (int round = 0; round < 24; ++round) {
    std::string text;
    const std::size_t size = round < 4 ? 300000 : 20000;
    while (text.size() < size) {
      const std::size_t length = random() % 50 == 0 ? 700 + random() % 200 : random() % 100;
      text += std::string(length, static_cast<char>(' ' + random() % 95));
      const std::size_t end = random() % (round % 3 == 0 ? 400 : 40);
      text += end < std::size(ends) ? ends[end] : (round % 2 == 0 ? "\n" : "\r\n");
    }
    if (round % 5 == 4) text += "\x1A" + text;
    std::vector<std::size_t> loads;
    if (round % 2 == 1) {
      for (std::size_t at = 0; at < text.size(); at += loads.back())
        loads.push_back(1 + random() % 3000);
    }
    SCOPED_TRACE(round);
    readBoth(text, loads, round % 4 == 3 ? 1000 : TextFileReader::kDefaultStringSpace,
             static_cast<std::uint32_t>(round));
  }
}

}  // namespace
}  // namespace leafturn
