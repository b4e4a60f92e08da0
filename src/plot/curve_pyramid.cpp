#include "plot/curve_pyramid.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#define ORVANE_PLOT_SSE2 1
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
    template <class Reader>
    void scan(const Reader& values, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const double v = values[i];
            take(v, i, v, i);
        }
    }
};

constexpr std::size_t BLOCK = CurvePyramid::BASE_BLOCK;

// The kernels, one block of BLOCK values from start at a time. These plain forms serve every
// kind of array; overloads take over for a uniform axis, and vector forms for doubles and float
// samples.

// Lowest and highest value of a block, and whether every value is finite and above lowY (-inf,
// or 0 on a log axis).
template <class Reader>
bool yBlock(const Reader& v, std::size_t start, double lowY, double& low, double& high) {
    double lo = v[start];
    double hi = lo;
    bool ok = true;
    for (std::size_t i = start; i < start + BLOCK; ++i) {
        const double x = v[i];
        lo = x < lo ? x : lo;
        hi = x > hi ? x : hi;
        ok &= (x > lowY) & (x < HUGE_VAL);
    }
    low = lo;
    high = hi;
    return ok;
}

// Whether every value of a block is finite and above lowX.
template <class Reader>
bool xBlock(const Reader& v, std::size_t start, double lowX) {
    bool ok = true;
    for (std::size_t i = start; i < start + BLOCK; ++i) {
        const double x = v[i];
        ok &= (x > lowX) & (x < HUGE_VAL);
    }
    return ok;
}

// Offset (0 .. BLOCK-1) of the first value of a block equal to value, or BLOCK when none is.
template <class Reader>
std::size_t firstEqual(const Reader& v, std::size_t start, double value) {
    std::size_t i = 0;
    while (i < BLOCK && !(v[start + i] == value)) ++i;
    return i;
}

// Folds the values [begin, end) into r.
template <class Reader>
void scanRange(Running& r, const Reader& v, std::size_t begin, std::size_t end) {
    r.scan(v, begin, end);
}

// A uniform axis ascends and is finite where it starts: its first value bounds the block from
// below and its last from above.
inline bool xBlock(const UniformReader& v, std::size_t start, double lowX) {
    return v[start] > lowX && v[start + BLOCK - 1] < HUGE_VAL;
}

// Sets the places of a block's extremes from the offset that firstOf(value) finds for each.
template <class Search>
void placeExtremes(CurvePyramid::Extremes& found, std::size_t start, Search&& firstOf) {
    const std::size_t low = firstOf(found.low);
    const std::size_t high = firstOf(found.high);
    // A block with a NaN may match neither; its extremes are not used (see the header).
    found.lowIndex = start + (low == BLOCK ? 0 : low);
    found.highIndex = start + (high == BLOCK ? 0 : high);
}

#ifdef ORVANE_PLOT_SSE2

// Doubles: two per register; _mm_min_pd(v, lo) is exactly v < lo ? v : lo, lane by lane, as
// in the plain loops.

inline double lowest(__m128d v) { return std::min(_mm_cvtsd_f64(v), _mm_cvtsd_f64(_mm_unpackhi_pd(v, v))); }
inline double highest(__m128d v) { return std::max(_mm_cvtsd_f64(v), _mm_cvtsd_f64(_mm_unpackhi_pd(v, v))); }

// Finite values give v - v == 0, the others NaN, which a sum keeps.
inline bool yBlock(const DoubleReader& values, std::size_t start, double lowY, double& low, double& high) {
    const double* v = values.data + start;
    __m128d lo = _mm_loadu_pd(v);
    __m128d hi = lo;
    __m128d zero = _mm_setzero_pd();
    for (std::size_t i = 0; i < BLOCK; i += 2) {
        const __m128d a = _mm_loadu_pd(v + i);
        lo = _mm_min_pd(a, lo);
        hi = _mm_max_pd(a, hi);
        zero = _mm_add_pd(zero, _mm_sub_pd(a, a));
    }
    low = lowest(lo);
    high = highest(hi);
    const double finite = _mm_cvtsd_f64(zero) + _mm_cvtsd_f64(_mm_unpackhi_pd(zero, zero));
    return finite == 0.0 && low > lowY;
}

