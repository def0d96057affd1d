#include "textio/HeldBytes.h"

#include <algorithm>

namespace leafturn {

// At least doubled, so that the bytes held a byte at a time are not copied again and again.
void HeldBytes::grow(std::size_t count) {
  storage_.resize(std::max(size_ + count, 2 * storage_.size()));
}

}  // namespace leafturn
