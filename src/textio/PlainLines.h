#pragma once

#include <cstddef>
#include <string_view>

namespace leafturn {

// Whole lines as they stand in a load of the reader, each ended by CR LF or by a LF alone and
// holding no other control byte (none below 32). Only the reader makes them, having seen every
// byte, so that a printer may take them without looking at them again, but for a CR before
// each LF that stands alone.
class PlainLines {
 public:
  PlainLines() = default;

  // The lines with their line ends.
  std::string_view bytes() const { return bytes_; }
  std::size_t count() const { return count_; }
  // The length of the longest line, its line end left out.
  std::size_t longest() const { return longest_; }
  // How many of the lines end in a LF alone.
  std::size_t lineFeedEnds() const { return lineFeedEnds_; }

 private:
  friend class TextFileReader;
  PlainLines(std::string_view bytes, std::size_t count, std::size_t longest,
             std::size_t lineFeedEnds)
      : bytes_(bytes), count_(count), longest_(longest), lineFeedEnds_(lineFeedEnds) {}

  std::string_view bytes_;
  std::size_t count_ = 0;
  std::size_t longest_ = 0;
  std::size_t lineFeedEnds_ = 0;
};

}  // namespace leafturn