inline bool xBlock(const DoubleReader& values, std::size_t start, double lowX) {
    const double* v = values.data + start;
    __m128d lo = _mm_loadu_pd(v);
    __m128d zero = _mm_setzero_pd();
    for (std::size_t i = 0; i < BLOCK; i += 2) {
        const __m128d a = _mm_loadu_pd(v + i);
        lo = _mm_min_pd(a, lo);
        zero = _mm_add_pd(zero, _mm_sub_pd(a, a));
    }
    const double finite = _mm_cvtsd_f64(zero) + _mm_cvtsd_f64(_mm_unpackhi_pd(zero, zero));
    return finite == 0.0 && lowest(lo) > lowX;
}

inline std::size_t firstEqual(const DoubleReader& values, std::size_t start, double value) {
    const double* v = values.data + start;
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

// The lowest and highest value in vector registers, then the first place of each.
inline void scanRange(Running& r, const DoubleReader& values, std::size_t begin, std::size_t end) {
    const double* v = values.data;
    if (end - begin < 8) {
        r.scan(values, begin, end);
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
        r.scan(values, begin, end);
        return;
    }
    r.take(low, li, high, hi_i);
}

// Float samples: four per register (at a stride, gathered one by one), scaled in float as the
// reader scales them (the same rounded product), compared in float, where the order is that of
// their doubles.

inline float lowest(__m128 v) {
    const __m128 pairs = _mm_min_ps(v, _mm_movehl_ps(v, v));
    return _mm_cvtss_f32(_mm_min_ss(pairs, _mm_shuffle_ps(pairs, pairs, 1)));
}
inline float highest(__m128 v) {
    const __m128 pairs = _mm_max_ps(v, _mm_movehl_ps(v, v));
    return _mm_cvtss_f32(_mm_max_ss(pairs, _mm_shuffle_ps(pairs, pairs, 1)));
}

// The block from start, scaled, into block[]; its range, and whether all of it is finite.
inline bool floatBlock(const SampleReader<float>& v, std::size_t start, float* block, float& low, float& high) {
    const __m128 s = _mm_set1_ps(v.scale);
    const float* p = v.data + static_cast<std::ptrdiff_t>(start) * v.stride;
    const std::ptrdiff_t k = v.stride;
    for (std::size_t i = 0; i < BLOCK; i += 4) {
        const float* q = p + static_cast<std::ptrdiff_t>(i) * k;
        const __m128 four = k == 1 ? _mm_loadu_ps(q) : _mm_setr_ps(q[0], q[k], q[2 * k], q[3 * k]);
        _mm_store_ps(block + i, _mm_mul_ps(four, s));
    }
    __m128 lo0 = _mm_load_ps(block);
    __m128 lo1 = _mm_load_ps(block + 4);
    __m128 hi0 = lo0;
    __m128 hi1 = lo1;
    __m128 zero = _mm_setzero_ps();
    for (std::size_t i = 0; i < BLOCK; i += 8) {
        const __m128 a = _mm_load_ps(block + i);
        const __m128 b = _mm_load_ps(block + i + 4);
        lo0 = _mm_min_ps(a, lo0);
        lo1 = _mm_min_ps(b, lo1);
        hi0 = _mm_max_ps(a, hi0);
        hi1 = _mm_max_ps(b, hi1);
        zero = _mm_add_ps(zero, _mm_add_ps(_mm_sub_ps(a, a), _mm_sub_ps(b, b)));
    }
    low = lowest(_mm_min_ps(lo0, lo1));
    high = highest(_mm_max_ps(hi0, hi1));
    return _mm_movemask_ps(_mm_cmpunord_ps(zero, zero)) == 0;
}

// Offset of the first value of a block equal to value, or BLOCK.
inline std::size_t firstEqual(const float* block, float value) {
    const __m128 want = _mm_set1_ps(value);
    const auto equal = [&](std::size_t i) { return _mm_movemask_ps(_mm_cmpeq_ps(_mm_load_ps(block + i), want)); };
    for (std::size_t i = 0; i < BLOCK; i += 16) {
        const int mask = equal(i) | equal(i + 4) << 4 | equal(i + 8) << 8 | equal(i + 12) << 12;
        if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
    }
    return BLOCK;
}

// Float samples are read once per block, whatever their stride: the scaled block stays in
// registers' reach for the search of its extremes' places.
inline bool examineBlock(const SampleReader<float>& v, std::size_t start, double lowY, bool places,
                         CurvePyramid::Extremes& found) {
    alignas(16) float block[BLOCK];
    float low;
    float high;
    const bool finite = floatBlock(v, start, block, low, high);
    found = {static_cast<double>(low), static_cast<double>(high), start, start};
    if (places) placeExtremes(found, start, [&](double value) { return firstEqual(block, static_cast<float>(value)); });
    return finite && found.low > lowY;
}

#endif

// The lowest and highest value of the block from start and, with places, the first index of
// each. Returns whether every value is finite and above lowY.
template <class Reader>
bool examineBlock(const Reader& values, std::size_t start, double lowY, bool places,
                  CurvePyramid::Extremes& found) {
    double low;
    double high;
    const bool drawable = yBlock(values, start, lowY, low, high);
    found = {low, high, start, start};
    if (places) placeExtremes(found, start, [&](double value) { return firstEqual(values, start, value); });
    return drawable;
}

template <class X, class Y>
CurveScan scanWith(const X& xs, const Y& ys, std::size_t n, bool logX, bool logY,
                   std::vector<CurvePyramid::Extremes>* base) {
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
    const std::size_t blocks = n / BLOCK;
    if (base != nullptr) base->resize(blocks);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t start = b * BLOCK;
        // The block was just read: finding its extremes' places costs no further trip to memory.
        CurvePyramid::Extremes block;
        const bool drawable = examineBlock(ys, start, lowY, base != nullptr, block) && xBlock(xs, start, lowX);
        if (base != nullptr) (*base)[b] = block;
        const double lo = block.low;
        const double hi = block.high;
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
    return scan;
}

}  // namespace

