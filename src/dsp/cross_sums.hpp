#pragma once
// Inside the signal processing only: the sums of the cross-spectral matrices over the
// blocks of a batch, one chunk of lines at a time, in one copy per vector unit
// (vector_copy.hpp). Every copy gives the same bits.
//
// A chunk is LINES lines of the batch's spectra. Channel i's lines of block b lie at
// z + i * channel_step + b * block_step, as re, im of each line (CHUNK_VALUES doubles). For
// every pair p = (i, j <= i) and every line of the chunk, add_chunk adds over the blocks the
// products re_i re_j, im_i im_j ("straight") and re_i im_j, im_i re_j ("crossed"), each
// line on its own, summed in block order from zero and the batch's sum then added to what
// `sums` holds: conj(x_i) x_j = (re_i re_j + im_i im_j) + i (re_i im_j - im_i re_j) is formed
// from them at the end. `sums` holds [pair][straight, crossed][line][first, second product]
// (SUM_VALUES doubles a pair, pairs at pair_index). A channel with itself gets only its
// straight products: its crossed ones cancel in every power and are left as they were.
// With `ahead` the lines and sums of the chunk that follows (CHUNK_VALUES doubles on in z,
// pair_index(channels, 0) * SUM_VALUES on in sums) are asked for while this one is summed.

#include "dsp/signal.hpp"
#include "dsp/vector_copy.hpp"

namespace dsp {

inline constexpr Index LINES = 4;                 // lines of a chunk, summed side by side
inline constexpr Index CHUNK_VALUES = 2 * LINES;  // one block's chunk: re, im of each line
inline constexpr Index SUM_VALUES = 4 * LINES;    // a pair's sums of a chunk: straight, crossed

// The index of channel pair (i, j <= i) among the pairs of a chunk.
constexpr Index pair_index(Index i, Index j) { return i * (i + 1) / 2 + j; }

struct CrossSums {
    void (*add_chunk)(const double* z, Index channel_step, Index block_step, Index channels,
                      Index blocks, double* sums, bool ahead);
};

extern const CrossSums BASELINE_CROSS_SUMS;
#if ORVANE_VECTOR_COPIES
extern const CrossSums AVX2_CROSS_SUMS;
extern const CrossSums AVX512_CROSS_SUMS;
#endif

}  // namespace dsp
