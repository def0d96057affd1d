#pragma once

#include <cstddef>
#include <cstdint>

namespace leafturn {

// The bytes of a load are marked, one bit per byte in words of 64, a few KiB ahead of the reading;
// a line is then found in its word or two with no search of its own. Two kinds: the special
// bytes, NUL, LF, CR, and 0x1A on a disk file (a device's data never ends by a byte), which
// split lines; and the control bytes (below 32), which tell the lines that hold nothing but
// printable bytes, marked only where such lines are looked for.
constexpr std::size_t kMarkBits = 64;

constexpr std::size_t markWordsOf(std::size_t bytes) {
  return (bytes + kMarkBits - 1) / kMarkBits;
}

using ByteMarking = void (*)(const std::uint8_t* bytes, std::size_t size, bool device,
                             std::uint64_t* bits);

// Each marks the `size` bytes into markWordsOf(size) words of `bits`, by the widest way the
// processor runs.
void markSpecialBytes(const std::uint8_t* bytes, std::size_t size, bool device,
                      std::uint64_t* bits);
void markControlBytes(const std::uint8_t* bytes, std::size_t size, bool device,
                      std::uint64_t* bits);

}  // namespace leafturn
