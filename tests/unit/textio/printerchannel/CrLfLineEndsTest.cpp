#include "textio/CrLfLineEnds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "support/CaseName.h"
#include "support/VectorWidths.h"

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
  std::vector<char> out(expected.size());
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
    ::testing::Values(CopyCase{.name = "LF lines of 70 bytes", .lines = lines(500, 70, 1)},
                      CopyCase{.name = "CR LF lines of 70 bytes", .lines = lines(500, 70, 1000)},
                      CopyCase{.name = "LF lines of 79 bytes", .lines = lines(300, 79, 1)},
                      CopyCase{.name = "CR LF lines of 79 bytes", .lines = lines(300, 79, 1000)},
                      CopyCase{.name = "mixed ends on lines of every length",
                               .lines = lines(800, -1, 3)},
                      CopyCase{.name = "empty LF lines", .lines = std::string(300, '\n')},
                      CopyCase{.name = "fewer bytes than a block", .lines = lines(2, 60, 1)},
                      CopyCase{.name = "nothing", .lines = ""}),
    testing::CaseNamed());

class CrLfCopyByWidth : public testing::ByVectorWidth {
 protected:
  // Copies the lines from `start` bytes past an alignment into exactly the room the copy asks
  // for, and checks that the bytes past that room are left as they were.
  std::string copy(std::string_view lines, std::size_t start) const {
    std::vector<char> in(start + lines.size());
    std::copy(lines.begin(), lines.end(), in.begin() + static_cast<std::ptrdiff_t>(start));
    const std::size_t room = endingInCrLf(std::string(lines)).size();
    std::vector<char> out(room + kPast, kUntouched);
    const char* end =
        copyEndingInCrLf(std::string_view(in.data() + start, lines.size()), out.data(), width());
    EXPECT_EQ(std::string(out.begin() + static_cast<std::ptrdiff_t>(room), out.end()),
              std::string(kPast, kUntouched));
    return std::string(out.data(), static_cast<std::size_t>(end - out.data()));
  }

  static constexpr std::size_t kPast = 16;
  static constexpr char kUntouched = '#';
};

// Lines of every length the copy takes, 0 to 79 bytes, ended by LF alone or by CR LF, from
// starts aligned or not.
TEST_P(CrLfCopyByWidth, CopiesLinesOfEveryLengthAsTheRuleDoes) {
  for (int length = 0; length <= 79; ++length) {
    for (const int lineFeedEvery : {1, 2, 1000}) {
      const std::string text = lines(8, length, lineFeedEvery);
      for (std::size_t start = 0; start < 64; start += 7) {
        ASSERT_EQ(copy(text, start), endingInCrLf(text))
            << length << "-byte lines, " << start << " past alignment";
      }
    }
  }
}

// Every length of text up to 200 bytes, across the end of the blocks the LFs are looked for in
// and of the lines stored whole, cut anywhere, even between a CR and its LF.
TEST_P(CrLfCopyByWidth, CopiesTextsOfEveryLengthAsTheRuleDoes) {
  const std::string text = lines(40, -1, 3);
  for (std::size_t size = 0; size <= 200; ++size) {
    for (std::size_t start = 0; start < 64; start += 5) {
      const std::string_view part(text.data(), size);
      ASSERT_EQ(copy(part, start), endingInCrLf(std::string(part)))
          << size << " bytes, " << start << " past alignment";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, CrLfCopyByWidth, ::testing::ValuesIn(testing::kVectorWidths),
                         testing::CaseNamed());

}  // namespace
}  // namespace leafturn
