/*
 * Checks gui::widened against a table of start ranges and level lists, each row with the range it
 * must give and a reason printed on failure. The short rows cover non-finite levels and the part
 * played by the start range. The longer ones, built by flat_with, move one odd value through a
 * list of 16 or 19 so that every position class named in the reasons is reached.
 */
#include "gui/level_range.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// `n` levels of 0.5 with `value` at `at`.
std::vector<double> flat_with(std::size_t n, std::size_t at, double value)
{
    // The index is not checked, so `at` must be below `n`.
    std::vector<double> v(n, 0.5);
    v[at] = value;
    return v;
}

TEST(LevelRange, WidenedByTheFiniteLevelsAlone)
{
    struct Case {
        const char* reason;
        gui::LevelRange start;
        std::vector<double> levels;
        gui::LevelRange range;
    };
    const Case cases[] = {
        {"nothing", {}, {}, {}},
        {"spread", {}, {3, -62.25, 0.5, -10}, {-62.25, 3}},
        {"NaN and infinities left out", {}, {NaN, -3, INF, 7, -INF, NaN}, {-3, 7}},
        {"no finite level", {}, {NaN, INF, -INF}, {}},
        {"the start counts", {-100, -90}, {-3, 7}, {-100, 7}},
        {"a start wider than the levels stays", {-100, 100}, {NaN, -3, 7}, {-100, 100}},
        {"the lowest in the last lane of a pass", {}, flat_with(16, 7, -5), {-5, 0.5}},
        {"the highest among the few after the passes", {}, flat_with(19, 18, 9), {0.5, 9}},
        {"the highest first", {}, flat_with(19, 0, 9), {0.5, 9}},
        {"an infinity in the passes", {}, flat_with(19, 3, INF), {0.5, 0.5}},
        {"minus infinity after them", {}, flat_with(19, 17, -INF), {0.5, 0.5}},
        {"NaN at every lane", {}, std::vector<double>(9, NaN), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gui::widened(c.start, c.levels), c.range) << c.reason;
    }
}

}  // namespace
