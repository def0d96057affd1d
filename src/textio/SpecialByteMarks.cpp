#include "textio/SpecialByteMarks.h"

#if defined(__SSE2__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace leafturn {

namespace {

constexpr std::uint8_t kNul = 0x00;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kEndOfText = 0x1A;

// The bytes a line run stops at: NUL, LF, CR, and 0x1A on a disk file.
bool isSpecial(std::uint8_t byte, bool device) {
  return byte == kNul || byte == kLineFeed || byte == kCarriageReturn ||
         (byte == kEndOfText && !device);
}

std::uint64_t specialsByByte(const std::uint8_t* bytes, std::size_t count, bool device) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < count; ++i) bits |= std::uint64_t{isSpecial(bytes[i], device)} << i;
  return bits;
}

// Marks the bytes from `whole` on, fewer than a word, in the last word.
void markTail(const std::uint8_t* bytes, std::size_t whole, std::size_t size, bool device,
              std::uint64_t* bits) {
  if (whole < size) bits[whole / kMarkBits] = specialsByByte(bytes + whole, size - whole, device);
}

void markSpecialsByByte(const std::uint8_t* bytes, std::size_t size, bool device,
                        std::uint64_t* bits) {
  const std::size_t whole = size / kMarkBits * kMarkBits;
  for (std::size_t at = 0; at < whole; at += kMarkBits) {
    bits[at / kMarkBits] = specialsByByte(bytes + at, kMarkBits, device);
  }
  markTail(bytes, whole, size, device, bits);
}

using SpecialMarking = void (*)(const std::uint8_t*, std::size_t, bool, std::uint64_t*);

#if defined(__SSE2__)
// The NULs, LFs, CRs and 0x1As of sixteen bytes, one bit each.
std::uint64_t diskSpecialsIn(const std::uint8_t* bytes) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i found =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_setzero_si128()),
                                _mm_cmpeq_epi8(block, _mm_set1_epi8(kLineFeed))),
                   _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(kCarriageReturn)),
                                _mm_cmpeq_epi8(block, _mm_set1_epi8(kEndOfText))));
  return static_cast<std::uint16_t>(_mm_movemask_epi8(found));
}

void markSpecialsSse2(const std::uint8_t* bytes, std::size_t size, bool device,
                      std::uint64_t* bits) {
  if (device) return markSpecialsByByte(bytes, size, device, bits);
  const std::size_t whole = size / kMarkBits * kMarkBits;
  for (std::size_t at = 0; at < whole; at += kMarkBits) {
    bits[at / kMarkBits] = diskSpecialsIn(bytes + at) | diskSpecialsIn(bytes + at + 16) << 16 |
                           diskSpecialsIn(bytes + at + 32) << 32 |
                           diskSpecialsIn(bytes + at + 48) << 48;
  }
  markTail(bytes, whole, size, device, bits);
}

// The same for thirty-two bytes: each byte below 0x80 is compared with the special byte that
// shares its low four bits (0x0A and 0x1A share theirs, so two tables), any other byte with a
// value it cannot have.
[[gnu::target("avx2")]] std::uint64_t diskSpecialsIn32(const std::uint8_t* bytes) {
  const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
  constexpr char kNone = char(0xFF);
  const __m256i first = _mm256_setr_epi8(
      0, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kLineFeed, kNone, kNone,
      kCarriageReturn, kNone, kNone, 0, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
      kNone, kLineFeed, kNone, kNone, kCarriageReturn, kNone, kNone);
  const __m256i second = _mm256_setr_epi8(
      kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kEndOfText, kNone,
      kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
      kNone, kEndOfText, kNone, kNone, kNone, kNone, kNone);
  const __m256i found =
      _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(first, block), block),
                      _mm256_cmpeq_epi8(_mm256_shuffle_epi8(second, block), block));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(found));
}

[[gnu::target("avx2")]] void markSpecialsAvx2(const std::uint8_t* bytes, std::size_t size,
                                              bool device, std::uint64_t* bits) {
  if (device) return markSpecialsByByte(bytes, size, device, bits);
  const std::size_t whole = size / kMarkBits * kMarkBits;
  for (std::size_t at = 0; at < whole; at += kMarkBits) {
    bits[at / kMarkBits] = diskSpecialsIn32(bytes + at) | diskSpecialsIn32(bytes + at + 32) << 32;
  }
  markTail(bytes, whole, size, device, bits);
}

// AVX2 runs where the processor has it and the system saves its registers. Asked of the
// processor itself at the first load: the compiler's own check would run its whole detection at
// every start of the program, reading files or not.
[[gnu::target("xsave")]] bool processorRunsAvx2() {
  unsigned a = 0;
  unsigned b = 0;
  unsigned c = 0;
  unsigned d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0) return false;
  constexpr unsigned kSseAndAvxState = 0x6;
  if ((_xgetbv(0) & kSseAndAvxState) != kSseAndAvxState) return false;
  return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b & bit_AVX2) != 0;
}

// The widest marking the processor runs, chosen once.
SpecialMarking markSpecials() {
  static const SpecialMarking widest = processorRunsAvx2() ? markSpecialsAvx2 : markSpecialsSse2;
  return widest;
}
#else
SpecialMarking markSpecials() {
  return markSpecialsByByte;
}
#endif

}  // namespace

void markSpecialBytes(const std::uint8_t* bytes, std::size_t size, bool device,
                      std::uint64_t* bits) {
  markSpecials()(bytes, size, device, bits);
}

}  // namespace leafturn
