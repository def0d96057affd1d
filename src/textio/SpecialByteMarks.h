#pragma once

#include <cstddef>
#include <cstdint>

#include "textio/ProcessorVectors.h"

namespace leafturn {

// The bytes of a load are marked, one bit per byte in words of 64, a few KiB ahead of the reading;
// a line is then found in its word or two with no search of its own. One kind of mark serves
// every walk through a load: the control bytes (below 32). They hold the bytes that split lines
// (NUL, LF, CR, and 0x1A on a disk file), which a walk for lines stops at, and they tell the
// lines that hold nothing but printable bytes; a walk for lines passes the other control bytes
// by, which a text file seldom holds, so each byte is marked once for both walks.
constexpr std::size_t kMarkBits = 64;

constexpr std::size_t markWordsOf(std::size_t bytes) {
  return (bytes + kMarkBits - 1) / kMarkBits;
}

// Marks the `size` bytes into markWordsOf(size) words of `bits`, with the vectors of `width`,
// which the processor runs (off x86 always by the plain loop).
void markControlBytes(const std::uint8_t* bytes, std::size_t size, std::uint64_t* bits,
                      VectorWidth width = widestVectorWidth());

}  // namespace leafturn
