#pragma once

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace leafturn::testing {

// The glyphs of code page 437's control range as the code page shows them, written out here
// rather than taken from the program's table; byte 0 shows as a blank.
inline constexpr const char* kCp437ControlGlyphs[32] = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};

// The upper half as the C library's iconv converts CP437: a source apart from the program.
// Empty when iconv has no CP437 or does not convert the byte.
inline std::string cp437ByIconv(std::uint8_t byte) {
  const iconv_t converter = iconv_open("UTF-8", "CP437");
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};
  char in = static_cast<char>(byte);
  char out[8] = {};
  char* inPointer = &in;
  char* outPointer = out;
  std::size_t inLeft = 1;
  std::size_t outLeft = sizeof out;
  const std::size_t converted = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
  iconv_close(converter);
  if (converted == static_cast<std::size_t>(-1) || inLeft != 0) return {};
  return {out, sizeof out - outLeft};
}

// The UTF-8 of the glyph a byte shows as on the screen: the control glyphs, ASCII as itself, the
// house for 0x7F, and iconv's CP437 above.
inline std::string cp437Glyph(std::uint8_t byte) {
  if (byte < 0x20) return kCp437ControlGlyphs[byte];
  if (byte == 0x7F) return "⌂";
  if (byte < 0x80) return std::string(1, static_cast<char>(byte));
  return cp437ByIconv(byte);
}

}  // namespace leafturn::testing
