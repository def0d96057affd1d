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

// Marks `count` bytes, at most a word's, into word `word` of both.
void markWordByByte(const std::uint8_t* bytes, std::size_t count, bool device, ByteMarks marks,
                    std::size_t word) {
  std::uint64_t specials = 0;
  std::uint64_t controls = 0;
  for (std::size_t i = 0; i < count; ++i) {
    specials |= std::uint64_t{isSpecial(bytes[i], device)} << i;
    controls |= std::uint64_t{bytes[i] <= kLastControl} << i;
  }
  marks.specials[word] = specials;
  marks.controls[word] = controls;
}

// Marks the bytes from `whole` on, fewer than a word, in the last word.
void markTail(const std::uint8_t* bytes, std::size_t whole, std::size_t size, bool device,
              ByteMarks marks) {
  if (whole < size) markWordByByte(bytes + whole, size - whole, device, marks, whole / kMarkBits);
}

void markByByte(const std::uint8_t* bytes, std::size_t size, bool device, ByteMarks marks) {
  const std::size_t whole = size / kMarkBits * kMarkBits;
  for (std::size_t at = 0; at < whole; at += kMarkBits) {
    markWordByByte(bytes + at, kMarkBits, device, marks, at / kMarkBits);
  }
  markTail(bytes, whole, size, device, marks);
}

using Marking = void (*)(const std::uint8_t*, std::size_t, bool, ByteMarks);

#if defined(__SSE2__)
struct BlockMarks {
  std::uint64_t specials;
  std::uint64_t controls;
};

// The NULs, LFs, CRs and 0x1As of sixteen bytes, and their control bytes, one bit each.
BlockMarks diskMarksIn16(const std::uint8_t* bytes) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i specials =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_setzero_si128()),
                                _mm_cmpeq_epi8(block, _mm_set1_epi8(kLineFeed))),
                   _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(kCarriageReturn)),
                                _mm_cmpeq_epi8(block, _mm_set1_epi8(kEndOfText))));
  const __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(kLastControl)), block);
  return {static_cast<std::uint16_t>(_mm_movemask_epi8(specials)),
          static_cast<std::uint16_t>(_mm_movemask_epi8(controls))};
}

void markSse2(const std::uint8_t* bytes, std::size_t size, bool device, ByteMarks marks) {
  if (device) return markByByte(bytes, size, device, marks);
  const std::size_t whole = size / kMarkBits * kMarkBits;
  for (std::size_t at = 0; at < whole; at += kMarkBits) {
    BlockMarks word{0, 0};
    for (unsigned part = 0; part < kMarkBits; part += 16) {
      const BlockMarks found = diskMarksIn16(bytes + at + part);
      word.specials |= found.specials << part;
      word.controls |= found.controls << part;
    }
    marks.specials[at / kMarkBits] = word.specials;
    marks.controls[at / kMarkBits] = word.controls;
  }
  markTail(bytes, whole, size, device, marks);
}

// The same for thirty-two bytes: each byte below 0x80 is compared with the special byte that
// shares its low four bits (0x0A and 0x1A share theirs, so two tables), any other byte with a
// value it cannot have.
[[gnu::target("avx2")]] BlockMarks diskMarksIn32(const std::uint8_t* bytes) {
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
  const __m256i specials =
      _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(first, block), block),
                      _mm256_cmpeq_epi8(_mm256_shuffle_epi8(second, block), block));
  const __m256i controls =
      _mm256_cmpeq_epi8(_mm256_min_epu8(block, _mm256_set1_epi8(kLastControl)), block);
  return {static_cast<std::uint32_t>(_mm256_movemask_epi8(specials)),
          static_cast<std::uint32_t>(_mm256_movemask_epi8(controls))};
}

[[gnu::target("avx2")]] void markAvx2(const std::uint8_t* bytes, std::size_t size, bool device,
                                      ByteMarks marks) {
  if (device) return markByByte(bytes, size, device, marks);
  const std::size_t whole = size / kMarkBits * kMarkBits;
  for (std::size_t at = 0; at < whole; at += kMarkBits) {
    const BlockMarks low = diskMarksIn32(bytes + at);
    const BlockMarks high = diskMarksIn32(bytes + at + 32);
    marks.specials[at / kMarkBits] = low.specials | high.specials << 32;
    marks.controls[at / kMarkBits] = low.controls | high.controls << 32;
  }
  markTail(bytes, whole, size, device, marks);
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
Marking widestMarking() {
  static const Marking widest = processorRunsAvx2() ? markAvx2 : markSse2;
  return widest;
}
#else
Marking widestMarking() {
  return markByByte;
}
#endif

}  // namespace

void markSpecialBytes(const std::uint8_t* bytes, std::size_t size, bool device, ByteMarks marks) {
  widestMarking()(bytes, size, device, marks);
}

}  // namespace leafturn
