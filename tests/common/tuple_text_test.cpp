/*
 * Pins the text that a tuple of mixed values is written as, so that the text can stand in for the
 * tuple in a comparison. One table fixes the exact form of each kind of value, and a round trip
 * shows that doubles lose nothing. The last two tests cover both directions: different tuples give
 * different texts, and equal values give the same text however they were put together.
 */
#include "common/tuple_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using common::tuple;
using common::tuple_text;
using common::TupleItem;

constexpr double INF = std::numeric_limits<double>::infinity();

struct Written {
    std::vector<TupleItem> items;
    std::string text;
    const char* why;
};

TEST(TupleText, WritesEachKindAsItsCanonicalText) {
    const Written cases[] = {
        {{}, "()", "the empty tuple"},
        {{std::nullopt}, "(none)", "none"},
        {{true, false}, "(true,false)", "booleans are words, not numbers"},
        {{0, -7, std::int64_t{1} << 40}, "(0,-7,1099511627776)", "integers in decimal"},
        {{std::size_t{18446744073709551615u}}, "(18446744073709551615)",
         "an unsigned value beyond the signed range keeps its digits"},
        {{0.5, 4096.0, 0.1}, "(0.5,4096.0,0.1)",
         "the shortest digits that read back; a whole double keeps a point"},
        {{1e20, 1e-5, 5e-324}, "(1e+20,1e-05,5e-324)", "exponents where they are shorter"},
        {{0.1 + 0.2}, "(0.30000000000000004)", "as many digits as the double needs"},
        {{-0.0, 0.0}, "(-0.0,0.0)", "the sign of a zero is kept"},
        {{INF, -INF, std::nan("")}, "(inf,-inf,nan)", "values without digits"},
        {{"hann", std::string("a\"b"), std::string_view("c\\d")}, R"(("hann","a\"b","c\\d"))",
         "texts quoted, quote and backslash escaped"},
        {{std::optional<int>(3), std::optional<double>()}, "(3,none)",
         "an optional is its value or none"},
        {{"psd", tuple({0, 1.5, "Pa"}), tuple({})}, R"(("psd",(0,1.5,"Pa"),()))",
         "tuples nest"},
    };
    for (const Written& c : cases) EXPECT_EQ(tuple_text(c.items), c.text) << c.why;
}

// Needs exact equality, as two doubles one bit apart are different values and must keep different
// texts.
TEST(TupleText, DoublesReadBackExactly) {
    // Reaches the largest finite double and the smallest normal one. The subnormal 5e-324 is left
    // to the table above, since std::stod may throw out_of_range on it.
    for (const double v : {0.1, 1.0 / 3.0, 2e-5, 93.97940008672037, 1.7976931348623157e308,
                           -2.2250738585072014e-308, 123456789.125}) {
        // A tuple of one item has no trailing comma: 0.1 gives "(0.1)", so dropping the first and
        // last characters leaves the number.
        const std::string text = tuple_text({v});
        EXPECT_EQ(std::stod(text.substr(1, text.size() - 2)), v) << text;
    }
}

// Pairs of different tuples whose texts a careless encoding would make equal.
struct Apart {
    std::vector<TupleItem> a;
    std::vector<TupleItem> b;
    const char* why;
};

// Trace the separator case: the two texts a and b give ("a","b"), while the single text gives
// ("a\",\"b"). Without the escapes both would read the same. Likewise the point in "1.0" is what
// parts a double from the integer 1.
TEST(TupleText, DifferentTuplesNeverShareAText) {
    const Apart cases[] = {
        {{1}, {1.0}, "an integer and the equal double"},
        {{1}, {true}, "an integer and a boolean"},
        {{0}, {std::nullopt}, "zero and none"},
        {{"1"}, {1}, "a text of digits and the number"},
        {{"none"}, {std::nullopt}, "a text that spells none"},
        {{"a", "b"}, {"a\",\"b"}, "two texts and one holding the separator between quotes"},
        {{"a\\", "b"}, {"a\\\",\"b"}, "a text ending in a backslash"},
        {{"a,b"}, {"a", "b"}, "a comma inside a text"},
        {{tuple({1, 2})}, {1, 2}, "a nested tuple and its items flat"},
        {{tuple({1}), 2}, {tuple({1, 2})}, "where a nested tuple ends"},
        {{"(1)"}, {tuple({1})}, "a text that looks like a tuple"},
        {{""}, {}, "one empty text and no item"},
        {{0.0}, {-0.0}, "the two zeros"},
    };
    // Each pair is compared within itself, so a new way to collide needs a row of its own.
    for (const Apart& c : cases) EXPECT_NE(tuple_text(c.a), tuple_text(c.b)) << c.why;
}

TEST(TupleText, EqualValuesGiveEqualTexts) {
    // The same values built in different ways, as two refreshes of a page would build them.
    const std::vector<TupleItem> channels = {tuple({0, 1.0, "Pa", 2e-5}), tuple({3, 2.5, "FS", 1.0})};
    // Both sides come to ("psd",((0,1.0,"Pa",2e-05),(3,2.5,"FS",1.0))). One nests a ready vector
    // and the other a literal list, and a std::string must count the same as a character literal.
    EXPECT_EQ(tuple_text({"psd", tuple(channels)}),
              tuple_text({std::string("psd"), tuple({tuple({0, 1.0, std::string("Pa"), 2e-5}),
                                                     tuple({3, 2.5, "FS", 1.0})})}));
    // A NaN's sign and payload are dropped, so both are "(nan)". As texts they match, although NaN
    // never equals itself as a number; the two zeros, which are equal as numbers, stay apart.
    EXPECT_EQ(tuple_text({std::nan("1")}), tuple_text({-std::nan("")}));
}

}  // namespace
