#pragma once

#include <string_view>

namespace leafturn {

// What an entry gives when it is read as one number.
struct NumberParseResult {
  enum class Outcome { Value, Refused, Fault };

  Outcome outcome = Outcome::Refused;
  double value = 0;
  std::string_view faultMessage;  // "Overflow" or "Type mismatch" when the outcome is Fault

  static NumberParseResult of(double v) { return {Outcome::Value, v, {}}; }
  static NumberParseResult refused() { return {}; }
  static NumberParseResult fault(std::string_view message) { return {Outcome::Fault, 0, message}; }
};

// Reads the whole entry as one number: a decimal number (blanks ignored inside it, signs, one
// point, exponent letter E or D) or a radix form (&H, &O, &), an optional type mark, and nothing
// but blanks after it.
NumberParseResult parseNumber(std::string_view entry);

}  // namespace leafturn
