#include "plot/curve_pyramid.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace plot {

namespace {

// Folds a candidate into the running extremes; on equal values the lower index wins, so the
// result does not depend on the order in which the pieces are visited.
struct Running {
    double low;
    double high;
    std::size_t lowIndex;
    std::size_t highIndex;

    void take(double lo, std::size_t lo_i, double hi, std::size_t hi_i) {
        if (lo < low || (lo == low && lo_i < lowIndex)) {
            low = lo;
            lowIndex = lo_i;
        }
        if (hi > high || (hi == high && hi_i < highIndex)) {
            high = hi;
            highIndex = hi_i;
        }
    }
    void scan(const double* values, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) take(values[i], i, values[i], i);
    }
};

constexpr std::size_t BLOCK = CurvePyramid::BASE_BLOCK;

#if defined(__x86_64__) || defined(_M_X64)

// Two doubles per register; _mm_min_pd(v, lo) is exactly v < lo ? v : lo, lane by lane, as
// in the plain loops below.

inline double lowest(__m128d v) { return std::min(_mm_cvtsd_f64(v), _mm_cvtsd_f64(_mm_unpackhi_pd(v, v))); }
inline double highest(__m128d v) { return std::max(_mm_cvtsd_f64(v), _mm_cvtsd_f64(_mm_unpackhi_pd(v, v))); }

// Lowest and highest value of one block.
inline void blockRange(const double* v, double& low, double& high) {
    __m128d lo0 = _mm_loadu_pd(v);
    __m128d lo1 = _mm_loadu_pd(v + 2);
    __m128d hi0 = lo0;
    __m128d hi1 = lo1;
    for (std::size_t i = 4; i < BLOCK; i += 4) {
        const __m128d a = _mm_loadu_pd(v + i);
        const __m128d b = _mm_loadu_pd(v + i + 2);
        lo0 = _mm_min_pd(a, lo0);
        lo1 = _mm_min_pd(b, lo1);
        hi0 = _mm_max_pd(a, hi0);
        hi1 = _mm_max_pd(b, hi1);
    }
    low = std::min(lowest(lo0), lowest(lo1));
    high = std::max(highest(hi0), highest(hi1));
}

// The same, and whether every sample of the block is drawable: x and y finite (v - v is 0
// then, NaN otherwise) and above their lower limits (-inf, or 0 on a log axis).
inline bool blockRangeDrawable(const double* x, const double* y, double lowX, double lowY,
                               double& low, double& high) {
    __m128d lo = _mm_loadu_pd(y);
    __m128d hi = lo;
    __m128d xlo = _mm_loadu_pd(x);
    __m128d zero = _mm_setzero_pd();
    for (std::size_t i = 0; i < BLOCK; i += 2) {
        const __m128d yv = _mm_loadu_pd(y + i);
        const __m128d xv = _mm_loadu_pd(x + i);
        lo = _mm_min_pd(yv, lo);
        hi = _mm_max_pd(yv, hi);
        xlo = _mm_min_pd(xv, xlo);
        zero = _mm_add_pd(zero, _mm_add_pd(_mm_sub_pd(xv, xv), _mm_sub_pd(yv, yv)));
    }
    low = lowest(lo);
    high = highest(hi);
    const double finite = _mm_cvtsd_f64(zero) + _mm_cvtsd_f64(_mm_unpackhi_pd(zero, zero));
    return finite == 0.0 && lowest(xlo) > lowX && low > lowY;
}

// Index (0 .. BLOCK-1) of the first value of a block equal to value, or BLOCK when none is.
inline std::size_t firstEqual(const double* v, double value) {
    const __m128d want = _mm_set1_pd(value);
    for (std::size_t i = 0; i < BLOCK; i += 8) {
        const int mask = _mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(v + i), want)) |
                         _mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(v + i + 2), want)) << 2 |
                         _mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(v + i + 4), want)) << 4 |
                         _mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(v + i + 6), want)) << 6;
        if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
    }
    return BLOCK;
}

