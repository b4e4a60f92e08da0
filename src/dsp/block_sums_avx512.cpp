// The AVX-512 copy of the block sums: eight lines at a time in vectors of eight doubles, one
// register each, split by one shuffle across the register each (block_sums_vectors.hpp),
// which keeps the lines in line order.

#include "dsp/block_sums.hpp"

#if ORVANE_VECTOR_COPIES

#include "dsp/block_sums_vectors.hpp"

namespace dsp {

namespace avx512 {
namespace {

ORVANE_AVX512_COPY
void add_power(const std::complex<double>* X, Index lines, double* acc) {
    vector_sums::add_power<Eight>(X, lines, acc);
}

ORVANE_AVX512_COPY
void scaled_power(const std::complex<double>* X, const double* scale, Index lines,
                  double* out) {
    vector_sums::scaled_power<Eight>(X, scale, lines, out);
}

ORVANE_AVX512_COPY
void add_auto_cross_batch(const std::complex<double>* const* X,
                          const std::complex<double>* const* Y, int count, Index lines,
                          double* xx, double* yy, double* xy_re, double* xy_im) {
    vector_sums::add_auto_cross_batch<Eight>(X, Y, count, lines, xx, yy, xy_re, xy_im);
}

// The sums are kept in line order.
void reorder_sums(double*, Index) {}

ORVANE_AVX512_COPY
void add_powers_window(const std::complex<double>* const* X, int count, Index lines,
                       double* acc, const Column* column, const Index* starts,
                       double* const* dst, const double* w, Index n) {
    vector_sums::add_powers_window<Eight>(X, count, lines, acc, column, starts, dst, w, n);
}

ORVANE_AVX512_COPY
void window_block(const Column& column, Index start, const double* w, Index n, double* dst,
                  Index next) {
    vector_sums::window_block<Eight>(column, start, w, n, dst, next);
}

ORVANE_AVX512_COPY
void window_pair(const Column& a, const Column& b, Index start, const double* w, Index n,
                 double* dst_a, double* dst_b, Index next) {
    vector_sums::window_pair<Eight>(a, b, start, w, n, dst_a, dst_b, next);
}

}  // namespace
}  // namespace avx512

const BlockSums AVX512_BLOCK_SUMS{avx512::add_power, avx512::scaled_power,
                                  avx512::add_auto_cross_batch, avx512::reorder_sums,
                                  avx512::add_powers_window, avx512::window_block,
                                avx512::window_pair};

}  // namespace dsp

#endif
