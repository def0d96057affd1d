#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "support/CaseName.h"
#include "support/FakeHostFileSystem.h"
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

}  // namespace
}  // namespace leafturn
