#pragma once

namespace leafturn {

// Thrown by line input when the user presses the break key; the dialogue's top level ends the
// program in order. It is not a Fault: the fault handler never sees it.
struct BreakRequested {};

}  // namespace leafturn
