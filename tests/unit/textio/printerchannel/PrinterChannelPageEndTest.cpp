#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "support/FakePrinterDevice.h"
#include "support/FaultOf.h"
#include "textio/PrinterChannel.h"

namespace leafturn {
namespace {

using testing::FakePrinterDevice;
using testing::faultOf;

// A line of the text, or the form-feed line of a page's end.
struct Item {
  std::string text;
  ItemSeparator separator = ItemSeparator::LineEnd;
  bool pageEnd = false;
};

const Item kPageEnd{.text = "", .pageEnd = true};

struct PageEndCase {
  const char* name;
  bool countsCharacters = false;
  std::vector<Item> items;
};

void PrintTo(const PageEndCase& c, std::ostream* os) {
  *os << c.name;
}

// What the device saw of the items: its bytes, its writes, the marks among the bytes, the fault
// and the column after it.
struct Seen {
  std::string bytes;
  int writes = 0;
  std::vector<std::size_t> marks;
  std::optional<FaultCode> fault;
  int column = 0;
  std::optional<std::size_t> cutAt;
};

// The items printed on a fake device, text by text or held and sent at once, their page ends
// either as page ends or as the plain form-feed item they were before (`asBefore`).
struct Printing {
  Printing(const PageEndCase& c, std::optional<std::size_t> failing) : items(c.items) {
    device.countsCharacterColumns = c.countsCharacters;
    if (failing) device.failAtByte(*failing, PrinterCondition::WriteFault);
  }

  void print(bool asBefore) {
    for (const Item& item : items) {
      if (!item.pageEnd) {
        channel.printItem(item.text, item.separator);
      } else if (asBefore) {
        channel.printItem("\f", ItemSeparator::LineEnd);
      } else {
        channel.printPageEnd();
      }
    }
  }

  Seen atOnce(bool asBefore = false) {
    const auto fault = faultOf([&] { print(asBefore); });
    return seen(fault);
  }

  Seen held(bool asBefore = false) {
    channel.hold([this](std::size_t firstNotTaken) { cutAt = firstNotTaken; });
    const auto fault = faultOf([&] {
      print(asBefore);
      channel.release();
    });
    return seen(fault);
  }

  Seen seen(std::optional<FaultCode> fault) const {
    return {.bytes = device.bytes,
            .writes = device.writes,
            .marks = device.pageEndMarks,
            .fault = fault,
            .column = channel.column(),
            .cutAt = cutAt};
  }

  // Where each page end's form feed stands in the bytes.
  std::vector<std::size_t> formFeedsOfPageEnds() {
    std::vector<std::size_t> offsets;
    for (const Item& item : items) {
      if (item.pageEnd) offsets.push_back(device.bytes.size());
      channel.printItem(item.pageEnd ? "\f" : item.text,
                        item.pageEnd ? ItemSeparator::LineEnd : item.separator);
    }
    return offsets;
  }

  std::vector<Item> items;
  FakePrinterDevice device;
  PrinterChannel channel{device};
  std::optional<std::size_t> cutAt;
};

class PageEnds : public ::testing::TestWithParam<PageEndCase> {};

// A page end is the form-feed line it always was, byte for byte, held or not; on a device that
// takes the bytes as they are, in the same writes too.
TEST_P(PageEnds, SendTheBytesOfTheFormFeedLine) {
  const PageEndCase& c = GetParam();
  const Seen before = Printing(c, std::nullopt).atOnce(true);
  const Seen heldBefore = Printing(c, std::nullopt).held(true);
  const Seen now = Printing(c, std::nullopt).atOnce();
  const Seen held = Printing(c, std::nullopt).held();
  EXPECT_EQ(now.bytes, before.bytes);
  EXPECT_EQ(held.bytes, before.bytes);
  EXPECT_EQ(now.writes, before.writes) << "each text is still one run";
  if (!c.countsCharacters) {
    EXPECT_EQ(held.writes, heldBefore.writes);
  }
}

// A device that lays out its own pages learns of each page end right before its form feed,
// held or not; a form feed of the text is never marked; a device that takes bytes learns of none.
TEST_P(PageEnds, AreMarkedRightBeforeTheirFormFeedOnADeviceThatLaysOutPages) {
  const PageEndCase& c = GetParam();
  const std::vector<std::size_t> expected = c.countsCharacters
                                                ? Printing(c, std::nullopt).formFeedsOfPageEnds()
                                                : std::vector<std::size_t>{};
  EXPECT_EQ(Printing(c, std::nullopt).atOnce().marks, expected);
  EXPECT_EQ(Printing(c, std::nullopt).held().marks, expected);
}

// Whichever byte fails, a held send stops at the same byte with the same fault and column as
// before page ends were marked, and the holder learns that byte.
TEST_P(PageEnds, AFaultAnywhereInAHeldSendLandsWhereItDidBefore) {
  const PageEndCase& c = GetParam();
  const std::size_t total = Printing(c, std::nullopt).atOnce().bytes.size();
  for (std::size_t failing = 0; failing < total; ++failing) {
    SCOPED_TRACE(failing);
    const Seen held = Printing(c, failing).held();
    const Seen before = Printing(c, failing).held(true);
    EXPECT_EQ(held.bytes, before.bytes);
    EXPECT_EQ(held.fault, before.fault);
    EXPECT_EQ(held.column, before.column);
    EXPECT_EQ(held.cutAt, failing);
  }
}

const std::vector<Item> kPages = {{"L1"}, {""}, kPageEnd, {"L2"}, kPageEnd, kPageEnd};
// Lines of the text holding only a form feed, and one ending in one, between the page ends.
const std::vector<Item> kTextFormFeeds = {{"a"}, {"\f"}, {"b\f"}, kPageEnd, {"\f"}, kPageEnd};
// UTF-8, a line that is not, and the number block's zone before a page end.
const std::vector<Item> kMixed = {{"\xD0\x96\xD0\xB4"},
                                  {std::string(3, '\xC4')},
                                  kPageEnd,
                                  {std::string(27, ' '), ItemSeparator::NextZone},
                                  {"2 "},
                                  kPageEnd};
// A page end after text that left the column inside the line.
const std::vector<Item> kInsideLine = {{"abc", ItemSeparator::Adjacent}, kPageEnd, {"d"}};

INSTANTIATE_TEST_SUITE_P(
    Items, PageEnds,
    ::testing::Values(
        PageEndCase{.name = "pages on a device of bytes", .items = kPages},
        PageEndCase{
            .name = "pages on a device of characters", .countsCharacters = true, .items = kPages},
        PageEndCase{.name = "form feeds of the text on a device of bytes", .items = kTextFormFeeds},
        PageEndCase{.name = "form feeds of the text on a device of characters",
                    .countsCharacters = true,
                    .items = kTextFormFeeds},
        PageEndCase{.name = "encodings on a device of bytes", .items = kMixed},
        PageEndCase{.name = "encodings on a device of characters",
                    .countsCharacters = true,
                    .items = kMixed},
        PageEndCase{.name = "inside a line on a device of characters",
                    .countsCharacters = true,
                    .items = kInsideLine}),
    testing::CaseNamed());

}  // namespace
}  // namespace leafturn
