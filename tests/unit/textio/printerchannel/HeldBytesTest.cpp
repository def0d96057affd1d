#include "textio/HeldBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace leafturn {
namespace {

// Bytes added one at a time, as runs, and written into room, then cleared and added again past
// the storage the first ones grew: the bytes held are exactly those added since the last clear,
// whatever stood in the storage before.
TEST(HeldBytes, HoldExactlyWhatWasAddedSinceTheLastClear) {
  HeldBytes held;
  std::string expected;
  for (int round = 0; round < 3; ++round) {
    held.clear();
    expected.clear();
    const std::size_t runs = 100 * static_cast<std::size_t>(round + 1);
    for (std::size_t i = 0; i < runs; ++i) {
      const char byte = static_cast<char>('a' + (i + static_cast<std::size_t>(round)) % 26);
      held.append(byte);
      held.append(std::string(i % 90, byte));
      char* room = held.room(300);
      const std::string written(i % 7, static_cast<char>('0' + round));
      std::memcpy(room, written.data(), written.size());
      held.holdUpTo(room + written.size());
      expected += byte + std::string(i % 90, byte) + written;
    }
    ASSERT_EQ(held.size(), expected.size()) << "round " << round;
    EXPECT_EQ(held.bytes(), expected) << "round " << round;
    EXPECT_EQ(std::string(held.data(), held.size()), expected) << "round " << round;
  }
}

}  // namespace
}  // namespace leafturn
