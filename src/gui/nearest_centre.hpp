#pragma once
// The nearest of a row of image centres (columns or rows), shared by the hover readout and the
// point labels so that both land on the same cell.

#include <cmath>
#include <cstddef>
#include <span>

namespace gui {

// Index of the value of `values` (not empty) nearest to `v`, the lowest index on equal
// distances. A value that is no number never wins over one that is. One pass, no sort needed.
inline std::size_t nearest_centre(std::span<const double> values, double v)
{
    std::size_t best = 0;
    double best_distance = std::abs(values[0] - v);
    for (std::size_t i = 1; i < values.size(); ++i) {
        const double distance = std::abs(values[i] - v);
        if (distance < best_distance || (std::isnan(best_distance) && !std::isnan(distance))) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

}  // namespace gui
