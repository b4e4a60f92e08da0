#pragma once
// Searches of an ascending curve axis through its typed reader: the first index whose value is
// not below a value (lowerIndex, as std::lower_bound), the first whose value is above it
// (upperIndex, as std::upper_bound), and the sample nearest to a value (nearestIndex). Stored
// values take a binary search; a uniform axis computes the index and corrects it by the values
// themselves, so both give exactly the index a binary search over the values would.

#include "plot/curve_array.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

namespace plot {

namespace search_detail {

// Whether a value lies at or past the searched one: not below it (lower) or above it (upper).
// NaN compares as std::lower_bound and std::upper_bound compare it.
template <bool Upper>
bool reaches(double value, double wanted) {
    if constexpr (Upper) return wanted < value;
    else return !(value < wanted);
}

template <bool Upper, class Reader>
std::size_t bisect(const Reader& values, std::size_t begin, std::size_t end, double wanted) {
    while (begin < end) {
        const std::size_t mid = begin + (end - begin) / 2;
        if (reaches<Upper>(values[mid], wanted)) end = mid;
        else begin = mid + 1;
    }
    return begin;
}

template <bool Upper, class Reader>
std::size_t first(const Reader& values, std::size_t begin, std::size_t end, double wanted) {
    return bisect<Upper>(values, begin, end, wanted);
}

// Doubles in memory: the standard searches, as fast as a search gets.
template <bool Upper>
std::size_t first(const DoubleReader& values, std::size_t begin, std::size_t end, double wanted) {
    const double* from = values.data + begin;
    const double* to = values.data + end;
    const double* at = Upper ? std::upper_bound(from, to, wanted) : std::lower_bound(from, to, wanted);
    return static_cast<std::size_t>(at - values.data);
}

template <bool Upper>
std::size_t first(const UniformReader& axis, std::size_t begin, std::size_t end, double wanted) {
    if (begin >= end || reaches<Upper>(axis[begin], wanted)) return begin;
    if (!reaches<Upper>(axis[end - 1], wanted)) return end;
    // The answer lies in (begin, end - 1]. Rounding puts the computed index at most a step or
    // two off; where it is further (a step lost against a huge start), bisect instead.
    const double at = (wanted - axis.start) * axis.divisor / axis.step;
    std::size_t guess = end - 1;
    if (at < static_cast<double>(end - 1)) {
        guess = at > static_cast<double>(begin + 1) ? static_cast<std::size_t>(std::ceil(at)) : begin + 1;
    }
    constexpr int MOST_STEPS = 4;
    for (int k = 0; k < MOST_STEPS; ++k) {
        if (!reaches<Upper>(axis[guess], wanted)) ++guess;
        else if (reaches<Upper>(axis[guess - 1], wanted)) --guess;
        else return guess;
    }
    return bisect<Upper>(axis, begin + 1, end - 1, wanted);
}

}  // namespace search_detail

// The first index in [begin, end) whose value is not below wanted, or end.
template <class Reader>
std::size_t lowerIndex(const Reader& values, std::size_t begin, std::size_t end, double wanted) {
    return search_detail::first<false>(values, begin, end, wanted);
}

// The first index in [begin, end) whose value is above wanted, or end.
template <class Reader>
std::size_t upperIndex(const Reader& values, std::size_t begin, std::size_t end, double wanted) {
    return search_detail::first<true>(values, begin, end, wanted);
}

// Index of the sample of ascending values (n > 0 of them) nearest to x: the first index whose
// value is not less than x (clamped to the last index), moved one down when the sample below
// is at least as near. O(log n), O(1) on a uniform axis.
template <class Reader>
std::size_t nearestIndex(const Reader& values, std::size_t n, double x) {
    std::size_t i = lowerIndex(values, 0, n, x);
    if (i >= n) i = n - 1;
    if (i > 0 && std::abs(x - values[i - 1]) <= std::abs(values[i] - x)) --i;
    return i;
}

// The same for any curve array (not empty) and for plain doubles (not empty).
inline std::size_t nearestIndex(const CurveArray& xs, double x) {
    return xs.visit([&](const auto& values) { return nearestIndex(values, xs.size(), x); });
}
inline std::size_t nearestIndex(std::span<const double> xs, double x) {
    return nearestIndex(DoubleReader{xs.data()}, xs.size(), x);
}

}  // namespace plot
