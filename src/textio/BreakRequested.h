#pragma once

#include <string_view>

namespace leafturn {

// Thrown by line input when the user presses the break key, and by a pass that the break key
// stops; the dialogue's top level ends the program in order. It is not a Fault: the fault handler
// never sees it.
struct BreakRequested {};

// Written at the cursor when the break key is taken.
inline constexpr std::string_view kBreakText = "*Break*";

}  // namespace leafturn
