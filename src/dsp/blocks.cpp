// The per-block loops of every averaged spectrum. They run once per block and channel: the
// window is left to the compiler's vectorisation, built once per copy of the kernels
// (vector_clones.hpp); the sums come in copies written out for each vector unit
// (block_sums.hpp).

#include "dsp/blocks.hpp"

#include <algorithm>
#include <type_traits>

#include "dsp/block_sums.hpp"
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

namespace {

// Asks for the samples of column c's block of n samples at `next` that the block at `start`
// did not bring in, where they lie side by side and the compiler has such hints; into the
// outer cache, which the transforms in between do not sweep out as they do the nearest one.
void ask_for_block(const ColumnSet& x, Index c, Index start, Index n, Index next) {
#if defined(__GNUC__)
    const Column& column = x[c];
    if (next < 0 || column.stride != 1 || next + n > x.rows()) return;
    const auto size = static_cast<Index>(sample_bytes(column.type));
    const Index from = std::max(next, start + n);
    const char* p = static_cast<const char*>(column.data) + from * size;
    const Index bytes = (next + n - from) * size;
    for (Index at = 0; at < bytes; at += 64) __builtin_prefetch(p + at, 0, 2);
#else
    (void)x, (void)c, (void)start, (void)n, (void)next;
#endif
}

const BlockSums& block_sums() {
#if ORVANE_VECTOR_COPIES
    switch (vector_copy()) {
    case VectorCopy::avx512: return AVX512_BLOCK_SUMS;
    case VectorCopy::avx2: return AVX2_BLOCK_SUMS;
    case VectorCopy::baseline: break;
    }
#endif
    return BASELINE_BLOCK_SUMS;
}

}  // namespace

void window_column(const ColumnSet& x, Index c, Index start, const double* w, Index n,
                   double* dst, Index next) {
    const Column& column = x[c];
    // Samples side by side go through the copy's own vectors, which convert whole registers
    // of samples at once; the compiler's vectors of window_block take floats apart half a
    // register at a time.
    const auto vector_window = block_sums().window_block;
    if (column.stride == 1 && vector_window) {
        vector_window(column, start, w, n, dst, next >= 0 && next + n <= x.rows() ? next : -1);
        return;
    }
    switch (column.type) {
        case SampleType::float32: window_typed<float>(column, start, w, n, dst); break;
        case SampleType::float64: window_typed<double>(column, start, w, n, dst); break;
        case SampleType::int16: window_typed<std::int16_t>(column, start, w, n, dst); break;
        case SampleType::int32: window_typed<std::int32_t>(column, start, w, n, dst); break;
    }
    ask_for_block(x, c, start, n, next);
}

void window_columns(const ColumnSet& x, Index a, const ColumnSet& y, Index b, Index start,
                    const double* w, Index n, double* dst_a, double* dst_b, Index next) {
    const Column& ca = x[a];
    const Column& cb = y[b];
    const auto vector_pair = block_sums().window_pair;
    if (vector_pair && ca.stride == 1 && cb.stride == 1 && ca.type == cb.type &&
        x.rows() == y.rows()) {
        vector_pair(ca, cb, start, w, n, dst_a, dst_b, next >= 0 && next + n <= x.rows() ? next : -1);
        return;
    }
    window_column(x, a, start, w, n, dst_a, next);
    window_column(y, b, start, w, n, dst_b, next);
}

void add_power(const std::complex<double>* X, Index lines, double* acc) {
    block_sums().add_power(X, lines, acc);
}

void scaled_power(const std::complex<double>* X, const double* scale, Index lines, double* out) {
    block_sums().scaled_power(X, scale, lines, out);
}

void add_auto_cross_batch(const std::complex<double>* const* X,
                          const std::complex<double>* const* Y, int count, Index lines,
                          double* xx, double* yy, double* xy_re, double* xy_im) {
    block_sums().add_auto_cross_batch(X, Y, count, lines, xx, yy, xy_re, xy_im);
}

void reorder_sums(double* sums, Index lines) { block_sums().reorder_sums(sums, lines); }

void add_powers_then_window(const std::complex<double>* const* X, int count, Index lines,
                            double* acc, const BlocksToWindow& next, const double* w, Index n,
                            Index ahead) {
    const Column* column = next.count > 0 ? &(*next.x)[next.c] : nullptr;
    if (column && column->stride == 1 && next.count == count) {
        block_sums().add_powers_window(X, count, lines, acc, column, next.start, next.dst, w, n);
    } else {
        block_sums().add_powers_window(X, count, lines, acc, nullptr, nullptr, nullptr, w, n);
        for (int j = 0; j < next.count; ++j)
            window_column(*next.x, next.c, next.start[j], w, n, next.dst[j]);
    }
    if (next.count > 0) ask_for_block(*next.x, next.c, next.start[next.count - 1], n, ahead);
}

}  // namespace dsp
