#include "plot/curve_pyramid.hpp"

namespace plot {

CurvePyramid::CurvePyramid(const double* values, std::size_t size) : values_(values), size_(size) {
    std::size_t block = BASE_BLOCK;
    if (size < block) return;
    Level base{block, {}, {}};
    const std::size_t blocks = size / block;
    base.lowest.resize(blocks);
    base.highest.resize(blocks);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t start = b * block;
        std::size_t lo = start;
        std::size_t hi = start;
        double vlo = values[start];
        double vhi = vlo;
        for (std::size_t i = start + 1; i < start + block; ++i) {
            const double v = values[i];
            if (v < vlo) { vlo = v; lo = i; }
            if (v > vhi) { vhi = v; hi = i; }
        }
        base.lowest[b] = lo;
        base.highest[b] = hi;
    }
    levels_.push_back(std::move(base));
    while (levels_.back().lowest.size() >= FAN_OUT) {
        const Level& below = levels_.back();
        Level up{below.block * FAN_OUT, {}, {}};
        const std::size_t n = below.lowest.size() / FAN_OUT;
        up.lowest.resize(n);
        up.highest.resize(n);
        for (std::size_t b = 0; b < n; ++b) {
            std::size_t lo = below.lowest[b * FAN_OUT];
            std::size_t hi = below.highest[b * FAN_OUT];
            for (std::size_t k = 1; k < FAN_OUT; ++k) {
                const std::size_t l = below.lowest[b * FAN_OUT + k];
                const std::size_t h = below.highest[b * FAN_OUT + k];
                if (values[l] < values[lo]) lo = l;
                if (values[h] > values[hi]) hi = h;
            }
            up.lowest[b] = lo;
            up.highest[b] = hi;
        }
        levels_.push_back(std::move(up));
    }
}

std::pair<std::size_t, std::size_t> CurvePyramid::extremes(std::size_t begin, std::size_t end) const {
    std::size_t lo = begin;
    std::size_t hi = begin;
    const auto take = [&](std::size_t l, std::size_t h) {
        if (values_[l] < values_[lo]) lo = l;
        if (values_[h] > values_[hi]) hi = h;
    };
    std::size_t i = begin;
    while (i < end) {
        // The largest whole block that starts at i and ends within the range.
        int level = -1;
        for (int k = static_cast<int>(levels_.size()) - 1; k >= 0; --k) {
            const std::size_t block = levels_[static_cast<std::size_t>(k)].block;
            if (i % block == 0 && i + block <= end) {
                level = k;
                break;
            }
        }
        if (level < 0) {
            take(i, i);
            ++i;
            continue;
        }
        const Level& L = levels_[static_cast<std::size_t>(level)];
        const std::size_t b = i / L.block;
        take(L.lowest[b], L.highest[b]);
        i += L.block;
    }
    return {lo, hi};
}

}  // namespace plot
