#pragma once

#include <cstddef>
#include <string_view>

namespace leafturn {

// Whole lines as they stand in a load of the reader, each ended by CR LF and holding no other
// control byte (none below 32). Only the reader makes them, having seen every byte, so that a
// printer may take them as they are without looking at them again.
class PlainLines {
 public:
  PlainLines() = default;

  // The lines with their line ends.
  std::string_view bytes() const { return bytes_; }
  std::size_t count() const { return count_; }
  // The length of the longest line, its line end left out.
  std::size_t longest() const { return longest_; }

 private:
  friend class TextFileReader;
  PlainLines(std::string_view bytes, std::size_t count, std::size_t longest)
      : bytes_(bytes), count_(count), longest_(longest) {}

  std::string_view bytes_;
  std::size_t count_ = 0;
  std::size_t longest_ = 0;
};

}  // namespace leafturn
