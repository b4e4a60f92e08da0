#include "gui/level_range.hpp"

#include <cstddef>
#include <cstring>

namespace gui {

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

// Every value counted that is not NaN: `v < low` and `v > high` are false for NaN.
LevelRange extent_without_nan(LevelRange range, const double* values, std::size_t n)
{
    std::size_t i = 0;
#if defined(__GNUC__)
    // Written as selects on vectors of two, which the compiler turns into minimum and maximum
    // instructions; four of each at once, so that no one waits on the one before.
    typedef double Two __attribute__((vector_size(2 * sizeof(double))));
    constexpr std::size_t LANES = 4;
    Two low[LANES];
    Two high[LANES];
    for (std::size_t j = 0; j < LANES; ++j) {
        low[j] = Two{range.low, range.low};
        high[j] = Two{range.high, range.high};
    }
    for (; i + 2 * LANES <= n; i += 2 * LANES) {
        for (std::size_t j = 0; j < LANES; ++j) {
            Two v;
            std::memcpy(&v, values + i + 2 * j, sizeof v);
            low[j] = v < low[j] ? v : low[j];
            high[j] = v > high[j] ? v : high[j];
        }
    }
    for (std::size_t j = 0; j < LANES; ++j) {
        for (int lane = 0; lane < 2; ++lane) {
            if (low[j][lane] < range.low) range.low = low[j][lane];
            if (high[j][lane] > range.high) range.high = high[j][lane];
        }
    }
#endif
    for (; i < n; ++i) {
        if (values[i] < range.low) range.low = values[i];
        if (values[i] > range.high) range.high = values[i];
    }
    return range;
}

}  // namespace

LevelRange widened(LevelRange range, std::span<const double> levels)
{
    const LevelRange quick = extent_without_nan(range, levels.data(), levels.size());
    if (quick.low > -INF && quick.high < INF) return quick;
    // An infinity was seen: the values again, the finite ones alone.
    for (const double v : levels) {
        if (v > -INF && v < INF) {
            if (v < range.low) range.low = v;
            if (v > range.high) range.high = v;
        }
    }
    return range;
}

}  // namespace gui
