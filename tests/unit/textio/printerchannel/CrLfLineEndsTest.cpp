#include "textio/CrLfLineEnds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CaseName.h"

namespace leafturn {
namespace {

// Plain lines as the reader hands them over, each fewer than 80 bytes before its LF.
struct CopyCase {
  const char* name;
  std::string lines;
};

void PrintTo(const CopyCase& c, std::ostream* os) {
  *os << c.name;
}

// Byte by byte: a CR before every LF that does not follow one.
std::string endingInCrLf(const std::string& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == '\n' && (i == 0 || lines[i - 1] != '\r')) out += '\r';
    out += lines[i];
  }
  return out;
}

class CrLfCopy : public ::testing::TestWithParam<CopyCase> {};

// The copy stays within the room it was given (the sanitizers see a store past it), and gives
// the bytes the rule gives byte by byte.
TEST_P(CrLfCopy, PutsACrBeforeEachLfAloneWithinItsRoom) {
  const std::string& lines = GetParam().lines;
  const std::string expected = endingInCrLf(lines);
  std::vector<char> out(expected.size() + kCrLfCopyRoom);
  const char* end = copyEndingInCrLf(lines, out.data());
  EXPECT_EQ(std::string(out.data(), static_cast<std::size_t>(end - out.data())), expected);
}

// `count` lines of `length` bytes, or of every length from 1 to 79 when `length` is negative,
// each `lineFeedEvery`th ended by a LF alone (with 1 all of them) and the others by CR LF.
std::string lines(int count, int length, int lineFeedEvery) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const int bytes = length >= 0 ? length : 1 + i % 79;
    text += std::string(static_cast<std::size_t>(bytes), static_cast<char>('a' + i % 26));
    text += i % lineFeedEvery == 0 ? "\n" : "\r\n";
  }
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CrLfCopy,
    ::testing::Values(
        CopyCase{.name = "LF lines of 70 bytes", .lines = lines(500, 70, 1)},
        CopyCase{.name = "CR LF lines of 70 bytes", .lines = lines(500, 70, 1000)},
        CopyCase{.name = "LF lines of 79 bytes", .lines = lines(300, 79, 1)},
        CopyCase{.name = "CR LF lines of 79 bytes", .lines = lines(300, 79, 1000)},
        CopyCase{.name = "mixed ends on lines of every length", .lines = lines(800, -1, 3)},
        CopyCase{.name = "empty LF lines", .lines = std::string(300, '\n')},
        CopyCase{.name = "fewer bytes than a block and its room", .lines = lines(2, 60, 1)},
        CopyCase{.name = "nothing", .lines = ""}),
    testing::CaseNamed());

}  // namespace
}  // namespace leafturn
