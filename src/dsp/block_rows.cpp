// The rows are read eight channels at a time: eight rows of eight samples are converted,
// turned around in registers (eight channels of eight samples) and multiplied by the
// window's eight values, so that every load and store is a whole vector.

#include "dsp/block_rows.hpp"

#include <cstring>

#include "dsp/eight.hpp"
#include "dsp/vector_clones.hpp"

namespace dsp {

namespace {

// One sample of every channel from c0 on, for rows from i0 on, one value at a time.
template <class T>
inline void window_rest(const T* src, Index row_stride, Index c0, Index channels,
                        const double* w, Index i0, Index n, double* dst, Index ld) {
    for (Index i = i0; i < n; ++i) {
        const T* row = src + i * row_stride;
        for (Index c = c0; c < channels; ++c)
            dst[c * ld + i] = w[i] * static_cast<double>(row[c]);
    }
}

#if ORVANE_HAVE_EIGHT

typedef float EightFloats __attribute__((vector_size(8 * sizeof(float))));

using ::dsp::load_eight;  // the doubles' form, beside the floats' below

__attribute__((always_inline)) inline void load_eight(Eight& v, const float* p) {
    EightFloats f;
    std::memcpy(&f, p, sizeof f);
    v = __builtin_convertvector(f, Eight);
}

// m[k][c] becomes m[c][k]: three rounds of swapping halves, quarters and single values.
__attribute__((always_inline)) inline void transpose(Eight (&m)[8]) {
    Eight t[8];
    for (int k = 0; k < 8; k += 2) {
        t[k] = ORVANE_SHUFFLE(m[k], m[k + 1], 0, 8, 2, 10, 4, 12, 6, 14);
        t[k + 1] = ORVANE_SHUFFLE(m[k], m[k + 1], 1, 9, 3, 11, 5, 13, 7, 15);
    }
    for (int k = 0; k < 8; k += 4)
        for (int h = 0; h < 2; ++h) {
            m[k + h] = ORVANE_SHUFFLE(t[k + h], t[k + h + 2], 0, 1, 8, 9, 4, 5, 12, 13);
            m[k + h + 2] = ORVANE_SHUFFLE(t[k + h], t[k + h + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        }
    for (int c = 0; c < 4; ++c) {
        t[c] = ORVANE_SHUFFLE(m[c], m[c + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        t[c + 4] = ORVANE_SHUFFLE(m[c], m[c + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
    for (int c = 0; c < 8; ++c) m[c] = t[c];
}

constexpr Index CACHE_LINE = 64;

// Asks for the `bytes` bytes of samples at `row`. Where rows lie at most a cache line apart
// (`narrow`), its first line is enough: a row that runs on into the next line shares that
// line with the start of the next row.
template <class T>
__attribute__((always_inline)) inline void ask_for_row(const T* row, Index bytes, bool narrow) {
    const char* p = reinterpret_cast<const char*>(row);
    __builtin_prefetch(p);
    if (narrow) return;
    for (Index at = CACHE_LINE; at < bytes; at += CACHE_LINE) __builtin_prefetch(p + at);
    __builtin_prefetch(p + bytes - 1);
}

template <class T>
__attribute__((always_inline)) inline void window_any(const T* src, Index row_stride,
                                                      Index channels, const double* w, Index n,
                                                      double* dst, Index ld) {
    // Eight rows at a time, all their channels before the next rows, so that each cache line
    // of samples is used up when it is read. The rows AHEAD on are asked for meanwhile: they
    // come from main memory, and the hardware's own guesses do not reach far enough.
    constexpr Index AHEAD = 64;
    const Index bytes = channels * static_cast<Index>(sizeof(T));
    const bool narrow = row_stride * static_cast<Index>(sizeof(T)) <= CACHE_LINE;
    const Index whole_rows = n - n % 8;
    const Index whole_channels = channels - channels % 8;
    for (Index i = 0; i < whole_rows; i += 8) {
        Eight wi;
        load_eight(wi, w + i);
        if (i + AHEAD + 8 <= n)
            for (int k = 0; k < 8; ++k) ask_for_row(src + (i + AHEAD + k) * row_stride, bytes, narrow);
        for (Index c0 = 0; c0 < whole_channels; c0 += 8) {
            Eight m[8];
            for (int k = 0; k < 8; ++k) load_eight(m[k], src + (i + k) * row_stride + c0);
            transpose(m);
            for (int c = 0; c < 8; ++c) {
                const Eight v = wi * m[c];
                std::memcpy(dst + (c0 + c) * ld + i, &v, sizeof v);
            }
        }
    }
    window_rest(src, row_stride, 0, whole_channels, w, whole_rows, n, dst, ld);
    // The channels beyond the last eight, one at a time (a few strided reads of lines that
    // the eights brought in).
    for (Index c = whole_channels; c < channels; ++c)
        for (Index i = 0; i < n; ++i)
            dst[c * ld + i] = w[i] * static_cast<double>(src[i * row_stride + c]);
}

#else

template <class T>
inline void window_any(const T* src, Index row_stride, Index channels, const double* w, Index n,
                       double* dst, Index ld) {
    window_rest(src, row_stride, 0, channels, w, 0, n, dst, ld);
}

#endif

}  // namespace

ORVANE_WIDE_VECTOR_CLONES
void window_rows(const float* src, Index row_stride, Index channels, const double* w, Index n,
                 double* dst, Index ld) {
    window_any(src, row_stride, channels, w, n, dst, ld);
}

ORVANE_WIDE_VECTOR_CLONES
void window_rows(const double* src, Index row_stride, Index channels, const double* w, Index n,
                 double* dst, Index ld) {
    window_any(src, row_stride, channels, w, n, dst, ld);
}

}  // namespace dsp
