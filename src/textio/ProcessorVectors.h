#pragma once

namespace leafturn {

// The vector instructions a walk through bytes may use, each wider one with the narrower ones:
// none (a plain loop, where the program is not built for x86), SSE2 (every x86-64), AVX2, and
// AVX-512 with its byte instructions (AVX-512BW).
enum class VectorWidth { Plain, Sse2, Avx2, Avx512Bw };

// The widest that the processor runs, where the system saves its registers: asked of the
// processor itself once, at the first call, as the compiler's own check would run its whole
// detection at every start of the program, reading files or not.
VectorWidth widestVectorWidth();

}  // namespace leafturn
