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
constexpr std::uint8_t kLastControl = 31;

// The bytes a line run stops at: NUL, LF, CR, and 0x1A on a disk file.
bool isSpecial(std::uint8_t byte, bool device) {
  return byte == kNul || byte == kLineFeed || byte == kCarriageReturn ||
         (byte == kEndOfText && !device);
}

bool isControl(std::uint8_t byte, bool /*device*/) {
  return byte <= kLastControl;
}

// The marks of up to a word's bytes, one by one.
template <bool (*kMarked)(std::uint8_t, bool)>
std::uint64_t marksByByte(const std::uint8_t* bytes, std::size_t count, bool device) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < count; ++i) bits |= std::uint64_t{kMarked(bytes[i], device)} << i;
  return bits;
}

// Marks the bytes after the whole words, fewer than a word's, one by one.
template <bool (*kMarked)(std::uint8_t, bool)>
void markTail(const std::uint8_t* bytes, std::size_t size, bool device, std::uint64_t* bits) {
  const std::size_t whole = size / kMarkBits * kMarkBits;
  if (whole < size) {
    bits[whole / kMarkBits] = marksByByte<kMarked>(bytes + whole, size - whole, device);
  }
}

// Marks whole words by `word`, which marks 64 bytes, and the bytes left one by one. (The AVX2
// markings spell the loop out: a function of another target would not be inlined here.)
template <bool (*kMarked)(std::uint8_t, bool), typename Word>
void markWords(const std::uint8_t* bytes, std::size_t size, bool device, std::uint64_t* bits,
               Word word) {
  for (std::size_t at = 0; at + kMarkBits <= size; at += kMarkBits) {
    bits[at / kMarkBits] = word(bytes + at);
  }
  markTail<kMarked>(bytes, size, device, bits);
}

template <bool (*kMarked)(std::uint8_t, bool)>
void markByByte(const std::uint8_t* bytes, std::size_t size, bool device, std::uint64_t* bits) {
  markWords<kMarked>(bytes, size, device, bits, [device](const std::uint8_t* at) {
    return marksByByte<kMarked>(at, kMarkBits, device);
  });
}

#if defined(__SSE2__)
// The NULs, LFs, CRs and 0x1As of sixteen bytes, one bit each.
std::uint64_t diskSpecialsIn16(const std::uint8_t* bytes) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i found =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_setzero_si128()),
                                _mm_cmpeq_epi8(block, _mm_set1_epi8(kLineFeed))),
                   _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(kCarriageReturn)),
                                _mm_cmpeq_epi8(block, _mm_set1_epi8(kEndOfText))));
  return static_cast<std::uint16_t>(_mm_movemask_epi8(found));
}

std::uint64_t controlsIn16(const std::uint8_t* bytes) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i found = _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(kLastControl)), block);
  return static_cast<std::uint16_t>(_mm_movemask_epi8(found));
}

template <std::uint64_t (*kIn16)(const std::uint8_t*)>
std::uint64_t wordBy16(const std::uint8_t* bytes) {
  return kIn16(bytes) | kIn16(bytes + 16) << 16 | kIn16(bytes + 32) << 32 | kIn16(bytes + 48) << 48;
}

void markSpecialsSse2(const std::uint8_t* bytes, std::size_t size, bool device,
                      std::uint64_t* bits) {
  if (device) return markByByte<isSpecial>(bytes, size, device, bits);
  markWords<isSpecial>(bytes, size, device, bits, wordBy16<diskSpecialsIn16>);
}

void markControlsSse2(const std::uint8_t* bytes, std::size_t size, bool device,
                      std::uint64_t* bits) {
  markWords<isControl>(bytes, size, device, bits, wordBy16<controlsIn16>);
}

// The same for thirty-two bytes: each byte below 0x80 is compared with the one of NUL, LF and
// CR that shares its low four bits, any other byte with a value it cannot have; then 0x1A,
// whose low bits are LF's.
[[gnu::target("avx2")]] std::uint64_t diskSpecialsIn32(const std::uint8_t* bytes) {
  const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
  constexpr char kNone = char(0xFF);
  const __m256i table = _mm256_setr_epi8(
      0, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kLineFeed, kNone, kNone,
      kCarriageReturn, kNone, kNone, 0, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
      kNone, kLineFeed, kNone, kNone, kCarriageReturn, kNone, kNone);
  const __m256i found = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, block), block),
                                        _mm256_cmpeq_epi8(block, _mm256_set1_epi8(kEndOfText)));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(found));
}

[[gnu::target("avx2")]] std::uint64_t controlsIn32(const std::uint8_t* bytes) {
  const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
  const __m256i found =
      _mm256_cmpeq_epi8(_mm256_min_epu8(block, _mm256_set1_epi8(kLastControl)), block);
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(found));
}

[[gnu::target("avx2")]] void markSpecialsAvx2(const std::uint8_t* bytes, std::size_t size,
                                              bool device, std::uint64_t* bits) {
  if (device) return markByByte<isSpecial>(bytes, size, device, bits);
  for (std::size_t at = 0; at + kMarkBits <= size; at += kMarkBits) {
    bits[at / kMarkBits] = diskSpecialsIn32(bytes + at) | diskSpecialsIn32(bytes + at + 32) << 32;
  }
  markTail<isSpecial>(bytes, size, device, bits);
}

[[gnu::target("avx2")]] void markControlsAvx2(const std::uint8_t* bytes, std::size_t size,
                                              bool device, std::uint64_t* bits) {
  for (std::size_t at = 0; at + kMarkBits <= size; at += kMarkBits) {
    bits[at / kMarkBits] = controlsIn32(bytes + at) | controlsIn32(bytes + at + 32) << 32;
  }
  markTail<isControl>(bytes, size, device, bits);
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

bool runsAvx2() {
  static const bool avx2 = processorRunsAvx2();
  return avx2;
}

ByteMarking specialMarking() {
  return runsAvx2() ? markSpecialsAvx2 : markSpecialsSse2;
}

ByteMarking controlMarking() {
  return runsAvx2() ? markControlsAvx2 : markControlsSse2;
}
#else
ByteMarking specialMarking() {
  return markByByte<isSpecial>;
}

ByteMarking controlMarking() {
  return markByByte<isControl>;
}
#endif

}  // namespace

void markSpecialBytes(const std::uint8_t* bytes, std::size_t size, bool device,
                      std::uint64_t* bits) {
  specialMarking()(bytes, size, device, bits);
}

void markControlBytes(const std::uint8_t* bytes, std::size_t size, bool device,
                      std::uint64_t* bits) {
  controlMarking()(bytes, size, device, bits);
}

}  // namespace leafturn
