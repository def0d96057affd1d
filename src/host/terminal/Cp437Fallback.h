#pragma once

#include <array>
#include <cstdint>

namespace leafturn::host {

// Glyphs for a terminal that cannot show UTF-8. Both tables are indexed by the code page 437 byte.

// A printable ASCII character that looks like the glyph: accents dropped, boxes drawn with
// + - | and =, shades and blocks as #.
extern const std::array<char, 256> kCp437Ascii;

// The VT100 line-drawing character (terminfo acsc) that stands for the glyph, or 0: double lines
// become single ones, as the VT100 set has no others.
extern const std::array<char, 256> kCp437LineDrawing;

}  // namespace leafturn::host
