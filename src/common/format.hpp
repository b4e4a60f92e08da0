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

// format_f with the sign always written, as printf("%+.*f") does, except that a value which
// rounds to zero at this precision is written "+0.0" (with `precision` zeros), also when it
// lies below zero: printf writes "-0.0" for -0.04 at one decimal, a sign that says more than
// the digits do. Infinities are "+inf" and "-inf", NaN "nan".
std::string format_signed_f(double value, int precision);

// Round to the nearest integer, a half to the even one (so 2.5 gives 2 and 3.5 gives 4, and
// no direction is favoured over many values), as a double.
double round_half_even(double value);

}  // namespace common
