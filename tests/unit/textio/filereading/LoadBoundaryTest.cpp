#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/CaseName.h"
#include "support/FakeHostFileSystem.h"
#include "support/FaultOf.h"
#include "textio/Fault.h"
#include "textio/TextFileReader.h"

namespace leafturn {
namespace {

using testing::FakeHostFileSystem;
using testing::faultOf;

// How a loop reads: atEnd before every readLine, or nextLine alone.
enum class Form { AtEndThenReadLine, NextLine };

struct Outcome {
  std::vector<std::string> lines;
  std::optional<FaultCode> fault;
  bool operator==(const Outcome&) const = default;
};

// `loads` are the sizes of the host's first answers, shorter than asked; then whole loads.
Outcome readAll(const std::string& bytes, Form form, std::size_t stringSpace,
                std::vector<std::size_t> loads = {}) {
  FakeHostFileSystem host;
  host.addFile("C:\\T.TXT", bytes);
  host.readSizes = std::move(loads);
  TextFileReader reader(host, stringSpace);
  reader.open("T.TXT", 1);
  Outcome outcome;
  try {
    if (form == Form::NextLine) {
      while (std::optional<std::string_view> line = reader.nextLine(1)) {
        outcome.lines.emplace_back(*line);
      }
    } else {
      while (!reader.atEnd(1)) outcome.lines.emplace_back(reader.readLine(1));
    }
  } catch (const Fault& fault) {
    outcome.fault = fault.code();
  }
  return outcome;
}

// Short CR LF lines of 64 bytes each, `bytes` bytes in all.
std::string shortLines(std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += std::string(62, 'f') + "\r\n";
  return text;
}

// The end of a load that the line ends are placed around: a first load cut short to 512 bytes
// by the host, or the end of the first whole load, reached through short lines.
const struct Boundary {
  const char* label;
  std::size_t at;
  std::vector<std::size_t> loads;  // the host's first answers
} kBoundaries[] = {
    {.label = "a 512-byte load", .at = 512, .loads = {512}},
    {.label = "a whole load", .at = HostFileSystem::kMaxRead, .loads = {}},
};

// Each line end placed so that it, or the byte after it, falls on either side of the end of a
// load: a line taken whole from one load must split exactly like one assembled across two.
TEST(LoadBoundary, EveryLineEndSplitsTheSameAtAnyPlaceAroundTheEndOfALoad) {
  const struct {
    const char* label;
    std::string end;
    // The lines of text + end + "B" CR LF.
    std::vector<std::string> (*lines)(const std::string& text);
  } ends[] = {
      {.label = "CR LF",
       .end = "\r\n",
       .lines =
           [](const std::string& t) {
             return std::vector<std::string>{t, "B"};
           }},
      {.label = "CR",
       .end = "\r",
       .lines =
           [](const std::string& t) {
             return std::vector<std::string>{t, "B"};
           }},
      {.label = "LF",
       .end = "\n",
       .lines =
           [](const std::string& t) {
             return std::vector<std::string>{t, "B"};
           }},
      {.label = "LF CR kept",
       .end = "\n\r",
       .lines = [](const std::string& t) { return std::vector<std::string>{t + "\n\rB"}; }},
      {.label = "CR CR",
       .end = "\r\r",
       .lines =
           [](const std::string& t) {
             return std::vector<std::string>{t, "", "B"};
           }},
      {.label = "LF LF",
       .end = "\n\n",
       .lines =
           [](const std::string& t) {
             return std::vector<std::string>{t, "", "B"};
           }},
      {.label = "NUL CR LF",
       .end = std::string("\0\r\n", 3),
       .lines =
           [](const std::string& t) {
             return std::vector<std::string>{t, "B"};
           }},
      {.label = "CR 0x1A",
       .end = "\r\x1A",
       .lines = [](const std::string& t) { return std::vector<std::string>{t}; }},
      {.label = "LF 0x1A",
       .end = "\n\x1A",
       .lines = [](const std::string& t) { return std::vector<std::string>{t}; }},
  };
  for (const Boundary& boundary : kBoundaries) {
    const std::string before = shortLines(boundary.at - 512);
    for (const auto& end : ends) {
      for (std::size_t length = 505; length <= 514; ++length) {
        const std::string text(length, 'a');
        Outcome expected{std::vector<std::string>(before.size() / 64, std::string(62, 'f')),
                         std::nullopt};
        for (const std::string& line : end.lines(text)) expected.lines.push_back(line);
        for (Form form : {Form::AtEndThenReadLine, Form::NextLine}) {
          EXPECT_EQ(readAll(before + text + end.end + "B\r\n", form,
                            TextFileReader::kDefaultStringSpace, boundary.loads),
                    expected)
              << end.label << " after " << length << " bytes, at the end of " << boundary.label
              << ", " << (form == Form::NextLine ? "nextLine" : "readLine");
        }
      }
    }
  }
}

// A line of `length` bytes in a string space of 255 bytes.
struct OneLoadCase {
  const char* name;
  std::size_t length;
  std::optional<FaultCode> fault;
};

void PrintTo(const OneLoadCase& c, std::ostream* out) {
  *out << c.name;
}

class OneLoadStringSpace : public ::testing::TestWithParam<OneLoadCase> {};

TEST_P(OneLoadStringSpace, ALineWithinOneLoadStillMeetsTheStringSpace) {
  for (Form form : {Form::AtEndThenReadLine, Form::NextLine}) {
    Outcome outcome =
        readAll("ok\r\n" + std::string(GetParam().length, 's') + "\r\nnext\r\n", form, 255);
    EXPECT_EQ(outcome.fault, GetParam().fault);
    EXPECT_EQ(outcome.lines.front(), "ok");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, OneLoadStringSpace,
    ::testing::Values(
        OneLoadCase{.name = "the whole space", .length = 255, .fault = std::nullopt},
        OneLoadCase{.name = "a byte more", .length = 256, .fault = FaultCode::OutOfStringSpace}),
    testing::CaseNamed());

// Lines inside one load are views of the load buffer, one after the other with their line
// ends between; a line across loads is whole all the same, and the end of the data is told by
// nextLine itself and by readLine as fault 62.
TEST(LoadBoundary, LinesInsideALoadAreSeenInPlace) {
  FakeHostFileSystem host;
  host.addFile("C:\\T.TXT", std::string(40, 'x') + "\r\n" + std::string(30, 'y') + "\r\n\r\nz");
  host.readSizes = {75};
  TextFileReader reader(host);
  reader.open("T.TXT", 1);
  const std::string_view first = reader.readLine(1);
  EXPECT_EQ(first, std::string(40, 'x'));
  const char* next = first.data() + first.size() + 2;
  const std::string_view second = *reader.nextLine(1);
  EXPECT_EQ(second, std::string(30, 'y'));
  EXPECT_EQ(second.data(), next) << "the line was copied";
  EXPECT_EQ(reader.nextLine(1), std::optional<std::string_view>(""));  // its CR LF crosses the load
  EXPECT_EQ(reader.nextLine(1), std::optional<std::string_view>("z"));
  EXPECT_EQ(reader.nextLine(1), std::nullopt);
  EXPECT_TRUE(reader.atEnd(1));
  try {
    reader.readLine(1);
    FAIL() << "no fault";
  } catch (const Fault& fault) {
    EXPECT_EQ(fault.code(), FaultCode::InputPastEndOfFile);
  }
}

// A host that reads the loads ahead, into the buffers lent to it, gives the reader the lines and
// the faults of one that reads each load when it is asked for, and every read comes for the
// buffer lent for it: the reader never takes lines from a buffer it has lent.
TEST(LoadBoundary, LoadsReadAheadGiveTheSameLinesAndFaults) {
  const std::string mixed =
      shortLines(3000) + std::string(20000, 'm') + "\n\r\n" + std::string(1000, '\0') + "\rx\n";
  const struct {
    const char* label;
    std::string bytes;
    std::vector<std::size_t> loads = {};
    int readsBeforeError = -1;  // no read fails
  } cases[] = {
      {.label = "whole loads", .bytes = shortLines(5 * HostFileSystem::kMaxRead + 100)},
      {.label = "short loads across lines", .bytes = mixed + mixed, .loads = {512, 1, 3000, 7}},
      {.label = "the end of the data in a later load",
       .bytes = shortLines(2 * HostFileSystem::kMaxRead + 64) + "\x1A" + shortLines(640)},
      {.label = "a line beyond the length limit",
       .bytes = shortLines(HostFileSystem::kMaxRead) + std::string(40000, 'l') + "\r\n"},
      {.label = "a read that fails after two loads",
       .bytes = shortLines(4 * HostFileSystem::kMaxRead),
       .readsBeforeError = 2},
  };
  for (const auto& c : cases) {
    // The lines and fault, then what atEnd gives after the fault.
    std::optional<std::pair<Outcome, std::optional<FaultCode>>> unread;
    for (bool ahead : {false, true}) {
      FakeHostFileSystem host;
      host.addFile("C:\\T.TXT", c.bytes);
      host.readSizes = c.loads;
      host.readsAhead = ahead;
      if (c.readsBeforeError >= 0) host.readError = HostError::DeviceError;
      host.readsBeforeError = c.readsBeforeError;
      TextFileReader reader(host);
      reader.open("T.TXT", 1);
      Outcome outcome;
      try {
        while (std::optional<std::string_view> line = reader.nextLine(1)) {
          outcome.lines.emplace_back(*line);
        }
      } catch (const Fault& fault) {
        outcome.fault = fault.code();
      }
      EXPECT_EQ(host.readsOutOfTurn, 0) << c.label;
      const std::optional<FaultCode> again = faultOf([&] { reader.atEnd(1); });
      if (!ahead) {
        unread.emplace(outcome, again);
      } else {
        EXPECT_EQ(outcome, unread->first) << c.label;
        EXPECT_EQ(again, unread->second) << c.label << ", after the fault";
      }
      reader.close(1);
    }
  }
}

}  // namespace
}  // namespace leafturn
