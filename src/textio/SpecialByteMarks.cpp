#include "textio/SpecialByteMarks.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace leafturn {

namespace {

constexpr std::uint8_t kLastControl = 31;

bool isControl(std::uint8_t byte) {
  return byte <= kLastControl;
}

// The marks of up to a word's bytes, one by one.
std::uint64_t marksByByte(const std::uint8_t* bytes, std::size_t count) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < count; ++i) bits |= std::uint64_t{isControl(bytes[i])} << i;
  return bits;
}

// Marks the bytes after the whole words, fewer than a word's, one by one.
void markTail(const std::uint8_t* bytes, std::size_t size, std::uint64_t* bits) {
  const std::size_t whole = size / kMarkBits * kMarkBits;
  if (whole < size) bits[whole / kMarkBits] = marksByByte(bytes + whole, size - whole);
}

// Marks whole words by `word`, which marks 64 bytes, and the bytes left one by one. (The AVX2
// marking spells the loop out: a function of another target would not be inlined here.)
template <typename Word>
void markWords(const std::uint8_t* bytes, std::size_t size, std::uint64_t* bits, Word word) {
  for (std::size_t at = 0; at + kMarkBits <= size; at += kMarkBits) {
    bits[at / kMarkBits] = word(bytes + at);
  }
  markTail(bytes, size, bits);
}

void markByByte(const std::uint8_t* bytes, std::size_t size, std::uint64_t* bits) {
  markWords(bytes, size, bits, [](const std::uint8_t* at) { return marksByByte(at, kMarkBits); });
}

#if defined(__SSE2__)
// The control bytes of sixteen bytes, one bit each: those that the minimum with 31 leaves as
// they are.
std::uint64_t controlsIn16(const std::uint8_t* bytes) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i found = _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(kLastControl)), block);
  return static_cast<std::uint16_t>(_mm_movemask_epi8(found));
}

std::uint64_t wordBy16(const std::uint8_t* bytes) {
  return controlsIn16(bytes) | controlsIn16(bytes + 16) << 16 | controlsIn16(bytes + 32) << 32 |
         controlsIn16(bytes + 48) << 48;
}

void markControlsSse2(const std::uint8_t* bytes, std::size_t size, std::uint64_t* bits) {
  markWords(bytes, size, bits, wordBy16);
}

// The same for thirty-two bytes.
[[gnu::target("avx2")]] std::uint64_t controlsIn32(const std::uint8_t* bytes) {
  const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
  const __m256i found =
      _mm256_cmpeq_epi8(_mm256_min_epu8(block, _mm256_set1_epi8(kLastControl)), block);
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(found));
}

[[gnu::target("avx2")]] void markControlsAvx2(const std::uint8_t* bytes, std::size_t size,
                                              std::uint64_t* bits) {
  for (std::size_t at = 0; at + kMarkBits <= size; at += kMarkBits) {
    bits[at / kMarkBits] = controlsIn32(bytes + at) | controlsIn32(bytes + at + 32) << 32;
  }
  markTail(bytes, size, bits);
}

// The same for sixty-four bytes, whose compare gives the word of marks itself.
[[gnu::target("avx512bw")]] void markControlsAvx512(const std::uint8_t* bytes, std::size_t size,
                                                    std::uint64_t* bits) {
  for (std::size_t at = 0; at + kMarkBits <= size; at += kMarkBits) {
    bits[at / kMarkBits] =
        _mm512_cmple_epu8_mask(_mm512_loadu_si512(bytes + at), _mm512_set1_epi8(kLastControl));
  }
  markTail(bytes, size, bits);
}
#endif

}  // namespace

void markControlBytes(const std::uint8_t* bytes, std::size_t size, std::uint64_t* bits,
                      VectorWidth width) {
  switch (width) {
#if defined(__SSE2__)
    case VectorWidth::Avx512Bw:
      return markControlsAvx512(bytes, size, bits);
    case VectorWidth::Avx2:
      return markControlsAvx2(bytes, size, bits);
    case VectorWidth::Sse2:
      return markControlsSse2(bytes, size, bits);
#endif
    default:  // the plain loop, and every width off x86
      return markByByte(bytes, size, bits);
  }
}

}  // namespace leafturn
