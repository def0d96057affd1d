/*
 * Feeds print-job bytes to PlainTextEncoder and checks the UTF-8 document that comes out. The
 * encoder keeps state between add calls and finish ends the job, so each comparison starts with a
 * fresh encoder. Table cases go in whole, cut in two and byte by byte, and must give the same
 * document every time. Later tests take bytes from a real PrinterChannel, cover the upper half of
 * code page 437, reset an encoder in mid-job, and compare random input with an independent UTF-8
 * check.
 */
#include "host/printer/PlainTextEncoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "charset/Cp437.h"
#include "support/CaseName.h"
#include "support/FakePrinterDevice.h"
#include "textio/PrinterChannel.h"

namespace leafturn::host {
namespace {

// Gives the one-piece result that the other ways of feeding are held against. Without finish, text
// after the last line end would be missing, since the encoder holds an unfinished line back.
std::string encodeWhole(const std::string& bytes) {
  PlainTextEncoder encoder;
  std::string out;
  encoder.add(bytes, out);
  encoder.finish(out);
  return out;
}

struct EncodingCase {
  const char* name;
  std::string bytes;     // as the printer channel sends them, one job
  std::string expected;  // the job's text document
};

void PrintTo(const EncodingCase& c, std::ostream* os) {
  *os << c.name;
}

class Encoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(Encoding, GivesTheDocumentWhateverPiecesTheBytesComeIn) {
  const EncodingCase& c = GetParam();
  EXPECT_EQ(encodeWhole(c.bytes), c.expected);
  // Both pieces hold at least one byte, so a 4-byte job is cut at 1, 2 and 3. Some of these cuts
  // fall inside a character, between CR and LF, or just after a form feed.
  for (std::size_t split = 1; split < c.bytes.size(); ++split) {
    PlainTextEncoder encoder;
    std::string out;
    encoder.add(c.bytes.substr(0, split), out);
    encoder.add(c.bytes.substr(split), out);
    encoder.finish(out);
    EXPECT_EQ(out, c.expected) << "split after byte " << split;
  }
  PlainTextEncoder encoder;
  std::string out;
  for (char byte : c.bytes) encoder.add(std::string(1, byte), out);
  encoder.finish(out);
  EXPECT_EQ(out, c.expected) << "byte by byte";
}

// Fills all but the last of the channel's 80 columns, so the byte appended next is the last one
// before the automatic break.
const std::string k79(79, 'a');

// A line that is valid UTF-8 passes as it is; otherwise its high bytes are read as code page 437,
// so 0x82 becomes C3 A9. A character cut by the break is joined again before it: 79 letters, C3,
// CR LF, A9, z gives 79 letters, C3 A9, CR LF, z. With no continuation byte after the line end, C3
// turns into E2 94 9C. A CR LF is dropped where it directly follows a form feed and ends the job.
INSTANTIATE_TEST_SUITE_P(
    Lines, Encoding,
    ::testing::Values(
        EncodingCase{.name = "AsciiPasses",
                     .bytes = "one\r\n\ttwo\b_\r\n",
                     .expected = "one\r\n\ttwo\b_\r\n"},
        EncodingCase{.name = "Utf8LinePasses",
                     .bytes = "caf\xC3\xA9 \xD0\x96\r\n",
                     .expected = "caf\xC3\xA9 \xD0\x96\r\n"},
        // 0xCD 0xBB alone would read as U+037B: the whole line decides.
        EncodingCase{.name = "BoxLineIsCodePage437Throughout",
                     .bytes = "\xC9\xCD\xCD\xBB\r\n",
                     .expected = "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x90\xE2\x95\x97\r\n"},
        EncodingCase{.name = "EachLineDecidesForItself",
                     .bytes = "\xC3\xA9\r\n\x82\x1B\r\n\xC3\xA9\r\n",
                     .expected = "\xC3\xA9\r\n\xC3\xA9\x1B\r\n\xC3\xA9\r\n"},
        EncodingCase{.name = "ABareLineFeedIsNoLineEnd",
                     .bytes = "\xC3\n\xA9\r\n",
                     .expected = "\xE2\x94\x9C\n\xE2\x8C\x90\r\n"},
        EncodingCase{.name = "OverlongAndSurrogateFormsAreNotUtf8",
                     .bytes = "\xC0\xAF\xED\xA0\x80\r\n",
                     .expected = "\xE2\x94\x94\xC2\xBB\xCF\x86\xC3\xA1\xC3\x87\r\n"},
        EncodingCase{.name = "ACharacterCutByTheBreakGoesWholeBeforeIt",
                     .bytes = k79 + "\xC3\r\n\xA9z\r\n",
                     .expected = k79 + "\xC3\xA9\r\nz\r\n"},
        EncodingCase{.name = "AThreeByteCharacterCutAfterItsSecondByte",
                     .bytes = k79 + "\xE2\x82\r\n\xACz\r\n",
                     .expected = k79 + "\xE2\x82\xAC\r\nz\r\n"},
        EncodingCase{.name = "ALeadByteWithoutItsContinuationIsCodePage437",
                     .bytes = "a\xC3\r\nb\r\n",
                     .expected = "a\xE2\x94\x9C\r\nb\r\n"},
        EncodingCase{
            .name = "ALeadByteAtTheJobEnd", .bytes = "a\xC3\r\n", .expected = "a\xE2\x94\x9C\r\n"},
        EncodingCase{.name = "TheLineEndAfterTheLastFormFeedIsLeftOut",
                     .bytes = "x\r\n\f\r\n",
                     .expected = "x\r\n\f"},
        EncodingCase{.name = "TwoFormFeedsKeepTheLineBetweenThem",
                     .bytes = "x\r\n\f\r\n\f\r\n",
                     .expected = "x\r\n\f\r\n\f"},
        EncodingCase{.name = "AFormFeedFollowedByTextKeepsItsLineEnd",
                     .bytes = "\f\r\nx\r\n\f\r\n",
                     .expected = "\f\r\nx\r\n\f"},
        EncodingCase{.name = "AFormFeedFollowedByAnEmptyLine",
                     .bytes = "\f\r\n\r\n",
                     .expected = "\f\r\n\r\n"},
        EncodingCase{.name = "TextWithoutALineEndAtTheJobEnd",
                     .bytes = "\xC3\xA9\r\nab\x82",
                     .expected = "\xC3\xA9\r\nab\xC3\xA9"}),
    testing::CaseNamed());

// The channel's own automatic break cuts the character; the document holds it whole.
TEST(PlainTextEncoder, PrintsACharacterCutByTheChannelsBreakWhole) {
  testing::FakePrinterDevice device;
  PrinterChannel channel(device);
  channel.printItem(k79 + "\xD0\x96" + "b", ItemSeparator::LineEnd);
  // Makes sure the channel really cut the character: 0xD0 is the 80th byte and 0x96 opens the next
  // line. Without that, the check below would prove nothing about joining.
  ASSERT_EQ(device.bytes, k79 + "\xD0\r\n\x96" + "b\r\n");
  EXPECT_EQ(encodeWhole(device.bytes), k79 + "\xD0\x96\r\nb\r\n");
}

// The line opens with 0x80, which cannot start a UTF-8 character, so the whole line is read as
// code page 437 and each byte must match its table entry.
TEST(PlainTextEncoder, EveryCodePage437ByteGoesAsTheScreensGlyph) {
  std::string line;
  for (int b = 128; b < 256; ++b) line.push_back(static_cast<char>(b));
  std::string expected;
  for (int b = 128; b < 256; ++b) expected += kCp437Utf8[static_cast<std::size_t>(b)];
  EXPECT_EQ(encodeWhole(line + "\r\n"), expected + "\r\n");
}

TEST(PlainTextEncoder, ResetForgetsWhatIsKept) {
  PlainTextEncoder encoder;
  std::string out;
  // After this call the output holds only x, CR LF and the form feed. The line end behind the form
  // feed and the unfinished "half" are still in the encoder, and reset must drop both without
  // touching what was already written.
  encoder.add("x\r\n\f\r\nhalf", out);
  encoder.reset();
  encoder.add("new\r\n", out);
  encoder.finish(out);
  EXPECT_EQ(out, "x\r\n\fnew\r\n");
}

// A strict UTF-8 check written out from the encoding's table of well-formed byte sequences.
bool wellFormed(std::string_view text) {
  // Plain char may be signed, and bytes from 0x80 up would then compare as negative numbers.
  auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  for (std::size_t i = 0; i < text.size();) {
    const std::uint8_t b = at(i);
    // Zero marks bytes that cannot lead a character: continuation bytes, 0xC0 and 0xC1, and
    // everything above 0xF4.
    std::size_t length = b < 0x80                 ? 1
                         : b >= 0xC2 && b <= 0xDF ? 2
                         : b >= 0xE0 && b <= 0xEF ? 3
                         : b >= 0xF0 && b <= 0xF4 ? 4
                                                  : 0;
    // Checking the length first keeps the reads below inside the text.
    if (length == 0 || i + length > text.size()) return false;
    // Only the second byte has narrower bounds after some leads. They shut out overlong forms,
    // surrogates and values above U+10FFFF: ED A0 80 would be U+D800 and fails because A0 is above
    // 9F.
    std::uint8_t low = 0x80, high = 0xBF;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
    for (std::size_t k = 1; k < length; ++k) {
      if (at(i + k) < (k == 1 ? low : 0x80) || at(i + k) > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

std::size_t countOf(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Whatever bytes come, in whatever pieces: the document is UTF-8 the filter can read, with every
// form feed and every line end but the one after a final form feed.
TEST(PlainTextEncoder, AnyBytesInAnyPiecesGiveWellFormedUtf8WithTheirLinesAndPages) {
  // These combine into whole characters such as C3 A9, E2 82 AC and F0 9F 82 AC, but also into
  // broken ones. CR LF is a single atom, so only the cutting into pieces can part the two.
  const std::vector<std::string> atoms{"a",    "\r\n", "\f",   "\xC3", "\xA9", "\xE2",
                                       "\x82", "\xAC", "\xCD", "\xBB", "\xF0", "\x9F",
                                       "\xED", "\xA0", "\xFF", "\t",   "\b"};
  // The fixed seed repeats the same rounds on every run, so a failure can be reproduced.
  std::mt19937 random(12);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    const int length = static_cast<int>(random() % 40);
    for (int k = 0; k < length; ++k) bytes += atoms[random() % atoms.size()];
    const std::string whole = encodeWhole(bytes);
    PlainTextEncoder encoder;
    std::string pieces;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t size = 1 + random() % 5;
      encoder.add(bytes.substr(at, size), pieces);
      at += size;
    }
    encoder.finish(pieces);
    SCOPED_TRACE(::testing::PrintToString(bytes));
    ASSERT_EQ(pieces, whole);
    ASSERT_TRUE(wellFormed(whole));
    ASSERT_EQ(countOf(whole, "\f"), countOf(bytes, "\f"));
    // A job ending in form feed and CR LF loses that one line end: two in the input are one in the
    // document, and the added 1 evens the counts.
    const bool trimmed = bytes.ends_with("\f\r\n");
    ASSERT_EQ(countOf(whole, "\r\n") + (trimmed ? 1 : 0), countOf(bytes, "\r\n"));
  }
}

}  // namespace
}  // namespace leafturn::host