// Folds the samples [begin, end) into r: their lowest and highest value in vector registers,
// then the first place of each.
inline void scanRange(Running& r, const double* v, std::size_t begin, std::size_t end) {
    if (end - begin < 8) {
        r.scan(v, begin, end);
        return;
    }
    __m128d lo = _mm_loadu_pd(v + begin);
    __m128d hi = lo;
    std::size_t i = begin;
    for (; i + 2 <= end; i += 2) {
        const __m128d a = _mm_loadu_pd(v + i);
        lo = _mm_min_pd(a, lo);
        hi = _mm_max_pd(a, hi);
    }
    double low = lowest(lo);
    double high = highest(hi);
    if (i < end) {
        low = v[i] < low ? v[i] : low;
        high = v[i] > high ? v[i] : high;
    }
    std::size_t li = begin;
    while (li < end && !(v[li] == low)) ++li;
    std::size_t hi_i = begin;
    while (hi_i < end && !(v[hi_i] == high)) ++hi_i;
    if (li == end || hi_i == end) {   // NaN in the range: no vector shortcut
        r.scan(v, begin, end);
        return;
    }
    r.take(low, li, high, hi_i);
}

#else

inline void scanRange(Running& r, const double* v, std::size_t begin, std::size_t end) {
    r.scan(v, begin, end);
}

inline void blockRange(const double* v, double& low, double& high) {
    double lo = v[0];
    double hi = v[0];
    for (std::size_t i = 1; i < BLOCK; ++i) {
        lo = v[i] < lo ? v[i] : lo;
        hi = v[i] > hi ? v[i] : hi;
    }
    low = lo;
    high = hi;
}

inline bool blockRangeDrawable(const double* x, const double* y, double lowX, double lowY,
                               double& low, double& high) {
    blockRange(y, low, high);
    bool ok = true;
    for (std::size_t i = 0; i < BLOCK; ++i)
        ok &= (x[i] > lowX) & (x[i] < HUGE_VAL) & (y[i] > lowY) & (y[i] < HUGE_VAL);
    return ok;
}

inline std::size_t firstEqual(const double* v, double value) {
    std::size_t i = 0;
    while (i < BLOCK && !(v[i] == value)) ++i;
    return i;
}

#endif

}  // namespace

CurvePyramid::Extremes CurvePyramid::locate(const double* values, std::size_t start, double low,
                                            double high) {
    std::size_t li = firstEqual(values + start, low);
    std::size_t hi = firstEqual(values + start, high);
    // A block with a NaN may match neither; its extremes are not used (see the header).
    if (li == BLOCK) li = 0;
    if (hi == BLOCK) hi = 0;
    return Extremes{low, high, start + li, start + hi};
}

CurvePyramid::CurvePyramid(const double* values, std::size_t size) : values_(values), size_(size) {
    if (size < BASE_BLOCK) return;
    std::vector<Extremes> base(size / BASE_BLOCK);
    for (std::size_t b = 0; b < base.size(); ++b) {
        double lo;
        double hi;
        blockRange(values + b * BASE_BLOCK, lo, hi);
        base[b] = locate(values, b * BASE_BLOCK, lo, hi);
    }
    levels_.push_back(Level{BASE_BLOCK, std::move(base)});
    stackLevels();
}

CurvePyramid::CurvePyramid(const double* values, std::size_t size, std::vector<Extremes> base)
    : values_(values), size_(size) {
    if (base.empty()) return;
    levels_.push_back(Level{BASE_BLOCK, std::move(base)});
    stackLevels();
}

