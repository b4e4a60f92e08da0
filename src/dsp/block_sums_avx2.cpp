// The AVX2 copy of the block sums: four lines at a time in vectors of four doubles, one
// register each, the lines split by in-lane unpacks (block_sums_vectors.hpp). A shuffle
// across the halves of a register costs as much as the rest of a line's sums, so the
// coherence sums stay in the unpacks' order of lines until they are read.

#include "dsp/block_sums.hpp"

#if ORVANE_VECTOR_COPIES

#include "dsp/block_sums_vectors.hpp"

namespace dsp {

namespace avx2 {
namespace {

ORVANE_AVX2_COPY
void add_power(const std::complex<double>* X, Index lines, double* acc) {
    vector_sums::add_power<Four>(X, lines, acc);
}

ORVANE_AVX2_COPY
void scaled_power(const std::complex<double>* X, const double* scale, Index lines,
                  double* out) {
    vector_sums::scaled_power<Four>(X, scale, lines, out);
}

ORVANE_AVX2_COPY
void add_auto_cross_batch(const std::complex<double>* const* X,
                          const std::complex<double>* const* Y, int count, Index lines,
                          double* xx, double* yy, double* xy_re, double* xy_im) {
    vector_sums::add_auto_cross_batch<Four>(X, Y, count, lines, xx, yy, xy_re, xy_im);
}

ORVANE_AVX2_COPY
void reorder_sums(double* sums, Index lines) { vector_sums::reorder_sums<Four>(sums, lines); }

ORVANE_AVX2_COPY
void add_powers_window(const std::complex<double>* const* X, int count, Index lines,
                       double* acc, const Column* column, const Index* starts,
                       double* const* dst, const double* w, Index n) {
    vector_sums::add_powers_window<Four>(X, count, lines, acc, column, starts, dst, w, n);
}

ORVANE_AVX2_COPY
void window_block(const Column& column, Index start, const double* w, Index n, double* dst,
                  Index next) {
    vector_sums::window_block<Four>(column, start, w, n, dst, next);
}

ORVANE_AVX2_COPY
void window_pair(const Column& a, const Column& b, Index start, const double* w, Index n,
                 double* dst_a, double* dst_b, Index next) {
    vector_sums::window_pair<Four>(a, b, start, w, n, dst_a, dst_b, next);
}

}  // namespace
}  // namespace avx2

const BlockSums AVX2_BLOCK_SUMS{avx2::add_power, avx2::scaled_power,
                                avx2::add_auto_cross_batch, avx2::reorder_sums,
                                avx2::add_powers_window, avx2::window_block,
                                avx2::window_pair};

}  // namespace dsp

#endif