CurvePyramid::CurvePyramid(CurveArray values) : values_(std::move(values)) {
    const std::size_t size = values_.size();
    if (size < BASE_BLOCK) return;
    std::vector<Extremes> base(size / BASE_BLOCK);
    values_.visit([&](const auto& v) {
        for (std::size_t b = 0; b < base.size(); ++b) examineBlock(v, b * BASE_BLOCK, -HUGE_VAL, true, base[b]);
    });
    levels_.push_back(Level{BASE_BLOCK, std::move(base)});
    stackLevels();
}

CurvePyramid::CurvePyramid(CurveArray values, std::vector<Extremes> base) : values_(std::move(values)) {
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
    return values_.visit([&](const auto& v) { return query(v, begin, end); });
}

template <class Reader>
std::pair<std::size_t, std::size_t> CurvePyramid::query(const Reader& values, std::size_t begin,
                                                        std::size_t end) const {
    const double at = values[begin];
    Running r{at, at, begin, begin};
    const std::size_t head = (begin + BASE_BLOCK - 1) / BASE_BLOCK * BASE_BLOCK;
    const std::size_t tail = end / BASE_BLOCK * BASE_BLOCK;
    if (levels_.empty() || head >= tail) {
        scanRange(r, values, begin, end);
        return {r.lowIndex, r.highIndex};
    }
    scanRange(r, values, begin, head);
    scanRange(r, values, tail, end);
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

CurveScan scanCurve(const CurveArray& xs, const CurveArray& ys, bool logX, bool logY,
                    std::unique_ptr<CurvePyramid>* pyramid) {
    const std::size_t n = std::min(xs.size(), ys.size());
    const bool build = pyramid != nullptr && !*pyramid;
    std::vector<CurvePyramid::Extremes> base;
    CurveScan scan = visitBoth(xs, ys, [&](const auto& x, const auto& y) {
        return scanWith(x, y, n, logX, logY, build ? &base : nullptr);
    });
    // The pyramid covers the samples the curve draws.
    if (build) *pyramid = std::unique_ptr<CurvePyramid>(new CurvePyramid(ys.first(n), std::move(base)));
    return scan;
}

}  // namespace plot
