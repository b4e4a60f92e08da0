#pragma once
// Windowing one block of several channels whose samples lie side by side in every row, as
// in a row-major signal matrix: one pass over the block's rows instead of one strided pass
// per channel, which would read the same cache lines once for every channel.

#include "dsp/signal.hpp"

namespace dsp {

// dst[c * ld + i] = w[i] * src[i * row_stride + c] for c < channels and i < n, as doubles:
// the same values as window_block of each channel, each channel's block written to its own
// row of dst (rows `ld` doubles apart).
void window_rows(const float* src, Index row_stride, Index channels, const double* w, Index n,
                 double* dst, Index ld);
void window_rows(const double* src, Index row_stride, Index channels, const double* w, Index n,
                 double* dst, Index ld);

}  // namespace dsp
