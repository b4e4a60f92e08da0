#pragma once
// Levels in dB against a 0 dB reference, and the default reference of each unit.

#include <Eigen/Core>

#include <array>
#include <cmath>
#include <span>
#include <string_view>
#include <utility>

namespace dsp {

// Unit text to 0 dB reference, in the order the unit box offers them. A reference is a value
// in the unit itself: a power P in the unit squared is at 0 dB when P equals ref squared.
inline constexpr std::array<std::pair<std::string_view, double>, 8> DB_REFERENCE = {{
    {"FS", 1.0},
    {"Pa", 2e-05},
    {"m/s²", 1e-06},
    {"g", 1.0},
    {"m/s", 1e-09},
    {"m", 1e-12},
    {"N", 1e-06},
    {"V", 1.0},
}};

// The smallest power ratio that enters the logarithm: no level lies below -300 dB.
inline constexpr double LOWEST_RATIO = 1e-30;

// The reference of `unit` by exact, case-sensitive match; 1.0 for any other text.
double default_reference(std::string_view unit);

// 10 log10(P / ref^2), the ratio raised to at least LOWEST_RATIO (NaN stays NaN).
inline double power_to_db(double P, double ref) {
    double ratio = P / (ref * ref);
    if (ratio < LOWEST_RATIO) ratio = LOWEST_RATIO;  // false for NaN, which passes through
    return 10.0 * std::log10(ratio);
}

inline double rms_to_db(double rms, double ref) { return power_to_db(rms * rms, ref); }

// The levels of many powers in one vectorised pass: out[i] = 10 log10(P[i] gain), the ratio
// P[i] gain raised to at least LOWEST_RATIO, NaN kept as NaN and +infinity as +infinity.
// `gain` is what turns a power into a ratio: 1 / ref^2, or cal^2 / ref^2 for a density not
// yet calibrated. Levels of ratios at or below LOWEST_RATIO are exactly power_to_db's floor;
// the others lie within 1e-15 (relative) of 10 log10 of the ratio, a few units in the last
// place: the same in every build, on every processor and wherever in P a power stands, though
// not always to the last bit the scalar power_to_db. `out` has P's size
// (std::invalid_argument otherwise) and may be P itself.
void power_levels(std::span<const double> P, double gain, std::span<double> out);

// power_levels with gain 1 / ref^2.
inline void power_to_db(std::span<const double> P, double ref, std::span<double> out) {
    power_levels(P, 1.0 / (ref * ref), out);
}

// Element-wise forms for arrays and matrices of any shape and element type; the result has
// P's shape, made by power_levels.
template <class Derived>
Eigen::Array<double, Derived::RowsAtCompileTime, Derived::ColsAtCompileTime>
power_to_db(const Eigen::DenseBase<Derived>& P, double ref) {
    Eigen::Array<double, Derived::RowsAtCompileTime, Derived::ColsAtCompileTime> levels =
        P.derived().template cast<double>();
    const std::span<double> values(levels.data(), static_cast<std::size_t>(levels.size()));
    power_to_db(values, ref, values);
    return levels;
}

template <class Derived>
Eigen::Array<double, Derived::RowsAtCompileTime, Derived::ColsAtCompileTime>
rms_to_db(const Eigen::DenseBase<Derived>& rms, double ref) {
    return power_to_db(rms.derived().template cast<double>().array().square(), ref);
}

}  // namespace dsp
