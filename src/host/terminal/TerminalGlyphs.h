#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace leafturn::host {

class TerminalCapabilities;

// How one code page 437 byte is sent to the terminal.
struct TerminalGlyph {
  std::string text;
  bool alternate = false;  // in the terminal's line-drawing set (between smacs and rmacs)
  bool operator==(const TerminalGlyph&) const = default;
};

// The terminal form of all 256 glyphs, chosen once at start-up.
class TerminalGlyphs {
 public:
  // UTF-8 in a UTF-8 locale, else the fallbacks.
  static TerminalGlyphs forLocale(const TerminalCapabilities& capabilities);
  static TerminalGlyphs utf8();
  // The terminal's line-drawing set where it has the glyph, else an ASCII look-alike.
  static TerminalGlyphs fallback(const TerminalCapabilities& capabilities);

  const TerminalGlyph& operator[](std::uint8_t byte) const { return glyphs_[byte]; }
  bool sameLook(std::uint8_t a, std::uint8_t b) const { return a == b || glyphs_[a] == glyphs_[b]; }

 private:
  std::array<TerminalGlyph, 256> glyphs_;
};

}  // namespace leafturn::host
