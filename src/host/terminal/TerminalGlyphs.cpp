/*
 * Fills the table that maps each code page 437 byte to what the terminal is sent, as UTF-8 text or
 * as single bytes from the line-drawing set or ASCII, depending on the locale.
 */
#include "host/terminal/TerminalGlyphs.h"

#include <langinfo.h>

#include <clocale>
#include <string_view>

#include "charset/Cp437.h"
#include "host/terminal/Cp437Fallback.h"
#include "host/terminal/TerminalCapabilities.h"

namespace leafturn::host {

namespace {

bool utf8Locale() {
  // Only the character type is taken from the environment; numbers keep the C locale.
  std::setlocale(LC_CTYPE, "");
  // nl_langinfo answers for the current LC_CTYPE, so setlocale must come first. A codeset spelled
  // in another way gets the fallbacks.
  const std::string_view codeset = nl_langinfo(CODESET);
  return codeset == "UTF-8" || codeset == "utf8";
}

}  // namespace

TerminalGlyphs TerminalGlyphs::forLocale(const TerminalCapabilities& capabilities) {
  return utf8Locale() ? utf8() : fallback(capabilities);
}

TerminalGlyphs TerminalGlyphs::utf8() {
  TerminalGlyphs glyphs;
  for (int byte = 0; byte < 256; ++byte) glyphs.glyphs_[byte].text = kCp437Utf8[byte];
  return glyphs;
}

TerminalGlyphs TerminalGlyphs::fallback(const TerminalCapabilities& capabilities) {
  TerminalGlyphs glyphs;
  for (int byte = 0; byte < 256; ++byte) {
    TerminalGlyph& glyph = glyphs.glyphs_[byte];
    const char vt100 = kCp437LineDrawing[byte];
    // A zero in the table, or from lineDrawing(), leads to the ASCII byte in the normal set.
    const char drawn = vt100 == 0 ? '\0' : capabilities.lineDrawing(vt100);
    glyph.alternate = drawn != 0;
    glyph.text = std::string(1, drawn != 0 ? drawn : kCp437Ascii[byte]);
  }
  return glyphs;
}

}  // namespace leafturn::host
