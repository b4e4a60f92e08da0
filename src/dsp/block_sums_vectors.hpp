#pragma once
// Inside the signal processing only: the block sums of block_sums.hpp written once for the
// vector copies, over a vector type V of doubles (Four, Eight), V's width of lines at a time.
// split_lines takes a V's width of lines apart into their re and im parts, which leaves the
// lines in the copy's sum order; to_line_order turns values in sum order into line order (or
// back). The lines beyond the last whole V go through the portable copy, which does the same
// arithmetic. Every value is re * re + im * im (or xr * yr + xi * yi, xr * yi - xi * yr), each
// product rounded and then the sum, then added to its accumulator, block after block.

#include <complex>
#include <cstdint>

#include "dsp/block_sums.hpp"
#include "dsp/blocks.hpp"
#include "dsp/sample_vectors.hpp"
#include "dsp/vectors.hpp"

#if ORVANE_VECTOR_COPIES

namespace dsp::vector_sums {

#define ORVANE_INLINE __attribute__((always_inline)) inline
// For the helpers that read samples, whose conversions need at least AVX2 (which the
// AVX-512 copy has as well).
#define ORVANE_AVX2_INLINE __attribute__((always_inline, target("avx2"))) inline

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

// |X|^2 of the lines whose pairs start at v, in sum order.
template <class V>
ORVANE_INLINE void power_in_sum_order(const double* v, V& out) {
    V re, im;
    split_lines(v, re, im);
    out = re * re + im * im;
}

// |X|^2 of the lines whose pairs start at v, in line order.
template <class V>
ORVANE_INLINE void power(const double* v, V& out) {
    power_in_sum_order(v, out);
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

// The powers of COUNT spectra added to the sums of the V's width of lines from k, in sum
// order, spectrum after spectrum.
template <class V, int COUNT>
ORVANE_INLINE void add_powers_at(const double* const* x, Index k, double* acc) {
    V sum;
    load(sum, acc + k);
    for (int j = 0; j < COUNT; ++j) {
        V p;
        power_in_sum_order(x[j] + 2 * k, p);
        sum = sum + p;
    }
    store(acc + k, sum);
}

// dst[i ...] = w[i ...] * the values of the V's width of samples from src[i] on.
template <class V, class Read>
ORVANE_AVX2_INLINE void window_at(const Read& read, const typename Read::Sample* src,
                             const double* w, Index i, double* dst) {
    V v, wi;
    read.template vector<V>(src + i, v);
    load(wi, w + i);
    v = wi * v;
    store(dst + i, v);
}

// dst[i] = w[i] * the value of sample start + i of a column of stride 1, for i < n. With
// next >= 0 the block of samples there is asked for a cache line at a time along the way:
// spread out, the requests keep the loads' queue free, where all of them at once would
// fill it.
template <class V>
ORVANE_AVX2_INLINE void window_block(const Column& column, Index start, const double* w, Index n,
                                     double* dst, Index next) {
    sample_vectors::visit_samples(column, [&](const auto& read, const auto* samples)
                                              __attribute__((always_inline, target("avx2"))) {
        // The pointers as locals: the stores, made through memcpy, could otherwise be taken
        // to change them, and they would be read again at every step.
        const auto* const src = samples + start;
        const double* const window = w;
        double* const to = dst;
        constexpr Index LINE = 64 / sizeof(*samples);  // samples of a cache line
        Index i = 0;
        if (next >= 0) {
            const char* const ahead = reinterpret_cast<const char*>(samples + next);
            for (; i + WIDTH<V> <= n; i += WIDTH<V>) {
                if (i % LINE == 0) __builtin_prefetch(ahead + i * sizeof(*samples), 0, 2);
                window_at<V>(read, src, window, i, to);
            }
        }
        for (; i + WIDTH<V> <= n; i += WIDTH<V>) window_at<V>(read, src, window, i, to);
        for (; i < n; ++i) to[i] = window[i] * read.one(src, i);
    });
}

// window_block of two columns whose samples are of type T, from one start: each V of the
// window is loaded once for both.
template <class V, class T>
ORVANE_AVX2_INLINE void window_pair(const Column& a, const Column& b, Index start,
                                    const double* w, Index n, double* dst_a, double* dst_b,
                                    Index next) {
    sample_vectors::visit_typed<T>(a, [&](const auto& read_a, const T* samples_a)
                                          __attribute__((always_inline, target("avx2"))) {
        sample_vectors::visit_typed<T>(b, [&](const auto& read_b, const T* samples_b)
                                              __attribute__((always_inline, target("avx2"))) {
            // Locals, as in window_block.
            const T* const src_a = samples_a + start;
            const T* const src_b = samples_b + start;
            const double* const window = w;
            double* const to_a = dst_a;
            double* const to_b = dst_b;
            constexpr Index LINE = 64 / sizeof(T);
            const char* const ahead_a = reinterpret_cast<const char*>(samples_a + next);
            const char* const ahead_b = reinterpret_cast<const char*>(samples_b + next);
            Index i = 0;
            for (; i + WIDTH<V> <= n; i += WIDTH<V>) {
                if (next >= 0 && i % LINE == 0) {
                    __builtin_prefetch(ahead_a + i * sizeof(T), 0, 2);
                    __builtin_prefetch(ahead_b + i * sizeof(T), 0, 2);
                }
                V wi, va, vb;
                load(wi, window + i);
                read_a.template vector<V>(src_a + i, va);
                read_b.template vector<V>(src_b + i, vb);
                va = wi * va;
                vb = wi * vb;
                store(to_a + i, va);
                store(to_b + i, vb);
            }
            for (; i < n; ++i) {
                to_a[i] = window[i] * read_a.one(src_a, i);
                to_b[i] = window[i] * read_b.one(src_b, i);
            }
        });
    });
}

template <class V>
ORVANE_AVX2_INLINE void window_pair(const Column& a, const Column& b, Index start,
                                    const double* w, Index n, double* dst_a, double* dst_b,
                                    Index next) {
    switch (a.type) {
        case SampleType::float32:
            return window_pair<V, float>(a, b, start, w, n, dst_a, dst_b, next);
        case SampleType::int16:
            return window_pair<V, std::int16_t>(a, b, start, w, n, dst_a, dst_b, next);
        case SampleType::int32:
            return window_pair<V, std::int32_t>(a, b, start, w, n, dst_a, dst_b, next);
        case SampleType::float64:
            return window_pair<V, double>(a, b, start, w, n, dst_a, dst_b, next);
    }
}

// add_powers_then_window for COUNT spectra and COUNT blocks of samples side by side: each
// step sums one V's width of lines and windows two of samples of every block, the shares of
// a block's n / 2 + 1 lines and n samples, so that the stores of the window go out while the
// sums keep the arithmetic busy. What either leaves after the other is done on its own.
template <class V, int COUNT, class Read>
ORVANE_AVX2_INLINE void add_powers_window(const std::complex<double>* const* X, Index lines,
                                     double* acc, const Read& read,
                                     const typename Read::Sample* const* src, const double* w,
                                     Index n, double* const* dst) {
    constexpr Index L = WIDTH<V>;
    // The pointers in local arrays: the stores, made through memcpy, could otherwise be
    // taken to change the caller's arrays of them, which would be read again at every step.
    const double* x[COUNT];
    const typename Read::Sample* from[COUNT];
    double* to[COUNT];
    for (int j = 0; j < COUNT; ++j) {
        x[j] = values(X[j]);
        from[j] = src[j];
        to[j] = dst[j];
    }
    Index k = 0;
    Index i = 0;
    for (; k + L <= lines && i + 2 * L <= n; k += L, i += 2 * L) {
        add_powers_at<V, COUNT>(x, k, acc);
        for (int j = 0; j < COUNT; ++j) {
            window_at<V>(read, from[j], w, i, to[j]);
            window_at<V>(read, from[j], w, i + L, to[j]);
        }
    }
    for (; k + L <= lines; k += L) add_powers_at<V, COUNT>(x, k, acc);
    for (int j = 0; j < COUNT; ++j) BASELINE_BLOCK_SUMS.add_power(X[j] + k, lines - k, acc + k);
    for (; i + L <= n; i += L)
        for (int j = 0; j < COUNT; ++j) window_at<V>(read, from[j], w, i, to[j]);
    for (; i < n; ++i)
        for (int j = 0; j < COUNT; ++j) to[j][i] = w[i] * read.one(from[j], i);
}

// The entry of the copies: the sums alone without a column, else with the column's reader.
template <class V>
ORVANE_AVX2_INLINE void add_powers_window(const std::complex<double>* const* X, int count,
                                     Index lines, double* acc, const Column* column,
                                     const Index* starts, double* const* dst, const double* w,
                                     Index n) {
    if (!column) {
        const double* x[2] = {values(X[0]), count > 1 ? values(X[1]) : nullptr};
        Index k = 0;
        if (count == 1)
            for (; k + WIDTH<V> <= lines; k += WIDTH<V>) add_powers_at<V, 1>(x, k, acc);
        else
            for (; k + WIDTH<V> <= lines; k += WIDTH<V>) add_powers_at<V, 2>(x, k, acc);
        for (int j = 0; j < count; ++j)
            BASELINE_BLOCK_SUMS.add_power(X[j] + k, lines - k, acc + k);
        return;
    }
    sample_vectors::visit_samples(*column, [&](const auto& read, const auto* samples)
                                               __attribute__((always_inline, target("avx2"))) {
        const decltype(samples) src[2] = {samples + starts[0],
                                          count > 1 ? samples + starts[1] : samples};
        if (count == 1)
            add_powers_window<V, 1>(X, lines, acc, read, src, w, n, dst);
        else
            add_powers_window<V, 2>(X, lines, acc, read, src, w, n, dst);
    });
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
#undef ORVANE_AVX2_INLINE

}  // namespace dsp::vector_sums

#endif
