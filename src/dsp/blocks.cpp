// The per-block loops of every averaged spectrum. They run once per block and channel, so
// they work on contiguous data in vectors (the window by the compiler, the sums written out
// below), in further copies for wider vector units where the compiler can make them (the
// same operations in the same order).

#include "dsp/blocks.hpp"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "dsp/eight.hpp"
#include "dsp/vector_clones.hpp"

namespace dsp {

namespace {

template <class T>
inline void window_any(const T* src, Index stride, const double* w, Index n, double* dst) {
    if (stride == 1) {
        for (Index i = 0; i < n; ++i) dst[i] = w[i] * static_cast<double>(src[i]);
    } else {
        for (Index i = 0; i < n; ++i) dst[i] = w[i] * static_cast<double>(src[i * stride]);
    }
}

// The calibrated value of one sample, as Column defines it, each step rounded on its own.
template <class T, class S>
inline double calibrated(T x, S scale, double mean) {
    double product;
    if constexpr (std::is_floating_point_v<T>)
        product = static_cast<double>(static_cast<T>(x * scale));
    else
        product = static_cast<double>(x) * scale;
    return product - mean;
}

template <class T, class S>
inline void window_calibrated(const T* src, Index stride, S scale, double mean, const double* w,
                              Index n, double* dst) {
    if (stride == 1) {
        for (Index i = 0; i < n; ++i) dst[i] = w[i] * calibrated(src[i], scale, mean);
    } else {
        for (Index i = 0; i < n; ++i) dst[i] = w[i] * calibrated(src[i * stride], scale, mean);
    }
}

template <class T>
void window_typed(const Column& c, Index start, const double* w, Index n, double* dst) {
    const T* src = static_cast<const T*>(c.data) + start * c.stride;
    if (c.plain()) {
        window_block(src, c.stride, w, n, dst);
    } else if constexpr (std::is_floating_point_v<T>) {
        window_block(src, c.stride, static_cast<T>(c.scale), c.mean, w, n, dst);
    } else {
        window_block(src, c.stride, c.scale, c.mean, w, n, dst);
    }
}

std::size_t sample_bytes(SampleType type) {
    switch (type) {
        case SampleType::float32: return sizeof(float);
        case SampleType::int16: return sizeof(std::int16_t);
        case SampleType::int32: return sizeof(std::int32_t);
        case SampleType::float64: break;
    }
    return sizeof(double);
}

}  // namespace

ORVANE_WIDE_VECTOR_CLONES
void window_block(const float* src, Index stride, const double* w, Index n, double* dst) {
    window_any(src, stride, w, n, dst);
}

ORVANE_WIDE_VECTOR_CLONES
void window_block(const double* src, Index stride, const double* w, Index n, double* dst) {
    window_any(src, stride, w, n, dst);
}

ORVANE_WIDE_VECTOR_CLONES
void window_block(const std::int16_t* src, Index stride, const double* w, Index n, double* dst) {
    window_any(src, stride, w, n, dst);
}

ORVANE_WIDE_VECTOR_CLONES
void window_block(const std::int32_t* src, Index stride, const double* w, Index n, double* dst) {
    window_any(src, stride, w, n, dst);
}

ORVANE_WIDE_VECTOR_CLONES
void window_block(const float* src, Index stride, float scale, double mean, const double* w,
                  Index n, double* dst) {
    window_calibrated(src, stride, scale, mean, w, n, dst);
}

ORVANE_WIDE_VECTOR_CLONES
void window_block(const double* src, Index stride, double scale, double mean, const double* w,
                  Index n, double* dst) {
    window_calibrated(src, stride, scale, mean, w, n, dst);
}

ORVANE_WIDE_VECTOR_CLONES
void window_block(const std::int16_t* src, Index stride, double scale, double mean,
                  const double* w, Index n, double* dst) {
    window_calibrated(src, stride, scale, mean, w, n, dst);
}

ORVANE_WIDE_VECTOR_CLONES
void window_block(const std::int32_t* src, Index stride, double scale, double mean,
                  const double* w, Index n, double* dst) {
    window_calibrated(src, stride, scale, mean, w, n, dst);
}

void window_column(const ColumnSet& x, Index c, Index start, const double* w, Index n,
                   double* dst, Index next) {
    const Column& column = x[c];
    switch (column.type) {
        case SampleType::float32: window_typed<float>(column, start, w, n, dst); break;
        case SampleType::float64: window_typed<double>(column, start, w, n, dst); break;
        case SampleType::int16: window_typed<std::int16_t>(column, start, w, n, dst); break;
        case SampleType::int32: window_typed<std::int32_t>(column, start, w, n, dst); break;
    }
#if defined(__GNUC__)
    if (next >= 0 && column.stride == 1 && next + n <= x.rows()) {
        // Only what this block did not bring in already; into the outer cache, which the
        // transforms in between do not sweep out as they do the nearest one.
        const auto size = static_cast<Index>(sample_bytes(column.type));
        const Index from = std::max(next, start + n);
        const char* p = static_cast<const char*>(column.data) + from * size;
        const Index bytes = (next + n - from) * size;
        for (Index at = 0; at < bytes; at += 64) __builtin_prefetch(p + at, 0, 2);
    }
#else
    (void)next;
#endif
}

// The spectra are read as pairs of doubles (re, im), which std::complex guarantees.
//
// The sums below are written out in vectors of eight doubles, since the compiler's own
// vectorisation of the complex products fuses multiplies and adds in some of its copies
// whatever it is told. Every value is still re * re + im * im (or xr * yr + xi * yi,
// xr * yi - xi * yr), each product rounded and then the sum, then added to its accumulator,
// block after block: the same operations in the same order as the plain loops used where
// the compiler has no vectors, whatever the vector width.

namespace {

#if ORVANE_HAVE_EIGHT
#define ORVANE_INLINE __attribute__((always_inline)) inline

// out = |X|^2 of the eight lines whose (re, im) pairs start at v.
ORVANE_INLINE void power8(const double* v, Eight& out) {
    Eight lo, hi;
    load_eight(lo, v);
    load_eight(hi, v + 8);
    lo = lo * lo;
    hi = hi * hi;
    out = ORVANE_SHUFFLE(lo, hi, 0, 2, 4, 6, 8, 10, 12, 14) +
          ORVANE_SHUFFLE(lo, hi, 1, 3, 5, 7, 9, 11, 13, 15);
}

// The re and im parts of the eight lines whose (re, im) pairs start at v.
ORVANE_INLINE void split8(const double* v, Eight& re, Eight& im) {
    Eight lo, hi;
    load_eight(lo, v);
    load_eight(hi, v + 8);
    re = ORVANE_SHUFFLE(lo, hi, 0, 2, 4, 6, 8, 10, 12, 14);
    im = ORVANE_SHUFFLE(lo, hi, 1, 3, 5, 7, 9, 11, 13, 15);
}

#else
#define ORVANE_INLINE inline
#endif

#if ORVANE_HAVE_EIGHT

// acc[0..7] += |X|^2 of the eight lines whose (re, im) pairs start at v.
ORVANE_INLINE void add_power8(const double* v, double* acc) {
    Eight sum, p;
    load_eight(sum, acc);
    power8(v, p);
    sum = sum + p;
    store_eight(acc, sum);
}

// The auto and cross sums of B blocks for the eight lines from line k on (xx summed if
// AUTO), the cross sums held as separate real and imaginary parts: each spectrum is split
// into its re and im once, after which every sum is a plain product and sum of those.
template <int B, bool AUTO>
ORVANE_INLINE void add_split_sums8(const double* const* x, const double* const* y, Index k,
                                   double* xx, double* yy, double* re, double* im) {
    Eight sx{}, sy, sr, si;
    if constexpr (AUTO) load_eight(sx, xx);
    load_eight(sy, yy);
    load_eight(sr, re);
    load_eight(si, im);
    for (int j = 0; j < B; ++j) {
        Eight xr, xi, yr, yi;
        split8(x[j] + 2 * k, xr, xi);
        split8(y[j] + 2 * k, yr, yi);
        if constexpr (AUTO) sx = sx + (xr * xr + xi * xi);
        sy = sy + (yr * yr + yi * yi);
        sr = sr + (xr * yr + xi * yi);  // conj(X) Y
        si = si + (xr * yi - xi * yr);
    }
    if constexpr (AUTO) store_eight(xx, sx);
    store_eight(yy, sy);
    store_eight(re, sr);
    store_eight(im, si);
}

// out[0..7] = scale[0..7] |X|^2 of the eight lines whose pairs start at v.
ORVANE_INLINE void scaled_power8(const double* v, const double* scale, double* out) {
    Eight p, s;
    power8(v, p);
    load_eight(s, scale);
    p = s * p;
    store_eight(out, p);
}

// The last `rest` (< 8) lines of B spectra from line k on, copied into zero-padded room for
// eight, so that they take the same vector step as the others: a loop of their own would be
// vectorised by the compiler in a way of its own, which may fuse the complex products.
template <int B>
struct Tail {
    double values[B][16] = {};
    const double* at[B];
    Tail(const double* const* v, Index k, Index rest) {
        for (int j = 0; j < B; ++j) {
            std::memcpy(values[j], v[j] + 2 * k, sizeof(double) * static_cast<size_t>(2 * rest));
            at[j] = values[j];
        }
    }
};

// Eight sums with room to spare, of which the first `n` are the `n` values at `from` (none,
// and `from` unused, for n = 0).
struct Sums {
    double values[16] = {};
    Sums(const double* from, Index n) {
        if (n > 0) std::memcpy(values, from, sizeof(double) * static_cast<size_t>(n));
    }
    void copy_to(double* to, Index n) const {
        std::memcpy(to, values, sizeof(double) * static_cast<size_t>(n));
    }
};

#endif

#if !ORVANE_HAVE_EIGHT
inline double power(const double* v, Index k) {
    return v[2 * k] * v[2 * k] + v[2 * k + 1] * v[2 * k + 1];
}
#endif

// The sums of add_auto_cross_batch for B blocks (xx summed if AUTO).
template <int B, bool AUTO>
ORVANE_INLINE void add_split_sums_of(const double* const* x, const double* const* y,
                                     Index lines, double* xx, double* yy, double* re,
                                     double* im) {
#if ORVANE_HAVE_EIGHT
    Index k = 0;
    for (; k + 8 <= lines; k += 8)
        add_split_sums8<B, AUTO>(x, y, k, xx + (AUTO ? k : 0), yy + k, re + k, im + k);
    if (const Index rest = lines - k; rest > 0) {
        const Tail<B> tx(x, k, rest), ty(y, k, rest);
        Sums sx(xx + (AUTO ? k : 0), AUTO ? rest : 0), sy(yy + k, rest), sr(re + k, rest),
            si(im + k, rest);
        add_split_sums8<B, AUTO>(tx.at, ty.at, 0, sx.values, sy.values, sr.values, si.values);
        if (AUTO) sx.copy_to(xx + k, rest);
        sy.copy_to(yy + k, rest);
        sr.copy_to(re + k, rest);
        si.copy_to(im + k, rest);
    }
#else
    for (Index k = 0; k < lines; ++k) {
        for (int j = 0; j < B; ++j) {
            const double xr = x[j][2 * k], xi = x[j][2 * k + 1];
            const double yr = y[j][2 * k], yi = y[j][2 * k + 1];
            if (AUTO) xx[k] += xr * xr + xi * xi;
            yy[k] += yr * yr + yi * yi;
            re[k] += xr * yr + xi * yi;  // conj(X) Y
            im[k] += xr * yi - xi * yr;
        }
    }
#endif
}

template <bool AUTO>
ORVANE_INLINE void add_split_sums(const double* const* x, const double* const* y, int count,
                                  Index lines, double* xx, double* yy, double* re,
                                  double* im) {
    switch (count) {
    case 1: add_split_sums_of<1, AUTO>(x, y, lines, xx, yy, re, im); break;
    case 2: add_split_sums_of<2, AUTO>(x, y, lines, xx, yy, re, im); break;
    case 3: add_split_sums_of<3, AUTO>(x, y, lines, xx, yy, re, im); break;
    case 4: add_split_sums_of<4, AUTO>(x, y, lines, xx, yy, re, im); break;
    default: break;
    }
}

const double* values(const std::complex<double>* X) {
    return reinterpret_cast<const double*>(X);
}

}  // namespace

ORVANE_WIDE_VECTOR_CLONES
void add_power(const std::complex<double>* X, Index lines, double* acc) {
    const double* v = values(X);
#if ORVANE_HAVE_EIGHT
    Index k = 0;
    for (; k + 8 <= lines; k += 8) add_power8(v + 2 * k, acc + k);
    if (const Index rest = lines - k; rest > 0) {
        const Tail<1> tail(&v, k, rest);
        Sums sums(acc + k, rest);
        add_power8(tail.at[0], sums.values);
        sums.copy_to(acc + k, rest);
    }
#else
    for (Index k = 0; k < lines; ++k) acc[k] += power(v, k);
#endif
}

ORVANE_WIDE_VECTOR_CLONES
void scaled_power(const std::complex<double>* X, const double* scale, Index lines, double* out) {
    const double* v = values(X);
#if ORVANE_HAVE_EIGHT
    Index k = 0;
    for (; k + 8 <= lines; k += 8) scaled_power8(v + 2 * k, scale + k, out + k);
    if (const Index rest = lines - k; rest > 0) {
        const Tail<1> tail(&v, k, rest);
        const Sums factors(scale + k, rest);
        Sums result(out + k, 0);
        scaled_power8(tail.at[0], factors.values, result.values);
        result.copy_to(out + k, rest);
    }
#else
    for (Index k = 0; k < lines; ++k) out[k] = scale[k] * power(v, k);
#endif
}

ORVANE_WIDE_VECTOR_CLONES
void add_auto_cross_batch(const std::complex<double>* const* X,
                          const std::complex<double>* const* Y, int count, Index lines,
                          double* xx, double* yy, double* xy_re, double* xy_im) {
    const double* x[MAX_BATCH];
    const double* y[MAX_BATCH];
    for (int j = 0; j < count; ++j) {
        x[j] = values(X[j]);
        y[j] = values(Y[j]);
    }
    if (xx)
        add_split_sums<true>(x, y, count, lines, xx, yy, xy_re, xy_im);
    else
        add_split_sums<false>(x, y, count, lines, xx, yy, xy_re, xy_im);
}

}  // namespace dsp
