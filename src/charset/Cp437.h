#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace leafturn {

// The glyph of every code page 437 byte, as UTF-8. The control range shows its glyphs too
// (0x01 is a smiling face), so no byte of the screen ever reaches the terminal as a control.
extern const std::array<std::string_view, 256> kCp437Utf8;

// Appends `text` to `out` as UTF-8 for a reader of text rather than a screen: bytes below 128 as
// they are (a line end stays a line end), every other byte as its code page 437 character.
void appendCp437Text(std::string_view text, std::string& out);

}  // namespace leafturn
