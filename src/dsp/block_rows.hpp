#pragma once
// Windowing one block of several channels whose samples lie side by side in every row, as
// in a row-major signal matrix: one pass over the block's rows instead of one strided pass
// per channel, which would read the same cache lines once for every channel. And the
// reverse for results: the spectra of a few blocks into rows of a row-major array.

#include "dsp/signal.hpp"

namespace dsp {

// dst[c * ld + i] = w[i] * src[i * row_stride + c] for c < channels and i < n, as doubles:
// the same values as window_block of each channel, each channel's block written to its own
// row of dst (rows `ld` doubles apart).
void window_rows(const float* src, Index row_stride, Index channels, const double* w, Index n,
                 double* dst, Index ld);
void window_rows(const double* src, Index row_stride, Index channels, const double* w, Index n,
                 double* dst, Index ld);

// The same for calibrated channels: channel c read as a Column with scale[c] (in the samples'
// type) and mean[c] reads it, dst[c * ld + i] = w[i] * (double(src[...] * scale[c]) - mean[c]):
// the same values as the calibrated window_block of each channel.
void window_rows(const float* src, Index row_stride, Index channels, const float* scale,
                 const double* mean, const double* w, Index n, double* dst, Index ld);
void window_rows(const double* src, Index row_stride, Index channels, const double* scale,
                 const double* mean, const double* w, Index n, double* dst, Index ld);

// The other way round, for results: out[k * out_stride + j] = in[j * in_stride + k] for
// j < count and k < lines, the values of `count` blocks (each `lines` values, in_stride
// apart) written as `lines` rows of `count` values. Values are copied, never changed.
void blocks_to_rows(const double* in, Index in_stride, Index count, Index lines, double* out,
                    Index out_stride);

}  // namespace dsp
