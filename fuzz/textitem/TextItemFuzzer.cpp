// Reads arbitrary entries as text items and checks the shape of every item: a part of the entry,
// and unless quoted, without blanks at either end and without a comma.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "textio/TextItemParser.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view entry(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> item = leafturn::parseTextItem(entry);
  const std::size_t start = entry.find_first_not_of(" \t\n");
  const bool quoted = start != entry.npos && entry[start] == '"';
  if (!item) {
    check(start != entry.npos);
    return 0;
  }
  check(item->size() <= entry.size());
  check(entry.find(*item) != entry.npos);
  if (quoted) {
    check(item->find('"') == std::string::npos);
  } else if (!item->empty()) {
    check(item->front() != ' ' && item->front() != '\t' && item->front() != '\n');
    check(item->back() != ' ');
    check(item->find(',') == std::string::npos);
  }
  return 0;
}
