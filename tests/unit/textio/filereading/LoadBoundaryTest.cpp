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

// How a loop reads: atEnd before every line, or nextLine alone.
enum class Form { AtEndThenNextLine, NextLine };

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
      while (!reader.atEnd(1)) outcome.lines.emplace_back(reader.nextLine(1).value());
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
struct Boundary {
  const char* label;
  std::size_t at;
  std::vector<std::size_t> loads;  // the host's first answers
};

const Boundary kBoundaries[] = {
    {.label = "a 512-byte load", .at = 512, .loads = {512}},
    {.label = "a whole load", .at = HostFileSystem::kMaxRead, .loads = {}},
};

struct LineEnd {
  const char* label;
  std::string end;
  // The lines of text + end + "B" CR LF.
  std::vector<std::string> (*lines)(const std::string& text);
};

std::vector<std::string> textThenB(const std::string& text) {
  return {text, "B"};
}

std::vector<std::string> textEmptyB(const std::string& text) {
  return {text, "", "B"};
}

const LineEnd kLineEnds[] = {
    {.label = "CR LF", .end = "\r\n", .lines = textThenB},
    {.label = "CR", .end = "\r", .lines = textThenB},
    {.label = "LF", .end = "\n", .lines = textThenB},
    {.label = "LF CR kept",
     .end = "\n\r",
     .lines = [](const std::string& t) { return std::vector<std::string>{t + "\n\rB"}; }},
    {.label = "CR CR", .end = "\r\r", .lines = textEmptyB},
    {.label = "LF LF", .end = "\n\n", .lines = textEmptyB},
    {.label = "NUL CR LF", .end = std::string("\0\r\n", 3), .lines = textThenB},
    {.label = "CR 0x1A",
     .end = "\r\x1A",
     .lines = [](const std::string& t) { return std::vector<std::string>{t}; }},
    {.label = "LF 0x1A",
     .end = "\n\x1A",
     .lines = [](const std::string& t) { return std::vector<std::string>{t}; }},
};

struct EndAroundLoadCase {
  std::string name;
  LineEnd end;
  Boundary boundary;
};

