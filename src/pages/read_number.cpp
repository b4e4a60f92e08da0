#include "pages/read_number.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "pages/white_space.hpp"

namespace pages {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The parts of a number text, underscores removed.
struct NumberParts {
    bool negative = false;
    std::string whole;     // digits before the point
    std::string fraction;  // digits after it
    bool exponent_negative = false;
    std::string exponent;  // digits of the exponent, empty without one
};

// Reads a run of digits with single underscores between two digits from text[pos]; false when
// an underscore is not between two digits.
bool read_digits(std::string_view text, std::size_t& pos, std::string& digits)
{
    while (pos < text.size()) {
        const char c = text[pos];
        if (is_digit(c)) {
            digits += c;
            ++pos;
        } else if (c == '_' && pos > 0 && is_digit(text[pos - 1]) && pos + 1 < text.size() &&
                   is_digit(text[pos + 1])) {
            ++pos;
        } else {
            break;
        }
    }
    return pos == text.size() || text[pos] != '_';
}

std::optional<NumberParts> split_number(std::string_view text)
{
    NumberParts parts;
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        parts.negative = text[pos] == '-';
        ++pos;
    }
    if (!read_digits(text, pos, parts.whole)) {
        return std::nullopt;
    }
    if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
        ++pos;
        if (!read_digits(text, pos, parts.fraction)) {
            return std::nullopt;
        }
    }
    if (parts.whole.empty() && parts.fraction.empty()) {
        return std::nullopt;
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            parts.exponent_negative = text[pos] == '-';
            ++pos;
        }
        if (!read_digits(text, pos, parts.exponent) || parts.exponent.empty()) {
            return std::nullopt;
        }
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    return parts;
}

// Whether a number too large or too small for a double is too large: its decimal exponent,
// estimated from the digits, is above zero. Only called for a number with a non-zero digit.
bool too_large(const NumberParts& parts)
{
    long long exponent = 0;
    for (char c : parts.exponent) {
        exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
    }
    if (parts.exponent_negative) {
        exponent = -exponent;
    }
    const std::size_t first_whole = parts.whole.find_first_not_of('0');
    if (first_whole != std::string::npos) {
        return exponent + static_cast<long long>(parts.whole.size() - first_whole) - 1 > 0;
    }
    const std::size_t first_fraction = parts.fraction.find_first_not_of('0');
    return exponent - static_cast<long long>(first_fraction) - 1 > 0;
}

}  // namespace

std::optional<double> read_number(std::string_view text)
{
    const std::optional<NumberParts> parts = split_number(trim_white_space(text));
    if (!parts) {
        return std::nullopt;
    }
    std::string plain = parts->negative ? "-" : "";
    plain += parts->whole.empty() ? "0" : parts->whole;
    plain += '.';
    plain += parts->fraction.empty() ? "0" : parts->fraction;
    if (!parts->exponent.empty()) {
        plain += parts->exponent_negative ? "e-" : "e";
        plain += parts->exponent;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value,
                                              std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        if (too_large(*parts)) {
            return std::nullopt;
        }
        return parts->negative ? -0.0 : 0.0;
    }
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace pages
