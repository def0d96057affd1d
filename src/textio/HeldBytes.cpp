#include "textio/HeldBytes.h"

#include <algorithm>

namespace leafturn {

void HeldBytes::append(char byte) {
  reserveFor(1);
  storage_[size_++] = byte;
}

void HeldBytes::append(std::string_view bytes) {
  bytes.copy(room(bytes.size()), bytes.size());
  size_ += bytes.size();
}

char* HeldBytes::room(std::size_t count) {
  reserveFor(count);
  return storage_.data() + size_;
}

void HeldBytes::holdUpTo(const char* end) {
  size_ = static_cast<std::size_t>(end - storage_.data());
}

// At least doubled as it grows, so that the bytes held a byte at a time are not copied again
// and again.
void HeldBytes::reserveFor(std::size_t count) {
  if (storage_.size() - size_ >= count) return;
  storage_.resize(std::max(size_ + count, 2 * storage_.size()));
}

}  // namespace leafturn
