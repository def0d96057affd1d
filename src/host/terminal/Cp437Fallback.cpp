#include "host/terminal/Cp437Fallback.h"

#include <string_view>

namespace leafturn::host {

namespace {

constexpr std::string_view kAsciiRows =
    " oovo++*#o#mfdd*><|!PS_|^v><L-^v"   // 00
    " !\"#$%&'()*+,-./0123456789:;<=>?"  // 20
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"  // 40
    "`abcdefghijklmnopqrstuvwxyz{|}~^"   // 60
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"   // 80
    "aiounNao?--//!<>###|++++++|+++++"   // A0
    "++++-++++++++=+++++++++++++#####"   // C0
    "aBGpSsutFOOd8fen=+><()/~o..vn2# ";  // E0
static_assert(kAsciiRows.size() == 256);

constexpr std::array<char, 256> asciiTable() {
  std::array<char, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = kAsciiRows[i];
  return table;
}

struct LineDrawingGroup {
  char vt100;
  std::string_view bytes;
};

// Each VT100 line-drawing character and the code page 437 bytes it stands for.
constexpr LineDrawingGroup kGroups[] = {
    {'q', "\xC4\xCD"},          // horizontal rules
    {'x', "\xB3\xBA"},          // vertical bars
    {'l', "\xDA\xC9\xD5\xD6"},  // top left corners
    {'k', "\xBF\xBB\xB8\xB7"},  // top right corners
    {'m', "\xC0\xC8\xD4\xD3"},  // bottom left corners
    {'j', "\xD9\xBC\xBE\xBD"},  // bottom right corners
    {'t', "\xC3\xCC\xC6\xC7"},  // tees pointing right
    {'u', "\xB4\xB9\xB5\xB6"},  // tees pointing left
    {'w', "\xC2\xCB\xD1\xD2"},  // tees pointing down
    {'v', "\xC1\xCA\xCF\xD0"},  // tees pointing up
    {'n', "\xC5\xCE\xD8\xD7"},  // crossings
    {'a', "\xB0\xB1\xB2"},      // shades
    {'0', "\xDB"},              // full block
    {'f', "\xF8"},              // degree
    {'g', "\xF1"},              // plus or minus
    {'~', "\x07\xF9\xFA"},      // bullets
    {'y', "\xF3"},              // less or equal
    {'z', "\xF2"},              // greater or equal
    {'{', "\xE3"},              // pi
    {'}', "\x9C"},              // pound sign
    {'`', "\x04"},              // diamond
};

constexpr std::array<char, 256> lineDrawingTable() {
  std::array<char, 256> table{};
  for (const LineDrawingGroup& group : kGroups) {
    for (char byte : group.bytes) table[static_cast<unsigned char>(byte)] = group.vt100;
  }
  return table;
}

}  // namespace

const std::array<char, 256> kCp437Ascii = asciiTable();
const std::array<char, 256> kCp437LineDrawing = lineDrawingTable();

}  // namespace leafturn::host
