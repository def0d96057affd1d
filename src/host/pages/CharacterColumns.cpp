#include "host/pages/CharacterColumns.h"

#include <clocale>
#include <cwchar>

#include <array>
#include <cstdint>

namespace leafturn::host {

namespace {

constexpr char32_t kCachedBelow = 0x10000;
constexpr std::int8_t kNotAsked = -2;

// The program's own locale may be anything ("C" unless it sets one), so wcwidth is asked under
// C.UTF-8 for this thread alone.
int askWcwidth(char32_t character) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  if (utf8 == locale_t{}) return 1;
  const locale_t previous = uselocale(utf8);
  const int columns = wcwidth(static_cast<wchar_t>(character));
  uselocale(previous);
  return columns < 0 ? 1 : columns;
}

}  // namespace

int characterColumns(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return 1;
  if (character >= kCachedBelow) return askWcwidth(character);
  // Asking under another locale costs two locale switches, so each character of the Basic
  // Multilingual Plane is asked once.
  thread_local std::array<std::int8_t, kCachedBelow> known = [] {
    std::array<std::int8_t, kCachedBelow> table;
    table.fill(kNotAsked);
    return table;
  }();
  std::int8_t& columns = known[character];
  if (columns == kNotAsked) columns = static_cast<std::int8_t>(askWcwidth(character));
  return columns;
}

}  // namespace leafturn::host
