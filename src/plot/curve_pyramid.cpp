#include "plot/curve_pyramid.hpp"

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

}  // namespace

CurvePyramid::CurvePyramid(const double* values, std::size_t size) : values_(values), size_(size) {
    if (size < BASE_BLOCK) return;
    Level base{BASE_BLOCK, {}};
    const std::size_t blocks = size / BASE_BLOCK;
    base.blocks.resize(blocks);
    for (std::size_t b = 0; b < blocks; ++b) {
        const double* v = values + b * BASE_BLOCK;
        // Values first (a loop the compiler can run in vector registers), then their places.
        double lo = v[0];
        double hi = v[0];
        for (std::size_t i = 1; i < BASE_BLOCK; ++i) {
            lo = v[i] < lo ? v[i] : lo;
            hi = v[i] > hi ? v[i] : hi;
        }
        std::size_t li = 0;
        while (li < BASE_BLOCK && !(v[li] == lo)) ++li;
        std::size_t hi_i = 0;
        while (hi_i < BASE_BLOCK && !(v[hi_i] == hi)) ++hi_i;
        // A block with a NaN may match neither; its extremes are not used (see the header).
        if (li == BASE_BLOCK) li = 0;
        if (hi_i == BASE_BLOCK) hi_i = 0;
        base.blocks[b] = Extremes{lo, hi, b * BASE_BLOCK + li, b * BASE_BLOCK + hi_i};
    }
    levels_.push_back(std::move(base));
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
        r.scan(values_, begin, end);
        return {r.lowIndex, r.highIndex};
    }
    r.scan(values_, begin, head);
    r.scan(values_, tail, end);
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

}  // namespace plot
