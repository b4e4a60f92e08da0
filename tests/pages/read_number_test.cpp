/*
 * Checks read_number, which turns typed text into a double or into nothing, against one table of
 * texts, expected values and reasons. An empty optional marks a text that must be refused.
 */
#include "pages/read_number.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

struct Reading {
    std::string text;
    std::optional<double> value;
    const char* reason;
};

// The literal with the no-break spaces is split before the 7 because a hex escape takes in all hex
// digits that follow it. The two ends of the range differ: 1e-400 is read as zero, while 1e999 is
// refused.
const Reading READINGS[] = {
    {" 12.5 ", 12.5, "blanks at both ends are stripped"},
    {"\t12.5\n", 12.5, "so are tabs and line ends"},
    {"\xC2\xA0" "7\xE2\x80\xAF", 7.0, "and the no-break spaces copied text brings"},
    {"1,5", 1.5, "a decimal comma"},
    {"-2e-3", -0.002, "sign and exponent"},
    {"+4E2", 400.0, "a plus sign and a capital E"},
    {"1,234", 1.234, "a comma is always the decimal point"},
    {"1_000", 1000.0, "an underscore between digits is ignored"},
    {"1_000.000_5", 1000.0005, "also after the point"},
    {"1e1_0", 1e10, "and in the exponent"},
    {".5", 0.5, "no digit before the point"},
    {"5.", 5.0, "no digit after it"},
    {"-0", -0.0, "negative zero is a number"},
    {"1e-400", 0.0, "too small for a double: zero"},
    {"1.7976931348623157e308", std::numeric_limits<double>::max(), "the largest double"},
    {"1,234.5", std::nullopt, "a comma and a point make two points"},
    {"", std::nullopt, "empty"},
    {"   ", std::nullopt, "blanks only"},
    {"abc", std::nullopt, "letters"},
    {"1 000", std::nullopt, "a blank inside"},
    {"inf", std::nullopt, "infinity by name"},
    {"-Infinity", std::nullopt, "the long name"},
    {"nan", std::nullopt, "not a number"},
    {"1e999", std::nullopt, "beyond the largest double"},
    {"-1e999", std::nullopt, "also below the lowest"},
    {"1__0", std::nullopt, "two underscores"},
    {"_1", std::nullopt, "an underscore before the digits"},
    {"1_", std::nullopt, "an underscore after them"},
    {"1_.5", std::nullopt, "an underscore before the point"},
    {"1e", std::nullopt, "an exponent without digits"},
    {"e5", std::nullopt, "an exponent without a number"},
    {".", std::nullopt, "a point without digits"},
    {"--1", std::nullopt, "two signs"},
    {"0x10", std::nullopt, "hexadecimal"},
    {"12abc", std::nullopt, "trailing letters"},
    {"1.5 m", std::nullopt, "a unit after the number"},
};

TEST(ReadNumber, ReadsTheTypedNumberOrNothing)
{
    for (const Reading& r : READINGS) {
        const std::optional<double> value = pages::read_number(r.text);
        // ASSERT ends the test on a mismatch, so below this line a value read also means that
        // r.value holds one and may be dereferenced.
        ASSERT_EQ(value.has_value(), r.value.has_value()) << "'" << r.text << "': " << r.reason;
        if (value) {
            EXPECT_EQ(*value, *r.value) << "'" << r.text << "': " << r.reason;
            // -0.0 == 0.0 is true, so the equality above would accept plain zero for "-0"; the
            // sign bit tells the two apart.
            EXPECT_EQ(std::signbit(*value), std::signbit(*r.value)) << "'" << r.text << "'";
        }
    }
}

}  // namespace
