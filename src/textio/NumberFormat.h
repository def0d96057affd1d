#pragma once

#include <string>

namespace leafturn {

// The text of a number without its trailing blank: sign byte, up to 16 significant digits, the
// fixed form or the exponent form with the letter D. Both output devices print numbers this way.
std::string formatNumber(double value);

}  // namespace leafturn
