#include "textio/CrLfLineEnds.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace leafturn {

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
// A block whose LFs are looked for, and the room a line that ends in it needs after it.
constexpr std::size_t kBlock = 64;
constexpr std::ptrdiff_t kBlockRoom = kBlock + kCrLfCopyRoom;

// Writes the line end at `out`, CR LF, or only its LF after the CR that stands there; returns
// the place after it.
char* putLineEnd(bool afterCarriageReturn, char* out) {
  if (!afterCarriageReturn) *out++ = kCarriageReturn;
  *out++ = kLineFeed;
  return out;
}

// Byte by byte, from `line`, the start of a line, to `end`.
char* copyByByte(std::string_view lines, const char* line, char* out) {
  const char* const end = lines.data() + lines.size();
  for (; line != end; ++line) {
    if (*line == kLineFeed) {
      out = putLineEnd(line != lines.data() && line[-1] == kCarriageReturn, out);
    } else {
      *out++ = *line;
    }
  }
  return out;
}

#if defined(__SSE2__)
// The copies below find the LFs a block at a time, apart from where the lines begin, so that
// finding one does not wait for the line before; each line is then stored as kCrLfCopyRoom bytes
// and the output moved on only past it, so that the next line's store writes over the rest.
// (Each spells the loop out: a function of another target would not be inlined into a loop
// shared by both.)

// The LFs of the 64 bytes at `from`, one bit each.
std::uint64_t lineFeedsIn64(const char* from) {
  const __m128i lineFeeds = _mm_set1_epi8(kLineFeed);
  std::uint64_t found = 0;
  for (std::size_t block = 0; block < 4; ++block) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * block));
    const auto marks =
        static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeeds)));
    found |= std::uint64_t{marks} << (16 * block);
  }
  return found;
}

void copy80(const char* from, char* out) {
  for (std::size_t block = 0; block < 5; ++block) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * block),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * block)));
  }
}

char* copySse2(std::string_view lines, char* out) {
  const char* line = lines.data();
  const char* const end = line + lines.size();
  for (const char* block = line; end - block >= kBlockRoom; block += kBlock) {
    for (std::uint64_t found = lineFeedsIn64(block); found != 0; found &= found - 1) {
      const char* lineFeed = block + std::countr_zero(found);
      copy80(line, out);
      out =
          putLineEnd(lineFeed != line && lineFeed[-1] == kCarriageReturn, out + (lineFeed - line));
      line = lineFeed + 1;
    }
  }
  return copyByByte(lines, line, out);
}

[[gnu::target("avx2")]] std::uint64_t lineFeedsIn64Avx2(const char* from) {
  const __m256i lineFeeds = _mm256_set1_epi8(kLineFeed);
  const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(
      _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)), lineFeeds)));
  const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32)), lineFeeds)));
  return low | std::uint64_t{high} << 32;
}

[[gnu::target("avx2")]] void copy80Avx2(const char* from, char* out) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32),
                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 64),
                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 64)));
}

[[gnu::target("avx2")]] char* copyAvx2(std::string_view lines, char* out) {
  const char* line = lines.data();
  const char* const end = line + lines.size();
  for (const char* block = line; end - block >= kBlockRoom; block += kBlock) {
    for (std::uint64_t found = lineFeedsIn64Avx2(block); found != 0; found &= found - 1) {
      const char* lineFeed = block + std::countr_zero(found);
      copy80Avx2(line, out);
      out =
          putLineEnd(lineFeed != line && lineFeed[-1] == kCarriageReturn, out + (lineFeed - line));
      line = lineFeed + 1;
    }
  }
  return copyByByte(lines, line, out);
}
#endif

}  // namespace

char* copyEndingInCrLf(std::string_view lines, char* out, VectorWidth width) {
  switch (width) {
#if defined(__SSE2__)
    case VectorWidth::Avx512Bw:  // AVX-512 adds nothing to 64 bytes' compare and an 80-byte store
    case VectorWidth::Avx2:
      return copyAvx2(lines, out);
    case VectorWidth::Sse2:
      return copySse2(lines, out);
#endif
    default:  // the plain loop, and every width off x86
      return copyByByte(lines, lines.data(), out);
  }
}

}  // namespace leafturn
