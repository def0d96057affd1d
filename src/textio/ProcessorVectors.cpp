#include "textio/ProcessorVectors.h"

#if defined(__SSE2__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace leafturn {

namespace {

#if defined(__SSE2__)
[[gnu::target("xsave")]] bool askProcessor() {
  unsigned a = 0;
  unsigned b = 0;
  unsigned c = 0;
  unsigned d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0) return false;
  constexpr unsigned kSseAndAvxState = 0x6;
  if ((_xgetbv(0) & kSseAndAvxState) != kSseAndAvxState) return false;
  return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b & bit_AVX2) != 0;
}
#else
bool askProcessor() {
  return false;
}
#endif

}  // namespace

bool processorRunsAvx2() {
  static const bool avx2 = askProcessor();
  return avx2;
}

}  // namespace leafturn
