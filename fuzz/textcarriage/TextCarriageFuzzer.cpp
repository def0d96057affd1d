// The text printer of rendering queues: bytes in runs of any size print the same sheets as all
// at once, no printed line is wider than the carriage, and every form feed ejects one sheet. The
// first byte chooses the run size and whether the runs are UTF-8 or code page 437.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/pages/TextCarriage.h"

namespace {

using leafturn::TextEncoding;
using leafturn::host::PrintedSheet;
using leafturn::host::TextCarriage;

std::vector<std::string> sheetsOf(std::string_view bytes, std::size_t run, TextEncoding encoding) {
  std::vector<std::string> sheets;
  TextCarriage carriage([&](const PrintedSheet& sheet) {
    std::string text;
    for (const auto& line : sheet.lines) {
      if (line.width() > TextCarriage::kColumns) __builtin_trap();
      text += line.text() + "\n";
    }
    sheets.push_back(text);
    return true;
  });
  for (std::size_t at = 0; at < bytes.size(); at += run) {
    if (!carriage.print(bytes.substr(at, run), encoding)) __builtin_trap();
  }
  if (!carriage.finish()) __builtin_trap();
  return sheets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t run = 1 + data[0] % 16;
  const TextEncoding encoding = data[0] & 0x80 ? TextEncoding::Utf8 : TextEncoding::Cp437;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<std::string> whole = sheetsOf(bytes, bytes.size() + 1, encoding);
  if (sheetsOf(bytes, run, encoding) != whole) __builtin_trap();
  const auto formFeeds = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\f'));
  if (whole.size() < formFeeds || whole.size() > formFeeds + 1) __builtin_trap();
  return 0;
}
