#include "textio/ProcessorVectors.h"

#if defined(__SSE2__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace leafturn {

namespace {

#if defined(__SSE2__)
[[gnu::target("xsave")]] VectorWidth askProcessor() {
  unsigned a = 0;
  unsigned b = 0;
  unsigned c = 0;
  unsigned d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0) return VectorWidth::Sse2;
  // The registers the system saves: SSE and AVX; then the AVX-512 masks and both halves of its
  // registers.
  constexpr unsigned kAvxState = 0x6;
  constexpr unsigned kAvx512State = 0xE0;
  const auto saved = static_cast<unsigned>(_xgetbv(0));
  if ((saved & kAvxState) != kAvxState || __get_cpuid_count(7, 0, &a, &b, &c, &d) == 0 ||
      (b & bit_AVX2) == 0) {
    return VectorWidth::Sse2;
  }
  const bool avx512 =
      (saved & kAvx512State) == kAvx512State && (b & bit_AVX512F) != 0 && (b & bit_AVX512BW) != 0;
  return avx512 ? VectorWidth::Avx512Bw : VectorWidth::Avx2;
}
#else
VectorWidth askProcessor() {
  return VectorWidth::Plain;
}
#endif

}  // namespace

VectorWidth widestVectorWidth() {
  static const VectorWidth width = askProcessor();
  return width;
}

}  // namespace leafturn
