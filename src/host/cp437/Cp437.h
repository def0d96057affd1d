#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace leafturn::host {

// The glyph of every code page 437 byte, as UTF-8. The control range shows its glyphs too
// (0x01 is a smiling face), so no byte of the screen ever reaches the terminal as a control.
extern const std::array<std::string_view, 256> kCp437Utf8;

}  // namespace leafturn::host
