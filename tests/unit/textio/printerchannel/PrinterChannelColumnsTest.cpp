/*
 * Checks how PrinterChannel counts columns when characters and bytes differ, and what happens to a
 * job the printer refuses. A fake device records the bytes, encodings and jobs it gets. The table
 * prints one line per case and compares all bytes sent, so the place of the automatic break after
 * column 80 shows up as a CR LF pair in the expected text.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/CaseName.h"
#include "support/FakePrinterDevice.h"
#include "support/FaultOf.h"
#include "textio/PrinterChannel.h"

namespace leafturn {
namespace {

using testing::FakePrinterDevice;

std::string times(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

const std::string kCyrillicA = "\xD0\x90";       // one column, two bytes
const std::string kIdeograph = "\xE6\xBC\xA2";   // two columns, three bytes
const std::string kCombiningAcute = "\xCC\x81";  // no column of its own
const std::string kLineEnd = "\r\n";

// The defaults describe a device that counts characters and a line sent as UTF-8, so a case names
// these fields just where it differs.
struct ColumnsCase {
  const char* name;
  bool deviceCountsCharacters = true;
  std::string line;
  std::string expected;
  TextEncoding encoding = TextEncoding::Utf8;
};

void PrintTo(const ColumnsCase& c, std::ostream* os) {
  *os << c.name;
}

class PrinterChannelColumns : public ::testing::TestWithParam<ColumnsCase> {};

TEST_P(PrinterChannelColumns, BreaksAfterTheEightiethColumn) {
  FakePrinterDevice device;
  device.countsCharacterColumns = GetParam().deviceCountsCharacters;
  PrinterChannel channel(device);
  channel.printItem(GetParam().line, ItemSeparator::LineEnd);
  EXPECT_EQ(device.bytes, GetParam().expected);
  // Guards the call to front() below, which is undefined on an empty container.
  ASSERT_FALSE(device.encodings.empty());
  EXPECT_EQ(device.encodings.front(), GetParam().encoding);
}

// A line that fills column 80 exactly gets the automatic break and then its own line end, hence
// two pairs. The umlaut text is 16 * 5 = 80 columns; its literal is split because "be" would
// otherwise be read as part of the hex escape. A wide character at column 79 ends at 81 and is
// kept whole, with the break after it. When bytes count, 41 Cyrillic letters are 82 bytes and the
// break comes after 40.
INSTANTIATE_TEST_SUITE_P(
    Lines, PrinterChannelColumns,
    ::testing::Values(
        ColumnsCase{.name = "SixtyCyrillicLettersOnOneLine",
                    .line = times(kCyrillicA, 60),
                    .expected = times(kCyrillicA, 60) + kLineEnd},
        ColumnsCase{.name = "EightyUmlautCharactersBreakAfterTheLast",
                    .line = times("\xC3\xBC"
                                  "ber ",
                                  16),
                    .expected = times("\xC3\xBC"
                                      "ber ",
                                      16) +
                                kLineEnd + kLineEnd},
        ColumnsCase{.name = "EightyOneCyrillicLetters",
                    .line = times(kCyrillicA, 81),
                    .expected = times(kCyrillicA, 80) + kLineEnd + kCyrillicA + kLineEnd},
        ColumnsCase{.name = "FortyWideCharactersFillTheLine",
                    .line = times(kIdeograph, 41),
                    .expected = times(kIdeograph, 40) + kLineEnd + kIdeograph + kLineEnd},
        ColumnsCase{.name = "AWideCharacterPastColumn79BreaksAfterIt",
                    .line = std::string(79, 'a') + kIdeograph + "b",
                    .expected = std::string(79, 'a') + kIdeograph + kLineEnd + "b" + kLineEnd},
        ColumnsCase{.name = "CombiningAccentsTakeNoColumn",
                    .line = times("e" + kCombiningAcute, 80),
                    .expected = times("e" + kCombiningAcute, 80) + kLineEnd + kLineEnd},
        ColumnsCase{.name = "ALineThatIsNotUtf8CountsBytes",
                    .line = std::string(40, '\xC4') + std::string(41, '\xCD'),
                    .expected = std::string(40, '\xC4') + std::string(40, '\xCD') + kLineEnd +
                                "\xCD" + kLineEnd,
                    .encoding = TextEncoding::Cp437},
        ColumnsCase{.name = "ADeviceThatTakesBytesCountsBytes",
                    .deviceCountsCharacters = false,
                    .line = times(kCyrillicA, 41),
                    .expected = times(kCyrillicA, 40) + kLineEnd + kCyrillicA + kLineEnd,
                    .encoding = TextEncoding::Cp437}),
    testing::CaseNamed());

TEST(PrinterChannelColumnsFault, AFaultInsideAUtf8LineKeepsTheColumnOfTheWholeCharacters) {
  FakePrinterDevice device;
  device.countsCharacterColumns = true;
  PrinterChannel channel(device);
  // Byte positions start at 0, so the letters take bytes 0-1, 2-3 and 4-5.
  device.failAtByte(5, PrinterCondition::WriteFault);  // the second byte of the third letter
  EXPECT_EQ(testing::faultOf([&] { channel.writeText(times(kCyrillicA, 4)); }),
            FaultCode::DeviceFault);
  // Half of the third letter has been sent, but a column counts once its whole character is
  // through.
  EXPECT_EQ(channel.column(), 2);
}

TEST(PrinterChannelJobs, AJobThePrinterRefusesIsAFault) {
  FakePrinterDevice device;
  PrinterChannel channel(device);
  channel.printItem("refused", ItemSeparator::LineEnd);
  // Set after the text has been accepted, so the fault comes from ending the job and not from
  // printing.
  device.refuseNextJob = PrinterCondition::WriteFault;
  EXPECT_EQ(testing::faultOf([&] { channel.endJob(); }), FaultCode::DeviceFault);
  EXPECT_TRUE(device.jobs.empty());
  channel.printItem("taken", ItemSeparator::LineEnd);
  channel.endJob();
  // The text of the refused job must not turn up in the next one, and the channel stays usable
  // without being reopened by the caller.
  EXPECT_EQ(device.jobs, std::vector<std::string>{"taken\r\n"});
}

}  // namespace
}  // namespace leafturn
