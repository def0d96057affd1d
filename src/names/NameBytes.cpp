/*
 * Classifies single bytes of typed names; the unsigned cast keeps bytes from 128 up from comparing
 * as negative.
 */
#include "names/NameBytes.h"

#include <string_view>

namespace leafturn {

bool isPathSeparator(char c) {
  return c == '\\' || c == '/';
}

bool isRefusedByte(char c) {
  auto byte = static_cast<unsigned char>(c);
  if (byte < 32 || byte >= 127) return true;
  return std::string_view("\"+,:;<=>[]|").find(c) != std::string_view::npos;
}

}  // namespace leafturn
