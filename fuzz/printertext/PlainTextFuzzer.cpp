// The text document for a rendering queue: bytes in pieces of any size give the same document as
// all at once, and the document is its own encoding (every line of it is whole UTF-8, so encoding
// it again changes nothing). The first byte chooses the piece size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/PlainTextEncoder.h"

namespace {

std::string encode(std::string_view bytes, std::size_t piece) {
  leafturn::host::PlainTextEncoder encoder;
  std::string out;
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    encoder.add(bytes.substr(at, piece), out);
  encoder.finish(out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 16;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string whole = encode(bytes, bytes.size() + 1);
  if (encode(bytes, piece) != whole) __builtin_trap();
  if (encode(whole, whole.size() + 1) != whole) __builtin_trap();
  return 0;
}
