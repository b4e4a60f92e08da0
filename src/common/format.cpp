#include "common/format.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace common {

namespace {

// to_chars writes "nan" and "inf" like printf; printf writes "-nan" for a negative NaN,
// which no caller wants to see, so NaN is always written plain.
std::string special(double value) {
    if (std::isnan(value)) return "nan";
    return value < 0 ? "-inf" : "inf";
}

}  // namespace

std::string format_g(double value, int precision) {
    if (!std::isfinite(value)) return special(value);
    if (precision < 1) precision = 1;
    // printf writes exact decimal digits for any precision, and so does to_chars: the
    // buffer has room for the longest exact expansion of a double.
    std::array<char, 1100> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::general, precision);
    if (ec != std::errc()) return special(value);
    return std::string(buffer.data(), end);
}

std::string format_f(double value, int precision) {
    if (!std::isfinite(value)) return special(value);
    if (precision < 0) precision = 0;
    // The largest double has 309 integer digits.
    std::array<char, 1400> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::fixed, precision);
    if (ec != std::errc()) return special(value);
    return std::string(buffer.data(), end);
}

std::string format_signed_f(double value, int precision) {
    if (std::isnan(value)) return special(value);
    std::string text = format_f(value, precision);
    if (text.front() == '-') {
        // Only zeros and a point left: the value rounded to zero from below.
        if (text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
        else return text;
    }
    return "+" + text;
}

double round_half_even(double value) {
    // nearbyint follows the current rounding mode, which is round-to-nearest-even unless
    // somebody changed it; std::round would send halves away from zero.
    return std::nearbyint(value);
}

}  // namespace common
