#pragma once
// Number texts as the C library's printf writes them in the "C" locale, whatever locale the
// process runs in (Qt sets the C locale from the environment on Unix, so printf itself
// cannot be trusted for texts the user reads or files store).

#include <string>

namespace common {

// printf("%.*g", precision, value): fixed or exponent notation (sign and at least two
// exponent digits), trailing zeros and a trailing point dropped. precision 0 counts as 1.
std::string format_g(double value, int precision = 6);

// printf("%.*f", precision, value).
std::string format_f(double value, int precision);

// Round to the nearest integer, a half to the even one (Python's round), as a double.
double round_half_even(double value);

}  // namespace common
