#include "textio/ProcessorVectors.h"

#if defined(__SSE2__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace leafturn {

namespace {

// What the processor runs of the vector extensions, as far as the program uses them.
struct Vectors {
  bool avx2 = false;
  bool avx512Bw = false;
};

#if defined(__SSE2__)
[[gnu::target("xsave")]] Vectors askProcessor() {
  unsigned a = 0;
  unsigned b = 0;
  unsigned c = 0;
  unsigned d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0) return {};
  // The registers the system saves: SSE and AVX; then the AVX-512 masks and both halves of its
  // registers.
  constexpr unsigned kAvxState = 0x6;
  constexpr unsigned kAvx512State = 0xE0;
  const auto saved = static_cast<unsigned>(_xgetbv(0));
  if ((saved & kAvxState) != kAvxState || __get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return {};
  const bool avx512 =
      (saved & kAvx512State) == kAvx512State && (b & bit_AVX512F) != 0 && (b & bit_AVX512BW) != 0;
  return {.avx2 = (b & bit_AVX2) != 0, .avx512Bw = avx512};
}
#else
Vectors askProcessor() {
  return {};
}
#endif

const Vectors& processorVectors() {
  static const Vectors vectors = askProcessor();
  return vectors;
}

}  // namespace

bool processorRunsAvx2() {
  return processorVectors().avx2;
}

bool processorRunsAvx512Bw() {
  return processorVectors().avx512Bw;
}

}  // namespace leafturn
