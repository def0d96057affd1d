#include "textio/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace leafturn {

namespace {

constexpr int kSignificantDigits = 16;
// A double's exact decimal expansion has at most 767 significant digits; printing more than
// that means the digits are exact and the rounding below is done on the true binary value.
constexpr int kExactPrecision = 770;

// |value| = digits * 10^exponent, digits without leading or trailing zeros.
struct DecimalForm {
  std::string digits;
  int exponent = 0;
};

DecimalForm exactDecimal(double magnitude) {
  char buffer[kExactPrecision + 16];
  std::snprintf(buffer, sizeof buffer, "%.*e", kExactPrecision, magnitude);
  const char* mark = std::strchr(buffer, 'e');
  DecimalForm form;
  form.digits.push_back(buffer[0]);
  form.digits.append(static_cast<const char*>(buffer) + 2, mark);
  // The printed exponent belongs to the first digit.
  form.exponent = std::atoi(mark + 1) - (static_cast<int>(form.digits.size()) - 1);
  return form;
}

// Rounds to 16 significant digits, a half (or more) upwards.
void roundToSignificant(DecimalForm& form) {
  if (form.digits.size() <= kSignificantDigits) return;
  const bool up = form.digits[kSignificantDigits] >= '5';
  form.exponent += static_cast<int>(form.digits.size()) - kSignificantDigits;
  form.digits.resize(kSignificantDigits);
  if (!up) return;
  int i = kSignificantDigits - 1;
  while (i >= 0 && form.digits[i] == '9') form.digits[i--] = '0';
  if (i >= 0) {
    ++form.digits[i];
  } else {
    form.digits.insert(form.digits.begin(), '1');
  }
}

void dropTrailingZeros(DecimalForm& form) {
  const auto last = form.digits.find_last_not_of('0');
  if (last == std::string::npos) {
    form.digits = "0";
    form.exponent = 0;
    return;
  }
  form.exponent += static_cast<int>(form.digits.size() - last - 1);
  form.digits.resize(last + 1);
}

std::string fixedForm(const DecimalForm& form) {
  const int n = static_cast<int>(form.digits.size());
  const int e = form.exponent;
  if (n + e <= 0) return "." + std::string(-(n + e), '0') + form.digits;
  if (e >= 0) return form.digits + std::string(e, '0');
  return form.digits.substr(0, n + e) + "." + form.digits.substr(n + e);
}

std::string exponentForm(const DecimalForm& form) {
  const int n = static_cast<int>(form.digits.size());
  const int power = form.exponent + n - 1;
  std::string text(1, form.digits[0]);
  if (n > 1) text += "." + form.digits.substr(1);
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "D%c%02d", power < 0 ? '-' : '+', std::abs(power));
  return text + exponent;
}

}  // namespace

// The value must be finite: every number the program formats is.
std::string formatNumber(double value) {
  DecimalForm form = exactDecimal(std::fabs(value));
  roundToSignificant(form);
  dropTrailingZeros(form);
  const int n = static_cast<int>(form.digits.size());
  const bool fixed =
      std::abs(form.exponent) <= kSignificantDigits && n + form.exponent <= kSignificantDigits;
  return (value < 0 ? "-" : " ") + (fixed ? fixedForm(form) : exponentForm(form));
}

}  // namespace leafturn
