#pragma once
// The extent of an image's finite levels, from which its full colour range is made. Qt-free.

#include <limits>
#include <span>

namespace gui {

// The smallest and the largest finite level seen; the start values are those of no finite
// level (low above high).
struct LevelRange {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    bool operator==(const LevelRange&) const = default;
};

// `range` widened by the finite values of `levels`; NaN and infinities are left out. One
// vectorised pass; a second over the same values only when they hold an infinity.
LevelRange widened(LevelRange range, std::span<const double> levels);

}  // namespace gui
