#include "host/printer/PlainTextEncoder.h"

#include <cstdint>

#include "charset/Cp437.h"
#include "charset/Utf8.h"

namespace leafturn::host {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kFormFeed = '\f';

bool isContinuation(std::uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// How many continuation bytes the line's last character still lacks (0 when it is whole).
std::size_t missingContinuations(std::string_view line) {
  std::size_t tail = 0;
  while (tail < 3 && tail < line.size() &&
         isContinuation(static_cast<std::uint8_t>(line[line.size() - 1 - tail]))) {
    ++tail;
  }
  if (tail == line.size()) return 0;
  const std::size_t length =
      utf8SequenceLength(static_cast<std::uint8_t>(line[line.size() - 1 - tail]));
  return length > tail + 1 ? length - tail - 1 : 0;
}

}  // namespace

// What is kept is one printed line at most, so it is searched afresh each time.
void PlainTextEncoder::add(std::string_view bytes, std::string& out) {
  pending_.append(bytes);
  for (std::size_t end; (end = pending_.find(kLineEnd)) != std::string::npos;) {
    if (!emitLine(end, false, out)) break;
  }
}

void PlainTextEncoder::finish(std::string& out) {
  for (std::size_t end; (end = pending_.find(kLineEnd)) != std::string::npos;) {
    emitLine(end, true, out);
  }
  if (!pending_.empty()) emitText(pending_, out);
  reset();
}

void PlainTextEncoder::reset() {
  pending_.clear();
  heldLineEnd_ = false;
}

// Sends the line that ends at `lineEnd` with its line end, and drops it from what is kept.
bool PlainTextEncoder::emitLine(std::size_t lineEnd, bool atJobEnd, std::string& out) {
  std::string_view line(pending_.data(), lineEnd);
  std::string_view next = std::string_view(pending_).substr(lineEnd + kLineEnd.size());
  std::size_t carried = 0;
  if (std::size_t missing = missingContinuations(line); missing > 0) {
    std::size_t available = 0;
    while (available < missing && available < next.size() &&
           isContinuation(static_cast<std::uint8_t>(next[available]))) {
      ++available;
    }
    if (available == next.size() && available < missing && !atJobEnd) return false;
    std::string joined = std::string(line) + std::string(next.substr(0, missing));
    if (available == missing && isValidUtf8(joined)) carried = missing;
  }
  std::string whole(line);
  whole.append(next.substr(0, carried));
  emitText(whole, out);
  if (!whole.empty() && whole.back() == kFormFeed) {
    heldLineEnd_ = true;
  } else {
    out.append(kLineEnd);
  }
  pending_.erase(0, lineEnd + kLineEnd.size() + carried);
  return true;
}

void PlainTextEncoder::emitText(std::string_view line, std::string& out) {
  if (heldLineEnd_) out.append(kLineEnd);
  heldLineEnd_ = false;
  if (isValidUtf8(line)) {
    out.append(line);
    return;
  }
  appendCp437Text(line, out);
}

}  // namespace leafturn::host
