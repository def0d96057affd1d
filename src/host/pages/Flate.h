#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace leafturn::host {

// zlib's deflate and inflate for the streams of a document, each state made once and reset
// from stream to stream: a deflate state is about 270 KiB, too much to make for every page.
class Flate {
 public:
  Flate();
  ~Flate();
  Flate(const Flate&) = delete;
  Flate& operator=(const Flate&) = delete;

  // A zlib stream made as its data arrives, at the level of deflated(): begun, given its data
  // in pieces, each appending what zlib gives to `out`, and ended. Begun: false when zlib has
  // no memory for its states (the inflate state made too, so that what it deflates can be
  // inflated again); once begun, zlib's deflate cannot fail.
  bool beginDeflate();
  void deflateMore(std::string_view data, std::string& out);
  void endDeflate(std::string& out);
  // The data, given in pieces, as one zlib stream at zlib's default level, as Cairo compresses
  // its own; no value when zlib has no memory for its state.
  std::optional<std::string> deflated(std::span<const std::string_view> data);
  // The data of a whole zlib stream, with nothing after it; false when it is not one (broken,
  // cut short) or inflates past `limit` bytes.
  bool inflate(std::string_view stream, std::string& data, std::size_t limit = 1 << 28);

 private:
  struct States;
  std::unique_ptr<States> states_;
};

}  // namespace leafturn::host
