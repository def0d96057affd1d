#include "textio/SpecialByteMarks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "support/CaseName.h"
#include "support/VectorWidths.h"

namespace leafturn {
namespace {

// What the words hold before the marking, so that a word it leaves unwritten shows, and the
// words past the marks, which it must leave as they are.
constexpr std::uint64_t kUnmarked = 0xA5A5A5A5A5A5A5A5;
constexpr std::size_t kWordsPast = 2;

// The marks as the rule gives them, byte by byte: a bit for each byte below 32.
std::vector<std::uint64_t> marksByRule(const std::vector<std::uint8_t>& load, std::size_t start) {
  const std::size_t size = load.size() - start;
  std::vector<std::uint64_t> bits(markWordsOf(size) + kWordsPast, kUnmarked);
  std::fill_n(bits.begin(), markWordsOf(size), 0);
  for (std::size_t i = 0; i < size; ++i) {
    if (load[start + i] < 32) bits[i / kMarkBits] |= std::uint64_t{1} << (i % kMarkBits);
  }
  return bits;
}

class ControlMarks : public testing::ByVectorWidth {
 protected:
  // The marks of `load` from `start` to its end, which is the end of its memory: a read past it
  // is one the sanitizers see.
  std::vector<std::uint64_t> marks(const std::vector<std::uint8_t>& load, std::size_t start) const {
    const std::size_t size = load.size() - start;
    std::vector<std::uint64_t> bits(markWordsOf(size) + kWordsPast, kUnmarked);
    markControlBytes(load.data() + start, size, bits.data(), width());
    return bits;
  }
};

// The byte values in turn from each of 0 to 255, so that every control byte and the bytes
// around them (31 and 32; 127 and 128, which a signed compare would take for controls; 255)
// stand at every place of the words and vectors; every length up to three words and a bit, from
// starts aligned or not.
TEST_P(ControlMarks, MarkEveryControlByteAtEveryPlaceForEveryLengthAndStart) {
  for (std::size_t first = 0; first < 256; ++first) {
    for (std::size_t size = 0; size <= 200; ++size) {
      const std::size_t start = first % kMarkBits;
      std::vector<std::uint8_t> load(start + size);
      for (std::size_t i = 0; i < size; ++i) load[start + i] = static_cast<std::uint8_t>(first + i);
      ASSERT_EQ(marks(load, start), marksByRule(load, start))
          << size << " bytes from byte value " << first << ", " << start << " past alignment";
    }
  }
}

// A 128 KiB load, as the reader marks it, of bytes at random and of text with a few controls.
TEST_P(ControlMarks, MarkAWholeLoad) {
  constexpr std::size_t kLoad = 128 * 1024;
  std::mt19937 random(7);
  std::vector<std::uint8_t> bytes(kLoad);
  std::vector<std::uint8_t> text(kLoad);
  for (std::size_t i = 0; i < kLoad; ++i) {
    bytes[i] = static_cast<std::uint8_t>(random());
    text[i] = random() % 97 == 0 ? '\n' : static_cast<std::uint8_t>(' ' + random() % 95);
  }
  EXPECT_EQ(marks(bytes, 0), marksByRule(bytes, 0)) << "bytes at random";
  EXPECT_EQ(marks(text, 0), marksByRule(text, 0)) << "text";
}

INSTANTIATE_TEST_SUITE_P(Widths, ControlMarks, ::testing::ValuesIn(testing::kVectorWidths),
                         testing::CaseNamed());

}  // namespace
}  // namespace leafturn
