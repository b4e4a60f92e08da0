// Tick positions of linear and logarithmic axes.
#include "plot/axis_item.hpp"

#include <cmath>
#include <utility>
#include <vector>

namespace plot {

namespace {

// Decimal power of ten, exact wherever the power is representable.
double powerOfTen(int e) { return std::pow(10.0, e); }

// Value k * mantissa * 10^e, rounded once (a division by an exact power of ten for e < 0), so
// that 0.3 comes out as the double nearest 0.3 rather than 3 * 0.1.
double tickAt(long long k, double mantissa, int e) {
    const double units = static_cast<double>(k) * mantissa;
    return e >= 0 ? units * powerOfTen(e) : units / powerOfTen(-e);
}

// All multiples of mantissa * 10^e within low..high (a tolerance of 1e-9 spacing at the ends),
// skipping those that are multiples of skipEvery (the major level). Values within 1e-9 of a
// spacing from zero are zero.
std::vector<double> multiples(double low, double high, double mantissa, int e, long long skipEvery) {
    const double spacing = tickAt(1, mantissa, e);
    const double first = std::ceil(low / spacing - 1e-9);
    const double last = std::floor(high / spacing + 1e-9);
    std::vector<double> values;
    if (!(last >= first) || last - first > 10.0 * MAX_TICKS) return values;
    for (auto k = static_cast<long long>(first); k <= static_cast<long long>(last); ++k) {
        if (skipEvery > 0 && k % skipEvery == 0) continue;
        double v = tickAt(k, mantissa, e);
        if (std::abs(v) < 1e-9 * spacing) v = 0.0;
        values.push_back(v);
        if (static_cast<int>(values.size()) >= MAX_TICKS) break;
    }
    return values;
}

// Less than a decade and fewer than two decade or 2..9 ticks inside it: plain 1-2-5 steps of
// the data values themselves (32, 34, 36 Hz), placed at their logarithms, so that the axis
// still has numbers to read. A level's spacing is the view distance of its first step.
TickLevels dataStepTicks(double low, double high, double sizePx) {
    TickLevels levels = linearTickValues(std::pow(10.0, low), std::pow(10.0, high), sizePx);
    for (TickLevel& level : levels) {
        std::vector<double> positions;
        for (double v : level.values)
            if (v > 0.0) positions.push_back(std::log10(v));
        level.spacing = positions.empty() ? 0.0 : std::log10(1.0 + level.spacing / std::pow(10.0, positions.front()));
        level.values = std::move(positions);
    }
    return levels;
}

}  // namespace

TickLevels linearTickValues(double low, double high, double sizePx) {
    const double span = high - low;
    if (!std::isfinite(low) || !std::isfinite(high) || !(span > 0.0) || !std::isfinite(span)) return {};
    const double wanted = std::max(sizePx / TICK_PIXEL_SPACING, 1.0);
    const double raw = span / wanted;
    int e = static_cast<int>(std::floor(std::log10(raw)));
    double m = raw / powerOfTen(e);
    // The 1-2-5 step nearest the raw spacing (by ratio): majors fall 50 to 115 pixels apart.
    double mantissa = 1.0;
    double best = std::abs(std::log(m));
    for (double candidate : {2.0, 5.0, 10.0}) {
        const double distance = std::abs(std::log(candidate / m));
        if (distance < best - 1e-12) {
            best = distance;
            mantissa = candidate;
        }
    }
    if (mantissa == 10.0) {
        mantissa = 1.0;
        ++e;
    }
    // A range that would show a single labelled tick (or none) steps down the ladder: an axis
    // needs two numbers to be read.
    for (int down = 0; down < 3 && multiples(low, high, mantissa, e, 0).size() < 2; ++down) {
        if (mantissa == 5.0) mantissa = 2.0;
        else if (mantissa == 2.0) mantissa = 1.0;
        else {
            mantissa = 5.0;
            --e;
        }
    }
    // Minor level: fifths of a 1 or 5 step, quarters of a 2 step.
    const double minorMantissa = mantissa == 2.0 ? 5.0 : (mantissa == 1.0 ? 2.0 : 1.0);
    const int minorE = mantissa == 5.0 ? e : e - 1;
    const long long perMajor = mantissa == 2.0 ? 4 : 5;

    TickLevels levels;
    levels.push_back(TickLevel{tickAt(1, mantissa, e), multiples(low, high, mantissa, e, 0)});
    levels.push_back(TickLevel{tickAt(1, minorMantissa, minorE),
                               multiples(low, high, minorMantissa, minorE, perMajor)});
    return levels;
}

TickLevels logTickValues(double low, double high, double sizePx) {
    const double span = high - low;
    if (!std::isfinite(low) || !std::isfinite(high) || !(span > 0.0)) return {};
    const double pxPerDecade = sizePx / span;
    // Decade step 1, 2, 5, 10, ... so that majors stay about a tick spacing apart.
    const double wanted = std::max(sizePx / TICK_PIXEL_SPACING, 1.0);
    double step = 1.0;
    if (span / wanted > 1.0) {
        const TickLevels lin = linearTickValues(low, high, sizePx);
        step = std::max(1.0, std::round(lin.front().spacing));
    }
    TickLevels levels;
    TickLevel major{step, {}};
    const double first = std::ceil(low / step - 1e-9);
    const double last = std::floor(high / step + 1e-9);
    for (double k = first; k <= last && static_cast<int>(major.values.size()) < MAX_TICKS; k += 1.0)
        major.values.push_back(k * step);
    levels.push_back(std::move(major));

    // With few decades in view, the 2..9 of each decade as a minor level.
    constexpr double MIN_PIXELS_PER_DECADE = 40.0;
    if (step == 1.0 && pxPerDecade >= MIN_PIXELS_PER_DECADE) {
        TickLevel minor{1.0, {}};
        for (double d = std::floor(low); d <= std::ceil(high); d += 1.0) {
            for (int m = 2; m <= 9; ++m) {
                const double v = d + std::log10(static_cast<double>(m));
                if (v >= low - 1e-12 && v <= high + 1e-12) minor.values.push_back(v);
            }
        }
        levels.push_back(std::move(minor));
    }
    std::size_t count = 0;
    for (const TickLevel& level : levels) count += level.values.size();
    if (count < 2) return dataStepTicks(low, high, sizePx);
    return levels;
}

}  // namespace plot
