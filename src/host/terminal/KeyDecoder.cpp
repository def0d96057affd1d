#include "host/terminal/KeyDecoder.h"

#include <cstdint>
#include <map>

#include "charset/Cp437.h"
#include "charset/Utf8.h"

namespace leafturn::host {

namespace {

using Outcome = KeyDecoder::Outcome;
using Result = KeyDecoder::Result;

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kCtrlC = 0x03;
constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kDel = 0x7F;
constexpr std::size_t kLongest = KeyDecoder::kLongestSequence;

Result found(Key key, std::size_t length) {
  return {Outcome::Found, key, length};
}
Result partial() {
  return {};
}
Result otherKey(std::size_t length) {
  return found(Key::extendedKey(ExtendedKey::Other), length);
}
Result unmappable(std::size_t length) {
  return found(Key::extendedKey(ExtendedKey::Unmappable), length);
}

std::uint8_t byteAt(std::string_view bytes, std::size_t index) {
  return static_cast<std::uint8_t>(bytes[index]);
}

bool isFinalByte(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}
bool isParameterByte(std::uint8_t b) {
  return b >= 0x30 && b <= 0x3F;
}
bool isIntermediateByte(std::uint8_t b) {
  return b >= 0x20 && b <= 0x2F;
}

Key singleByteKey(std::uint8_t b) {
  switch (b) {
    case 0x00:
      return Key::extendedKey(ExtendedKey::Ctrl2);  // Ctrl-2, Ctrl-@, Ctrl-Space
    case kCtrlC:
      return Key::breakKey();
    case kDel:
      return Key::character(kBackspace);  // the Backspace key of most terminals
    default:
      return Key::character(b);
  }
}

bool isAltKey(std::uint8_t b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '-' ||
         b == '=';
}

// The control bytes that line input enters as characters rather than acting on as keys.
bool isTypedControl(int b) {
  return b == 0x01 || b == 0x04 || b == 0x0F || b == 0x10 || b == 0x11 || b == 0x13 ||
         (b >= 0x16 && b <= 0x1A);
}

// The screen's table read backwards. The glyphs of the other control bytes are left out: typed,
// they would act as the editing keys those bytes are (the heart as Ctrl-C, the note as Enter).
const std::map<std::string_view, std::uint8_t>& cp437FromUtf8() {
  static const std::map<std::string_view, std::uint8_t> table = [] {
    std::map<std::string_view, std::uint8_t> reversed;
    for (int b = 0x01; b <= 0xFF; ++b) {
      if (b >= kDel || isTypedControl(b)) {
        reversed.emplace(kCp437Utf8[b], static_cast<std::uint8_t>(b));
      }
    }
    return reversed;
  }();
  return table;
}

// A broken UTF-8 character is refused like one that code page 437 lacks; the byte that broke
// it off starts the next key.
Result decodeUtf8(std::string_view bytes, bool complete) {
  const std::uint8_t lead = byteAt(bytes, 0);
  const std::size_t length = utf8SequenceLength(lead);
  if (length == 0) return unmappable(1);
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return complete ? unmappable(i) : partial();
    if (!continuesUtf8(lead, i, byteAt(bytes, i))) return unmappable(i);
  }
  const auto& table = cp437FromUtf8();
  const auto entry = table.find(bytes.substr(0, length));
  if (entry == table.end()) return unmappable(length);
  return found(Key::character(entry->second), length);
}

// The Linux console's Esc [ [ and one letter.
Result decodeLinuxFunctionKey(std::string_view bytes, bool complete) {
  if (bytes.size() == 3) return complete ? otherKey(3) : partial();
  return otherKey(isFinalByte(byteAt(bytes, 3)) ? 4 : 3);
}

// Esc [ parameters, intermediates, a final byte: a key the table does not know, swallowed whole.
// A byte that cannot belong to it ends it early and starts the next key.
Result decodeControlSequence(std::string_view bytes, bool complete) {
  if (bytes.size() > 2 && bytes[2] == '[') return decodeLinuxFunctionKey(bytes, complete);
  std::size_t i = 2;
  for (; i < bytes.size() && i < kLongest; ++i) {
    const std::uint8_t b = byteAt(bytes, i);
    if (isFinalByte(b)) return otherKey(i + 1);
    if (!isParameterByte(b) && !isIntermediateByte(b)) return otherKey(i);
  }
  return complete || i == kLongest ? otherKey(i) : partial();
}

// Esc O, optional parameters, a final byte. Esc O followed by anything else is Alt-O.
Result decodeSingleShift(std::string_view bytes, bool complete) {
  std::size_t i = 2;
  while (i < bytes.size() && i < kLongest && isParameterByte(byteAt(bytes, i))) ++i;
  const bool alone = i == 2;
  if (i == kLongest) return otherKey(i);
  if (i < bytes.size()) {
    if (isFinalByte(byteAt(bytes, i))) return otherKey(i + 1);
  } else if (!complete) {
    return partial();
  }
  return alone ? found(Key::extendedKey(ExtendedKey::AltKey), 2) : otherKey(i);
}

}  // namespace

Result KeyDecoder::decode(std::string_view bytes, bool complete) const {
  const std::uint8_t first = byteAt(bytes, 0);
  if (first == kEsc) return decodeEscape(bytes, complete);
  if (first < 0x80) return found(singleByteKey(first), 1);
  return decodeUtf8(bytes, complete);
}

Result KeyDecoder::decodeEscape(std::string_view bytes, bool complete) const {
  const KeySequences::Lookup lookup = sequences_.match(bytes, complete);
  if (lookup.match == KeySequences::Match::Partial) return partial();
  if (lookup.match == KeySequences::Match::Found) return found(lookup.key, lookup.length);
  if (bytes.size() == 1) return complete ? found(Key::character(kEsc), 1) : partial();
  switch (bytes[1]) {
    case '[':
      return decodeControlSequence(bytes, complete);
    case 'O':
      return decodeSingleShift(bytes, complete);
    default:
      return decodeAlt(bytes, complete);
  }
}

// Alt held down makes the terminal send Esc before the key.
Result KeyDecoder::decodeAlt(std::string_view bytes, bool complete) {
  const std::uint8_t second = byteAt(bytes, 1);
  if (second == kEsc) return found(Key::character(kEsc), 1);  // Esc pressed twice
  if (second == kCtrlC) return found(Key::breakKey(), 2);     // a break is never swallowed
  if (second < 0x80) {
    return found(Key::extendedKey(isAltKey(second) ? ExtendedKey::AltKey : ExtendedKey::Other), 2);
  }
  const Result character = decodeUtf8(bytes.substr(1), complete);
  if (character.outcome == Outcome::Partial) return character;
  return otherKey(character.length + 1);
}

}  // namespace leafturn::host
