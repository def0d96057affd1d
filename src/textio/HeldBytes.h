#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace leafturn {

// The bytes a printer channel holds for its device, in storage that is kept, bytes past the held
// ones included, from one send to the next: room for a copy of a known size is made without
// clearing it first, and storage is cleared only once, when it grows.
class HeldBytes {
 public:
  std::size_t size() const { return size_; }
  const char* data() const { return storage_.data(); }
  std::string_view bytes() const { return {storage_.data(), size_}; }
  void clear() { size_ = 0; }

  void append(char byte) {
    *room(1) = byte;
    ++size_;
  }
  // Bytes from elsewhere, never of the held ones (the storage may move as it grows).
  void append(std::string_view bytes) {
    bytes.copy(room(bytes.size()), bytes.size());
    size_ += bytes.size();
  }
  // Room for `count` bytes after those held, to be written and then held with holdUpTo.
  char* room(std::size_t count) {
    if (storage_.size() - size_ < count) grow(count);
    return storage_.data() + size_;
  }
  // Holds the bytes written into the room, up to `end`.
  void holdUpTo(const char* end) { size_ = static_cast<std::size_t>(end - storage_.data()); }

 private:
  void grow(std::size_t count);

  std::string storage_;
  std::size_t size_ = 0;
};

}  // namespace leafturn
