#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/FakeHostFileSystem.h"
#include "textio/Fault.h"
#include "textio/TextFileReader.h"

namespace leafturn {
namespace {

using testing::FakeHostFileSystem;

// Which readLine a reading loop calls.
enum class Form { Returned, Reused };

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
  std::string line = "left over";
  try {
    while (!reader.atEnd(1)) {
      if (form == Form::Returned) {
        outcome.lines.push_back(reader.readLine(1));
      } else {
        reader.readLine(1, line);
        outcome.lines.push_back(line);
      }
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
        for (Form form : {Form::Returned, Form::Reused}) {
          EXPECT_EQ(readAll(before + text + end.end + "B\r\n", form,
                            TextFileReader::kDefaultStringSpace, boundary.loads),
                    expected)
              << end.label << " after " << length << " bytes, at the end of " << boundary.label
              << ", " << (form == Form::Returned ? "returned" : "reused");
        }
      }
    }
  }
}

TEST(LoadBoundary, ALineWithinOneLoadStillMeetsTheStringSpace) {
  const struct {
    std::size_t length;
    std::optional<FaultCode> fault;
  } cases[] = {{.length = 255, .fault = std::nullopt},
               {.length = 256, .fault = FaultCode::OutOfStringSpace}};
  for (const auto& c : cases) {
    for (Form form : {Form::Returned, Form::Reused}) {
      Outcome outcome = readAll("ok\r\n" + std::string(c.length, 's') + "\r\nnext\r\n", form, 255);
      EXPECT_EQ(outcome.fault, c.fault) << c.length;
      EXPECT_EQ(outcome.lines.front(), "ok");
    }
  }
}

TEST(LoadBoundary, TheReusedLineIsEmptiedFirstAndKeepsItsStorage) {
  FakeHostFileSystem host;
  host.addFile("C:\\T.TXT", std::string(40, 'x') + "\r\n" + std::string(30, 'y') + "\r\n\r\nz");
  TextFileReader reader(host);
  reader.open("T.TXT", 1);
  std::string line(50, '-');
  const char* storage = line.data();
  const std::vector<std::string> expected = {std::string(40, 'x'), std::string(30, 'y'), "", "z"};
  for (const std::string& want : expected) {
    reader.readLine(1, line);
    EXPECT_EQ(line, want);
    EXPECT_EQ(line.data(), storage) << "the line's storage was replaced";
  }
  EXPECT_TRUE(reader.atEnd(1));
  try {
    reader.readLine(1, line);
    FAIL() << "no fault";
  } catch (const Fault& fault) {
    EXPECT_EQ(fault.code(), FaultCode::InputPastEndOfFile);
  }
}

}  // namespace
}  // namespace leafturn
