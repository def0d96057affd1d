#include "textio/NumberParser.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace leafturn {
namespace {

constexpr std::size_t kSignificantDigits = 18;
// Far beyond any double's decimal exponent, small enough that sums of it cannot overflow.
constexpr long long kExponentLimit = 100000;

constexpr std::string_view kOverflow = "Overflow";
constexpr std::string_view kTypeMismatch = "Type mismatch";

bool isIgnorable(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isDigit(int c) {
  return c >= '0' && c <= '9';
}
int upper(int c) {
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// Walks the entry; peek() sees past ignorable bytes, peekRaw() does not. Both give -1 at the end.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  int peek() {
    while (pos_ < text_.size() && isIgnorable(text_[pos_])) ++pos_;
    return peekRaw();
  }
  int peekRaw() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }
  void advance() { ++pos_; }
  bool takeSign() {
    int c = peek();
    if (c == '+' || c == '-') advance();
    return c == '-';
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// A number as written: its value, or the fault its value raises, and whether it may carry the
// integer type marks.
struct ScannedNumber {
  std::optional<double> value;  // empty on overflow
  bool writtenAsInteger = true;
};

// A negative zero never arises: it would print as "-0".
void applySign(ScannedNumber& number, bool negative) {
  if (number.value && negative && *number.value != 0) number.value = -*number.value;
}

// The mantissa as up to 18 significant digits and the power of ten that scales them.
struct Mantissa {
  std::string digits;
  long long scale = 0;
  bool hasPoint = false;
};

Mantissa scanMantissa(Cursor& in) {
  Mantissa m;
  for (int c = in.peek();; c = in.peek()) {
    if (c == '.' && !m.hasPoint) {
      m.hasPoint = true;
    } else if (isDigit(c)) {
      bool leadingZero = m.digits.empty() && c == '0';
      bool kept = !leadingZero && m.digits.size() < kSignificantDigits;
      if (kept) m.digits += static_cast<char>(c);
      if (m.hasPoint && (kept || leadingZero)) --m.scale;
      if (!m.hasPoint && !kept && !leadingZero) ++m.scale;
    } else {
      return m;
    }
    in.advance();
  }
}

// The exponent part after the mantissa; the letter alone means exponent 0.
std::optional<long long> scanExponent(Cursor& in) {
  int letter = upper(in.peek());
  if (letter != 'E' && letter != 'D') return std::nullopt;
  in.advance();
  bool negative = in.takeSign();
  long long exponent = 0;
  for (int c = in.peek(); isDigit(c); c = in.peek()) {
    exponent = std::min(exponent * 10 + (c - '0'), kExponentLimit);
    in.advance();
  }
  return negative ? -exponent : exponent;
}

// The double nearest to the decimal digits times ten to the scale; empty at or beyond the
// largest double.
std::optional<double> nearestDouble(const std::string& digits, long long scale) {
  if (digits.empty()) return 0.0;
  std::string text = digits + "e" + std::to_string(scale);
  double value = std::strtod(text.c_str(), nullptr);
  if (value >= DBL_MAX) return std::nullopt;
  return value;
}

ScannedNumber scanDecimal(Cursor& in) {
  bool negative = in.takeSign();
  Mantissa m = scanMantissa(in);
  std::optional<long long> exponent = scanExponent(in);
  ScannedNumber number;
  number.writtenAsInteger = !m.hasPoint && !exponent;
  number.value = nearestDouble(m.digits, m.scale + exponent.value_or(0));
  applySign(number, negative);
  return number;
}

int digitValue(int c) {
  c = upper(c);
  if (isDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// The digits of a radix form as a signed 16-bit value when they fit in 16 bits, else as a signed
// 32-bit value; empty beyond 32 bits.
std::optional<double> radixValue(std::uint64_t digits) {
  if (digits <= 0xFFFF) return static_cast<std::int16_t>(digits);
  if (digits <= 0xFFFFFFFF) return static_cast<std::int32_t>(digits);
  return std::nullopt;
}

ScannedNumber scanRadix(Cursor& in) {
  in.advance();  // the "&"
  int base = 8;
  int letter = upper(in.peekRaw());
  if (letter == 'H' || letter == 'O') {
    base = letter == 'H' ? 16 : 8;
    in.advance();
  }
  int sign = in.peekRaw();
  if (sign == '+' || sign == '-') in.advance();
  std::uint64_t digits = 0;
  for (int d = digitValue(in.peekRaw()); d < base; d = digitValue(in.peekRaw())) {
    digits = std::min<std::uint64_t>(digits * base + d, std::uint64_t{1} << 40);
    in.advance();
  }
  ScannedNumber number{radixValue(digits), true};
  applySign(number, sign == '-');
  return number;
}

// Checks a type mark after the number; false for "%" or "&" on a number that may not carry it.
bool acceptTypeMark(Cursor& in, const ScannedNumber& number) {
  int mark = in.peek();
  if (mark == '#' || mark == '!') {
    in.advance();
    return true;
  }
  if (mark != '%' && mark != '&') return true;
  in.advance();
  double v = *number.value;
  bool inRange = mark == '%' ? v >= -32768 && v <= 32767 : v >= -2147483648.0 && v <= 2147483647.0;
  return number.writtenAsInteger && inRange;
}

}  // namespace

NumberParseResult parseNumber(std::string_view entry) {
  Cursor in(entry);
  ScannedNumber number = in.peek() == '&' ? scanRadix(in) : scanDecimal(in);
  if (!number.value) return NumberParseResult::fault(kOverflow);
  if (!acceptTypeMark(in, number)) return NumberParseResult::fault(kTypeMismatch);
  if (in.peek() != -1) return NumberParseResult::refused();
  return NumberParseResult::of(*number.value);
}

}  // namespace leafturn
