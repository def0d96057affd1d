#pragma once

#include <string>

namespace leafturn::host {

// Appends `character` (a Unicode scalar value) to `out` as UTF-8.
void appendUtf8(char32_t character, std::string& out);

}  // namespace leafturn::host
