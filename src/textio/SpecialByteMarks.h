#pragma once

#include <cstddef>
#include <cstdint>

namespace leafturn {

// The special bytes of a load are marked once, one bit per byte in words of 64, when the load
// arrives; a line is then found in its word or two with no search of its own. Special are NUL,
// LF, CR, and 0x1A on a disk file (a device's data never ends by a byte). Beside them the
// control bytes (below 32) are marked, which tell the lines that hold nothing but printable
// bytes.
constexpr std::size_t kMarkBits = 64;

constexpr std::size_t markWordsOf(std::size_t bytes) {
  return (bytes + kMarkBits - 1) / kMarkBits;
}

struct ByteMarks {
  std::uint64_t* specials;
  std::uint64_t* controls;
};

// Marks the `size` bytes into markWordsOf(size) words of each, by the widest way the processor
// runs.
void markSpecialBytes(const std::uint8_t* bytes, std::size_t size, bool device, ByteMarks marks);

}  // namespace leafturn
