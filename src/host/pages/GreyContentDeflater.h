#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/pages/Flate.h"

namespace leafturn::host {

// A content stream's data turned grey (GreyReader) and deflated as it arrives, so that no more
// of it is held than what follows its last operator, while the data as it came can still be
// rebuilt from what was deflated: where a grey was written anew, what it replaced is kept.
class GreyContentDeflater {
 public:
  // The data's next bytes, deflated on `flate`'s deflate state, begun for this stream.
  void add(std::string_view data, Flate& flate);
  // The data's end: false when its content cannot be read whole (an inline image, a token cut
  // short), whose data then goes out as it came.
  bool end(Flate& flate);
  const std::string& deflated() const { return deflated_; }
  bool greyOnly() const { return greyOnly_; }
  // The data as it came, so far, inflated again from what was deflated (`flate`'s deflate state
  // ended); zlib's inflate fails on it only for want of memory, which throws std::bad_alloc as
  // a string's would.
  std::string original(Flate& flate);

 private:
  struct Replaced {
    std::size_t at;  // where the new grey begins in what was deflated
    std::string text;
  };

  void read(bool whole, Flate& flate);
  void deflate(std::string_view data, Flate& flate);

  static constexpr std::size_t kReadAfter = 16384;

  // What follows the last operator read, or from an unreadable part on, the rest as it came.
  std::string held_;
  std::size_t readAt_ = kReadAfter;  // the bytes held at which they are read again
  std::string deflated_;
  std::size_t deflatedFrom_ = 0;  // the bytes given to zlib
  std::vector<Replaced> replaced_;
  bool greyOnly_ = true;
  bool unreadable_ = false;
  bool ended_ = false;
};

}  // namespace leafturn::host