void CurvePyramid::stackLevels() {
    while (levels_.back().blocks.size() >= FAN_OUT) {
        const Level& below = levels_.back();
        Level up{below.block * FAN_OUT, {}};
        const std::size_t n = below.blocks.size() / FAN_OUT;
        up.blocks.resize(n);
        for (std::size_t b = 0; b < n; ++b) {
            const Extremes& first = below.blocks[b * FAN_OUT];
            Running r{first.low, first.high, first.lowIndex, first.highIndex};
            for (std::size_t k = 1; k < FAN_OUT; ++k) {
                const Extremes& e = below.blocks[b * FAN_OUT + k];
                r.take(e.low, e.lowIndex, e.high, e.highIndex);
            }
            up.blocks[b] = Extremes{r.low, r.high, r.lowIndex, r.highIndex};
        }
        levels_.push_back(std::move(up));
    }
}

std::pair<std::size_t, std::size_t> CurvePyramid::extremes(std::size_t begin, std::size_t end) const {
    Running r{values_[begin], values_[begin], begin, begin};
    const std::size_t head = (begin + BASE_BLOCK - 1) / BASE_BLOCK * BASE_BLOCK;
    const std::size_t tail = end / BASE_BLOCK * BASE_BLOCK;
    if (levels_.empty() || head >= tail) {
        scanRange(r, values_, begin, end);
        return {r.lowIndex, r.highIndex};
    }
    scanRange(r, values_, begin, head);
    scanRange(r, values_, tail, end);
    // Whole blocks from level to level: the unaligned ends of each level, then what remains
    // one level up, as in a segment tree.
    std::size_t left = head / BASE_BLOCK;
    std::size_t right = tail / BASE_BLOCK;
    const auto take = [&](const Extremes& e) { r.take(e.low, e.lowIndex, e.high, e.highIndex); };
    for (std::size_t k = 0; k < levels_.size() && left < right; ++k) {
        const std::vector<Extremes>& blocks = levels_[k].blocks;
        if (k + 1 == levels_.size()) {
            for (std::size_t b = left; b < right; ++b) take(blocks[b]);
            break;
        }
        while (left < right && left % FAN_OUT != 0) take(blocks[left++]);
        while (left < right && right % FAN_OUT != 0) take(blocks[--right]);
        left /= FAN_OUT;
        right /= FAN_OUT;
    }
    return {r.lowIndex, r.highIndex};
}

CurveScan scanCurve(const double* xs, const double* ys, std::size_t n, bool logX, bool logY,
                    std::unique_ptr<CurvePyramid>* pyramid) {
    CurveScan scan;
    const double lowX = logX ? 0.0 : -HUGE_VAL;
    const double lowY = logY ? 0.0 : -HUGE_VAL;
    double low = HUGE_VAL;
    double high = -HUGE_VAL;
    // Sample by sample, for the blocks that hold a break and for the tail.
    const auto visit = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const double x = xs[i];
            const double y = ys[i];
            if (!(x > lowX && x < HUGE_VAL && y > lowY && y < HUGE_VAL)) {
                scan.breaks.push_back(i);
                continue;
            }
            if (!scan.any) scan.first = i;
            scan.any = true;
            scan.last = i;
            low = std::min(low, y);
            high = std::max(high, y);
        }
    };
    const bool build = pyramid != nullptr && !*pyramid;
    const std::size_t blocks = n / BLOCK;
    std::vector<CurvePyramid::Extremes> base(build ? blocks : 0);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t start = b * BLOCK;
        double lo;
        double hi;
        const bool drawable = blockRangeDrawable(xs + start, ys + start, lowX, lowY, lo, hi);
        // The block was just read: finding its extremes' places costs no further trip to memory.
        if (build) base[b] = CurvePyramid::locate(ys, start, lo, hi);
        if (!drawable) {
            visit(start, start + BLOCK);
            continue;
        }
        if (!scan.any) scan.first = start;
        scan.any = true;
        scan.last = start + BLOCK - 1;
        low = std::min(low, lo);
        high = std::max(high, hi);
    }
    visit(blocks * BLOCK, n);
    if (scan.any) {
        scan.low = low;
        scan.high = high;
    }
    if (build) *pyramid = std::unique_ptr<CurvePyramid>(new CurvePyramid(ys, n, std::move(base)));
    return scan;
}

}  // namespace plot
