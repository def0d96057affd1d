#include "textio/CrLfLineEnds.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace leafturn {

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
// A block whose LFs are looked for, and the bytes a line is stored as while as many follow it.
constexpr std::ptrdiff_t kBlock = 64;
constexpr std::ptrdiff_t kWholeStore = 80;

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
// finding one does not wait for the line before. Each line is stored as kWholeStore bytes and the
// output moved on only past it, so that the next line's store writes over the rest; near the end
// of the lines, where fewer bytes follow a line's start, it is copied as long as it is, and the
// last block, shorter, is the block that ends with the lines, its marks moved down to the bytes
// not yet looked at. (Each spells its loops out: a function of another target would not be
// inlined into a loop shared by both.)

// The line end after the line from `line`, its LF at `lineFeed` in `lines`, copied to `out` but
// for the LF: CR LF, or the LF alone after the line's own CR. Stored without a branch on which:
// the CR, then the LF after it or over it. Gives the place after it.
char* endLine(std::string_view lines, const char* line, const char* lineFeed, char* out) {
  const bool afterCarriageReturn = lineFeed != lines.data() && lineFeed[-1] == kCarriageReturn;
  char* end = out + (lineFeed - line);
  end[0] = kCarriageReturn;
  end += afterCarriageReturn ? 0 : 1;
  end[0] = kLineFeed;
  return end + 1;
}

// The line from `line` to `lineFeed`, near the end of the lines, copied as long as it is.
char* copyNearTheEnd(std::string_view lines, const char* line, const char* lineFeed, char* out) {
  std::memcpy(out, line, static_cast<std::size_t>(lineFeed - line));
  return endLine(lines, line, lineFeed, out);
}

// What follows the last LF, a line cut short.
char* copyRest(const char* line, const char* end, char* out) {
  std::memcpy(out, line, static_cast<std::size_t>(end - line));
  return out + (end - line);
}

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

// The LFs from `block` to `end`, fewer than a block away or more (the lines hold a block at
// least).
std::uint64_t lineFeedsBefore(const char* block, const char* end) {
  if (end - block >= kBlock) return lineFeedsIn64(block);
  return lineFeedsIn64(end - kBlock) >> (kBlock - (end - block));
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
  if (end - line < kBlock) return copyByByte(lines, line, out);
  const char* block = line;
  for (; end - block >= kBlock + kWholeStore; block += kBlock) {
    for (std::uint64_t found = lineFeedsIn64(block); found != 0; found &= found - 1) {
      const char* lineFeed = block + std::countr_zero(found);
      copy80(line, out);
      out = endLine(lines, line, lineFeed, out);
      line = lineFeed + 1;
    }
  }
  for (; block < end; block += kBlock) {
    for (std::uint64_t found = lineFeedsBefore(block, end); found != 0; found &= found - 1) {
      const char* lineFeed = block + std::countr_zero(found);
      out = copyNearTheEnd(lines, line, lineFeed, out);
      line = lineFeed + 1;
    }
  }
  return copyRest(line, end, out);
}

[[gnu::target("avx2")]] std::uint64_t lineFeedsIn64Avx2(const char* from) {
  const __m256i lineFeeds = _mm256_set1_epi8(kLineFeed);
  const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(
      _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)), lineFeeds)));
  const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32)), lineFeeds)));
  return low | std::uint64_t{high} << 32;
}

[[gnu::target("avx2")]] std::uint64_t lineFeedsBeforeAvx2(const char* block, const char* end) {
  if (end - block >= kBlock) return lineFeedsIn64Avx2(block);
  return lineFeedsIn64Avx2(end - kBlock) >> (kBlock - (end - block));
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
  if (end - line < kBlock) return copyByByte(lines, line, out);
  const char* block = line;
  for (; end - block >= kBlock + kWholeStore; block += kBlock) {
    for (std::uint64_t found = lineFeedsIn64Avx2(block); found != 0; found &= found - 1) {
      const char* lineFeed = block + std::countr_zero(found);
      copy80Avx2(line, out);
      out = endLine(lines, line, lineFeed, out);
      line = lineFeed + 1;
    }
  }
  for (; block < end; block += kBlock) {
    for (std::uint64_t found = lineFeedsBeforeAvx2(block, end); found != 0; found &= found - 1) {
      const char* lineFeed = block + std::countr_zero(found);
      out = copyNearTheEnd(lines, line, lineFeed, out);
      line = lineFeed + 1;
    }
  }
  return copyRest(line, end, out);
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
