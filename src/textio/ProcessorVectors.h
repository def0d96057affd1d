#pragma once

namespace leafturn {

// Whether the processor runs AVX2 and the system saves its registers, asked of the processor
// itself once, at the first call: the compiler's own check would run its whole detection at every
// start of the program, reading files or not. False where the program is not built for x86.
bool processorRunsAvx2();

}  // namespace leafturn
