/*
 * Checks how terminal bytes become keys, from two sides. Byte strings paired with their expected
 * keys go through `decodeAll`, and the whole list is compared, so a lost, extra or reordered key
 * fails. The remaining tests call `decode` directly with `false`, meaning that more bytes may
 * still come, and look at the outcome and the length taken: a complete key is found at once, an
 * unfinished one is partial, and one that never finishes is cut off. Both sides build their
 * decoder from the built-in sequences.
 */
#include "host/terminal/KeyDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KeyPrinting.h"
#include "host/terminal/KeySequences.h"
#include "support/CaseName.h"

namespace leafturn::testing {
namespace {

using host::KeyDecoder;
using host::KeySequences;
using enum ExtendedKey;
using Keys = std::vector<Key>;

struct Case {
  const char* name;
  // Built from a literal, this stops at the first NUL, so a case that needs a NUL byte must give a
  // length, as `std::string(1, '\0')` does.
  std::string bytes;
  Keys keys;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in a failure; without it
// the struct would be dumped as raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class KeyDecoderTest : public ::testing::TestWithParam<Case> {
 protected:
  // The table is built at the first call and shared by the cases, while `decoder` is new for each,
  // because GoogleTest makes a fresh fixture object per test.
  static const KeySequences& table() {
    static const KeySequences sequences = KeySequences::builtIn();
    return sequences;
  }
  KeyDecoder decoder{table()};
};

TEST_P(KeyDecoderTest, DecodesBytesIntoKeys) {
  EXPECT_EQ(decodeAll(decoder, GetParam().bytes), GetParam().keys);
}

// Both 0x7F and 0x08 give backspace, but CR and LF stay apart as 0x0D and 0x0A. Ctrl-C becomes the
// break key instead of character 0x03, and keeps its place behind the `a` typed before it.
INSTANTIATE_TEST_SUITE_P(
    ControlBytes, KeyDecoderTest,
    ::testing::Values(
        Case{.name = "DelIsBackspace", .bytes = "\x7f", .keys = {chr(0x08)}},
        Case{.name = "CtrlHIsBackspace", .bytes = "\x08", .keys = {chr(0x08)}},
        Case{.name = "CrIsEnter", .bytes = "\r", .keys = {chr(0x0D)}},
        Case{.name = "LfIsCtrlJ", .bytes = "\n", .keys = {chr(0x0A)}},
        Case{.name = "Tab", .bytes = "\t", .keys = {chr(0x09)}},
        Case{.name = "CtrlU", .bytes = "\x15", .keys = {chr(0x15)}},
        Case{.name = "CtrlCIsBreak", .bytes = "a\x03", .keys = {chr('a'), Key::breakKey()}},
        Case{.name = "NulIsCtrl2", .bytes = std::string(1, '\0'), .keys = {ext(Ctrl2)}},
        Case{.name = "PlainText", .bytes = "Y n", .keys = {chr('Y'), chr(' '), chr('n')}}),
    CaseNamed());

// In the xterm forms the modifier parameter is 1 plus a bit for each modifier: Shift 1, Alt 2,
// Ctrl 4, Meta 8. So `1;6C` is 1+1+4, Ctrl and Shift, and gives CtrlRight, since Shift is ignored
// on these keys. `1;7C` is 1+2+4, and its Alt bit makes it Other although Ctrl is set too.
// Function keys differ: there Shift alone, as in `1;2P`, is enough for ModifiedFunction.
INSTANTIATE_TEST_SUITE_P(
    XtermAndVtForms, KeyDecoderTest,
    ::testing::Values(
        Case{.name = "CsiArrows",
             .bytes = "\x1b[A\x1b[B\x1b[C\x1b[D",
             .keys = {ext(Up), ext(Down), ext(Right), ext(Left)}},
        Case{.name = "Ss3Arrows",
             .bytes = "\x1bOA\x1bOB\x1bOC\x1bOD",
             .keys = {ext(Up), ext(Down), ext(Right), ext(Left)}},
        Case{.name = "HomeEndForms",
             .bytes = "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
             .keys = {ext(Home), ext(End), ext(Home), ext(End), ext(Home), ext(End), ext(Home),
                      ext(End)}},
        Case{.name = "EditingBlock",
             .bytes = "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
             .keys = {ext(Insert), ext(Delete), ext(PageUp), ext(PageDown)}},
        Case{.name = "CtrlForms",
             .bytes = "\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~",
             .keys = {ext(CtrlLeft), ext(CtrlRight), ext(CtrlHome), ext(CtrlEnd), ext(CtrlPageUp),
                      ext(CtrlPageDown)}},
        Case{.name = "ShiftLeavesTheKey",
             .bytes = "\x1b[1;2D\x1b[3;2~",
             .keys = {ext(Left), ext(Delete)}},
        Case{.name = "CtrlShiftIsCtrl", .bytes = "\x1b[1;6C", .keys = {ext(CtrlRight)}},
        Case{.name = "AltOrMetaIsAnotherKey",
             .bytes = "\x1b[1;3D\x1b[1;7C\x1b[5;9~",
             .keys = {ext(Other), ext(Other), ext(Other)}},
        Case{.name = "CtrlWithoutCtrlFormIsAnotherKey",
             .bytes = "\x1b[1;5A\x1b[2;5~",
             .keys = {ext(Other), ext(Other)}},
        Case{.name = "OldModifierForm", .bytes = "\x1bO5D", .keys = {ext(CtrlLeft)}},
        Case{.name = "ShiftTab", .bytes = "\x1b[Z", .keys = {ext(ShiftTab)}},
        Case{.name = "FunctionKeys",
             .bytes = "\x1bOP\x1bOS\x1b[11~\x1b[15~\x1b[21~\x1b[24~",
             .keys = {ext(FunctionKey), ext(FunctionKey), ext(FunctionKey), ext(FunctionKey),
                      ext(FunctionKey), ext(FunctionKey)}},
        Case{.name = "ModifiedFunctionKeys",
             .bytes = "\x1b[1;2P\x1b[1;5S\x1bO2Q\x1b[15;5~\x1b[24;3~",
             .keys = {ext(ModifiedFunction), ext(ModifiedFunction), ext(ModifiedFunction),
                      ext(ModifiedFunction), ext(ModifiedFunction)}},
        Case{.name = "LinuxConsoleFunctionKeys",
             .bytes = "\x1b[[A\x1b[[E",
             .keys = {ext(FunctionKey), ext(FunctionKey)}},
        Case{.name = "RxvtForms",
             .bytes = "\x1bOd\x1bOc\x1b[5^\x1b[8^\x1b[2$\x1b[b\x1b[13^",
             .keys = {ext(CtrlLeft), ext(CtrlRight), ext(CtrlPageUp), ext(CtrlEnd), ext(Insert),
                      ext(Down), ext(ModifiedFunction)}},
        Case{.name = "KeypadInKeypadMode",
             .bytes = "\x1bOq\x1bOk\x1bOn\x1bOM",
             .keys = {chr('1'), chr('+'), chr('.'), chr(0x0D)}}),
    CaseNamed());

// ESC is both a key and the start of longer ones, so its meaning depends on what follows. Cut
// short, `ESC [` is Other but `ESC O` is AltKey, because O is a letter. An Alt prefix takes a
// whole UTF-8 character with it: ESC C3 A9 is one Other, and the `x` behind it survives. The
// literal before `7` is split because a hex escape would otherwise take in that digit.
INSTANTIATE_TEST_SUITE_P(
    EscapeAndAlt, KeyDecoderTest,
    ::testing::Values(
        Case{.name = "EscAloneAfterTheWait", .bytes = "\x1b", .keys = {chr(0x1B)}},
        Case{.name = "EscTwiceIsTwoEscs", .bytes = "\x1b\x1b", .keys = {chr(0x1B), chr(0x1B)}},
        Case{.name = "EscBeforeASequence", .bytes = "\x1b\x1b[A", .keys = {chr(0x1B), ext(Up)}},
        Case{.name = "AltLetterDigitMinusEquals",
             .bytes = "\x1bx\x1bQ\x1b"
                      "7\x1b-\x1b=",
             .keys = {ext(AltKey), ext(AltKey), ext(AltKey), ext(AltKey), ext(AltKey)}},
        Case{.name = "AltWithAnotherKey",
             .bytes = "\x1b.\x1b\x7f\x1b\r",
             .keys = {ext(Other), ext(Other), ext(Other)}},
        Case{.name = "AltWithAUtf8Character",
             .bytes = "\x1b\xc3\xa9x",
             .keys = {ext(Other), chr('x')}},
        Case{.name = "AltCtrlCStillBreaks", .bytes = "\x1b\x03", .keys = {Key::breakKey()}},
        Case{.name = "AltBracketAfterTheWait", .bytes = "\x1b[", .keys = {ext(Other)}},
        Case{.name = "AltOAfterTheWait", .bytes = "\x1bO", .keys = {ext(AltKey)}}),
    CaseNamed());

// An unknown sequence must give one Other and take its bytes up to the final one, or its tail
// would appear as typed text: `ESC [ 99;99z` ends at `z`, and `x` is a key again. An ESC or Ctrl-C
// inside a sequence ends it without being swallowed, so `ESC [ 1` followed by 0x03 still breaks.
INSTANTIATE_TEST_SUITE_P(
    UnknownSequencesSwallowedWhole, KeyDecoderTest,
    ::testing::Values(
        Case{.name = "UnknownCsi", .bytes = "\x1b[99;99zx", .keys = {ext(Other), chr('x')}},
        Case{.name = "PrivateCsiWithIntermediate",
             .bytes = "\x1b[?1;2 qa",
             .keys = {ext(Other), chr('a')}},
        Case{.name = "UnknownSs3", .bytes = "\x1bOzb", .keys = {ext(Other), chr('b')}},
        Case{.name = "UnknownLinuxForm", .bytes = "\x1b[[Zc", .keys = {ext(Other), chr('c')}},
        Case{.name = "KeypadCentre",
             .bytes = "\x1b[E\x1b[G\x1bOE",
             .keys = {ext(Other), ext(Other), ext(Other)}},
        Case{.name = "BrokenOffByASequence",
             .bytes = "\x1b[1;5\x1b[A",
             .keys = {ext(Other), ext(Up)}},
        Case{.name = "BrokenOffByCtrlC",
             .bytes = "\x1b[1\x03",
             .keys = {ext(Other), Key::breakKey()}},
        Case{.name = "CutShortAfterTheWait", .bytes = "\x1b[1;5", .keys = {ext(Other)}}),
    CaseNamed());

// The glyphs at 0x03, 0x0D and 0x08 of code page 437 (heart, note, inverse bullet) are Unmappable,
// since those codes would act as break, Enter and backspace; the glyph at 0x01 passes as its byte.
// A well-formed but unmappable character gives one key, four bytes for the emoji, whereas the
// overlong and surrogate forms give one per byte. A broken lead byte leaves the `a` after it
// intact.
INSTANTIATE_TEST_SUITE_P(
    Utf8ToCodePage437, KeyDecoderTest,
    ::testing::Values(
        Case{.name = "EAcute", .bytes = "\xc3\xa9", .keys = {chr(0x82)}},
        Case{.name = "BoxDrawing", .bytes = "\xe2\x95\xac", .keys = {chr(0xCE)}},
        Case{.name = "House", .bytes = "\xe2\x8c\x82", .keys = {chr(0x7F)}},
        Case{.name = "NoBreakSpace", .bytes = "\xc2\xa0", .keys = {chr(0xFF)}},
        Case{.name = "EuroIsUnmappable", .bytes = "\xe2\x82\xac", .keys = {ext(Unmappable)}},
        Case{
            .name = "EmojiIsOneUnmappable", .bytes = "\xf0\x9f\x98\x80", .keys = {ext(Unmappable)}},
        Case{.name = "GlyphsOfEditingKeysAreNotTheirKeys",
             .bytes = "\xe2\x99\xa5\xe2\x99\xaa\xe2\x97\x98",
             .keys = {ext(Unmappable), ext(Unmappable), ext(Unmappable)}},
        Case{.name = "GlyphsOfTypedControlsAreTheirBytes",
             .bytes = "\xe2\x98\xba\xe2\x96\xba\xe2\x86\x92",
             .keys = {chr(0x01), chr(0x10), chr(0x1A)}},
        Case{.name = "StrayContinuationByte",
             .bytes = "\x80"
                      "a",
             .keys = {ext(Unmappable), chr('a')}},
        Case{.name = "BrokenOffCharacter",
             .bytes = "\xc3"
                      "a",
             .keys = {ext(Unmappable), chr('a')}},
        Case{.name = "OverlongForm",
             .bytes = "\xc0\xaf",
             .keys = {ext(Unmappable), ext(Unmappable)}},
        Case{.name = "Surrogate",
             .bytes = "\xed\xa0\x80",
             .keys = {ext(Unmappable), ext(Unmappable), ext(Unmappable)}},
        Case{.name = "CutShortAfterTheWait", .bytes = "\xe2\x82", .keys = {ext(Unmappable)}}),
    CaseNamed());

struct WholeKey {
  const char* name;
  std::string bytes;
};

void PrintTo(const WholeKey& c, std::ostream* out) {
  *out << c.name;
}

class KeyDecoderPartialTest : public ::testing::TestWithParam<WholeKey> {
 protected:
  // Must stay declared before `decoder`, which is constructed from it: members are initialised in
  // declaration order.
  KeySequences table = KeySequences::builtIn();
  KeyDecoder decoder{table};
};

// Every proper prefix of a key waits for more bytes while they may still come, so that a key
// split across two reads is decoded whole.
TEST_P(KeyDecoderPartialTest, PrefixesWaitForTheRest) {
  const std::string& whole = GetParam().bytes;
  const auto full = decoder.decode(whole, false);
  // Stops here on failure, as the prefixes of something that is no whole key would prove nothing.
  ASSERT_EQ(full.outcome, KeyDecoder::Outcome::Found);
  EXPECT_EQ(full.length, whole.size());
  // Starts at 1, so empty input is not covered, and stops short of the full length. For the six
  // bytes of `ESC [ 1 ; 5 D` the cuts are 1 to 5; the last, `ESC [ 1 ; 5`, is Partial here but
  // becomes Other once the wait is over.
  for (std::size_t cut = 1; cut < whole.size(); ++cut) {
    EXPECT_EQ(decoder.decode(whole.substr(0, cut), false).outcome, KeyDecoder::Outcome::Partial)
        << "cut after " << cut << " bytes";
  }
}

// `ESC [ [ A` guards the cut after the second bracket, which would pass for the final byte of an
// ordinary CSI sequence. AltEuro puts the cuts both after the ESC and inside the three-byte
// character.
INSTANTIATE_TEST_SUITE_P(Keys, KeyDecoderPartialTest,
                         ::testing::Values(WholeKey{.name = "CtrlLeft", .bytes = "\x1b[1;5D"},
                                           WholeKey{.name = "CtrlF12", .bytes = "\x1b[24;5~"},
                                           WholeKey{.name = "LinuxF1", .bytes = "\x1b[[A"},
                                           WholeKey{.name = "Ss3F1", .bytes = "\x1bOP"},
                                           WholeKey{.name = "UnknownCsi", .bytes = "\x1b[99;99z"},
                                           WholeKey{.name = "Emoji", .bytes = "\xf0\x9f\x98\x80"},
                                           WholeKey{.name = "AltEuro",
                                                    .bytes = "\x1b\xe2\x82\xac"}),
                         CaseNamed());

TEST(KeyDecoderLimitTest, AnEndlessSequenceIsCutOff) {
  const KeySequences table = KeySequences::builtIn();
  const KeyDecoder decoder(table);
  // 202 bytes with no final byte. The input has to be at least `kLongestSequence` long, so raising
  // that limit past 202 needs more digits here.
  const std::string endless = "\x1b[" + std::string(200, '1');
  const auto result = decoder.decode(endless, false);
  // Found although more bytes may come: without a limit the answer would stay Partial and the keys
  // typed afterwards would be held back.
  EXPECT_EQ(result.outcome, KeyDecoder::Outcome::Found);
  EXPECT_EQ(result.key, ext(Other));
  EXPECT_EQ(result.length, KeyDecoder::kLongestSequence);
}

}  // namespace
}  // namespace leafturn::testing
