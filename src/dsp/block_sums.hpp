#pragma once
// Inside the signal processing only: the copies of the block sums of blocks.hpp, one per
// vector unit (vector_copy.hpp). Each copy's functions have the contracts of the functions
// of the same names in blocks.hpp and give the same bits.

#include <complex>

#include "dsp/signal.hpp"
#include "dsp/vector_copy.hpp"

namespace dsp {

struct BlockSums {
    void (*add_power)(const std::complex<double>* X, Index lines, double* acc);
    void (*scaled_power)(const std::complex<double>* X, const double* scale, Index lines,
                         double* out);
    void (*add_auto_cross_batch)(const std::complex<double>* const* X,
                                 const std::complex<double>* const* Y, int count, Index lines,
                                 double* xx, double* yy, double* xy_re, double* xy_im);
    void (*reorder_sums)(double* sums, Index lines);
    // add_powers_then_window for blocks whose samples lie side by side (column stride 1),
    // or, with a null column, the sums alone.
    void (*add_powers_window)(const std::complex<double>* const* X, int count, Index lines,
                              double* acc, const Column* column, const Index* starts,
                              double* const* dst, const double* w, Index n);
    // window_column's block of a column whose samples lie side by side (stride 1), in the
    // copy's vectors; null in the portable copy, whose window_block loops serve instead.
    // With next >= 0 (a block inside the column) its samples are asked for along the way.
    void (*window_block)(const Column& column, Index start, const double* w, Index n,
                         double* dst, Index next);
    // window_columns for two columns of one sample type whose samples lie side by side;
    // null in the portable copy.
    void (*window_pair)(const Column& a, const Column& b, Index start, const double* w,
                        Index n, double* dst_a, double* dst_b, Index next);
};

extern const BlockSums BASELINE_BLOCK_SUMS;
#if ORVANE_VECTOR_COPIES
extern const BlockSums AVX2_BLOCK_SUMS;
extern const BlockSums AVX512_BLOCK_SUMS;
#endif

}  // namespace dsp
