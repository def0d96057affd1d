// The grey filter of the page layout's PDF documents: any bytes, handed over in pieces of any
// size, give the same document as all at once, and the filter never reads out of bounds or
// stalls. The first byte chooses the size of the pieces.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/pages/GreyDocumentFilter.h"

namespace {

std::string filtered(std::string_view document, std::size_t piece) {
  leafturn::host::GreyDocumentFilter filter;
  std::string out;
  for (std::size_t at = 0; at < document.size(); at += piece) {
    filter.take(document.substr(at, piece), out);
  }
  filter.finish(out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 64;
  const std::string_view document(reinterpret_cast<const char*>(data + 1), size - 1);
  if (filtered(document, piece) != filtered(document, document.size() + 1)) __builtin_trap();
  return 0;
}
