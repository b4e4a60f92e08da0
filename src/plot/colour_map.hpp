#pragma once
// Named colour maps as 256-entry lookup tables (index 0 = low end).

#include <QRgb>

#include <array>

namespace plot {

using LookupTable = std::array<QRgb, 256>;

// The perceptually uniform "viridis" map (dark violet to yellow).
const LookupTable& viridis();

}  // namespace plot
