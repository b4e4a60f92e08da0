#pragma once
// Inside the signal processing only: the block sums of block_sums.hpp written once for the
// vector copies, over a vector type V of doubles (Four, Eight), V's width of lines at a time.
// split_lines takes a V's width of lines apart into their re and im parts, which leaves the
// lines in the copy's sum order; to_line_order turns values in sum order into line order (or
// back). The lines beyond the last whole V go through the portable copy, which does the same
// arithmetic. Every value is re * re + im * im (or xr * yr + xi * yi, xr * yi - xi * yr), each
// product rounded and then the sum, then added to its accumulator, block after block.

#include <complex>

#include "dsp/block_sums.hpp"
#include "dsp/blocks.hpp"
#include "dsp/vectors.hpp"

#if ORVANE_VECTOR_COPIES

namespace dsp::vector_sums {

#define ORVANE_INLINE __attribute__((always_inline)) inline

// The re and im parts of the four lines whose (re, im) pairs start at v. The unpacks work
// within each half of a register, so the lines come out in the order 0, 2, 1, 3: the four
// lines' sum order.
ORVANE_INLINE void split_lines(const double* v, Four& re, Four& im) {
    Four lo, hi;
    load(lo, v);
    load(hi, v + 4);
    re = ORVANE_SHUFFLE4(lo, hi, 0, 4, 2, 6);
    im = ORVANE_SHUFFLE4(lo, hi, 1, 5, 3, 7);
}

ORVANE_INLINE void to_line_order(Four& v) { v = ORVANE_SHUFFLE4(v, v, 0, 2, 1, 3); }

// The re and im parts of the eight lines whose (re, im) pairs start at v, in line order:
// one shuffle across the whole register each.
ORVANE_INLINE void split_lines(const double* v, Eight& re, Eight& im) {
    Eight lo, hi;
    load(lo, v);
    load(hi, v + 8);
    re = ORVANE_SHUFFLE8(lo, hi, 0, 2, 4, 6, 8, 10, 12, 14);
    im = ORVANE_SHUFFLE8(lo, hi, 1, 3, 5, 7, 9, 11, 13, 15);
}

ORVANE_INLINE void to_line_order(Eight&) {}  // split_lines keeps line order

// The lines of a V.
template <class V>
inline constexpr Index WIDTH = sizeof(V) / sizeof(double);

// The spectra are read as pairs of doubles (re, im), which std::complex guarantees.
inline const double* values(const std::complex<double>* X) {
    return reinterpret_cast<const double*>(X);
}

// |X|^2 of the lines whose pairs start at v, in line order.
template <class V>
ORVANE_INLINE void power(const double* v, V& out) {
    V re, im;
    split_lines(v, re, im);
    out = re * re + im * im;
    to_line_order(out);
}

template <class V>
ORVANE_INLINE void add_power(const std::complex<double>* X, Index lines, double* acc) {
    const double* v = values(X);
    Index k = 0;
    for (; k + WIDTH<V> <= lines; k += WIDTH<V>) {
        V sum, p;
        load(sum, acc + k);
        power(v + 2 * k, p);
        sum = sum + p;
        store(acc + k, sum);
    }
    BASELINE_BLOCK_SUMS.add_power(X + k, lines - k, acc + k);
}

template <class V>
ORVANE_INLINE void scaled_power(const std::complex<double>* X, const double* scale,
                                Index lines, double* out) {
    const double* v = values(X);
    Index k = 0;
    for (; k + WIDTH<V> <= lines; k += WIDTH<V>) {
        V p, s;
        power(v + 2 * k, p);
        load(s, scale + k);
        p = s * p;
        store(out + k, p);
    }
    BASELINE_BLOCK_SUMS.scaled_power(X + k, scale + k, lines - k, out + k);
}

// The sums of add_auto_cross_batch of B blocks for the lines from line k on (xx summed if
// AUTO), in sum order: each spectrum is split into its re and im once, after which every
// sum is a plain product and sum of those.
template <class V, int B, bool AUTO>
ORVANE_INLINE void add_split_group(const double* const* x, const double* const* y, Index k,
                                   double* xx, double* yy, double* re, double* im) {
    V sx{}, sy, sr, si;
    if constexpr (AUTO) load(sx, xx + k);
    load(sy, yy + k);
    load(sr, re + k);
    load(si, im + k);
    for (int j = 0; j < B; ++j) {
        V xr, xi, yr, yi;
        split_lines(x[j] + 2 * k, xr, xi);
        split_lines(y[j] + 2 * k, yr, yi);
        if constexpr (AUTO) sx = sx + (xr * xr + xi * xi);
        sy = sy + (yr * yr + yi * yi);
        sr = sr + (xr * yr + xi * yi);  // conj(X) Y
        si = si + (xr * yi - xi * yr);
    }
    if constexpr (AUTO) store(xx + k, sx);
    store(yy + k, sy);
    store(re + k, sr);
    store(im + k, si);
}

// The whole V's widths of lines of B blocks; returns where the rest begin.
template <class V, int B, bool AUTO>
ORVANE_INLINE Index add_split_sums(const double* const* x, const double* const* y, Index lines,
                                   double* xx, double* yy, double* re, double* im) {
    Index k = 0;
    for (; k + WIDTH<V> <= lines; k += WIDTH<V>)
        add_split_group<V, B, AUTO>(x, y, k, xx, yy, re, im);
    return k;
}

template <class V, bool AUTO>
ORVANE_INLINE Index add_split_sums(const double* const* x, const double* const* y, int count,
                                   Index lines, double* xx, double* yy, double* re,
                                   double* im) {
    switch (count) {
    case 1: return add_split_sums<V, 1, AUTO>(x, y, lines, xx, yy, re, im);
    case 2: return add_split_sums<V, 2, AUTO>(x, y, lines, xx, yy, re, im);
    case 3: return add_split_sums<V, 3, AUTO>(x, y, lines, xx, yy, re, im);
    case 4: return add_split_sums<V, 4, AUTO>(x, y, lines, xx, yy, re, im);
    default: return 0;
    }
}

template <class V>
ORVANE_INLINE void add_auto_cross_batch(const std::complex<double>* const* X,
                                        const std::complex<double>* const* Y, int count,
                                        Index lines, double* xx, double* yy, double* xy_re,
                                        double* xy_im) {
    const double* x[MAX_BATCH];
    const double* y[MAX_BATCH];
    for (int j = 0; j < count; ++j) {
        x[j] = values(X[j]);
        y[j] = values(Y[j]);
    }
    const Index k = xx ? add_split_sums<V, true>(x, y, count, lines, xx, yy, xy_re, xy_im)
                       : add_split_sums<V, false>(x, y, count, lines, xx, yy, xy_re, xy_im);
    if (k == lines) return;
    const std::complex<double>* X_rest[MAX_BATCH];
    const std::complex<double>* Y_rest[MAX_BATCH];
    for (int j = 0; j < count; ++j) {
        X_rest[j] = X[j] + k;
        Y_rest[j] = Y[j] + k;
    }
    BASELINE_BLOCK_SUMS.add_auto_cross_batch(X_rest, Y_rest, count, lines - k,
                                             xx ? xx + k : nullptr, yy + k, xy_re + k,
                                             xy_im + k);
}

// Every whole V's width of lines through to_line_order; the rest are summed in line order.
template <class V>
ORVANE_INLINE void reorder_sums(double* sums, Index lines) {
    for (Index k = 0; k + WIDTH<V> <= lines; k += WIDTH<V>) {
        V v;
        load(v, sums + k);
        to_line_order(v);
        store(sums + k, v);
    }
}

#undef ORVANE_INLINE

}  // namespace dsp::vector_sums

#endif
