#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "textio/ProcessorVectors.h"

namespace leafturn::testing {

// Each width a walk through bytes may take, for a table run against the plain loop's answer: a
// machine that runs only the narrower ones is otherwise never tested here.
struct WidthCase {
  const char* name;
  VectorWidth width;
};

inline void PrintTo(const WidthCase& c, std::ostream* os) {
  *os << c.name;
}

inline constexpr WidthCase kVectorWidths[] = {
    {.name = "plain loop", .width = VectorWidth::Plain},
    {.name = "SSE2", .width = VectorWidth::Sse2},
    {.name = "AVX2", .width = VectorWidth::Avx2},
    {.name = "AVX-512BW", .width = VectorWidth::Avx512Bw},
};

// Skips the widths the processor does not run, naming them.
class ByVectorWidth : public ::testing::TestWithParam<WidthCase> {
 protected:
  void SetUp() override {
    if (GetParam().width > widestVectorWidth()) {
      GTEST_SKIP() << "the processor does not run " << GetParam().name;
    }
  }

  VectorWidth width() const { return GetParam().width; }
};

}  // namespace leafturn::testing
