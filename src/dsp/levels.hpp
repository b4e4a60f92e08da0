#pragma once
// Levels in dB against a 0 dB reference, and the default reference of each unit.

#include <Eigen/Core>

#include <array>
#include <cmath>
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

// Element-wise forms for arrays and matrices of any shape; the result has P's shape.
template <class Derived>
Eigen::Array<double, Derived::RowsAtCompileTime, Derived::ColsAtCompileTime>
power_to_db(const Eigen::DenseBase<Derived>& P, double ref) {
    return P.derived().template cast<double>().unaryExpr(
        [ref](double p) { return power_to_db(p, ref); });
}

template <class Derived>
Eigen::Array<double, Derived::RowsAtCompileTime, Derived::ColsAtCompileTime>
rms_to_db(const Eigen::DenseBase<Derived>& rms, double ref) {
    return rms.derived().template cast<double>().unaryExpr(
        [ref](double r) { return rms_to_db(r, ref); });
}

}  // namespace dsp
