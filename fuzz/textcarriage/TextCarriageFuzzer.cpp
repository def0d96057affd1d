// The text printer of rendering queues: bytes in runs of any size print the same sheets as all
// at once, no printed line is wider than the carriage, and no sheet is ejected but by a form
// feed, while every form feed that starts an empty line ejects one: one at the start, after a
// line end (CR LF), or after another form feed or a vertical tab. Where page ends are marked
// (before each form feed that follows a line end, as the program's own form-feed lines come),
// the sheets are those marks', and one more for what stands after the last. The first byte
// chooses the run size, whether the runs are UTF-8 or code page 437 and whether page ends are
// marked.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/pages/TextCarriage.h"

namespace {

using leafturn::TextEncoding;
using leafturn::host::PageEnds;
using leafturn::host::PrintedSheet;
using leafturn::host::TextCarriage;

// A form feed that follows a line end, as the program's own form-feed lines do.
bool followsLineEnd(std::string_view bytes, std::size_t at) {
  return bytes[at] == '\f' && at >= 2 && bytes.substr(at - 2, 2) == "\r\n";
}

std::vector<std::string> sheetsOf(std::string_view bytes, std::size_t run, TextEncoding encoding,
                                  PageEnds pageEnds) {
  std::vector<std::string> sheets;
  TextCarriage carriage(
      [&](const PrintedSheet& sheet) {
        std::string text;
        for (const auto& line : sheet.lines) {
          if (line.width() > TextCarriage::kColumns) __builtin_trap();
          text += line.text() + "\n";
        }
        sheets.push_back(text);
        return true;
      },
      pageEnds);
  // A marked form feed begins a run of its own.
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = std::min(at + run, bytes.size());
    if (pageEnds == PageEnds::Marked) {
      if (followsLineEnd(bytes, at)) carriage.markPageEnd();
      for (std::size_t next = at + 1; next < end; ++next) {
        if (followsLineEnd(bytes, next)) end = next;
      }
    }
    if (!carriage.print(bytes.substr(at, end - at), encoding)) __builtin_trap();
    at = end;
  }
  if (!carriage.finish()) __builtin_trap();
  return sheets;
}

std::size_t markedPageEnds(std::string_view bytes) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) count += followsLineEnd(bytes, at) ? 1 : 0;
  return count;
}

// The form feeds that come where nothing can stand on the line yet.
std::size_t surelyEjecting(std::string_view bytes) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] != '\f') continue;
    const bool lineStart = at == 0 || bytes[at - 1] == '\f' || bytes[at - 1] == '\v' ||
                           (at >= 2 && bytes.substr(at - 2, 2) == "\r\n");
    if (lineStart) ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t run = 1 + data[0] % 16;
  const TextEncoding encoding = data[0] & 0x80 ? TextEncoding::Utf8 : TextEncoding::Cp437;
  const PageEnds pageEnds = data[0] & 0x40 ? PageEnds::Marked : PageEnds::AtEmptyLine;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<std::string> whole = sheetsOf(bytes, bytes.size() + 1, encoding, pageEnds);
  if (sheetsOf(bytes, run, encoding, pageEnds) != whole) __builtin_trap();
  if (pageEnds == PageEnds::Marked) {
    const std::size_t marked = markedPageEnds(bytes);
    if (whole.size() < marked || whole.size() > marked + 1) __builtin_trap();
    return 0;
  }
  const auto formFeeds = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\f'));
  if (whole.size() < surelyEjecting(bytes) || whole.size() > formFeeds + 1) __builtin_trap();
  return 0;
}
