#pragma once

namespace leafturn {

// Whether the processor runs AVX2, and AVX-512 with its byte instructions (AVX-512BW), where the
// system saves their registers: asked of the processor itself once, at the first call, as the
// compiler's own check would run its whole detection at every start of the program, reading
// files or not. False where the program is not built for x86.
bool processorRunsAvx2();
bool processorRunsAvx512Bw();

}  // namespace leafturn
