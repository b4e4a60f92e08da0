// The portable copy of the cross-spectral sums: the tiles of cross_tiles.hpp over plain
// arrays of eight doubles, which the compiler vectorises as far as the baseline allows.

#include "dsp/cross_sums.hpp"

#include <cstring>

#include "dsp/cross_tiles.hpp"

namespace dsp {

namespace {

// One chunk of one block and channel: four lines as re, im.
struct EightValues {
    double v[8];  // EightValues{} is all zeros
    friend EightValues operator+(EightValues a, const EightValues& b) {
        for (int l = 0; l < 8; ++l) a.v[l] += b.v[l];
        return a;
    }
    friend EightValues operator*(EightValues a, const EightValues& b) {
        for (int l = 0; l < 8; ++l) a.v[l] *= b.v[l];
        return a;
    }
    EightValues& operator+=(const EightValues& b) { return *this = *this + b; }
};

inline void load(EightValues& v, const double* p) { std::memcpy(&v, p, sizeof v); }
inline void store(double* p, const EightValues& v) { std::memcpy(p, &v, sizeof v); }
inline void swap_pairs(const EightValues& in, EightValues& out) {
    for (int l = 0; l < 8; l += 2) {
        out.v[l] = in.v[l + 1];
        out.v[l + 1] = in.v[l];
    }
}

void add_chunk(const double* z, Index channel_step, Index block_step, Index channels,
               Index blocks, double* sums, bool ahead) {
    tiles::add_chunk<EightValues, 4>(z, channel_step, block_step, channels, blocks, sums,
                                    ahead);
}

}  // namespace

const CrossSums BASELINE_CROSS_SUMS{add_chunk};

}  // namespace dsp
