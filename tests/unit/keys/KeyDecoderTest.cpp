/*
 * Feeds raw terminal bytes to the key decoder and compares the keys that come out. The
 * parameterized suite decodes whole strings with the built-in sequence table, and there the end of
 * the string counts as the end of the wait, so a trailing fragment still yields a key. The other
 * tests call decode directly with false as its second argument, meaning that more bytes may come,
 * and look at the outcome and the length it reports. Together they fix both how bytes map to keys
 * and when the decoder has to hold back.
 */
#include "host/KeyDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KeyPrinting.h"
#include "host/KeySequences.h"

namespace leafturn::testing {
namespace {

using host::KeyDecoder;
using host::KeySequences;
using enum ExtendedKey;
using Keys = std::vector<Key>;

struct Case {
  // Becomes part of the googletest name, so it may hold only letters, digits and underscores and
  // must be unique within its suite instantiation.
  const char* name;
  // A std::string rather than a C string, so that a case can hold a NUL byte; NulIsCtrl2 has to
  // give the length for that, as a literal would be read only up to the NUL.
  std::string bytes;
  Keys keys;
};

// Found by googletest through the namespace of Case; without it a failure would show the object as
// a dump of its memory.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class KeyDecoderTest : public ::testing::TestWithParam<Case> {
 protected:
  // Built once on first use and shared by all cases. It lives until the program ends, so it
  // outlasts each decoder made from it.
  static const KeySequences& table() {
    static const KeySequences sequences = KeySequences::builtIn();
    return sequences;
  }
  KeyDecoder decoder{table()};
};

// Compares the whole list, so a surplus key left over from a badly ended sequence fails as well as
// a wrong one.
TEST_P(KeyDecoderTest, DecodesBytesIntoKeys) {
  EXPECT_EQ(decodeAll(decoder, GetParam().bytes), GetParam().keys);
}

// Both 0x7f and 0x08 must arrive as 0x08, while CR and LF stay apart as 0x0D and 0x0A. Byte 0x03
// gives the break key instead of a character, and the text before it is still delivered.
INSTANTIATE_TEST_SUITE_P(
    ControlBytes, KeyDecoderTest,
    ::testing::Values(Case{"DelIsBackspace", "\x7f", {chr(0x08)}},
                      Case{"CtrlHIsBackspace", "\x08", {chr(0x08)}},
                      Case{"CrIsEnter", "\r", {chr(0x0D)}}, Case{"LfIsCtrlJ", "\n", {chr(0x0A)}},
                      Case{"Tab", "\t", {chr(0x09)}}, Case{"CtrlU", "\x15", {chr(0x15)}},
                      Case{"CtrlCIsBreak", "a\x03", {chr('a'), Key::breakKey()}},
                      Case{"NulIsCtrl2", std::string(1, '\0'), {ext(Ctrl2)}},
                      Case{"PlainText", "Y n", {chr('Y'), chr(' '), chr('n')}}),
    [](const auto& info) { return info.param.name; });

// The modifier parameter is one plus a sum of shift 1, alt 2, ctrl 4 and meta 8. So 2 is shift and
// is dropped, 5 is ctrl, 6 is ctrl with shift and counts as ctrl, and 3, 7 and 9 contain alt or
// meta and give Other. Ctrl with a key that has no ctrl form, such as Up, is Other too, not the
// plain key. Function keys differ: with a modifier they become ModifiedFunction, whichever
// modifier it is.
INSTANTIATE_TEST_SUITE_P(
    XtermAndVtForms, KeyDecoderTest,
    ::testing::Values(
        Case{"CsiArrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {ext(Up), ext(Down), ext(Right), ext(Left)}},
        Case{"Ss3Arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {ext(Up), ext(Down), ext(Right), ext(Left)}},
        Case{"HomeEndForms",
             "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
             {ext(Home), ext(End), ext(Home), ext(End), ext(Home), ext(End), ext(Home), ext(End)}},
        Case{"EditingBlock",
             "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
             {ext(Insert), ext(Delete), ext(PageUp), ext(PageDown)}},
        Case{"CtrlForms",
             "\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~",
             {ext(CtrlLeft), ext(CtrlRight), ext(CtrlHome), ext(CtrlEnd), ext(CtrlPageUp),
              ext(CtrlPageDown)}},
        Case{"ShiftLeavesTheKey", "\x1b[1;2D\x1b[3;2~", {ext(Left), ext(Delete)}},
        Case{"CtrlShiftIsCtrl", "\x1b[1;6C", {ext(CtrlRight)}},
        Case{"AltOrMetaIsAnotherKey",
             "\x1b[1;3D\x1b[1;7C\x1b[5;9~",
             {ext(Other), ext(Other), ext(Other)}},
        Case{"CtrlWithoutCtrlFormIsAnotherKey", "\x1b[1;5A\x1b[2;5~", {ext(Other), ext(Other)}},
        Case{"OldModifierForm", "\x1bO5D", {ext(CtrlLeft)}},
        Case{"ShiftTab", "\x1b[Z", {ext(ShiftTab)}},
        Case{"FunctionKeys",
             "\x1bOP\x1bOS\x1b[11~\x1b[15~\x1b[21~\x1b[24~",
             {ext(FunctionKey), ext(FunctionKey), ext(FunctionKey), ext(FunctionKey),
              ext(FunctionKey), ext(FunctionKey)}},
        Case{"ModifiedFunctionKeys",
             "\x1b[1;2P\x1b[1;5S\x1bO2Q\x1b[15;5~\x1b[24;3~",
             {ext(ModifiedFunction), ext(ModifiedFunction), ext(ModifiedFunction),
              ext(ModifiedFunction), ext(ModifiedFunction)}},
        Case{"LinuxConsoleFunctionKeys", "\x1b[[A\x1b[[E", {ext(FunctionKey), ext(FunctionKey)}},
        Case{"RxvtForms",
             "\x1bOd\x1bOc\x1b[5^\x1b[8^\x1b[2$\x1b[b\x1b[13^",
             {ext(CtrlLeft), ext(CtrlRight), ext(CtrlPageUp), ext(CtrlEnd), ext(Insert), ext(Down),
              ext(ModifiedFunction)}},
        Case{"KeypadInKeypadMode",
             "\x1bOq\x1bOk\x1bOn\x1bOM",
             {chr('1'), chr('+'), chr('.'), chr(0x0D)}}),
    [](const auto& info) { return info.param.name; });

// Escape before another key is read as Alt with that key, and only letters, digits, minus and
// equals give AltKey. That is why a lone Escape O ends as AltKey but Escape [ as Other. A second
// Escape does not join the first, so a sequence behind it stays whole. The literal is split before
// the 7 because a hex escape takes in every hex digit that follows it.
INSTANTIATE_TEST_SUITE_P(
    EscapeAndAlt, KeyDecoderTest,
    ::testing::Values(
        Case{"EscAloneAfterTheWait", "\x1b", {chr(0x1B)}},
        Case{"EscTwiceIsTwoEscs", "\x1b\x1b", {chr(0x1B), chr(0x1B)}},
        Case{"EscBeforeASequence", "\x1b\x1b[A", {chr(0x1B), ext(Up)}},
        Case{"AltLetterDigitMinusEquals",
             "\x1bx\x1bQ\x1b"
             "7\x1b-\x1b=",
             {ext(AltKey), ext(AltKey), ext(AltKey), ext(AltKey), ext(AltKey)}},
        Case{"AltWithAnotherKey", "\x1b.\x1b\x7f\x1b\r", {ext(Other), ext(Other), ext(Other)}},
        Case{"AltWithAUtf8Character", "\x1b\xc3\xa9x", {ext(Other), chr('x')}},
        Case{"AltCtrlCStillBreaks", "\x1b\x03", {Key::breakKey()}},
        Case{"AltBracketAfterTheWait", "\x1b[", {ext(Other)}},
        Case{"AltOAfterTheWait", "\x1bO", {ext(AltKey)}}),
    [](const auto& info) { return info.param.name; });

// An unknown sequence must be consumed up to its final byte, or its remaining parameters would
// appear as typed characters; the letter after each one proves where it ended. A new Escape or
// Ctrl+C inside a sequence breaks it off without being consumed: ESC [1;5 ESC [A gives Other and
// then Up.
INSTANTIATE_TEST_SUITE_P(
    UnknownSequencesSwallowedWhole, KeyDecoderTest,
    ::testing::Values(
        Case{"UnknownCsi", "\x1b[99;99zx", {ext(Other), chr('x')}},
        Case{"PrivateCsiWithIntermediate", "\x1b[?1;2 qa", {ext(Other), chr('a')}},
        Case{"UnknownSs3", "\x1bOzb", {ext(Other), chr('b')}},
        Case{"UnknownLinuxForm", "\x1b[[Zc", {ext(Other), chr('c')}},
        Case{"KeypadCentre", "\x1b[E\x1b[G\x1bOE", {ext(Other), ext(Other), ext(Other)}},
        Case{"BrokenOffByASequence", "\x1b[1;5\x1b[A", {ext(Other), ext(Up)}},
        Case{"BrokenOffByCtrlC", "\x1b[1\x03", {ext(Other), Key::breakKey()}},
        Case{"CutShortAfterTheWait", "\x1b[1;5", {ext(Other)}}),
    [](const auto& info) { return info.param.name; });

// A well-formed character without a code page byte gives one Unmappable whatever its length, so
// the four bytes of the emoji give one. Malformed bytes count singly: the encoded surrogate gives
// three, the overlong form two. The heart, the note and the inverse bullet have the code page
// bytes 0x03, 0x0D and 0x08, which would act as break, Enter and Backspace, so they are refused.
INSTANTIATE_TEST_SUITE_P(
    Utf8ToCodePage437, KeyDecoderTest,
    ::testing::Values(
        Case{"EAcute", "\xc3\xa9", {chr(0x82)}}, Case{"BoxDrawing", "\xe2\x95\xac", {chr(0xCE)}},
        Case{"House", "\xe2\x8c\x82", {chr(0x7F)}}, Case{"NoBreakSpace", "\xc2\xa0", {chr(0xFF)}},
        Case{"EuroIsUnmappable", "\xe2\x82\xac", {ext(Unmappable)}},
        Case{"EmojiIsOneUnmappable", "\xf0\x9f\x98\x80", {ext(Unmappable)}},
        Case{"GlyphsOfEditingKeysAreNotTheirKeys",
             "\xe2\x99\xa5\xe2\x99\xaa\xe2\x97\x98",
             {ext(Unmappable), ext(Unmappable), ext(Unmappable)}},
        Case{"GlyphsOfTypedControlsAreTheirBytes",
             "\xe2\x98\xba\xe2\x96\xba\xe2\x86\x92",
             {chr(0x01), chr(0x10), chr(0x1A)}},
        Case{"StrayContinuationByte",
             "\x80"
             "a",
             {ext(Unmappable), chr('a')}},
        Case{"BrokenOffCharacter",
             "\xc3"
             "a",
             {ext(Unmappable), chr('a')}},
        Case{"OverlongForm", "\xc0\xaf", {ext(Unmappable), ext(Unmappable)}},
        Case{"Surrogate", "\xed\xa0\x80", {ext(Unmappable), ext(Unmappable), ext(Unmappable)}},
        Case{"CutShortAfterTheWait", "\xe2\x82", {ext(Unmappable)}}),
    [](const auto& info) { return info.param.name; });

class KeyDecoderPartialTest : public ::testing::TestWithParam<std::string> {
 protected:
  // Must stay declared before the decoder: members are initialized in order of declaration, and
  // the decoder is constructed from this table.
  KeySequences table = KeySequences::builtIn();
  KeyDecoder decoder{table};
};

// Every proper prefix of a key waits for more bytes while they may still come, so that a key
// split across two reads is decoded whole.
TEST_P(KeyDecoderPartialTest, PrefixesWaitForTheRest) {
  const std::string& whole = GetParam();
  // A complete key has to be Found even though more bytes may come, or each key press would be
  // held until the wait runs out.
  const auto full = decoder.decode(whole, false);
  ASSERT_EQ(full.outcome, KeyDecoder::Outcome::Found);
  EXPECT_EQ(full.length, whole.size());
  // Starts at 1 because an empty input is no prefix of a key, and stops short of the full length.
  // ESC [1;5D has six bytes, so it is cut after 1 to 5 of them.
  for (std::size_t cut = 1; cut < whole.size(); ++cut) {
    EXPECT_EQ(decoder.decode(whole.substr(0, cut), false).outcome, KeyDecoder::Outcome::Partial)
        << "cut after " << cut << " bytes";
  }
}

// The samples cover different ways of finding the end of a key: final bytes, the doubled bracket,
// ESC O, the UTF-8 length and Alt before a UTF-8 character. The unknown ESC [99;99z shows that
// waiting does not depend on the sequence being in the table.
INSTANTIATE_TEST_SUITE_P(Keys, KeyDecoderPartialTest,
                         ::testing::Values("\x1b[1;5D", "\x1b[24;5~", "\x1b[[A", "\x1bOP",
                                           "\x1b[99;99z", "\xf0\x9f\x98\x80", "\x1b\xe2\x82\xac"));

TEST(KeyDecoderLimitTest, AnEndlessSequenceIsCutOff) {
  const KeySequences table = KeySequences::builtIn();
  const KeyDecoder decoder(table);
  // These 202 bytes never bring a final byte, so without a limit decode would answer Partial for
  // as long as digits arrive.
  const std::string endless = "\x1b[" + std::string(200, '1');
  const auto result = decoder.decode(endless, false);
  EXPECT_EQ(result.outcome, KeyDecoder::Outcome::Found);
  EXPECT_EQ(result.key, ext(Other));
  // Only the bytes up to the limit are consumed; the caller still has the rest to decode.
  EXPECT_EQ(result.length, KeyDecoder::kLongestSequence);
}

}  // namespace
}  // namespace leafturn::testing
