// Reads arbitrary entries as numbers and checks that every value is finite, never a negative
// zero, and survives the round trip through the printed number form.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "textio/NumberFormat.h"
#include "textio/NumberParser.h"

namespace {

using leafturn::NumberParseResult;
using Outcome = NumberParseResult::Outcome;

void check(bool condition) {
  if (!condition) std::abort();
}

NumberParseResult reread(const std::string& text) {
  const NumberParseResult result = leafturn::parseNumber(text);
  // Only the largest doubles print as a 16-digit text beyond the largest double.
  if (result.outcome == Outcome::Fault) {
    check(text == " 1.797693134862316D+308" || text == "-1.797693134862316D+308");
  } else {
    check(result.outcome == Outcome::Value);
  }
  return result;
}

// Sixteen digits do not tell every double apart (1D+23 reads as 9.999999999999999D+22), so the
// printed text may change once; it reads back close to the value and then stays the same.
void checkRoundTrip(double value) {
  const NumberParseResult first = reread(leafturn::formatNumber(value));
  if (first.outcome != Outcome::Value) return;
  check(std::fabs(first.value - value) <= std::fabs(value) * 1e-15 + DBL_TRUE_MIN);
  const std::string settled = leafturn::formatNumber(first.value);
  const NumberParseResult second = reread(settled);
  if (second.outcome != Outcome::Value) return;
  check(leafturn::formatNumber(second.value) == settled);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view entry(reinterpret_cast<const char*>(data), size);
  const NumberParseResult result = leafturn::parseNumber(entry);
  switch (result.outcome) {
    case Outcome::Refused:
      check(result.faultMessage.empty());
      break;
    case Outcome::Fault:
      check(result.faultMessage == "Overflow" || result.faultMessage == "Type mismatch");
      break;
    case Outcome::Value:
      check(std::isfinite(result.value) && std::fabs(result.value) < DBL_MAX);
      check(result.value != 0 || !std::signbit(result.value));
      checkRoundTrip(result.value);
      break;
  }
  return 0;
}