void PrintTo(const EndAroundLoadCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<EndAroundLoadCase> endsAroundLoads() {
  std::vector<EndAroundLoadCase> cases;
  for (const Boundary& boundary : kBoundaries) {
    for (const LineEnd& end : kLineEnds) {
      cases.push_back({std::string(end.label) + " at the end of " + boundary.label, end, boundary});
    }
  }
  return cases;
}

class EndAroundLoad : public ::testing::TestWithParam<EndAroundLoadCase> {};

// Each line end placed so that it, or the byte after it, falls on either side of the end of a
// load: a line taken whole from one load must split exactly like one assembled across two.
TEST_P(EndAroundLoad, SplitsTheSameAtAnyPlaceAroundTheEndOfALoad) {
  const LineEnd& end = GetParam().end;
  const Boundary& boundary = GetParam().boundary;
  const std::string before = shortLines(boundary.at - 512);
  for (std::size_t length = 505; length <= 514; ++length) {
    const std::string text(length, 'a');
    Outcome expected{std::vector<std::string>(before.size() / 64, std::string(62, 'f')),
                     std::nullopt};
    for (const std::string& line : end.lines(text)) expected.lines.push_back(line);
    for (Form form : {Form::AtEndThenNextLine, Form::NextLine}) {
      EXPECT_EQ(readAll(before + text + end.end + "B\r\n", form,
                        TextFileReader::kDefaultStringSpace, boundary.loads),
                expected)
          << "after " << length << " bytes, "
          << (form == Form::NextLine ? "nextLine alone" : "atEnd first");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, EndAroundLoad, ::testing::ValuesIn(endsAroundLoads()),
                         testing::CaseNamed());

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
  for (Form form : {Form::AtEndThenNextLine, Form::NextLine}) {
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
// nextLine itself and by atEnd.
TEST(LoadBoundary, LinesInsideALoadAreSeenInPlace) {
  FakeHostFileSystem host;
  host.addFile("C:\\T.TXT", std::string(40, 'x') + "\r\n" + std::string(30, 'y') + "\r\n\r\nz");
  host.readSizes = {75};
  TextFileReader reader(host);
  reader.open("T.TXT", 1);
  const std::string_view first = reader.nextLine(1).value();
  EXPECT_EQ(first, std::string(40, 'x'));
  const char* next = first.data() + first.size() + 2;
  const std::string_view second = *reader.nextLine(1);
  EXPECT_EQ(second, std::string(30, 'y'));
  EXPECT_EQ(second.data(), next) << "the line was copied";
  EXPECT_EQ(reader.nextLine(1), std::optional<std::string_view>(""));  // its CR LF crosses the load
  EXPECT_EQ(reader.nextLine(1), std::optional<std::string_view>("z"));
  EXPECT_EQ(reader.nextLine(1), std::nullopt);
  EXPECT_TRUE(reader.atEnd(1));
  EXPECT_EQ(reader.nextLine(1), std::nullopt);
}

// The bytes of a file and the host's first answers, read through to the end or a fault.
struct HostBufferCase {
  const char* name;
  std::string bytes;
  std::vector<std::size_t> loads = {};
  int readsBeforeError = -1;  // no read fails
};

void PrintTo(const HostBufferCase& c, std::ostream* out) {
  *out << c.name;
}

// The lines and fault of reading the case's file to its end, then what atEnd gives after it.
std::pair<Outcome, std::optional<FaultCode>> readThrough(const HostBufferCase& c,
                                                         bool keepsEveryLoad) {
  FakeHostFileSystem host;
  host.addFile("C:\\T.TXT", c.bytes);
  host.readSizes = c.loads;
  host.keepsEveryLoad = keepsEveryLoad;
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
  const std::optional<FaultCode> again = faultOf([&] { reader.atEnd(1); });
  reader.close(1);
  return {outcome, again};
}

class HostBuffer : public ::testing::TestWithParam<HostBufferCase> {};

// A load lies in the host's buffer only until the next read, which overwrites it: the reader
// gives the lines and faults of a host that keeps every load, so nothing it hands on is taken
// from a load after the next read.
TEST_P(HostBuffer, ALoadOverwrittenAtTheNextReadGivesTheSameLinesAndFaults) {
  const auto kept = readThrough(GetParam(), true);
  const auto overwritten = readThrough(GetParam(), false);
  EXPECT_EQ(overwritten.first, kept.first);
  EXPECT_EQ(overwritten.second, kept.second) << "after the fault";
}

const std::string kMixed =
    shortLines(3000) + std::string(20000, 'm') + "\n\r\n" + std::string(1000, '\0') + "\rx\n";

INSTANTIATE_TEST_SUITE_P(
    Table, HostBuffer,
    ::testing::Values(HostBufferCase{.name = "whole loads",
                                     .bytes = shortLines(5 * HostFileSystem::kMaxRead + 100)},
                      HostBufferCase{.name = "short loads across lines",
                                     .bytes = kMixed + kMixed,
                                     .loads = {512, 1, 3000, 7}},
                      HostBufferCase{.name = "the end of the data in a later load",
                                     .bytes = shortLines(2 * HostFileSystem::kMaxRead + 64) +
                                              "\x1A" + shortLines(640)},
                      HostBufferCase{.name = "a line beyond the length limit",
                                     .bytes = shortLines(HostFileSystem::kMaxRead) +
                                              std::string(40000, 'l') + "\r\n"},
                      HostBufferCase{.name = "a read that fails after two loads",
                                     .bytes = shortLines(4 * HostFileSystem::kMaxRead),
                                     .readsBeforeError = 2}),
    testing::CaseNamed());

}  // namespace
}  // namespace leafturn
