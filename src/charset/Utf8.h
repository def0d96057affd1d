#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace leafturn {

// The length of the UTF-8 sequence that `lead` begins: 1 for ASCII, 2 to 4, 0 when it begins
// none (a continuation byte, an overlong lead, a lead past U+10FFFF).
std::size_t utf8SequenceLength(std::uint8_t lead);

// Whether `byte` may stand at `index` (1 to 3) of a sequence that `lead` begins. The second
// byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
bool continuesUtf8(std::uint8_t lead, std::size_t index, std::uint8_t byte);

bool isValidUtf8(std::string_view text);

// One character at the start of a text known to be valid UTF-8.
struct Utf8Character {
  char32_t code = 0;
  std::size_t length = 1;
};
Utf8Character decodeUtf8(std::string_view validText);

// Appends `character` (a Unicode scalar value) to `out` as UTF-8.
void appendUtf8(char32_t character, std::string& out);

}  // namespace leafturn
