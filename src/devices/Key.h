#pragma once

#include <cstdint>

namespace leafturn {

// Keys that have no character code.
enum class ExtendedKey : std::uint8_t {
  Home,
  End,
  Left,
  Right,
  Up,
  Down,
  PageUp,
  PageDown,
  Insert,
  Delete,
  CtrlLeft,
  CtrlRight,
  CtrlHome,
  CtrlEnd,
  CtrlPageUp,
  CtrlPageDown,
  ShiftTab,
  Ctrl2,
  AltKey,            // Alt with a letter, a digit, "-" or "="
  FunctionKey,       // F1 to F12
  ModifiedFunction,  // Shift, Ctrl or Alt with F1 to F12
  Other,             // every other extended key, or a sequence the decoder does not know
  Unmappable,        // a typed character that code page 437 lacks: refused with a beep
};

// One key press as line input sees it.
struct Key {
  enum class Kind : std::uint8_t {
    Character,   // `code` holds 0x01 to 0xFF; Enter is 0x0D, Backspace 0x08
    Extended,    // `extended` says which
    Break,       // the break key, or an interrupt while a key is awaited
    EndOfInput,  // a redirected standard input is exhausted
  };

  Kind kind = Kind::Character;
  std::uint8_t code = 0;
  ExtendedKey extended = ExtendedKey::Other;

  static Key character(std::uint8_t c) { return {Kind::Character, c, ExtendedKey::Other}; }
  static Key extendedKey(ExtendedKey k) { return {Kind::Extended, 0, k}; }
  static Key breakKey() { return {Kind::Break, 0, ExtendedKey::Other}; }
  static Key endOfInput() { return {Kind::EndOfInput, 0, ExtendedKey::Other}; }
  bool operator==(const Key&) const = default;
};

}  // namespace leafturn
