/*
 * Checks how each code page 437 byte is shown on a terminal: as UTF-8, as an ASCII look-alike, or
 * through the terminal's own line-drawing set. The two fixed tables are walked over all 256 bytes
 * for general rules, and samples then pin single entries. The banner test goes the whole way: a
 * capability table becomes glyphs, a screen draws an image with them into a recorded output, and
 * an emulator fed those bytes is read back row by row. The last tests ask the glyph object
 * directly for its text, its alternate-set flag and its look-alikes. Each test builds its own
 * glyphs and terminal objects, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "TerminalFixtures.h"
#include "charset/Cp437.h"
#include "host/terminal/Cp437Fallback.h"
#include "host/terminal/TerminalGlyphs.h"
#include "host/terminal/TerminalScreen.h"
#include "support/CaseName.h"
#include "support/Cp437Reference.h"
#include "support/EmulatedTerminal.h"

namespace leafturn::testing {
namespace {

// Decodes one UTF-8 character; -1 when `text` is not exactly one well-formed character.
long singleCodePoint(std::string_view text) {
  if (text.empty()) return -1;
  const auto lead = static_cast<unsigned char>(text[0]);
  // The lead byte alone fixes the length: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3 and 0xF0 gives
  // 4.
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  // Refuses a cut character as well as a second one after the first, and keeps the loop below from
  // reading past the end.
  if (text.size() != length) return -1;
  // The mask keeps the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four. For E2 95 94 the code starts at 2, becomes 0x95 after the second byte and 0x2554 after
  // the third.
  long code = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return -1;
    code = (code << 6) | (next & 0x3F);
  }
  return code;
}

TEST(Cp437Utf8Test, EveryByteIsOnePrintableCharacterAndOnlyTheBlanksLookAlike) {
  std::set<long> seen;
  for (int byte = 0; byte < 256; ++byte) {
    const long code = singleCodePoint(kCp437Utf8[byte]);
    // The -1 of a malformed entry fails here too, and the assertion ends the test before such a
    // value gets into the set.
    ASSERT_GE(code, 0x20) << "byte " << byte << " is no printable character";
    EXPECT_NE(code, 0x7F) << "byte " << byte;
    // The upper bound is exclusive because 0xA0, the no-break space that byte 255 shows as, is
    // allowed.
    EXPECT_FALSE(code >= 0x80 && code < 0xA0) << "byte " << byte << " is a C1 control";
    seen.insert(code);
  }
  // Byte 0 shows as a blank, like byte 32; every other glyph is its own.
  EXPECT_EQ(kCp437Utf8[0], " ");
  // 256 bytes less the one repeat, since bytes 0 and 32 both give 0x20. The no-break space counts
  // apart from the blank, as its code point differs.
  EXPECT_EQ(seen.size(), 255u);
}

// Every byte shows as its glyph of code page 437, from a source apart from the program's table.
class Cp437Glyph : public ::testing::TestWithParam<int> {};

TEST_P(Cp437Glyph, EveryByteShowsItsCodePage437Glyph) {
  const auto byte = static_cast<std::uint8_t>(GetParam());
  const std::string expected = cp437Glyph(byte);
  // Without a reference glyph there is nothing to compare with, so the test stops here and the
  // message names the cause rather than a wrong table entry.
  ASSERT_FALSE(expected.empty()) << "the C library's iconv has no CP437";
  EXPECT_EQ(kCp437Utf8[byte], expected);
}

std::vector<int> everyByte() {
  std::vector<int> bytes(256);
  // The counter is an int because an 8-bit one would wrap from 255 to 0 and never reach 256.
  for (int byte = 0; byte < 256; ++byte) bytes[byte] = byte;
  return bytes;
}

// "Byte0x41" for the byte 0x41.
std::string byteName(const ::testing::TestParamInfo<int>& info) {
  // The name takes 8 characters and the terminating zero, as the values run from 0 to 255 and so
  // need two hex digits. It holds only letters and digits, which GoogleTest requires of a
  // parameter name, and differs for each byte.
  char name[16];
  std::snprintf(name, sizeof name, "Byte0x%02X", static_cast<unsigned>(info.param));
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryByte, Cp437Glyph, ::testing::ValuesIn(everyByte()), byteName);

// A sample across the table, written out as code points.
struct GlyphCase {
  const char* name;
  std::uint8_t byte;
  long code;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const GlyphCase& c, std::ostream* out) {
  *out << c.name;
}

class Cp437Sample : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(Cp437Sample, GlyphsOfTheBannerAndTheControlRange) {
  EXPECT_EQ(singleCodePoint(kCp437Utf8[GetParam().byte]), GetParam().code);
}

// Several of these bytes, such as 0x07, 0x0A and 0x1B, are control codes in ASCII; the table has
// to give their picture instead.
INSTANTIATE_TEST_SUITE_P(
    Glyphs, Cp437Sample,
    ::testing::Values(GlyphCase{.name = "double top left corner", .byte = 0xC9, .code = 0x2554},
                      GlyphCase{.name = "double horizontal", .byte = 0xCD, .code = 0x2550},
                      GlyphCase{.name = "double top right corner", .byte = 0xBB, .code = 0x2557},
                      GlyphCase{.name = "double vertical", .byte = 0xBA, .code = 0x2551},
                      GlyphCase{.name = "double bottom left corner", .byte = 0xC8, .code = 0x255A},
                      GlyphCase{.name = "double bottom right corner", .byte = 0xBC, .code = 0x255D},
                      GlyphCase{.name = "single horizontal", .byte = 0xC4, .code = 0x2500},
                      GlyphCase{.name = "smiling face", .byte = 0x01, .code = 0x263A},
                      GlyphCase{.name = "bullet", .byte = 0x07, .code = 0x2022},
                      GlyphCase{.name = "inverse bullet", .byte = 0x08, .code = 0x25D8},
                      GlyphCase{.name = "inverse white circle", .byte = 0x0A, .code = 0x25D9},
                      GlyphCase{.name = "left arrow", .byte = 0x1B, .code = 0x2190},
                      GlyphCase{.name = "house", .byte = 0x7F, .code = 0x2302},
                      GlyphCase{.name = "sharp s", .byte = 0xE1, .code = 0x00DF},
                      GlyphCase{.name = "no-break space", .byte = 0xFF, .code = 0x00A0}),
    CaseNamed());

TEST(Cp437FallbackTest, AsciiLookAlikesArePrintableAndKeepAscii) {
  for (int byte = 0; byte < 256; ++byte) {
    const char c = host::kCp437Ascii[byte];
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << byte;
    if (byte >= 0x20 && byte < 0x7F) {
      EXPECT_EQ(c, byte);
    }
  }
}

struct AsciiCase {
  const char* name;
  std::uint8_t byte;
  char ascii;
};

void PrintTo(const AsciiCase& c, std::ostream* out) {
  *out << c.name;
}

class AsciiLookAlike : public ::testing::TestWithParam<AsciiCase> {};

TEST_P(AsciiLookAlike, StandsForItsGlyph) {
  EXPECT_EQ(host::kCp437Ascii[GetParam().byte], GetParam().ascii);
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs, AsciiLookAlike,
    ::testing::Values(AsciiCase{.name = "double corner", .byte = 0xC9, .ascii = '+'},
                      AsciiCase{.name = "double horizontal", .byte = 0xCD, .ascii = '='},
                      AsciiCase{.name = "double vertical", .byte = 0xBA, .ascii = '|'},
                      AsciiCase{.name = "single horizontal", .byte = 0xC4, .ascii = '-'},
                      AsciiCase{.name = "single vertical", .byte = 0xB3, .ascii = '|'},
                      AsciiCase{.name = "double tee", .byte = 0xB9, .ascii = '+'},
                      AsciiCase{.name = "full block", .byte = 0xDB, .ascii = '#'},
                      AsciiCase{.name = "e acute", .byte = 0x82, .ascii = 'e'},
                      AsciiCase{.name = "blank byte 0", .byte = 0x00, .ascii = ' '},
                      AsciiCase{.name = "no-break space", .byte = 0xFF, .ascii = ' '}),
    CaseNamed());

// The banner's first, second and last rows under each way of showing glyphs, read back from a
// terminal emulator that knows the VT100 line-drawing set.
struct FallbackCase {
  const char* name;
  bool lineDrawing;
  const char* top;
  const char* side;
  const char* rule;
};

void PrintTo(const FallbackCase& c, std::ostream* out) {
  *out << c.name;
}

class FallbackBannerTest : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(FallbackBannerTest, BannerBoxesShowInTheTerminalsOwnSet) {
  host::TerminalCapabilities::Table table;
  const host::TerminalCapabilities xterm = xtermCapabilities();
  // Copies the xterm description entry by entry into a table that can be changed, so the two cases
  // differ in a single capability.
  for (std::size_t i = 0; i < host::kCapabilityCount; ++i) {
    table[i] = xterm.get(static_cast<host::Capability>(i));
  }
  if (!GetParam().lineDrawing) {
    // With no sequence to enter the alternate set, the fallback has to use ASCII, which is why
    // this case expects "+=+" where the other expects "┌─┐".
    table[static_cast<std::size_t>(host::Capability::EnterAltCharset)].clear();
  }
  const host::TerminalCapabilities capabilities(table);
  const host::TerminalGlyphs glyphs = host::TerminalGlyphs::fallback(capabilities);
  RecordingOutput output;
  host::TerminalScreen screen(capabilities, glyphs, output, {});
  ScreenImage image;
  for (ScreenRow& row : image) row.fill(' ');
  // These are double-line bytes, but the VT100 set has single lines only, so the line-drawing case
  // expects single corners and sides.
  image[0][0] = 0xC9;
  image[0][1] = 0xCD;
  image[0][2] = 0xBB;
  image[0][4] = 'A';
  image[1][0] = 0xBA;
  image[1][1] = 'x';
  image[1][2] = 0xBA;
  image[2].fill(0xC4);
  screen.show(image, {});
  EmulatedTerminal emulator(25, 80);
  emulator.feed(output.all());
  // The emulator counts rows from 1 and the image from 0, so image[0] is read back as row 1.
  EXPECT_EQ(emulator.rowText(1), GetParam().top);
  EXPECT_EQ(emulator.rowText(2), GetParam().side);
  std::string rule;
  // The rule is appended as a string because "─" takes three bytes in UTF-8 and cannot be a single
  // repeated char.
  for (int i = 0; i < 80; ++i) rule += GetParam().rule;
  EXPECT_EQ(emulator.rowText(3), rule);
  // The terminal is left in its normal set: plain text written afterwards stays plain.
  emulator.feed("\x1b[5;1Hqx");
  // In the line-drawing set q and x are the horizontal and the vertical line, so a set left
  // switched on would show here as "─│".
  EXPECT_EQ(emulator.rowText(5), "qx");
}

INSTANTIATE_TEST_SUITE_P(
    Sets, FallbackBannerTest,
    ::testing::Values(
        FallbackCase{
            .name = "LineDrawing", .lineDrawing = true, .top = "┌─┐ A", .side = "│x│", .rule = "─"},
        FallbackCase{
            .name = "Ascii", .lineDrawing = false, .top = "+=+ A", .side = "|x|", .rule = "-"}),
    CaseNamed());

// The line-drawing set comes from the terminal's description; one that maps a character to a
// control byte must not make a glyph drive the terminal. This description maps q, x, l, k and j
// to control bytes (a shift-out, the C1 CSI, a DEL, an ESC, the C1 NEL).
host::TerminalGlyphs glyphsOfControlPairs() {
  host::TerminalCapabilities::Table table = ansiTable();
  table[static_cast<std::size_t>(host::Capability::EnterAltCharset)] = "\x1b(0";
  // The string is read in pairs, the VT100 name first and then the character to send. Only the
  // last pair, m to m, is printable, so the lower left corner alone can still use the line-drawing
  // set.
  table[static_cast<std::size_t>(host::Capability::AltCharsetPairs)] =
      std::string("q\x0Ex\x9Bl\x7Fk\x1Bj\x85") + "mm";
  return host::TerminalGlyphs::fallback(host::TerminalCapabilities(table));
}

TEST(TerminalGlyphsTest, ALineDrawingCharacterThatIsAControlFallsBackToAscii) {
  const host::TerminalGlyphs glyphs = glyphsOfControlPairs();
  for (int byte = 0; byte < 256; ++byte) {
    for (char c : glyphs[static_cast<std::uint8_t>(byte)].text) {
      // Where char is signed, 0x9B would be negative and the C1 range test could not match it, so
      // the byte is compared as unsigned.
      const auto b = static_cast<unsigned char>(c);
      EXPECT_FALSE(b < 0x20 || b == 0x7F || (b >= 0x80 && b < 0xA0))
          << "byte " << byte << " is sent as the control " << int(b);
    }
  }
}

struct ControlPairCase {
  const char* name;
  std::uint8_t byte;
  const char* text;
  // True when the text is to be shown in the alternate set. It must be false for an ASCII
  // look-alike, which belongs to the normal set.
  bool alternate;
};

void PrintTo(const ControlPairCase& c, std::ostream* out) {
  *out << c.name;
}

class ControlPair : public ::testing::TestWithParam<ControlPairCase> {};

TEST_P(ControlPair, ShowsAsItsAsciiLookAlikeOrItsLineDrawingCharacter) {
  const host::TerminalGlyphs glyphs = glyphsOfControlPairs();
  EXPECT_EQ(glyphs[GetParam().byte].text, GetParam().text);
  EXPECT_EQ(glyphs[GetParam().byte].alternate, GetParam().alternate);
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs, ControlPair,
    ::testing::Values(
        ControlPairCase{
            .name = "a rule mapped to a shift out", .byte = 0xC4, .text = "-", .alternate = false},
        ControlPairCase{
            .name = "a side mapped to a CSI", .byte = 0xBA, .text = "|", .alternate = false},
        ControlPairCase{
            .name = "a corner mapped to a DEL", .byte = 0xC9, .text = "+", .alternate = false},
        ControlPairCase{
            .name = "a corner mapped to a letter", .byte = 0xC0, .text = "m", .alternate = true}),
    CaseNamed());

TEST(TerminalGlyphsTest, LooksAlikeCompareTheTerminalForm) {
  const host::TerminalGlyphs utf8 = host::TerminalGlyphs::utf8();
  // Both bytes show as a blank in UTF-8, so different bytes can still count as the same look.
  EXPECT_TRUE(utf8.sameLook(0x00, 0x20));
  EXPECT_FALSE(utf8.sameLook(0xC4, 0xCD));
  const host::TerminalGlyphs fallback = host::TerminalGlyphs::fallback(xtermCapabilities());
  EXPECT_TRUE(fallback.sameLook(0xC4, 0xCD)) << "both are the line-drawing q";
  // The text is "q" on both sides and only the alternate-set flag tells them apart, so a
  // comparison of the text alone would fail here.
  EXPECT_FALSE(fallback.sameLook(0xC4, 'q')) << "a plain q is not a rule";
}

}  // namespace
}  // namespace leafturn::testing
