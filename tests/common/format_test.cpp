/*
 * Holds the number formatting to printf's output in the C locale, and to fixed texts where the
 * rule is its own. A table of awkward doubles runs through snprintf at several precisions as the
 * reference. Further cases pin rounding, signs, infinities and NaN, and show that a decimal comma
 * in the process locale does not get through. The reference itself obeys that locale, so the test
 * that changes it has to put it back.
 */
#include "common/format.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

// The star in the format takes the precision from the argument list, where it comes before the
// value and must be an int.
std::string printf_g(double v, int p) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*g", p, v);
    return buffer;
}

std::string printf_f(double v, int p) {
    // The longest text is 1e300 with 10 decimals: 301 digits, a point and 10 more make 312
    // characters, which fits. snprintf would cut a longer one without an error.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", p, v);
    return buffer;
}

// Many sit where %g changes form, which it decides after rounding: 999999.5 at 6 digits becomes
// "1e+06", and 9.99995e-5 at 3 digits becomes "0.0001".
const std::vector<double> SAMPLES = {
    0.0, -0.0, 1.0, -1.0, 0.5, 1e-4, 9.99995e-5, 1e-5, 0.000123456, 123456.0, 1234567.0,
    999999.5, 99999.95, 2e-05, 93.97940008672037, 1e300, -1e-300, 5e-324, 0.1 + 0.2,
    1.25, 2.5, 3.14159265358979, 1e15, 123.456, 0.00999, 1e100, 47.5, 0.045, 1e21};

}  // namespace

TEST(FormatG, MatchesPrintfInTheCLocaleForEveryPrecision) {
    for (double v : SAMPLES) {
        for (int p : {1, 3, 4, 5, 6, 10, 17}) {
            EXPECT_EQ(common::format_g(v, p), printf_g(v, p)) << v << " .%" << p << "g";
        }
        for (int p : {0, 2, 10}) {
            EXPECT_EQ(common::format_f(v, p), printf_f(v, p)) << v << " .%" << p << "f";
        }
    }
}

TEST(FormatG, KnownTexts) {
    EXPECT_EQ(common::format_g(1e-5, 3), "1e-05");
    EXPECT_EQ(common::format_g(123456.0, 3), "1.23e+05");
    EXPECT_EQ(common::format_g(0.5, 4), "0.5");
    EXPECT_EQ(common::format_g(100.0, 6), "100");
    // 2.5 is an exact half in binary and goes to the even digit.
    EXPECT_EQ(common::format_g(2.5, 1), "2");
    // No tie here: the double nearest 2.675 lies slightly below it, so it rounds down.
    EXPECT_EQ(common::format_f(2.675, 2), "2.67");
    EXPECT_EQ(common::format_g(std::numeric_limits<double>::quiet_NaN(), 4), "nan");
    EXPECT_EQ(common::format_g(-std::numeric_limits<double>::infinity(), 4), "-inf");
}

TEST(FormatG, IgnoresTheProcessLocale) {
    // A locale with a decimal comma must not reach the texts.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    std::string saved = old ? old : "C";
    // A failed setlocale changes nothing, so the skip below has no locale to restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    EXPECT_EQ(common::format_g(1.5, 4), "1.5");
    EXPECT_EQ(common::format_f(1.5, 2), "1.50");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// The pair 2.5 and 3.5 tells this rule from rounding halves away from zero, which would give 3 and
// 4.
TEST(RoundHalfEven, HalvesGoToTheEvenInteger) {
    const std::vector<std::pair<double, double>> cases = {
        {2.5, 2.0}, {3.5, 4.0}, {-2.5, -2.0}, {0.5, 0.0}, {1.5, 2.0}, {2.4, 2.0}, {2.6, 3.0},
        {243.2, 243.0}, {1.8, 2.0}};
    for (auto [in, out] : cases) EXPECT_EQ(common::round_half_even(in), out) << in;
}

TEST(FormatSignedF, SignAlwaysShownAndNoSignedZero) {
    struct Case {
        double value;
        int precision;
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {0.0, 1, "+0.0", "equal sums: a zero shows its plus"},
        {-3.0103, 1, "-3.0", "half the power"},
        {2.96, 1, "+3.0", "rounding carries into the integer digit"},
        {0.04, 1, "+0.0", "rounds to zero from above"},
        {-0.04, 1, "+0.0", "rounds to zero from below: printf would write -0.0"},
        {-0.0, 1, "+0.0", "negative zero"},
        {-0.05, 1, "-0.1", "the double nearest -0.05 lies a hair beyond the half"},
        {-0.004, 2, "+0.00", "the rule holds at every precision"},
        {-0.4, 0, "+0", "and without decimals"},
        {-12.34, 0, "-12", "a value that does not round to zero keeps its sign"},
        {std::numeric_limits<double>::infinity(), 1, "+inf", "infinities are signed"},
        {-std::numeric_limits<double>::infinity(), 1, "-inf", "infinities are signed"},
        {std::numeric_limits<double>::quiet_NaN(), 1, "nan", "NaN has no sign"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::format_signed_f(c.value, c.precision), c.text) << c.why;
        // Away from zero the text is printf's own.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%+.*f", c.precision, c.value);
        // True for a text made of signs, zeros and points alone: "-0.0" counts, "-0.1" does not
        // because of its 1.
        const bool rounds_to_zero = std::string(buffer).find_first_not_of("+-0.") == std::string::npos;
        // Infinities and NaN are left to the table, since printf's text for NaN with a plus flag
        // may carry a sign. Values that round to zero are left out because printf keeps their
        // minus.
        if (std::isfinite(c.value) && !rounds_to_zero) {
            EXPECT_EQ(common::format_signed_f(c.value, c.precision), buffer) << c.why;
        }
    }
}
