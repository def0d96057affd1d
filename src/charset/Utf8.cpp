/*
 * Checks, decodes and encodes UTF-8 one sequence at a time. The lead byte alone fixes a sequence's
 * length, and validation and decoding both step by it. Decoding tests no continuation byte, so its
 * text has to pass isValidUtf8 first and must not be empty.
 */
#include "charset/Utf8.h"

namespace leafturn {

std::size_t utf8SequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool continuesUtf8(std::uint8_t lead, std::size_t index, std::uint8_t byte) {
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  // Only the second byte can have a narrowed range: after 0xE0, a byte of 0x80 to 0x9F would give
  // a value below 0x800, which two bytes already hold.
  if (index == 1) {
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  return byte >= low && byte <= high;
}

bool isValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    const std::size_t length = utf8SequenceLength(lead);
    // Comparing with the bytes left keeps the inner loop from reading past the end when the last
    // sequence is cut short.
    if (length == 0 || text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if (!continuesUtf8(lead, k, static_cast<std::uint8_t>(text[i + k]))) return false;
    }
    i += length;
  }
  return true;
}

Utf8Character decodeUtf8(std::string_view validText) {
  const auto lead = static_cast<std::uint8_t>(validText[0]);
  const std::size_t length = utf8SequenceLength(lead);
  if (length <= 1) return {lead, 1};
  // Indexed by length, so entries 0 and 1 are never used. E2 82 AC starts as 0x2, grows to 0x82
  // and ends as 0x20AC.
  constexpr std::uint8_t kLeadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
  char32_t code = lead & kLeadBits[length];
  for (std::size_t k = 1; k < length; ++k) {
    code = (code << 6) | (static_cast<std::uint8_t>(validText[k]) & 0x3F);
  }
  return {code, length};
}

void appendUtf8(char32_t character, std::string& out) {
  if (character < 0x80) {
    out.push_back(static_cast<char>(character));
  } else if (character < 0x800) {
    // 0xE9 becomes C3 A9.
    out.push_back(static_cast<char>(0xC0 | (character >> 6)));
    out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  } else if (character < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (character >> 12)));
    out.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (character >> 18)));
    out.push_back(static_cast<char>(0x80 | ((character >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  }
}

}  // namespace leafturn
