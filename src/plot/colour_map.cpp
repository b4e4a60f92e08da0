#include "plot/colour_map.hpp"

#include <cmath>

namespace plot {

namespace {

// Viridis at ten evenly spaced points from its low to its high end; the table interpolates
// linearly between them.
constexpr QRgb VIRIDIS_STOPS[] = {0x440154, 0x482878, 0x3e4a89, 0x31688e, 0x26828e,
                                  0x1f9e89, 0x35b779, 0x6dcd59, 0xb4de2c, 0xfde725};

LookupTable interpolate(const QRgb* stops, int count) {
    LookupTable table{};
    for (int i = 0; i < 256; ++i) {
        const double t = i / 255.0 * (count - 1);
        const int k = std::min(static_cast<int>(t), count - 2);
        const double f = t - k;
        const auto mix = [&](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * f)); };
        table[static_cast<std::size_t>(i)] =
            qRgb(mix(qRed(stops[k]), qRed(stops[k + 1])), mix(qGreen(stops[k]), qGreen(stops[k + 1])),
                 mix(qBlue(stops[k]), qBlue(stops[k + 1])));
    }
    return table;
}

}  // namespace

const LookupTable& viridis() {
    static const LookupTable table = interpolate(VIRIDIS_STOPS, 10);
    return table;
}

}  // namespace plot
